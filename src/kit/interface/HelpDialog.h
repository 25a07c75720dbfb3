#pragma once

#include "kit/interface/ExternalLinkButton.h"
#include "kit/interface/RoundedShapes.h"
#include "kit/interface/SmoothViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tavrin
{

/** One section of the help body: a title, an optional paragraph and optional label/value rows. */
struct HelpSection
{
    juce::String title;
    juce::String body;
    std::vector<std::pair<juce::String, juce::String>> rows;
};

/** The kit's "Help & Privacy" panel: a themed card over a scrim with a header (title, link icons,
    Close), a scrolling body of help sections, an update notice, the MCP instance id with a copy
    button, the telemetry consent toggle, legal links and an about line, and a footer with the
    version. Each plug-in derives it with its own texts. The owner shows and hides it, installs the
    callbacks and feeds it the instance id, the telemetry state and the update notice.
    Message thread only. */
class HelpDialog : public juce::Component
{
public:
    struct Config
    {
        juce::String productName, version;
        /** The user guide page; empty hides the Documentation icon. */
        juce::String guideUrl;
        std::vector<HelpSection> sections;
        /** The MCP card's paragraph; empty hides the whole card. */
        juce::String mcpText;
        juce::String aboutText;
        juce::String extraLinkText, extraLinkUrl;
    };

    /** Rounded popups and fields; dialog buttons with a soft fill and a focus outline. */
    class LookAndFeel : public theme::RoundedShapes<juce::LookAndFeel_V4>
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    };

    /** A laid-out paragraph of the body. */
    struct TextBlock
    {
        std::unique_ptr<juce::TextLayout> layout;
        int x = 0, y = 0, width = 0, height = 0;
        juce::String text;
    };

    /** The scrolling body. Rebuilt whenever the dialog lays it out or re-colours itself. */
    class Content : public juce::Component
    {
    public:
        explicit Content (HelpDialog& owner);

        /** The new version when an update is known, else empty; set by the owner. */
        juce::String updateVersion;
        /** This instance's MCP id; set by the owner. */
        juce::String mcpInstanceId;

        ExternalLinkButton downloadLink { "Download update", {} };
        juce::ToggleButton telemetryToggle;
        juce::TextButton copyIdButton { "Copy ID" };
        juce::Label instanceLabel;
        ExternalLinkButton mcpLink, termsLink, noticesLink, extraLink;

        /** Lays the body out for a width; the height follows from the texts. */
        void layoutFor (int width);

        const std::vector<TextBlock>& getTextBlocks() const noexcept { return blocks; }
        juce::Rectangle<int> getUpdateCard() const noexcept { return updateCard; }
        juce::Rectangle<int> getMcpCard() const noexcept { return mcpCard; }

        void paint (juce::Graphics& g) override;

    private:
        int addBlock (const juce::String& text, int x, int y, int width, juce::Font font, juce::Colour colour);
        void copyInstanceId();

        HelpDialog& owner;
        std::vector<TextBlock> blocks;
        juce::Rectangle<int> updateCard, mcpCard;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    explicit HelpDialog (Config config);
    ~HelpDialog() override;

    std::function<void()> onClose;
    std::function<void()> onContactSupport;
    /** Called with the toggle's new state after the user clicked it. */
    std::function<void (bool)> onTelemetryChanged;

    /** Puts the instance id into the body and enables Copy ID only when it is not empty. */
    void setMcpInstanceId (const juce::String& id);

    /** Sets the consent toggle without notification. */
    void setTelemetryToggle (bool enabled);

    /** Shows an update notice (both empty: none) and lays the body out again. */
    void setUpdate (const juce::String& version, const juce::String& downloadUrl);

    /** The card's rectangle for the current size. */
    juce::Rectangle<int> getPanelBounds() const;

    Content& getContent() noexcept { return content; }
    SmoothViewport& getViewport() noexcept { return viewport; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::DrawableButton& getWebsiteButton() noexcept { return websiteButton; }
    juce::DrawableButton& getDiscordButton() noexcept { return discordButton; }
    juce::DrawableButton& getEmailButton() noexcept { return emailButton; }
    juce::DrawableButton& getDocumentationButton() noexcept { return documentationButton; }
    const Config& getConfig() const noexcept { return config; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void applyTheme();
    void rebuildIcons();
    void hideAndNotify();
    void layoutBody();

    LookAndFeel lookAndFeel;
    Config config;
    Content content;
    SmoothViewport viewport;
    juce::TextButton closeButton { "Close" };
    juce::DrawableButton websiteButton { "Website", juce::DrawableButton::ImageFitted };
    juce::DrawableButton discordButton { "Discord", juce::DrawableButton::ImageFitted };
    juce::DrawableButton emailButton { "Email", juce::DrawableButton::ImageFitted };
    juce::DrawableButton documentationButton { "Documentation", juce::DrawableButton::ImageFitted };
    juce::TooltipWindow tooltipWindow { this, 700 };
    bool destroying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpDialog)
};

} // namespace tavrin
