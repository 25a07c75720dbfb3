#pragma once

#include "kit/interface/ThemeState.h"

namespace tavrin::testing
{

/** Puts the process-wide theme back to Catppuccin Mocha (and the desktop's dark mode) around a test,
    because every test in the executable shares it. */
struct ScopedThemeReset
{
    ScopedThemeReset() { reset(); }
    ~ScopedThemeReset() { reset(); }

    static void reset()
    {
        theme::setSystemDarkModeSource ({});
        theme::setTheme ({ 0, theme::dark }, true);
    }
};

} // namespace tavrin::testing
