/*
 * A component that paints the scrim colour only while dimming and hands every press to onClick.
 */
#include "editor/ModalScrimComponent.h"

#include "kit/interface/DialogFrame.h"

void ModalScrimComponent::setDimming (bool shouldDim)
{
    // Repaints only on a real change.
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

    g.fillAll (tavrin::DialogFrame::scrimColour());
}
