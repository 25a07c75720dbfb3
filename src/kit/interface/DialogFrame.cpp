/*
 * Paints the shared dialog frame from the current theme. The card gets a base fill, a mantle
 * header band over its top, a footer band over its bottom and a one-pixel hairline along the
 * footer's top edge. Each layer is painted over the one before it.
 */
#include "kit/interface/DialogFrame.h"

#include "kit/interface/ThemeState.h"

namespace tavrin
{

juce::Colour DialogFrame::scrimColour()
{
    return currentTheme().isDark ? themeColour (theme::mantle).withAlpha (0.85f)
                                 : themeColour (theme::text).withAlpha (0.42f);
}

juce::Rectangle<float> DialogFrame::cardArea (juce::Rectangle<int> panel)
{
    // Moves each edge in by half a pixel and takes one pixel off each size; e.g. a 200 x 100 panel
    // at (10, 20) gives (10.5, 20.5, 199 x 99). A zero-size panel stays at zero.
    return { (float) panel.getX() + 0.5f, (float) panel.getY() + 0.5f,
             juce::jmax (0.0f, (float) panel.getWidth() - 1.0f), juce::jmax (0.0f, (float) panel.getHeight() - 1.0f) };
}

void DialogFrame::paintCard (juce::Graphics& g, juce::Rectangle<int> panel, int headerHeight, int footerHeight) const
{
    const auto x = (float) panel.getX();
    const auto y = (float) panel.getY();
    const auto w = (float) panel.getWidth();

    g.setColour (themeColour (theme::base));
    g.fillRoundedRectangle (cardArea (panel), cornerRadius);

    juce::Path header;
    // The four flags round only the top two corners, so the band's lower edge runs straight across
    // the card.
    header.addRoundedRectangle (x, y, w, (float) headerHeight, cornerRadius, cornerRadius, true, true, false, false);
    g.setColour (themeColour (theme::mantle));
    g.fillPath (header);

    const auto footerTop = panel.getBottom() - footerHeight;
    juce::Path footer;
    footer.addRoundedRectangle (x, (float) footerTop, w, (float) footerHeight, cornerRadius, cornerRadius, false, false, true, true);
    g.setColour (themeColour (theme::mantle).withAlpha (footerAlpha));
    g.fillPath (footer);

    g.setColour (themeColour (theme::surface2).withAlpha (dividerAlpha));
    // The hairline is drawn after the footer band, on its top row. Its width is clamped so an
    // inset wider than half the panel draws nothing.
    g.fillRect (panel.getX() + dividerInset, footerTop, juce::jmax (0, panel.getWidth() - 2 * dividerInset), 1);
}

} // namespace tavrin
