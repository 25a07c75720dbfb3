#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** Writes the current theme into a look-and-feel's colour table (and, for a LookAndFeel_V4, its
    colour scheme), so JUCE's own widgets paint in the theme. Sets the popup-menu background to
    `mantle` at alpha 254, which switches the rounded look-and-feels to their rounded drawing.
    Call again after every theme change. Message thread only. */
void applyThemeToLookAndFeel (juce::LookAndFeel& lookAndFeel);

} // namespace tavrin
