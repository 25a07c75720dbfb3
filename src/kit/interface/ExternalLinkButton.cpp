/*
 * A hyperlink button whose clicks, with or without modifiers, open the stored address through
 * openExternally rather than the base class's URL handling. setAddress keeps that address and the
 * button's URL in step.
 */
#include "kit/interface/ExternalLinkButton.h"

#include "kit/platform/ExternalOpener.h"

namespace tavrin
{

ExternalLinkButton::ExternalLinkButton (const juce::String& linkText, const juce::String& addressToOpen)
    : juce::HyperlinkButton (linkText, juce::URL (addressToOpen))
{
    address = addressToOpen;
}

void ExternalLinkButton::setAddress (const juce::String& newAddress)
{
    address = newAddress;
    setURL (juce::URL (newAddress));
}

void ExternalLinkButton::clicked()
{
    openExternally (address);
}

void ExternalLinkButton::clicked (const juce::ModifierKeys&)
{
    clicked();
}

} // namespace tavrin
