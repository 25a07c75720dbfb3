#pragma once

#include "kit/interface/ExternalLinkButton.h"
#include "kit/services/TelemetryClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrin
{

/** The kit's first-run card: the product's summary, the telemetry consent toggle (ticked each time
    it shows), a link to the terms and "Continue", which stores the consent and marks the welcome as
    seen. It shows again whenever the configured welcome version changes. The owner keeps it as a
    hidden child covering its whole area. Message thread only; the telemetry client outlives it. */
class WelcomeDialog : public juce::Component
{
public:
    struct Config
    {
        /** The product's one-paragraph summary. */
        juce::String summary;
        /** The terms page the link opens. */
        juce::String termsUrl;
        /** The product name the telemetry client is configured with; empty reads "Product". */
        juce::String productName;
    };

    WelcomeDialog (TelemetryClient& telemetry, Config config);

    /** Takes its look-and-feels off the toggle and Continue first. */
    ~WelcomeDialog() override;

    /** Called after Continue with the consent given. */
    std::function<void (bool consent)> onContinue;

    /** Shows the dialog when the telemetry client says the welcome is due; true when shown. */
    bool showIfNeeded();

    /** The panel rectangle for the current bounds. */
    juce::Rectangle<int> getPanelBounds() const;

    juce::ToggleButton& getConsentToggle() noexcept { return consentToggle; }
    ExternalLinkButton& getTermsLink() noexcept { return termsLink; }
    juce::TextButton& getContinueButton() noexcept { return continueButton; }
    const juce::String& getProductName() const noexcept { return productName; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Continue and any other dialog button: rounded, hover and press tints, primary outline. */
    class DialogButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    };

    /** The consent toggle: a rounded box with a tick and a bold label. */
    class ToggleLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    };

    /** The terms link: bold, shortened with an ellipsis, tinted while hovered. */
    class LinkButton : public ExternalLinkButton
    {
    public:
        LinkButton (const juce::String& linkText, const juce::String& addressToOpen) : ExternalLinkButton (linkText, addressToOpen) {}
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

private:
    struct Panel
    {
        juce::Rectangle<int> bounds;
        int textWidth = 1, summaryHeight = 18, consentHeight = 1;
    };

    Panel panelLayout() const;
    void applyColours();
    void continuePressed();

    TelemetryClient& telemetry;
    juce::String productName;
    juce::String summary;
    DialogButtonLookAndFeel buttonLookAndFeel;
    ToggleLookAndFeel toggleLookAndFeel;
    juce::ToggleButton consentToggle;
    LinkButton termsLink;
    juce::TextButton continueButton { "Continue" };
    juce::Rectangle<int> summaryArea, headingArea, consentArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WelcomeDialog)
};

} // namespace tavrin
