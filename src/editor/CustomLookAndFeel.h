#pragma once

#include "kit/interface/PopupMenuPlacement.h"
#include "kit/interface/RoundedShapes.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor window's look: themed buttons with connected edges, rounded text fields and combo boxes with a
    chevron, labels that stay readable on combo fills, and the arrangement knobs with a caption column, ticks
    and a value text. Combo popups open inside the editor. Set on the editor, so every child without a
    look of its own inherits it. Message thread only; declared before the widgets that use it. */
class CustomLookAndFeel : public tavrin::PopupMenuPlacement::LookAndFeel<tavrin::theme::RoundedShapes<juce::LookAndFeel_V4>>
{
public:
    CustomLookAndFeel();

    /** Takes the current theme's colours; called at construction and on every theme change. */
    void applyColours();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider&) override;

    /** The fill a combo box shows in its current state (pressed, hovered or plain). */
    static juce::Colour comboFill (juce::ComboBox& box);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
