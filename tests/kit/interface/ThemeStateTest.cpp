/*
 * Checks the process-wide theme state: the fixed palette tables, how setTheme maps a family and
 * mode to one of twenty palettes, and how listeners are notified. Each family owns two adjacent
 * palettes, dark at 2f and light at 2f + 1. The state keeps the chosen mode and resolves system
 * mode from the darkness passed to setTheme. Listener tests record the call order in a shared log
 * and change the listener list from inside a callback.
 */
#include "kit/interface/ThemeState.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin
{
namespace
{

// Appends its id to the shared log on each call and then runs onChange if one is set, which lets a
// test change the listener list mid-round.
struct RecordingListener : theme::Listener
{
    explicit RecordingListener (std::vector<int>& logToUse, int idToUse) : log (logToUse), id (idToUse) {}
    void themeChanged() override
    {
        log.push_back (id);

        if (onChange)
            onChange();
    }

    std::vector<int>& log;
    int id;
    std::function<void()> onChange;
};

TEST (ThemePalettes, TablesHoldTwentyOpaquePalettesInFamilyOrder)
{
    const auto& fams = theme::families();
    const auto& pals = theme::palettes();

    // Palette ids whose names do not start with the family id.
    const std::pair<int, const char*> renamed[] { { 3, "alucard" }, { 2, "dracula" } };

    for (int f = 0; f < theme::numFamilies; ++f)
    {
        const auto& darkPalette = pals[(size_t) (2 * f)];
        const auto& lightPalette = pals[(size_t) (2 * f + 1)];
        EXPECT_EQ (darkPalette.isDark, 1) << darkPalette.id;
        EXPECT_EQ (lightPalette.isDark, 0) << lightPalette.id;

        for (int p : { 2 * f, 2 * f + 1 })
        {
            juce::String expectedPrefix (fams[(size_t) f].id);

            for (const auto& [index, prefix] : renamed)
                if (index == p)
                    expectedPrefix = prefix;

            EXPECT_TRUE (juce::String (pals[(size_t) p].id).startsWith (expectedPrefix)) << pals[(size_t) p].id;

            for (auto argb : pals[(size_t) p].colours)
                EXPECT_EQ (argb >> 24, 0xffu) << pals[(size_t) p].id;
        }
    }

    EXPECT_EQ (fams[5].displayName(), juce::String (juce::CharPointer_UTF8 ("Ros\xc3\xa9 Pine")));
    EXPECT_EQ (pals[11].displayName(), juce::String (juce::CharPointer_UTF8 ("Ros\xc3\xa9 Pine Dawn")));

    // The published Catppuccin Mocha values at both ends and the accent.
    EXPECT_EQ (pals[0].colours[theme::rosewater], 0xfff5e0dcu);
    EXPECT_EQ (pals[0].colours[theme::mauve], 0xffcba6f7u);
    EXPECT_EQ (pals[0].colours[theme::base], 0xff1e1e2eu);
    EXPECT_EQ (pals[0].colours[theme::crust], 0xff11111bu);
    // The last palette, redmond light (19), is also checked at its crust end.
    EXPECT_EQ (pals[19].colours[theme::crust], 0xffe1e1e1u);
}

TEST (ThemeState, SetThemeSelectsThePaletteOfFamilyAndDarkness)
{
    testing::ScopedThemeReset reset;

    struct Case { const char* name; ThemeSetting setting; bool systemDark; int family, palette; bool dark; };
    const Case cases[] {
        { "dracula dark", { 1, theme::dark }, false, 1, 2, true },
        { "dracula light", { 1, theme::light }, true, 1, 3, false },
        { "system dark", { 2, theme::system }, true, 2, 4, true },
        { "system light", { 2, theme::system }, false, 2, 5, false },
        { "unknown mode is light", { 4, 7 }, true, 4, 9, false },
        { "family above range", { 12, theme::dark }, false, 9, 18, true },
        { "family below range", { -1, theme::light }, false, 0, 1, false },
    };

    for (const auto& c : cases)
    {
        theme::setTheme (c.setting, c.systemDark);
        const auto& state = currentTheme();
        EXPECT_EQ (state.family, c.family) << c.name;
        // The mode is stored as given, even when it is out of range.
        EXPECT_EQ (state.mode, c.setting.mode) << c.name;
        EXPECT_EQ (state.paletteIndex, c.palette) << c.name;
        EXPECT_EQ (state.isDark, c.dark) << c.name;
        EXPECT_EQ (state.colour (theme::base).getARGB(), theme::palettes()[(size_t) c.palette].colours[theme::base]) << c.name;
        // In every case the accent colour is the palette's mauve.
        EXPECT_EQ (state.accentColour, state.colour (theme::mauve)) << c.name;
    }
}

TEST (ThemeState, SameTheme_StoresModeButCallsNoListener)
{
    testing::ScopedThemeReset reset;
    std::vector<int> log;
    RecordingListener listener (log, 1);
    theme::addListener (&listener);

    // Catppuccin in system mode with a dark system resolves to palette 0, which is already in
    // force, so setTheme returns false and notifies no one, yet it still stores the new mode.
    EXPECT_FALSE (theme::setTheme ({ 0, theme::system }, true));
    EXPECT_EQ (currentTheme().mode, (int) theme::system);
    EXPECT_EQ (currentTheme().paletteIndex, 0);
    EXPECT_TRUE (log.empty());

    theme::removeListener (&listener);
}

TEST (ThemeState, SwitchToGruvboxLight_CallsEachListenerOnceInOrderOfAdding)
{
    testing::ScopedThemeReset reset;
    theme::setTheme ({ 3, theme::dark }, true);

    std::vector<int> log;
    RecordingListener first (log, 1), second (log, 2), third (log, 3);
    theme::addListener (&first);
    theme::addListener (&second);
    // Adding the same listener twice and adding nullptr are both ignored, as the log of three
    // single calls shows.
    theme::addListener (&second);
    theme::addListener (nullptr);
    theme::addListener (&third);

    // Gruvbox light is palette 7; true marks a real change of palette.
    EXPECT_TRUE (theme::setTheme ({ 3, theme::light }, true));
    EXPECT_EQ (currentTheme().paletteIndex, 7);
    EXPECT_FALSE (currentTheme().isDark);
    EXPECT_EQ (currentTheme().accentColour.getARGB(), 0xff8f3f71u);
    EXPECT_EQ (juce::String (currentTheme().palette().id), "gruvbox-light");
    EXPECT_EQ (log, (std::vector<int> { 1, 2, 3 }));

    for (auto* l : { &first, &second, &third })
        theme::removeListener (l);
}

TEST (ThemeState, ListenersChangingTheListDuringARound)
{
    testing::ScopedThemeReset reset;
    std::vector<int> log;
    RecordingListener first (log, 1), second (log, 2), third (log, 3), late (log, 4);

    // The first removes itself and the second, and adds a newcomer: the third is still called,
    // the second is skipped, and the newcomer waits for the next round.
    first.onChange = [&]
    {
        theme::removeListener (&first);
        theme::removeListener (&second);
        theme::addListener (&late);
    };

    for (auto* l : { &first, &second, &third })
        theme::addListener (l);

    theme::setTheme ({ 6, theme::dark }, true);
    // In the first round, first runs and removes itself and second, so second is skipped, third
    // still runs, and late is not called even though it was just added.
    EXPECT_EQ (log, (std::vector<int> { 1, 3 }));

    log.clear();
    theme::setTheme ({ 6, theme::light }, true);
    // The second round calls the remaining listeners in the order they were added: third, then
    // late.
    EXPECT_EQ (log, (std::vector<int> { 3, 4 }));

    theme::removeListener (&third);
    theme::removeListener (&late);
    // Removing a listener that is no longer in the list does nothing.
    theme::removeListener (&late);
}

TEST (ThemeState, PlatformThemesAreCupertinoAndRedmond)
{
    testing::ScopedThemeReset reset;

    for (int family = 0; family < theme::numFamilies; ++family)
    {
        for (int mode : { theme::dark, theme::light })
        {
            theme::setTheme ({ family, mode }, true);
            // Only families 8 and 9 count as platform themes, in both darknesses.
            EXPECT_EQ (isPlatformTheme(), family >= 8) << family;
        }
    }
}

} // namespace
} // namespace tavrin
