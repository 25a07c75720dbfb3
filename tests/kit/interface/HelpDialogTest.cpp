/*
 * Checks the help overlay's layout, text, controls, keys and painting through a HelpComponent
 * shown at a 600 by 860 editor size. Tests read the layout through the component's getters and the
 * Content's laid-out text blocks, which hasBlock searches by text and, optionally, by position.
 * ShownHelp sets the bounds before making the component visible and counts onClose calls, so every
 * test starts from a laid-out dialog. Positions are asserted to the pixel, so any change to
 * margins, icon sizes or width breakpoints shows up here.
 */
#include "kit/interface/HelpComponent.h"

#include "kit/interface/ColourRules.h"
#include "InterfaceTestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
    // True when some block's text matches exactly; a negative x or y (the default) skips that
    // coordinate, so a test can check the wording alone or pin its position too.
    bool hasBlock (const tavrin::HelpDialog::Content& content, const juce::String& text, int x = -1, int y = -1)
    {
        for (const auto& block : content.getTextBlocks())
            if (block.text == text && (x < 0 || block.x == x) && (y < 0 || block.y == y))
                return true;

        return false;
    }

    struct ShownHelp
    {
        ShownHelp()
        {
            help.setBounds (0, 0, 600, 860);
            // The lambda captures this, so a ShownHelp must stay where it was built; closes counts
            // every close, whichever way it was triggered.
            help.onClose = [this] { ++closes; };
            help.setVisible (true);
        }

        HelpComponent help;
        int closes = 0;
    };
}

TEST (HelpDialog, HeaderLayoutInTheEditor)
{
    ShownHelp shown;
    auto& help = shown.help;

    // The 520 by 680 panel is centred: (600 - 520) / 2 = 40 and (860 - 680) / 2 = 90.
    EXPECT_EQ (help.getPanelBounds(), juce::Rectangle<int> (40, 90, 520, 680));
    EXPECT_EQ (help.getCloseButton().getBounds(), juce::Rectangle<int> (467, 105, 68, 24));
    // Icons are 20 px wide on a 24 px step and are placed leftwards from the close button at 467:
    // with four icons, 467 - 4 * 24 - 12 = 359.
    EXPECT_EQ (help.getWebsiteButton().getBounds(), juce::Rectangle<int> (359, 107, 20, 20));
    EXPECT_EQ (help.getDiscordButton().getBounds(), juce::Rectangle<int> (383, 107, 20, 20));
    EXPECT_EQ (help.getEmailButton().getBounds(), juce::Rectangle<int> (407, 107, 20, 20));
    EXPECT_EQ (help.getDocumentationButton().getBounds(), juce::Rectangle<int> (431, 107, 20, 20));
    // The viewport sits 10 px inside the panel's sides; the content is 12 px narrower than the
    // viewport, at 488.
    EXPECT_EQ (help.getViewport().getBounds(), juce::Rectangle<int> (50, 155, 500, 567));
    EXPECT_EQ (help.getContent().getWidth(), 488);

    auto config = HelpComponent::makeConfig();
    config.guideUrl = {};
    tavrin::HelpDialog noGuide (std::move (config));
    noGuide.setBounds (0, 0, 600, 860);
    EXPECT_FALSE (noGuide.getDocumentationButton().isVisible());
    // With no guide URL the documentation icon is hidden and the other three each move one step
    // right, so the website icon takes the slot the Discord icon had, 383.
    EXPECT_EQ (noGuide.getWebsiteButton().getX(), 467 - 3 * 24 - 12);

    // a wide window: 24 px icons with a 30 px step
    help.setBounds (0, 0, 1200, 1000);
    // The panel grows to 880 wide but stays 680 high, centred at 160 on both axes.
    EXPECT_EQ (help.getPanelBounds(), juce::Rectangle<int> (160, 160, 880, 680));
    // 120 is four 30 px steps; the icons sit 15 px below the panel top, the same offset as the
    // close button in the narrow layout.
    EXPECT_EQ (help.getWebsiteButton().getBounds(), juce::Rectangle<int> (160 + 830 - 43 - 120 - 12, 175, 24, 24));
}

TEST (HelpDialog, BodyLayoutWithAndWithoutAnUpdate)
{
    ShownHelp shown;
    auto& content = shown.help.getContent();

    // With no update set, the download link is hidden and the update card is empty, so the first
    // section starts at the 20 px top margin.
    EXPECT_FALSE (content.downloadLink.isVisible());
    EXPECT_TRUE (content.getUpdateCard().isEmpty());
    EXPECT_TRUE (hasBlock (content, "Quick start", 20, 20)) << "the first section starts at the top";
    EXPECT_TRUE (hasBlock (content, "1. Route Veltrane's MIDI channel 1 to an instrument.\n"
                                    "2. Choose Mood, Key and Bars in Mood Generator, then Generate 5.\n"
                                    "3. Select a section and start your DAW.\n"
                                    "Generate 5 replaces all sections. Save first.", 20));
    // rows: label column min((2 * 488 - 80) / 5, 220) = 179
    EXPECT_TRUE (hasBlock (content, "Channel 2", 20));
    // The value column starts at 20 + 179 = 199.
    EXPECT_TRUE (hasBlock (content, "Bass", 199));
    EXPECT_TRUE (hasBlock (content, "Built with JUCE.", 20));
    // The MCP card spans the content width less 20 px on each side: 488 - 40 = 448.
    EXPECT_TRUE (content.getMcpCard().getWidth() == 448);
    // The content is sized to end 20 px below the notices link.
    EXPECT_EQ (content.getHeight(), content.noticesLink.getBottom() + 20);

    shown.help.setUpdate ("1.4.0", "https://tavrin.audio/download/veltrane");
    EXPECT_TRUE (content.downloadLink.isVisible());
    // When narrow, the link is stacked under the heading: the heading is at y 30, the link at y
    // 78, and the card is 90 high.
    EXPECT_EQ (content.getUpdateCard(), juce::Rectangle<int> (20, 20, 448, 90)) << "inner width 448 is narrow";
    EXPECT_EQ (content.downloadLink.getBounds(), juce::Rectangle<int> (32, 78, 138, 24));
    EXPECT_TRUE (hasBlock (content, "Update available: v1.4.0", 32, 30));
    // Quick start moves down to 20 + 90 + 24 = 134, below the card.
    EXPECT_TRUE (hasBlock (content, "Quick start", 20, 134));
    EXPECT_EQ (content.downloadLink.getURL().toString (false), "https://tavrin.audio/download/veltrane");

    shown.help.setBounds (0, 0, 1200, 1000);
    // When wide, the card shrinks to 64 px and the link moves to the right of the heading, 170 px
    // from the content's right edge.
    EXPECT_EQ (content.getUpdateCard().getHeight(), 64);
    EXPECT_EQ (content.downloadLink.getPosition(), juce::Point<int> (content.getWidth() - 170, 40));

    // An empty version and URL remove the card, and Quick start returns to the top.
    shown.help.setUpdate ({}, {});
    EXPECT_FALSE (content.downloadLink.isVisible());
    EXPECT_TRUE (hasBlock (content, "Quick start", 20, 20));
}

TEST (HelpDialog, InstanceIdCopyButtonAndTelemetryToggle)
{
    ShownHelp shown;
    auto& help = shown.help;
    auto& content = help.getContent();
    std::vector<bool> telemetryChanges;
    help.onTelemetryChanged = [&] (bool on) { telemetryChanges.push_back (on); };

    // With no instance ID the copy button is disabled; calling onClick directly goes past that,
    // and the label must still not change to a copied state.
    EXPECT_FALSE (content.copyIdButton.isEnabled());
    EXPECT_EQ (content.instanceLabel.getText(), "");
    content.copyIdButton.onClick();
    EXPECT_EQ (content.copyIdButton.getButtonText(), "Copy ID") << "an empty id copies nothing";

    help.setMcpInstanceId ("a1b2c3");
    EXPECT_TRUE (content.copyIdButton.isEnabled());
    EXPECT_EQ (content.instanceLabel.getText(), "a1b2c3");
    EXPECT_EQ (content.copyIdButton.getTooltip(), "Copy this Veltrane MCP instance ID");

    // The owner's own call sets the toggle without firing onTelemetryChanged.
    help.setTelemetryToggle (true);
    EXPECT_TRUE (telemetryChanges.empty()) << "the owner's setting does not notify";
    // Changing the state silently and then calling onClick acts like a user click, which reports
    // the new state exactly once.
    content.telemetryToggle.setToggleState (false, juce::dontSendNotification);
    content.telemetryToggle.onClick();
    EXPECT_EQ (telemetryChanges, std::vector<bool> { false });
    EXPECT_EQ (content.telemetryToggle.getButtonText(), "Help improve Veltrane");
}

TEST (HelpDialog, KeysCloseAndScroll)
{
    ShownHelp shown;
    auto& help = shown.help;
    int supportRequests = 0;
    help.onContactSupport = [&] { ++supportRequests; };

    // Page Down is consumed and scrolls the body.
    EXPECT_TRUE (help.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
    // the scroll bar tells the viewport asynchronously
    EXPECT_TRUE (waitUntil ([&] { return help.getViewport().getViewPositionY() > 0; }));

    // Escape with Ctrl, Shift or Alt must leave the dialog open; only plain Escape closes it.
    const juce::KeyPress modifiedEscapes[] { { juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0 },
                                             { juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0 },
                                             { juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0 } };
    for (const auto& key : modifiedEscapes)
    {
        help.keyPressed (key);
        EXPECT_TRUE (help.isVisible()) << key.getTextDescription();
    }

    EXPECT_TRUE (help.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (help.isVisible());
    EXPECT_EQ (shown.closes, 1);

    // After it is shown again, the close button closes it a second time through the same onClose
    // path.
    help.setVisible (true);
    help.getCloseButton().onClick();
    EXPECT_FALSE (help.isVisible());
    EXPECT_EQ (shown.closes, 2);

    // The email icon asks the owner for support through onContactSupport instead of closing.
    help.getEmailButton().onClick();
    EXPECT_EQ (supportRequests, 1);
}

TEST (HelpDialog, PaintsTheCard)
{
    ShownHelp shown;
    const auto image = paintToImage (shown.help);
    const auto& theme = tavrin::currentTheme();

    // Samples the header at y 100, just below the panel top at 90, and the footer at y 760, just
    // above the panel bottom at 770.
    EXPECT_TRUE (coloursClose (image.getPixelAt (100, 100), theme.colour (tavrin::theme::mantle))) << "header";
    EXPECT_TRUE (coloursClose (image.getPixelAt (45, 400), theme.colour (tavrin::theme::base))) << "panel edge beside the body";
    EXPECT_TRUE (coloursClose (image.getPixelAt (100, 760), theme.colour (tavrin::theme::mantle))) << "footer";
    // x 40 is the panel's left edge; the wide tolerance allows for anti-aliasing of the border
    // stroke.
    EXPECT_TRUE (coloursClose (image.getPixelAt (40, 400), theme.colour (tavrin::theme::overlay2), 40)) << "border";
}
