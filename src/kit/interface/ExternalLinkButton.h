#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** A hyperlink button that opens its address through tavrin::openExternally, never through a shell
    as juce::HyperlinkButton does on Linux. The address is kept as given, so what opens is exactly
    the text that was set. Message thread only. */
class ExternalLinkButton : public juce::HyperlinkButton
{
public:
    ExternalLinkButton (const juce::String& linkText = {}, const juce::String& address = {});

    /** Sets the address a click opens; getURL () reflects it too. */
    void setAddress (const juce::String& address);

    /** The address a click opens, as it was set. */
    const juce::String& getAddress() const noexcept { return address; }

protected:
    void clicked() override;

    /** Both click hooks lead to clicked (): a modifier key never reaches JUCE's shell opener. */
    void clicked (const juce::ModifierKeys&) override;

private:
    juce::String address;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExternalLinkButton)
};

} // namespace tavrin
