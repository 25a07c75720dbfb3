/*
 * Paints the popover panel: a rounded body, a title band of headerHeight rounded on top only, the
 * title text, and an outline. setTitle keeps the text for painting and also passes it to the
 * component's accessible title.
 */
#include "editing/PanelComponent.h"

#include "kit/interface/ThemeState.h"
#include "kit/juce7/Fonts.h"

void PanelComponent::setTitle (const juce::String& text)
{
    title = text;
    // This call names the base class because the member setTitle hides juce::Component::setTitle.
    juce::Component::setTitle (text);
    repaint();
}

void PanelComponent::paint (juce::Graphics& g)
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (theme.colour (mantle));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    // The band is rounded on top only: a rounded band, then its lower part square.
    g.setColour (theme.colour (base));
    g.fillRoundedRectangle (0.0f, 0.0f, w, (float) headerHeight, 6.0f);
    // Starts at y 6, the corner radius, so only the band's bottom corners are squared off.
    g.fillRect (0.0f, 6.0f, w, (float) headerHeight - 6.0f);

    if (title.isNotEmpty())
    {
        g.setColour (theme.colour (text));
        g.setFont (tavrin::makeFont (24.0f, true));
        g.drawFittedText (title, 25, 0, getWidth() - 50, headerHeight, juce::Justification::centredLeft, 1);
    }

    g.setColour (theme.colour (overlay2));
    // Inset by 1 px so that the 2 px stroke stays inside the component's bounds.
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 5.0f, 2.0f);
}
