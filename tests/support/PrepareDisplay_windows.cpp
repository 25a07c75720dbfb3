#include "support/PrepareDisplay.h"

// Windows draws windows without an X server: there is no display to prepare or hold.
void prepareDisplayForWindows() {}

int keepDisplayOpen (const char*)
{
    return 0;
}

int releaseDisplay (const char*)
{
    return 0;
}

void warpPointer (int, int) {}

void releaseLeftButtonAt (void*, int, int) {}

bool isPointerFree()
{
    return true;
}

// Under Wine a window drawn with OpenGL reads back black through GDI (screen copies and PrintWindow alike).
bool canSaveWindowPng()
{
    return false;
}

bool saveWindowPng (void*, const char*)
{
    return false;
}
