#pragma once

/** Makes a bare X server (Xvfb, with no window manager) able to take JUCE's windows. JUCE looks up the
    window-manager atoms it tags windows with only if they exist, and a bare server has none of them, so the
    first window fails with BadAtom. Interning them here, and keeping this connection open so the server never
    resets them away, lets tests show real windows. Call once at the start of main, before JUCE starts. */
void prepareDisplayForWindows();
