#include "editor/ModalScrimComponent.h"

#include "kit/interface/ThemeState.h"

void ModalScrimComponent::setDimming (bool shouldDim)
{
    if (dimming != shouldDim)
    {
        dimming = shouldDim;
        repaint();
    }
}

void ModalScrimComponent::mouseDown (const juce::MouseEvent& event)
{
    if (onClick)
        onClick (event);
}

void ModalScrimComponent::paint (juce::Graphics& g)
{
    if (! dimming)
        return;

    const auto& theme = tavrin::currentTheme();
    g.fillAll (theme.isDark ? theme.colour (tavrin::theme::mantle).withAlpha (0.85f)
                            : theme.colour (tavrin::theme::text).withAlpha (0.42f));
}
