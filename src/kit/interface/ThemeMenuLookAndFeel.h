#pragma once

#include "kit/interface/RoundedShapes.h"

namespace tavrin
{

/** The display menu's popup look: rounded popups in the colours and font of the component that
    opens them, so the menu matches the editor's own look-and-feel. Message thread only. */
class ThemeMenuLookAndFeel : public theme::RoundedShapes<juce::LookAndFeel_V4>
{
public:
    ThemeMenuLookAndFeel() = default;

    /** Copies the popup colours and the popup font from the source's look-and-feel. */
    void prepare (juce::Component& source);

    juce::Font getPopupMenuFont() override { return popupFont; }

private:
    juce::Font popupFont { 14.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeMenuLookAndFeel)
};

} // namespace tavrin
