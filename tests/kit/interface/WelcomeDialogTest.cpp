/*
 * Tests the first-run WelcomeDialog against a real TelemetryClient whose settings live in a
 * temporary home. The dialog shows only when the client has a welcome version that has not yet
 * been stored. Continue stores the consent and that version in the telemetry section, hides the
 * dialog and reports the choice through onContinue. Layout is checked as panel and control
 * rectangles in a 600 by 860 area, and painting by sampled pixels.
 */
#include "kit/interface/WelcomeDialog.h"

#include "kit/interface/ThemeState.h"
#include "kit/services/KitTestSupport.h"
#include "InterfaceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a config for the Veltrane settings folder in which only the welcome version varies,
    // so each test can decide whether the dialog is due.
    tavrin::TelemetryClient::Config telemetryConfig (const juce::String& welcomeVersion)
    {
        tavrin::TelemetryClient::Config config;
        config.productId = "veltrane";
        config.productName = "Veltrane";
        config.version = "1.3.7";
        config.endpoint = "https://telemetry.invalid/api/telemetry/heartbeat";
        config.settingsFolder = "TAVRIN/Veltrane";
        config.consentVersion = "2026-07-10";
        config.welcomeVersion = welcomeVersion;
        return config;
    }

    const tavrin::WelcomeDialog::Config veltraneWelcome {
        "Veltrane turns chords into layered arrangements. MIDI only. Place it before an instrument. Use ? for details.",
        "https://tavrin.audio/terms", "Veltrane"
    };

    // Reads the telemetry section straight from the settings file rather than through the client,
    // so the test sees what reached the disk.
    juce::var telemetrySection()
    {
        const auto file = ScopedTempHome::appData().getChildFile ("TAVRIN/Veltrane/settings.json");
        return juce::JSON::parse (file.loadFileAsString()).getProperty ("telemetry", {});
    }
}

TEST (WelcomeDialog, ContinueStoresTheConsentAndTheWelcomeIsNotShownAgain)
{
    ScopedTempHome home;

    // Both passes share one home; the second pass uses a different welcome version, so the dialog
    // is due again after the first pass stored its own.
    for (const auto consent : { false, true })
    {
        tavrin::TelemetryClient telemetry (telemetryConfig (consent ? "2026-09-01" : "2026-08-26"));
        tavrin::WelcomeDialog dialog (telemetry, veltraneWelcome);
        dialog.setBounds (0, 0, 600, 860);
        std::optional<bool> reported;
        dialog.onContinue = [&] (bool given) { reported = given; };

        EXPECT_FALSE (dialog.isVisible());
        // The toggle is cleared before showing, to prove that showIfNeeded ticks it again.
        dialog.getConsentToggle().setToggleState (false, juce::dontSendNotification);
        ASSERT_TRUE (dialog.showIfNeeded()) << "a new welcome version shows the dialog";
        EXPECT_TRUE (dialog.isVisible());
        EXPECT_TRUE (dialog.getConsentToggle().getToggleState()) << "the toggle is ticked each time it shows";

        dialog.getConsentToggle().setToggleState (consent, juce::dontSendNotification);
        // Calling onClick directly runs the Continue handler without a mouse event.
        dialog.getContinueButton().onClick();

        EXPECT_FALSE (dialog.isVisible());
        EXPECT_EQ (reported, std::optional<bool> (consent));
        EXPECT_EQ ((bool) telemetrySection()["telemetry_enabled"], consent);
        EXPECT_EQ (telemetry.isTelemetryEnabled(), consent);
        EXPECT_EQ (telemetrySection()["welcome_version"].toString(), consent ? "2026-09-01" : "2026-08-26");
        // Once the version is stored, the dialog is no longer due.
        EXPECT_FALSE (dialog.showIfNeeded());
    }
}

TEST (WelcomeDialog, WithoutAWelcomeVersionItNeverShows)
{
    ScopedTempHome home;
    // An empty welcome version means the dialog is never due.
    tavrin::TelemetryClient telemetry (telemetryConfig ({}));
    tavrin::WelcomeDialog dialog (telemetry, veltraneWelcome);

    EXPECT_FALSE (dialog.showIfNeeded());
    EXPECT_FALSE (dialog.isVisible());
}

TEST (WelcomeDialog, NamesLayoutAndGrowingPanel)
{
    ScopedTempHome home;
    tavrin::TelemetryClient telemetry (telemetryConfig ("2026-08-26"));

    {
        // A blank product name falls back to Product in both the title and the toggle text.
        tavrin::WelcomeDialog unnamed (telemetry, { "Summary.", "https://tavrin.audio/terms", "  " });
        EXPECT_EQ (unnamed.getName(), "Welcome to Product");
        EXPECT_EQ (unnamed.getConsentToggle().getButtonText(), "Help improve Product");
    }

    tavrin::WelcomeDialog dialog (telemetry, veltraneWelcome);
    dialog.setBounds (0, 0, 600, 860);
    EXPECT_EQ (dialog.getName(), "Welcome to Veltrane");
    EXPECT_EQ (dialog.getTermsLink().getURL().toString (false), "https://tavrin.audio/terms");
    EXPECT_TRUE ((bool) dialog.getContinueButton().getProperties()["isPrimary"]);

    const auto panel = dialog.getPanelBounds();
    EXPECT_EQ (panel.getX(), 30);
    // The panel is inset 30 px on each side: 600 - 2 * 30 = 540.
    EXPECT_EQ (panel.getWidth(), 540);
    // Vertically, the panel is centred in the 852 px that remain after a 4 px margin at the top
    // and bottom, then offset by that 4 px top margin.
    EXPECT_EQ (panel.getY(), (852 - panel.getHeight()) / 2 + 4) << "centred in the area";
    // Continue 88 x 28 at the right of the 504 px text column, Terms at its left
    EXPECT_EQ (dialog.getContinueButton().getBounds(), juce::Rectangle<int> (30 + 18 + 504 - 88, panel.getBottom() - 34, 88, 28));
    // The 504 px text column is the panel width less 18 px on each side, starting at 30 + 18 = 48;
    // both controls sit 34 px above the panel's bottom.
    EXPECT_EQ (dialog.getTermsLink().getBounds(), juce::Rectangle<int> (48, panel.getBottom() - 34, 144, 28));

    juce::String longSummary;
    for (int i = 0; i < 12; ++i)
        longSummary << veltraneWelcome.summary << " ";

    tavrin::WelcomeDialog longer (telemetry, { longSummary, "https://tavrin.audio/terms", "Veltrane" });
    longer.setBounds (0, 0, 600, 860);
    // Twelve copies of the summary wrap to more lines, so the panel grows taller.
    EXPECT_GT (longer.getPanelBounds().getHeight(), panel.getHeight());

    longer.setBounds (0, 0, 600, 200);
    EXPECT_EQ (longer.getPanelBounds().getHeight(), 192) << "capped at the height less 8";
    // With only 200 px of height the panel is capped at 192 and starts at the 4 px margin.
    EXPECT_EQ (longer.getPanelBounds().getY(), 4);
}

TEST (WelcomeDialog, PaintsTheCardOverAScrim)
{
    ScopedTempHome home;
    tavrin::TelemetryClient telemetry (telemetryConfig ("2026-08-26"));
    tavrin::WelcomeDialog dialog (telemetry, veltraneWelcome);
    dialog.setBounds (0, 0, 600, 860);
    dialog.setVisible (true);

    const auto image = paintToImage (dialog);
    const auto& theme = tavrin::currentTheme();
    const auto panel = dialog.getPanelBounds();
    // The scrim is mantle at 85% alpha over a dark theme and the text colour at 42% alpha over a
    // light one.
    const auto scrim = theme.isDark ? theme.colour (tavrin::theme::mantle).withAlpha (0.85f)
                                    : theme.colour (tavrin::theme::text).withAlpha (0.42f);

    EXPECT_TRUE (coloursClose (image.getPixelAt (5, 5), scrim)) << image.getPixelAt (5, 5).toDisplayString (true);
    // Besides the colour, the alpha at that point must match the scrim's to within 0.02.
    EXPECT_NEAR (image.getPixelAt (5, 5).getFloatAlpha(), scrim.getFloatAlpha(), 0.02f);
    // Inside the card the fill is base, while 3 px in from its right edge the colour is mantle.
    EXPECT_TRUE (coloursClose (image.getPixelAt (panel.getRight() - 5, panel.getY() + 50), theme.colour (tavrin::theme::base)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (panel.getRight() - 3, panel.getY() + 20), theme.colour (tavrin::theme::mantle)));
}
