#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The status card's hover-hint line. Its font steps down to 11.5 px when a hint would otherwise be squeezed
    more than JUCE allows, and it tells the editor when its text changes (the status line shows in its
    place while it is empty). Message thread only. */
class DockTipLabel : public juce::Label
{
public:
    DockTipLabel();

    /** Called after the text changed. */
    std::function<void()> onTextChanged;

    void resized() override;
    void textWasChanged() override;

private:
    void fitFont();

    juce::Font baseFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DockTipLabel)
};
