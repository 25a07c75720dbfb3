#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** An octave or voicing knob of the arrangement panel. A right click offers the exact choices instead of
    starting a drag. Message thread only. */
class ArrangementKnob : public juce::Slider
{
public:
    ArrangementKnob() = default;

    /** Called for a right-button press; the owner shows the quick-choice menu. */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    void mouseDown (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrangementKnob)
};
