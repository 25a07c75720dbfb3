#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pictures of components for a person to look at; built on every platform, as they need no display.

/** Writes a snapshot of the component as `<build>/screenshots/<name>.png` for a person to look at
    (`name` may hold sub-folders). Returns the file written, or a missing file when nothing could be written. */
juce::File savePng (juce::Component& component, const juce::String& name, float scale = 1.0f);

/** The folder the screenshots go to: VELTRANE_SCREENSHOT_DIR, or a "screenshots" folder in the temp folder. */
juce::File screenshotFolder();
