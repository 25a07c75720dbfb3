#pragma once

// The POSIX environment calls the tests use, for the Windows test build only (force-included by
// tests/WindowsTests.cmake): MinGW's C library has _putenv_s instead, and declares chmod in io.h.
#include <cstdlib>
#include <io.h>

inline int setenv (const char* name, const char* value, int overwrite)
{
    if (overwrite == 0 && std::getenv (name) != nullptr)
        return 0;

    return _putenv_s (name, value);
}

inline int unsetenv (const char* name)
{
    return _putenv_s (name, "");
}
