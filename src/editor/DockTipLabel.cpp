/*
 * Re-fits its font whenever its size or its text changes. baseFont is captured at construction,
 * and fitFont switches to an 11.5 px version of it only when the text at base size would need more
 * horizontal squeezing than JUCE's default minimum scale allows.
 */
#include "editor/DockTipLabel.h"

#include "kit/juce7/Fonts.h"

DockTipLabel::DockTipLabel()
    : baseFont (getFont())
{
}

void DockTipLabel::resized()
{
    juce::Label::resized();
    fitFont();
}

void DockTipLabel::textWasChanged()
{
    fitFont();

    if (onTextChanged != nullptr)
        onTextChanged();
}

void DockTipLabel::fitFont()
{
    const auto labelBorder = getBorderSize();
    const auto available = (float) (getWidth() - labelBorder.getLeftAndRight());
    // With a scale factor of 0.7 and 140 px available, text up to 200 px wide keeps the base font.
    // A label with no usable width also keeps it.
    const auto fits = available <= 0.0f
                   || tavrin::stringWidth (baseFont, getText()) <= available / juce::Font::getDefaultMinimumHorizontalScaleFactor();
    const auto wanted = fits ? baseFont : baseFont.withHeight (11.5f);

    // The font is set only when it actually changes, so an unchanged font is never reset.
    if (getFont() != wanted)
        setFont (wanted);
}
