/*
 * Drives a ThemeAttachment by hand and checks the process-wide theme after each call. Each test
 * writes the settings file under a temporary root and builds the attachment on a plain component.
 * It then rewrites the file and calls timerCallback or darkModeSettingChanged directly instead of
 * waiting for the timer or the desktop. Palette indices follow family and darkness: family f gives
 * 2f when dark and 2f + 1 when light, so gruvbox (3) light is 7 and dracula (1) dark is 2.
 */
#include "kit/interface/ThemeAttachment.h"
#include "InterfaceTestSupport.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace tavrin
{
namespace
{

struct ThemeAttachmentTest : ::testing::Test
{
    ThemeAttachmentTest() { editor.setSize (200, 100); }

    // The fixed answer installed by systemDark is cleared here so it does not leak into later
    // tests; ScopedThemeReset clears the source again when it is destroyed.
    void TearDown() override { theme::setSystemDarkModeSource ({}); }

    // Makes the dark-mode source return the given fixed answer, so system mode resolves without
    // asking the real desktop.
    void systemDark (bool dark) { theme::setSystemDarkModeSource ([dark] { return dark; }); }

    // Declared first, so it is destroyed last, after the editor and the temporary root.
    testing::ScopedThemeReset reset;
    TempSettingsRoot root;
    juce::Component editor;
};

TEST_F (ThemeAttachmentTest, AppliesTheStoredThemeAtOnce)
{
    root.writeSettings (R"({"ui":{"theme":"gruvbox","themeMode":"light"}})");
    ThemeAttachment attachment (editor, "TAVRIN/Veltrane", root.get());

    // The constructor applies the stored gruvbox light straight away, with no timer tick: family
    // 3, light, gives palette 2 * 3 + 1 = 7.
    EXPECT_EQ (currentTheme().paletteIndex, 7);
    // The default LookAndFeel is recoloured too, so the window background matches the palette's
    // base colour.
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
               currentTheme().colour (theme::base));
}

TEST_F (ThemeAttachmentTest, DeeplyNestedFileIsAnErrorNotACrash)
{
    root.writeSettings (R"({"ui":{"theme":"dracula"}})");
    ThemeAttachment attachment (editor, "TAVRIN/Veltrane", root.get());
    // ASSERT, because every check in the loop compares against this starting palette.
    ASSERT_EQ (currentTheme().paletteIndex, 2);

    for (const auto* opener : { "[", "{\"a\":" })
    {
        // 100000 unclosed openers nest far deeper than any real settings file; the poll must
        // reject the file and keep dracula, palette 2.
        root.writeSettings (juce::String::repeatedString (opener, 100000));
        attachment.timerCallback();
        EXPECT_EQ (currentTheme().paletteIndex, 2) << opener;
    }

    // Reading through the store gives the defaults and leaves the file where it is.
    EXPECT_TRUE (SettingsStore ("TAVRIN/Veltrane", root.get()).readSettingsSection ("ui").isVoid());
    // The unreadable file is neither moved nor deleted.
    EXPECT_TRUE (root.settingsFile().existsAsFile());
}

TEST_F (ThemeAttachmentTest, ReadsAnotherProductsBytesAsStrictlyAsTheStore)
{
    // Another plug-in may leave bytes that are not UTF-8 in the file the poll reads four times a second:
    // JUCE's lax reading took five-byte forms and Windows-1252 as text, and applied the theme beside them.
    root.writeSettings (R"({"ui":{"theme":"dracula"}})");
    ThemeAttachment attachment (editor, "TAVRIN/Veltrane", root.get());
    ASSERT_EQ (currentTheme().paletteIndex, 2);

    struct Case { const char* name; const char* bytes; };
    const Case cases[] {
        { "five-byte form",     "\xf8\x88\x80\x80\x80" },
        { "Windows-1252",       "Caf\xe9" },
        { "overlong form",      "\xc0\xaf" },
        { "lone surrogate",     "\xed\xa0\x80" },
        { "cut at the end",     "\xe2\x82" },
    };

    for (const auto& c : cases)
    {
        // Each case puts its bytes inside an otherwise valid JSON string next to a gruvbox choice,
        // so only the byte check can stop gruvbox from being applied.
        const auto json = std::string (R"({"ui":{"theme":"gruvbox","label":")") + c.bytes + "\"}}";
        // The raw bytes are written to disk exactly as they are.
        ASSERT_TRUE (root.settingsFile().replaceWithData (json.data(), json.size()));

        attachment.timerCallback();
        EXPECT_EQ (currentTheme().paletteIndex, 2) << c.name;
        // The store also reports no ui section, so the poll and the store reject the same bytes.
        EXPECT_TRUE (SettingsStore ("TAVRIN/Veltrane", root.get()).readSettingsSection ("ui").isVoid()) << c.name;
    }

    // The same file in UTF-8 is taken at once.
    root.writeSettings (juce::String::fromUTF8 ("{\"ui\":{\"theme\":\"gruvbox\",\"label\":\"Caf\xc3\xa9\"}}"));
    attachment.timerCallback();
    // Once the label is valid UTF-8 the same gruvbox choice is applied: family 3, dark, is palette
    // 6.
    EXPECT_EQ (currentTheme().paletteIndex, 6);
}

TEST_F (ThemeAttachmentTest, FollowsTheFileWhenItChanges)
{
    root.writeSettings (R"({"ui":{"theme":"dracula"}})");
    ThemeAttachment attachment (editor, "TAVRIN/Veltrane", root.get());
    int changes = 0;
    attachment.onThemeChanged = [&] { ++changes; };
    ASSERT_EQ (currentTheme().paletteIndex, 2);

    struct Step { const char* json; int palette; };
    const Step steps[] {
        { R"({"ui":{"theme":"gruvbox"}})", 6 },
        { R"({"ui":{"theme":"Gruvbox","themeMode":"light"}})", 1 },   // unknown family: catppuccin
        { R"({"ui":{"theme":"everforest")", 1 },                      // half written: ignored
        { "[1,2]", 1 },                                                // not an object: ignored
        { R"({"ui":{"theme":"everforest","themeMode":"light"}})", 5 },
        { R"({"telemetry":{}})", 0 },                                  // nothing stored: catppuccin dark
    };

    for (const auto& step : steps)
    {
        root.writeSettings (step.json);
        attachment.timerCallback();
        EXPECT_EQ (currentTheme().paletteIndex, step.palette) << step.json;
    }

    // Four changes fired: dracula to gruvbox, gruvbox to catppuccin light, catppuccin light to
    // everforest light, and everforest light to catppuccin dark; the two ignored files fired none.
    EXPECT_EQ (changes, 4);
}

TEST_F (ThemeAttachmentTest, RestoresTheStoredChoiceAfterAForeignChange)
{
    root.writeSettings (R"({"ui":{"theme":"solarized"}})");
    ThemeAttachment attachment (editor, "TAVRIN/Veltrane", root.get());
    ASSERT_EQ (currentTheme().paletteIndex, 12);

    // Switches to redmond light, palette 19, without going through the file.
    theme::setTheme ({ 9, theme::light }, true);  // e.g. a failed write of another choice
    attachment.timerCallback();
    // The poll puts solarized dark (family 6, palette 12) back even though the file itself did not
    // change.
    EXPECT_EQ (currentTheme().paletteIndex, 12);
}

TEST_F (ThemeAttachmentTest, PausesWhileAPickerIsOpen)
{
    // Nothing is written before construction, so the default catppuccin dark, palette 0, is in
    // force.
    ThemeAttachment attachment (editor, "TAVRIN/Veltrane", root.get());
    // While the open-picker counter is above zero the poll leaves the theme alone, so the file
    // cannot overwrite a preview.
    ++theme::themePickersOpen();
    root.writeSettings (R"({"ui":{"theme":"retro"}})");
    attachment.timerCallback();
    EXPECT_EQ (currentTheme().paletteIndex, 0);

    // With the counter back at zero, the next poll takes the retro choice written meanwhile:
    // family 4, dark, is palette 8.
    --theme::themePickersOpen();
    attachment.timerCallback();
    EXPECT_EQ (currentTheme().paletteIndex, 8);
}

TEST_F (ThemeAttachmentTest, SystemModeFollowsTheOperatingSystemWithoutTouchingTheFile)
{
    const juce::String json (R"({"ui":{"theme":"rose-pine","themeMode":"system"}})");
    root.writeSettings (json);
    systemDark (false);
    ThemeAttachment attachment (editor, "TAVRIN/Veltrane", root.get());
    // Rose-pine is family 5; with a light system, system mode gives light palette 11.
    EXPECT_EQ (currentTheme().paletteIndex, 11);

    systemDark (true);
    // darkModeSettingChanged resolves system mode again from the source, now dark, giving palette
    // 10.
    attachment.darkModeSettingChanged();
    EXPECT_EQ (currentTheme().paletteIndex, 10);
    // The resolved darkness is not written back, so the file still says system.
    EXPECT_EQ (root.settingsFile().loadFileAsString(), json);

    // A fixed mode ignores the operating system.
    root.writeSettings (R"({"ui":{"theme":"rose-pine","themeMode":"light"}})");
    attachment.timerCallback();
    // With the mode fixed to light, the change to a dark system has no effect.
    attachment.darkModeSettingChanged();
    EXPECT_EQ (currentTheme().paletteIndex, 11);
}

} // namespace
} // namespace tavrin
