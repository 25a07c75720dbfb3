/*
 * Draws a dialog switch in one pass: box, tick, label and focus ring, in that order, all from the
 * current theme. The box fill starts at surface0, is mixed 8 % toward text when hovered, then 14 %
 * toward the accent when pressed. With dimWhenDisabled on a disabled button, the box and tick are
 * faded to 0.5 and the label to 0.48.
 */
#include "kit/interface/DialogToggleDrawing.h"

#include "kit/interface/ThemeState.h"

namespace tavrin
{

void drawDialogToggle (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down,
                       float fontHeight, bool dimWhenDisabled)
{
    const auto& state = currentTheme();
    const auto boxAlpha = (dimWhenDisabled && ! button.isEnabled()) ? 0.5f : 1.0f;
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The box column is at most 20 px wide; a narrower button shrinks it, and the box moves left
    // with it.
    const auto column = juce::jmin (width, 20);

    auto fill = state.colour (theme::surface0);

    if (highlighted)
        fill = fill.interpolatedWith (state.colour (theme::text), 0.08f);

    if (down)
        fill = fill.interpolatedWith (state.accentColour, 0.14f);

    // Centres a 16 px cell in the column and the height, plus half a pixel so the 1 px outline
    // falls on whole pixels; e.g. column 20 and height 24 put the box at (2.5, 4.5).
    const auto boxX = (float) (column - 16) / 2.0f + 0.5f;
    const auto boxY = (float) (height - 16) / 2.0f + 0.5f;
    const juce::Rectangle<float> box (boxX, boxY, 15.0f, 15.0f);

    g.setColour (fill.withMultipliedAlpha (boxAlpha));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (state.colour (theme::overlay2).withMultipliedAlpha (boxAlpha));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    if (button.getToggleState())
    {
        juce::Path tick;
        tick.startNewSubPath (boxX + 3.0f, boxY + 7.5f);
        tick.lineTo (boxX + 6.5f, boxY + 11.8f);
        tick.lineTo (boxX + 12.4f, boxY + 3.2f);
        g.setColour (state.colour (theme::text).withMultipliedAlpha (boxAlpha));
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto textAlpha = (dimWhenDisabled && ! button.isEnabled()) ? 0.48f : 1.0f;
    g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (textAlpha));
    g.setFont (juce::Font (fontHeight, juce::Font::bold));
    // The label starts 4 px past the column, on one line shrunk to fit, and its width never goes
    // below zero.
    g.drawFittedText (button.getButtonText(), juce::Rectangle<int> (column + 4, 0, juce::jmax (0, width - column - 4), height),
                      juce::Justification::centredLeft, 1);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (state.accentColour.withAlpha (0.72f));
        // The focus ring outlines the whole button, inset half a pixel.
        g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f, 1.0f);
    }
}

} // namespace tavrin
