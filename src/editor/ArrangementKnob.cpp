/*
 * Right-button presses go to onRightClick and never reach the slider, so they start no drag.
 */
#include "editor/ArrangementKnob.h"

void ArrangementKnob::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        if (onRightClick != nullptr)
            onRightClick (event);

        return;
    }

    juce::Slider::mouseDown (event);
}
