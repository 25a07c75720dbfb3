#pragma once

/** Makes a bare X server (Xvfb, with no window manager) able to take JUCE's windows. JUCE looks up the
    window-manager atoms it tags windows with only if they exist, and a bare server has none of them, so the
    first window fails with BadAtom. Interning them here, and keeping this connection open so the server never
    resets them away, lets tests show real windows. Like JUCE's own apps, it lets X errors about windows that
    others destroyed pass instead of ending the process. Call once at the start of main, before JUCE starts. */
void prepareDisplayForWindows();

/** Waits until the X server has answered every request of JUCE's own connection and JUCE has handled the
    events they caused (a focus change above all). `nativeWindow` is a window of this process, used to wake
    JUCE's reader. Message thread only; does nothing before JUCE has opened the display. */
void deliverPendingWindowEvents (void* nativeWindow);

/** For ctest's "display" fixture: starts a detached process that holds one connection to the display
    (with the atoms above) until releaseDisplay, and writes its process id to `pidFile`.

    An X server resets when its last client leaves, dropping the interned atoms; a test process that
    connects during that reset dies of SIGPIPE before its first line. With test processes coming and
    going in parallel that happens now and then, so the suite keeps one client for its whole run.
    The holder also ends when the display goes away, and after two hours at most. Returns the exit code. */
int keepDisplayOpen (const char* pidFile);

/** Moves the window system's own pointer to a point of the screen. Events handed to a window's peer never
    move it, but a native drag (files dragged out to other programs) asks the window system where it is. */
void warpPointer (int screenX, int screenY);

/** The window system tells `nativeWindow` that the pointer moved to a point of the screen with the left
    button held, and that the button was let go there. A native drag grabs the pointer and follows only
    such events; this is how a test ends one. Returns once the X server has queued both for the program that
    made the window; `deliverPendingWindowEvents` then has JUCE handle them. */
void releaseLeftButtonAt (void* nativeWindow, int screenX, int screenY);

/** False while some program holds the pointer grabbed, as a running native drag does. */
bool isPointerFree();

/** Writes what a window shows on screen, the windows other code embedded in it included (a hosted plug-in's
    editor), as a PNG file for a person to look at. False when nothing could be written. */
bool saveWindowPng (void* nativeWindow, const char* pngPath);

/** True where saveWindowPng can read a window back from the screen. */
bool canSaveWindowPng();

/** Ends the holder whose id keepDisplayOpen wrote, and removes the file. Returns the exit code. */
int releaseDisplay (const char* pidFile);
