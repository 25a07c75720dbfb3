/*
 * Tests the free functions that turn stored ui texts into a ThemeSetting and back, that find
 * sibling product folders, and that share a choice into those folders. All of them work on
 * settings.json files under a temporary root, read through SettingsStore or straight from disk.
 * SiblingThemeShare is driven through preview, setEnabled and restore to check what it writes and
 * what it puts back.
 */
#include "kit/interface/SiblingThemeShare.h"
#include "InterfaceTestSupport.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace tavrin
{
namespace
{

TEST (ThemeSettings, ParsesStoredTextsExactly)
{
    struct Case { juce::var theme, mode; int family, modeIndex; };
    // A theme text must match a family id exactly; a non-string theme or an unknown text gives
    // family 0, and a missing mode gives dark.
    const Case cases[] {
        { "dracula", "light", 1, theme::light },
        { "Dracula", "system", 0, theme::system },  // case matters
        { {}, {}, 0, theme::dark },
        { "redmond", "Dark", 9, theme::dark },
        { 3, "light", 0, theme::light },
        { "rose-pine", "system", 5, theme::system },
    };

    for (const auto& c : cases)
    {
        const auto s = parseThemeSetting (c.theme, c.mode);
        EXPECT_EQ (s.family, c.family) << c.theme.toString();
        EXPECT_EQ (s.mode, c.modeIndex) << c.mode.toString();
    }
}

TEST (ThemeSettings, WritesBothKeysAndKeepsTheRestOfTheSection)
{
    TempSettingsRoot root;
    root.writeSettings (R"({"schema":1,"ui":{"scale":1.5,"theme":"retro"},"telemetry":{"on":true}})");
    SettingsStore store ("TAVRIN/Veltrane", root.get());

    // Writing sets theme and themeMode inside ui, while the other keys in ui and the other
    // sections stay as they were.
    ASSERT_TRUE (writeThemeSetting (store, { 6, theme::system }));
    EXPECT_EQ (root.storedValue ("ui", "theme").toString(), "solarized");
    EXPECT_EQ (root.storedValue ("ui", "themeMode").toString(), "system");
    EXPECT_EQ ((double) root.storedValue ("ui", "scale"), 1.5);
    EXPECT_TRUE ((bool) root.storedValue ("telemetry", "on"));
    EXPECT_EQ (readThemeSetting (store), (ThemeSetting { 6, theme::system }));

    // An out-of-range mode such as 5 is written as dark.
    writeThemeSetting (store, { 2, 5 });
    EXPECT_EQ (root.storedValue ("ui", "themeMode").toString(), "dark");
}

TEST (ThemeSettings, SiblingsAreTheKnownProductsWithASettingsFile)
{
    TempSettingsRoot root;

    for (auto* folder : { "TAVRIN/Senka", "TAVRIN/Pelvan", "TAVRIN/Veltrane", "TAVRIN/Other", "TAVRIN/Zomas/Beta" })
    {
        root.get().getChildFile (folder).createDirectory();
        root.get().getChildFile (folder).getChildFile ("settings.json").replaceWithText ("{}");
    }

    // A folder without a file does not count.
    root.get().getChildFile ("TAVRIN/Ostral").createDirectory();

    // Only Senka and Pelvan are returned: Veltrane is the caller itself, Other and the bare Ostral
    // folder are not included, and Zomas/Beta needs a Beta caller.
    const auto siblings = findSiblingSettingsFiles ("TAVRIN/Veltrane", root.get());
    ASSERT_EQ (siblings.size(), 2u);
    EXPECT_EQ (siblings[0].productId, "TAVRIN/Senka");
    EXPECT_EQ (siblings[1].productId, "TAVRIN/Pelvan");
    // displayName is the last part of the product id.
    EXPECT_EQ (siblings[1].displayName, "Pelvan");

    // A Beta caller finds only Beta siblings, here Zomas/Beta.
    const auto beta = findSiblingSettingsFiles ("TAVRIN/Veltrane/Beta", root.get());
    ASSERT_EQ (beta.size(), 1u);
    EXPECT_EQ (beta[0].productId, "TAVRIN/Zomas/Beta");

    EXPECT_TRUE (findSiblingSettingsFiles ("TAVRIN/Other", root.get()).empty());
    // An id that merely starts with a known id finds no siblings.
    EXPECT_TRUE (findSiblingSettingsFiles ("TAVRIN/VeltraneX", root.get()).empty());
}

TEST (ThemeSettings, SharingPreviewsAndPutsTheSiblingsBack)
{
    TempSettingsRoot root;
    const juce::String senka (R"({"schema":1,"ui":{"theme":"gruvbox","themeMode":"light","zoom":2}})");
    root.get().getChildFile ("TAVRIN/Senka").createDirectory();
    root.settingsFile ("TAVRIN/Senka").replaceWithText (senka);
    root.get().getChildFile ("TAVRIN/Pelvan").createDirectory();
    root.settingsFile ("TAVRIN/Pelvan").replaceWithText ("{}");

    auto stored = [&] (const char* folder)
    {
        return readThemeSetting (SettingsStore (folder, root.get()));
    };

    {
        SiblingThemeShare share (findSiblingSettingsFiles ("TAVRIN/Veltrane", root.get()), root.get());

        // Each preview writes the selection into both siblings at once.
        for (auto s : { ThemeSetting { 1, 0 }, ThemeSetting { 7, 1 }, ThemeSetting { 4, 2 } })
        {
            share.preview (s);
            EXPECT_EQ (stored ("TAVRIN/Senka"), s);
            EXPECT_EQ (stored ("TAVRIN/Pelvan"), s);
        }

        // The same selection again writes nothing.
        const auto before = root.settingsFile ("TAVRIN/Senka").getLastModificationTime();
        // Moving the time back an hour makes any rewrite show up as a new modification time.
        root.settingsFile ("TAVRIN/Senka").setLastModificationTime (before - juce::RelativeTime::hours (1));
        share.preview ({ 4, 2 });
        EXPECT_EQ (root.settingsFile ("TAVRIN/Senka").getLastModificationTime(), before - juce::RelativeTime::hours (1));

        // Switching off writes the originals back: Senka's gruvbox light, while Pelvan's empty
        // file reads back as catppuccin dark.
        share.setEnabled (false, { 4, 2 });
        EXPECT_EQ (stored ("TAVRIN/Senka"), (ThemeSetting { 3, theme::light }));
        EXPECT_EQ (stored ("TAVRIN/Pelvan"), (ThemeSetting { 0, theme::dark }));

        share.preview ({ 2, 0 });  // off: nothing written
        EXPECT_EQ (stored ("TAVRIN/Senka"), (ThemeSetting { 3, theme::light }));

        // Switching on writes the current selection straight away.
        share.setEnabled (true, { 2, 0 });
        EXPECT_EQ (stored ("TAVRIN/Senka"), (ThemeSetting { 2, theme::dark }));
        // restore puts the originals back when leaving the scope; the checks below show that extra
        // keys such as zoom are kept.
        share.restore();
    }

    const auto json = juce::JSON::parse (root.settingsFile ("TAVRIN/Senka"));
    EXPECT_EQ (json["ui"]["theme"].toString(), "gruvbox");
    EXPECT_EQ (json["ui"]["themeMode"].toString(), "light");
    EXPECT_EQ ((int) json["ui"]["zoom"], 2);
}

} // namespace
} // namespace tavrin
