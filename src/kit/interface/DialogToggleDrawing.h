#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** Draws a kit dialog's switch: a rounded 15 x 15 box in a 20 px column, a tick when on, the bold
    label and a focus ring. `dimWhenDisabled` fades the box and tick of a disabled switch.
    Message thread only (reads the current theme). */
void drawDialogToggle (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down,
                       float fontHeight, bool dimWhenDisabled);

} // namespace tavrin
