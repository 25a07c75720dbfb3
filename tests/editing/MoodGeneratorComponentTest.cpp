/*
 * Drives the mood generator panel in two ways: directly through its setters, and on screen through
 * mouse and key events. The direct tests cover the starting state, selection by id, how the bars
 * text is read and clamped, how generateFive filters results, and the table's layout and painting.
 * Reports records the panel's onGenerate, onClose and onSettingsChanged callbacks in arrival
 * order. ScriptedGenerator is assigned to sectionGenerator so a test decides what each call
 * returns and can read back what the panel asked for. The on-screen fixture paints the panel once
 * before each test, so the table's row and key areas exist for the hit tests that follow.
 */
#include "editing/LayerColours.h"
#include "editing/MoodGeneratorComponent.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/LookAndFeelColours.h"
#include "kit/interface/RoundedShapes.h"
#include "kit/interface/ThemeTestSupport.h"
#include "kit/juce7/Fonts.h"
#include "mood/MoodMenu.h"
#include "support/ComponentHarness.h"

namespace
{
    // Reads from whichever theme is current, so expected pixel colours follow the theme a test has
    // just set.
    juce::Colour themeColour (tavrin::theme::ColourSlot slot)
    {
        return tavrin::currentTheme().colour (slot);
    }

    /** What the panel reported, in order. */
    struct Reports
    {
        // Tests compare the whole list, so an extra, missing or reordered notification fails them.
        juce::StringArray events;
        std::vector<SectionMode::SectionData> sections;

        // The lambdas capture this, so the Reports object must stay alive for as long as the panel
        // can still fire them.
        void attach (MoodGeneratorComponent& panel)
        {
            panel.onGenerate = [this] (const std::vector<SectionMode::SectionData>& generated)
            {
                events.add ("generate");
                // Each generate replaces the stored batch, so only the latest five sections are
                // kept.
                sections = generated;
            };
            panel.onClose = [this] { events.add ("close"); };
            panel.onSettingsChanged = [this] { events.add ("settings"); };
        }
    };

    /** A generator that hands out the given progressions in turn and remembers what it was asked. */
    struct ScriptedGenerator
    {
        juce::StringArray progressions;
        int calls = 0;
        juce::String mood, key;
        int bars = 0;
        HarmonicOptions options;

        // The returned lambda captures this, so the ScriptedGenerator must outlive the panel's use
        // of sectionGenerator.
        MoodGeneratorComponent::SectionGenerator make()
        {
            return [this] (const juce::String& m, const juce::String& k, int b, HarmonicOptions o)
            {
                // Only the arguments of the latest call are kept, and later calls overwrite
                // earlier ones.
                mood = m;
                key = k;
                bars = b;
                options = o;
                SectionMode::SectionData section;
                // The section is named after the mood it was asked for, which lets tests check
                // that the name comes through.
                section.name = m;
                // calls counts every request, including results the panel drops, and the modulo
                // cycles the script: with { "C F", "Am G" }, calls 0, 1 and 2 give C F, Am G and C
                // F.
                section.progression = progressions[calls++ % progressions.size()];
                return section;
            };
        }
    };

    juce::StringArray progressionsOf (const std::vector<SectionMode::SectionData>& sections)
    {
        juce::StringArray list;
        for (const auto& section : sections)
            list.add (section.progression);
        return list;
    }

    // The menu items include "---" separator lines, and removing them leaves the 16 mood names in
    // menu order for comparison with the table.
    juce::StringArray moodNames()
    {
        auto names = moodMenuItems();
        names.removeString ("---");
        return names;
    }
}

//==============================================================================
TEST (MoodGeneratorComponent, StartsOnSpaceInCWithSlashChordsOnly)
{
    MoodGeneratorComponent panel (7u);
    // The table is built with the same argument as the panel, so its description and suggested
    // bars for Space are the values the panel should show.
    const MoodTable table (7u);

    // 672 is also the height used by the layout and paint tests below.
    EXPECT_EQ (panel.getPreferredHeight(), 672);
    EXPECT_EQ (panel.getSelectedMoodId(), 1);
    EXPECT_EQ (panel.getMoodName(), "Space");
    EXPECT_EQ (panel.getSelectedKeyId(), 1);
    EXPECT_EQ (panel.keyCombo.getText(), "C");
    EXPECT_EQ (panel.getBars(), table.suggestedBars ("Space"));
    EXPECT_EQ (panel.moodDescription, table.getDescription ("Space"));
    EXPECT_EQ (panel.descriptionLabel.getText(), table.getDescription ("Space"));
    EXPECT_FALSE (panel.isFifthOfFifthEnabled());
    EXPECT_FALSE (panel.isTritoneSubEnabled());
    EXPECT_FALSE (panel.isChromaticMediantEnabled());
    EXPECT_TRUE (panel.isSlashChordsEnabled());
    EXPECT_TRUE (panel.barsCombo.isTextEditable());

    EXPECT_EQ (panel.closeButton.getButtonText(), "Close");
    EXPECT_EQ (panel.generateButton.getButtonText(), "Generate 5");
    EXPECT_EQ (panel.moodLabel.getText(), "Mood:");
    EXPECT_EQ (panel.keyLabel.getText(), "Key:");
    EXPECT_EQ (panel.barsLabel.getText(), "Bars:");
    EXPECT_EQ (panel.fifthOfFifthToggle.getButtonText(), "Fifth of Fifth");
    EXPECT_EQ (panel.tritoneSubToggle.getButtonText(), "Tritone Sub");
    EXPECT_EQ (panel.chromaticMediantToggle.getButtonText(), "Chromatic Mediant");
    EXPECT_EQ (panel.slashChordsToggle.getButtonText(), "Slash Chords");

    for (auto* toggle : { &panel.fifthOfFifthToggle, &panel.tritoneSubToggle, &panel.chromaticMediantToggle, &panel.slashChordsToggle })
    {
        EXPECT_TRUE (toggle->getClickingTogglesState());
        // All four option toggles share the panel's optionLookAndFeel instead of the panel's own
        // look and feel.
        EXPECT_EQ (&toggle->getLookAndFeel(), &panel.optionLookAndFeel);
    }

    // Ids count the separators, so they have gaps where the menu has lines.
    struct Item { const char* mood; int id; };
    const Item items[] { { "Space", 1 }, { "Aurora", 6 }, { "Tribal", 8 }, { "Sands", 12 }, { "Velvet", 14 }, { "Ember", 18 } };
    for (const auto& item : items)
        EXPECT_EQ (panel.moodCombo.getItemText (panel.moodCombo.indexOfItemId (item.id)), item.mood) << item.mood;

    // The count covers moods only, not separators: ids 1 to 6, 8 to 12 and 14 to 18 make 6 + 5 + 5
    // = 16.
    EXPECT_EQ (panel.moodCombo.getNumItems(), 16);
    juce::StringArray keys;
    for (int id = 1; id <= 12; ++id)
        keys.add (panel.keyCombo.getItemText (panel.keyCombo.indexOfItemId (id)));
    EXPECT_EQ (keys.joinIntoString (" "), "C C# D D# E F F# G G# A A# B");

    juce::StringArray bars;
    for (int id = 1; id <= 8; ++id)
        bars.add (panel.barsCombo.getItemText (panel.barsCombo.indexOfItemId (id)));
    // Menu ids 1 to 8 map to these bar counts, and any other value has to arrive as typed text.
    EXPECT_EQ (bars.joinIntoString (" "), "4 8 12 16 24 32 48 64");
}

TEST (MoodGeneratorComponent, SelectingByIdSkipsSeparatorsAndUnknownIds)
{
    MoodGeneratorComponent panel (7u);
    Reports reports;
    reports.attach (panel);

    // 7 and 13 are the separator ids, 0 and -1 lie below the first mood, and 19 and 1000 lie above
    // the last, which is 18; each one leaves Space selected.
    for (const auto id : { 7, 13, 0, -1, 19, 1000 })
    {
        panel.setSelectedMoodId (id);
        EXPECT_EQ (panel.getSelectedMoodId(), 1) << id;
        EXPECT_EQ (panel.getMoodName(), "Space") << id;
    }

    // Selecting a real mood in code also updates the description and bars to that mood's
    // suggestion, just as the table would.
    panel.setSelectedMoodId (14);
    EXPECT_EQ (panel.getMoodName(), "Velvet");
    EXPECT_EQ (panel.descriptionLabel.getText(), panel.moodTable->getDescription ("Velvet"));
    EXPECT_EQ (panel.getBars(), panel.moodTable->suggestedBars ("Velvet"));

    // Key ids run from 1 to 12, so 0, 13 and -4 all leave the key on C.
    for (const auto id : { 0, 13, -4 })
    {
        panel.setSelectedKeyId (id);
        EXPECT_EQ (panel.getSelectedKeyId(), 1) << id;
    }

    panel.setSelectedKeyId (12);
    EXPECT_EQ (panel.keyCombo.getText(), "B");

    // 24 is a menu entry, with id 5, so it is selected as an item.
    panel.setBars (24);
    EXPECT_EQ (panel.barsCombo.getSelectedId(), 5);
    // 20 is not a menu entry, so it goes in as text, and getBars reads that text back.
    panel.setBars (20);
    EXPECT_EQ (panel.barsCombo.getText(), "20");
    EXPECT_EQ (panel.getBars(), 20);

    // The option setters are checked here as well, for the same silence as the selectors.
    panel.setFifthOfFifthEnabled (true);
    panel.setSlashChordsEnabled (false);
    EXPECT_TRUE (panel.isFifthOfFifthEnabled());
    EXPECT_FALSE (panel.isSlashChordsEnabled());

    EXPECT_TRUE (reports.events.isEmpty()) << "code-made selections never notify";
}

TEST (MoodGeneratorComponent, BarsTextIsReadWithoutWrapping)
{
    // Thirty digits overflow any integer type, so the reading of this value shows whether it
    // wraps.
    const juce::String thirtyDigits ("123456789012345678901234567890");

    struct Case { juce::String text; int bars; };
    // From these cases, values of zero or below, text with no digits and empty text all give 16,
    // values above 128 give 128, a leading blank or trailing words are ignored, and 4294967296
    // (2^32) and 4294967312 (2^32 + 16), which a 32-bit int would turn into 0 and 16, still give
    // 128.
    const Case cases[] {
        { "0", 16 }, { "-5", 16 }, { "letters", 16 }, { "", 16 }, { "500", 128 }, { "128", 128 }, { "129", 128 },
        { "1", 1 }, { " 12", 12 }, { "24 bars", 24 }, { "4294967312", 128 }, { "4294967296", 128 },
        { thirtyDigits, 128 }, { "-" + thirtyDigits, 16 },
    };

    // One panel serves every case, and setText sends no notification, so only getBars' reading of
    // the text is under test.
    MoodGeneratorComponent panel (7u);
    for (const auto& c : cases)
    {
        panel.barsCombo.setText (c.text, juce::dontSendNotification);
        EXPECT_EQ (panel.getBars(), c.bars) << c.text;
    }
}

TEST (MoodGeneratorComponent, GenerateFiveKeepsDistinctProgressions)
{
    // script is what the generator returns in turn, kept is the list of progressions expected in
    // onGenerate, and calls is how many times the generator should be asked.
    struct Case { const char* name; juce::StringArray script, kept; int calls; };
    // Blank-only variants collapse to the first form seen, while case differences count as
    // distinct. With seven distinct answers the panel stops after five calls. When it never
    // reaches five, it stops at 20 calls, or 21 when every answer is empty, and then hands over
    // the single empty progression.
    const Case cases[] {
        { "always the same", { "C F G" }, { "C F G" }, 20 },
        { "two alternating", { "C F", "Am G" }, { "C F", "Am G" }, 20 },
        { "variants differing by blanks", { "C F G", "  C F G ", "C F G\n", "\tC F G" }, { "C F G" }, 20 },
        { "variants differing by case", { "Cm F", "CM F", "cm f" }, { "Cm F", "CM F", "cm f" }, 20 },
        { "more than five", { "A", "B", "C", "D", "E", "F", "G" }, { "A", "B", "C", "D", "E" }, 5 },
        { "only empty ones", { "", "   " }, { "" }, 21 },
    };

    for (const auto& c : cases)
    {
        // A fresh panel and generator per case keep call counts and reports from leaking between
        // cases.
        MoodGeneratorComponent panel (7u);
        Reports reports;
        reports.attach (panel);
        ScriptedGenerator generator { c.script };
        panel.sectionGenerator = generator.make();

        // Generating reports once through onGenerate and then closes the panel, in that order.
        panel.generateFive();

        EXPECT_EQ (reports.events, juce::StringArray ({ "generate", "close" })) << c.name;
        EXPECT_EQ (progressionsOf (reports.sections), c.kept) << c.name;
        EXPECT_EQ (generator.calls, c.calls) << c.name;
    }
}

TEST (MoodGeneratorComponent, GenerateFiveAsksForWhatThePanelShows)
{
    MoodGeneratorComponent panel (7u);
    ScriptedGenerator generator { { "C" } };
    panel.sectionGenerator = generator.make();

    // Mood id 2 is Forest and key id 4 is D#, as the expectations below confirm.
    panel.setSelectedMoodId (2);
    panel.setSelectedKeyId (4);
    panel.setTritoneSubEnabled (true);
    panel.setSlashChordsEnabled (false);
    // The typed 500 reaches the generator clamped to 128, and the 0 below reaches it as the
    // default 16.
    panel.barsCombo.setText ("500", juce::dontSendNotification);
    panel.generateFive();

    EXPECT_EQ (generator.mood, "Forest");
    EXPECT_EQ (generator.key, "D#");
    EXPECT_EQ (generator.bars, 128);
    EXPECT_FALSE (generator.options.fifthOfFifth);
    EXPECT_TRUE (generator.options.tritoneSub);
    EXPECT_FALSE (generator.options.chromaticMediant);
    EXPECT_FALSE (generator.options.slashChords);

    panel.barsCombo.setText ("0", juce::dontSendNotification);
    panel.generateFive();
    EXPECT_EQ (generator.bars, 16);
}

TEST (MoodGeneratorComponent, SeededTableGivesFiveSectionsOfTheMood)
{
    for (const auto id : { 1, 5, 8, 14 })
    {
        // No sectionGenerator is assigned, so the panel's own seeded table generates the sections.
        // Ids 1, 5, 8 and 14 cover moods from all three menu groups.
        MoodGeneratorComponent panel (2024u);
        Reports reports;
        reports.attach (panel);
        panel.setSelectedMoodId (id);
        panel.generateFive();

        ASSERT_EQ (reports.sections.size(), 5u) << panel.getMoodName();
        auto progressions = progressionsOf (reports.sections);
        // With ignoreCase false, only exact duplicates collapse, so five left means five different
        // texts.
        progressions.removeDuplicates (false);
        EXPECT_EQ (progressions.size(), 5) << panel.getMoodName();

        for (const auto& section : reports.sections)
        {
            EXPECT_EQ (section.name, panel.getMoodName());
            EXPECT_TRUE (section.progression.trim().isNotEmpty());
        }
    }
}

TEST (MoodGeneratorComponent, TipsOfTheOptions)
{
    MoodGeneratorComponent panel (7u);
    // The first three tips are fixed text.
    EXPECT_EQ (panel.tipFor (panel.fifthOfFifthToggle),
               "Fifth of Fifth: Creates an exciting 'lift' - the classic jazz/pop surprise. Guaranteed when enabled.");
    EXPECT_EQ (panel.tipFor (panel.tritoneSubToggle),
               "Tritone Sub: Smooth jazz tension through shared tendency tones. Guaranteed when enabled.");
    EXPECT_EQ (panel.tipFor (panel.chromaticMediantToggle),
               "Chromatic Mediant: Cinematic color shift by thirds that keeps a shared note. Guaranteed when enabled.");
    // The slash chord tip depends on the selected mood, and id 16 is Rust.
    EXPECT_EQ (panel.tipFor (panel.slashChordsToggle), slashChordTip ("Space"));

    panel.setSelectedMoodId (16);
    EXPECT_EQ (panel.tipFor (panel.slashChordsToggle), slashChordTip ("Rust"));
    EXPECT_NE (slashChordTip ("Rust"), slashChordTip ("Space"));
}

TEST (MoodGeneratorComponent, TableListsTheSixteenMoodsInMenuOrder)
{
    const auto& groups = moodTableGroups();
    ASSERT_EQ (groups.size(), 3u);
    EXPECT_STREQ (groups[0].title, "Full Scales (7-note)");
    EXPECT_STREQ (groups[1].title, "Pentatonic & Exotic");
    EXPECT_STREQ (groups[2].title, "Cinematic");

    juce::StringArray moods;
    for (const auto& group : groups)
        for (const auto& row : group.rows)
            moods.add (row.mood);

    EXPECT_EQ (moods, moodNames());
    // Spot checks of the scale, bpm and keys columns, one row from each group.
    EXPECT_STREQ (groups[1].rows[0].scale, "Pentatonic Minor");
    EXPECT_STREQ (groups[2].rows[0].bpm, "118-128");
    EXPECT_STREQ (groups[0].rows[2].keys, "A#, D#, G#, C");
}

TEST (MoodGeneratorComponent, LayoutAtTheEditorsSize)
{
    MoodGeneratorComponent panel (7u);
    // 480 by 672 is the size the editor gives the panel.
    panel.setSize (480, 672);

    struct Case { juce::Component& component; juce::Rectangle<int> bounds; };
    // Close ends 25 px from the right edge, since 385 + 70 = 455, and Generate ends 10 px to its
    // left, since 285 + 90 = 375.
    const Case cases[] {
        { panel.closeButton, { 385, 14, 70, 28 } },
        { panel.generateButton, { 285, 14, 90, 28 } },
        { panel.moodLabel, { 25, 68, 50, 30 } },
        { panel.moodCombo, { 80, 68, 110, 30 } },
        { panel.keyLabel, { 210, 68, 35, 30 } },
        { panel.keyCombo, { 250, 68, 60, 30 } },
        { panel.slashChordsToggle, { 322, 69, 130, 28 } },
        { panel.descriptionLabel, { 25, 106, 333, 44 } },
        { panel.barsLabel, { 358, 107, 35, 20 } },
        { panel.barsCombo, { 395, 106, 58, 22 } },
        { panel.fifthOfFifthToggle, { 25, 152, 127, 28 } },
        { panel.tritoneSubToggle, { 160, 152, 123, 28 } },
        { panel.chromaticMediantToggle, { 291, 152, 164, 28 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.component.getBounds(), c.bounds) << c.component.getName() << " " << c.bounds.toString();
}

TEST (MoodGeneratorComponent, PaintedRowsAndKeysAreWhereTheTableDrawsThem)
{
    MoodGeneratorComponent panel (7u);
    panel.setSize (480, 672);
    // Painting records the row and key areas that the getters below return.
    paintToImage (panel);

    // Walk the table as it is drawn: a rule at 206, then per group a gap (and a rule after the
    // first), the title, the column heads and 20 px rows.
    const auto font = tavrin::makeFont (13.0f);
    // Keys are laid left to right, each advancing by its own rounded width plus the rounded width
    // of ", ".
    const auto comma = juce::roundToInt (tavrin::stringWidth (font, ", "));
    std::vector<MoodGeneratorComponent::TableArea> rows, keys;
    int y = 206;

    for (size_t group = 0; group < moodTableGroups().size(); ++group)
    {
        // Each group adds 8 + 17 + 13 = 38, plus 4 after the first group. Group 0 starts its rows
        // at 206 + 38 = 244 and runs six rows to 364. Group 1 starts at 364 + 42 = 406, and group
        // 2 starts at 506 + 42 = 548.
        y += (group == 0 ? 0 : 4) + 8 + 17 + 13;

        for (const auto& row : moodTableGroups()[group].rows)
        {
            // A row area spans x 21 to 459 and starts one pixel above the row's y.
            rows.push_back ({ { 21, y - 1, 438, 20 }, row.mood, {} });
            int x = 335;

            for (const auto& key : juce::StringArray::fromTokens (row.keys, ",", {}))
            {
                const auto width = juce::roundToInt (tavrin::stringWidth (font, key.trim()));
                // Each key area is widened by 2 px on both sides.
                keys.push_back ({ { x - 2, y - 1, width + 4, 20 }, row.mood, key.trim() });
                x += width + comma;
            }

            y += 20;
        }
    }

    EXPECT_EQ (y, 648) << "the last row ends above the panel's bottom edge";
    ASSERT_EQ (panel.getMoodRowAreas().size(), 16u);
    // Sixteen rows carry 64 key areas between them.
    ASSERT_EQ (panel.getMoodKeyAreas().size(), 64u);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (panel.getMoodRowAreas()[i].area, rows[i].area) << rows[i].mood;
        EXPECT_EQ (panel.getMoodRowAreas()[i].mood, rows[i].mood);
    }

    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ (panel.getMoodKeyAreas()[i].area, keys[i].area) << keys[i].mood << " " << keys[i].key;
        EXPECT_EQ (panel.getMoodKeyAreas()[i].mood, keys[i].mood);
        EXPECT_EQ (panel.getMoodKeyAreas()[i].key, keys[i].key);
    }

    // These three values confirm the walk: 243, 405 and 547 are the first row of each group, one
    // pixel above 244, 406 and 548.
    EXPECT_EQ (panel.getMoodRowAreas().front().area, juce::Rectangle<int> (21, 243, 438, 20));
    EXPECT_EQ (panel.getMoodRowAreas()[6].area, juce::Rectangle<int> (21, 405, 438, 20));
    EXPECT_EQ (panel.getMoodRowAreas()[11].area, juce::Rectangle<int> (21, 547, 438, 20));
}

TEST (MoodGeneratorComponent, SelectedRowIsFilledAndTheHeaderIsBanded)
{
    // Restores the theme after the loop switches between dark and light.
    tavrin::testing::ScopedThemeReset themeReset;

    for (const auto mode : { tavrin::theme::dark, tavrin::theme::light })
    {
        tavrin::theme::setTheme ({ 0, mode }, true);
        MoodGeneratorComponent panel (7u);
        panel.setSize (480, 672);
        panel.setSelectedMoodId (14); // Velvet, the first Cinematic row
        const auto image = paintToImage (panel);

        const auto mantle = themeColour (tavrin::theme::mantle);
        const auto selected = mantle.overlaidWith (themeColour (tavrin::theme::surface1).withAlpha (0.54f));
        // (450, 557) lies inside Velvet's row, which spans 547 to 567, and right of its keys, so
        // it shows mantle overlaid with surface1 at alpha 0.54.
        EXPECT_TRUE (coloursClose (image.getPixelAt (450, 557), selected)) << mode;
        // y 537 falls in the column heads band before the Cinematic rows, which is drawn in
        // mantle.
        EXPECT_TRUE (coloursClose (image.getPixelAt (450, 537), mantle)) << mode;
        EXPECT_TRUE (coloursClose (image.getPixelAt (450, 253), mantle)) << mode << ": Space is no longer selected";
        // The top strip around the buttons shows the base colour, and the rule at y 206 shows
        // surface2.
        EXPECT_TRUE (coloursClose (image.getPixelAt (240, 30), themeColour (tavrin::theme::base))) << mode;
        EXPECT_TRUE (coloursClose (image.getPixelAt (240, 206), themeColour (tavrin::theme::surface2))) << mode;
    }
}

//==============================================================================
class MoodGeneratorOnScreen : public ::testing::Test
{
protected:
    // The on-screen fixture repeats these steps before every test.
    void SetUp() override
    {
        // Without a display, the test cannot run on screen.
        VELTRANE_REQUIRE_DISPLAY();
        tavrin::applyThemeToLookAndFeel (lookAndFeel);
        panel = std::make_unique<MoodGeneratorComponent> (11u);
        panel->setLookAndFeel (&lookAndFeel);
        reports.attach (*panel);
        harness = std::make_unique<ComponentHarness> (*panel, juce::Rectangle<int> (0, 0, 480, 672));
        // The areas are recorded here so that the hit tests have something to find.
        paintToImage (*panel); // records the table's areas, as the window's first paint does
    }

    void TearDown() override
    {
        // The harness is released first, so it lets go of the panel before the panel drops the
        // look and feel. The null check covers a SetUp that ended before the panel was made.
        harness.reset();
        if (panel != nullptr)
            panel->setLookAndFeel (nullptr);
    }

    // The search is linear and throws when nothing matches, so a misspelt mood or key fails the
    // test instead of returning a reference to nothing.
    const MoodGeneratorComponent::TableArea& keyArea (const juce::String& mood, const juce::String& key) const
    {
        for (const auto& area : panel->getMoodKeyAreas())
            if (area.mood == mood && area.key == key)
                return area;

        throw std::runtime_error ("no such key area");
    }

    const MoodGeneratorComponent::TableArea& rowArea (const juce::String& mood) const
    {
        for (const auto& area : panel->getMoodRowAreas())
            if (area.mood == mood)
                return area;

        throw std::runtime_error ("no such row");
    }

    /** A point in a row, right of its keys. */
    juce::Point<float> inRow (const juce::String& mood) const
    {
        // The centre of the strip from x 440 to the row's right edge at 459 is 449.5, which the
        // tests use as a point right of the row's keys.
        return rowArea (mood).area.toFloat().withLeft (440.0f).getCentre();
    }

    tavrin::testing::ScopedThemeReset themeReset;
    tavrin::theme::RoundedShapes<juce::LookAndFeel_V4> lookAndFeel;
    std::unique_ptr<MoodGeneratorComponent> panel;
    std::unique_ptr<ComponentHarness> harness;
    Reports reports;
};

TEST_F (MoodGeneratorOnScreen, ClickOnASuggestedKeySelectsMoodAndKeyAndTellsOnce)
{
    ASSERT_FALSE (panel->getMoodKeyAreas().empty());
    // A key click selects both the mood and that key, and the description and bars follow the
    // mood.
    harness->click (keyArea ("Noir", "A#").area.getCentre().toFloat());

    EXPECT_EQ (panel->getMoodName(), "Noir");
    EXPECT_EQ (panel->keyCombo.getText(), "A#");
    EXPECT_EQ (panel->descriptionLabel.getText(), panel->moodTable->getDescription ("Noir"));
    EXPECT_EQ (panel->getBars(), panel->moodTable->suggestedBars ("Noir"));
    // Pumping lets any queued notifications arrive, so the single "settings" shows that the click
    // reports exactly once.
    ComponentHarness::pump (50);
    EXPECT_EQ (reports.events, juce::StringArray ({ "settings" }));
}

TEST_F (MoodGeneratorOnScreen, ClickOnARowSelectsTheMoodThroughTheCombo)
{
    // A row click goes through the mood combo, and its notification arrives later, hence the wait
    // for the first event.
    harness->click (inRow ("Fog"));
    EXPECT_TRUE (waitUntil ([this] { return ! reports.events.isEmpty(); }));

    EXPECT_EQ (panel->getMoodName(), "Fog");
    // Fog has id 10, the third mood of the second group.
    EXPECT_EQ (panel->getSelectedMoodId(), 10);
    EXPECT_EQ (panel->keyCombo.getText(), "C") << "a row leaves the key alone";
    EXPECT_EQ (panel->moodDescription, panel->moodTable->getDescription ("Fog"));
    EXPECT_EQ (panel->getBars(), panel->moodTable->suggestedBars ("Fog"));
    EXPECT_EQ (reports.events, juce::StringArray ({ "settings" }));
}

TEST_F (MoodGeneratorOnScreen, HoveringARowShowsItsMoodAndLeavingRestoresTheSelected)
{
    harness->move (inRow ("Glass"));
    EXPECT_EQ (panel->getHoveredMood(), "Glass");
    EXPECT_EQ (panel->getHoveredKey(), "");
    EXPECT_EQ (panel->descriptionLabel.getText(), panel->moodTable->getDescription ("Glass"));
    // Over a row, the cursor becomes a pointing hand.
    EXPECT_EQ (panel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    harness->move (keyArea ("Desert", "F#").area.getCentre().toFloat());
    EXPECT_EQ (panel->getHoveredMood(), "Desert");
    EXPECT_EQ (panel->getHoveredKey(), "F#");
    EXPECT_EQ (panel->descriptionLabel.getText(), panel->moodTable->getDescription ("Desert"));

    // (240, 195) lies above the table's top rule at 206, so nothing is hovered there and the
    // selected mood's description returns.
    harness->move ({ 240.0f, 195.0f });
    EXPECT_EQ (panel->getHoveredMood(), "");
    EXPECT_EQ (panel->descriptionLabel.getText(), panel->moodTable->getDescription ("Space"));
    EXPECT_EQ (panel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    harness->move (inRow ("Ember"));
    // Leaving the panel also clears the hover, and no hover ever reports to the editor.
    harness->exit();
    EXPECT_EQ (panel->getHoveredMood(), "");
    EXPECT_EQ (panel->descriptionLabel.getText(), panel->moodTable->getDescription ("Space"));
    EXPECT_TRUE (reports.events.isEmpty());
}

TEST_F (MoodGeneratorOnScreen, HoveringAnOptionShowsItsTip)
{
    // Id 17 is Glass, so the slash chord tip is checked against a mood other than the starting
    // Space.
    panel->setSelectedMoodId (17); // Glass
    for (auto* toggle : { &panel->fifthOfFifthToggle, &panel->tritoneSubToggle, &panel->chromaticMediantToggle, &panel->slashChordsToggle })
    {
        harness->move (toggle->getBounds().getCentre().toFloat());
        EXPECT_EQ (panel->descriptionLabel.getText(), panel->tipFor (*toggle)) << toggle->getButtonText();
        harness->move ({ 240.0f, 195.0f });
        EXPECT_EQ (panel->descriptionLabel.getText(), panel->moodTable->getDescription ("Glass")) << toggle->getButtonText();
    }

    harness->move (panel->slashChordsToggle.getBounds().getCentre().toFloat());
    EXPECT_EQ (panel->descriptionLabel.getText(), slashChordTip ("Glass"));
}

TEST_F (MoodGeneratorOnScreen, ButtonsAndTogglesReport)
{
    harness->clickOn (panel->tritoneSubToggle);
    EXPECT_TRUE (panel->isTritoneSubEnabled());
    // Keeps consecutive clicks apart as separate gestures.
    harness->separateGestures();
    harness->clickOn (panel->slashChordsToggle);
    EXPECT_FALSE (panel->isSlashChordsEnabled());
    EXPECT_EQ (reports.events, juce::StringArray ({ "settings", "settings" }));

    reports.events.clear();
    harness->separateGestures();
    harness->clickOn (panel->closeButton);
    EXPECT_EQ (reports.events, juce::StringArray ({ "close" }));

    reports.events.clear();
    harness->separateGestures();
    harness->clickOn (panel->generateButton);
    EXPECT_EQ (reports.events, juce::StringArray ({ "generate", "close" }));
    // The fixture's own seeded table supplies the five sections.
    EXPECT_EQ (reports.sections.size(), 5u);
}

TEST_F (MoodGeneratorOnScreen, TypingBarsTellsTheEditor)
{
    // The bars combo's first child is the editable label whose text editor receives the typing.
    auto* editor = dynamic_cast<juce::Label*> (panel->barsCombo.getChildComponent (0));
    ASSERT_NE (editor, nullptr);
    editor->showEditor();
    ASSERT_NE (editor->getCurrentTextEditor(), nullptr);
    harness->focus (*editor->getCurrentTextEditor());
    editor->getCurrentTextEditor()->selectAll();
    harness->typeText ("500");
    // Return commits the text, and 500 is then read as 128 with one settings report.
    harness->key (juce::KeyPress::returnKey);
    ComponentHarness::pump (50);

    EXPECT_EQ (panel->getBars(), 128);
    EXPECT_EQ (reports.events, juce::StringArray ({ "settings" }));
}

TEST_F (MoodGeneratorOnScreen, ScreenshotWithAHoveredRow)
{
    panel->setSelectedMoodId (2);
    panel->setSelectedKeyId (8);
    panel->setTritoneSubEnabled (true);
    // Hovering a key also marks its row as hovered.
    harness->move (keyArea ("Velvet", "D#").area.getCentre().toFloat());
    ComponentHarness::pump (50);

    const auto image = paintToImage (*panel);
    const auto mantle = themeColour (tavrin::theme::mantle);
    // Hover uses alpha 0.42 of surface1 over mantle, where selection uses 0.54.
    const auto hovered = mantle.overlaidWith (themeColour (tavrin::theme::surface1).withAlpha (0.42f));
    EXPECT_TRUE (coloursClose (image.getPixelAt (450, rowArea ("Velvet").area.getCentreY()), hovered));

    EXPECT_TRUE (savePng (*panel, "editing/mood-generator-hovered-row").existsAsFile());
}
