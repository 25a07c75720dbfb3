/*
 * Checks the editor's section helpers that need no window. They cover turning a chord preset into
 * a section, the playing and follow-playing lines, the selection after a delete, generated names,
 * the section menu, progression limits, replacing all sections from presets or a palette, and the
 * song as JSON text. Each test feeds fixed inputs, mostly as case tables, and compares the exact
 * strings, names and flags that come back.
 */
#include "editing/ChordPreset.h"
#include "editor/SectionListText.h"
#include "editor/ReplaceAllSections.h"
#include "editor/SectionMenu.h"
#include "processor/model/PortableProjectValidation.h"

#include <gtest/gtest.h>

namespace
{
    // Builds default sections that differ only in name, kept in the given order.
    SectionList sectionsNamed (std::initializer_list<const char*> names)
    {
        SectionList list;
        for (auto* name : names)
        {
            SectionMode::SectionData s;
            s.name = name;
            list.add (s);
        }
        return list;
    }
}

TEST (SectionFromPreset, TakesTheKeyTempoOctavesAndCanonicalChords)
{
    struct Case { const char* scale; int bpm; int octave; const char* root; const char* scaleName; const char* bpmText; int keptOctave; };
    // The scale text splits into a root and a scale name only when a root leads it; a leading
    // space keeps the whole text with no root. A bpm of zero or below gives empty tempo text, and
    // the body octave comes back within -5 to 5: 9 gives 5 and -9 gives -5.
    const Case cases[] {
        { "D Dorian", 96, 3, "D", "Dorian", "96 BPM", 3 },
        { "Dorian", 0, -4, "", "Dorian", "", -4 },
        { " A  Natural Minor ", 120, 9, "", " A  Natural Minor ", "120 BPM", 5 },   // space at 0: kept whole
        { "", -5, -9, "", "", "", -5 },
    };

    for (const auto& c : cases)
    {
        ChordPreset preset;
        preset.scale = c.scale;
        preset.bpm = c.bpm;
        preset.bodyOctave = c.octave;
        // Runs of spaces collapse and the ends are trimmed, while a length suffix such as :2 stays
        // on its chord.
        preset.progression = "  C   G:2  Am ";
        preset.bassVoicing = "Bassist";
        preset.bodyVoicing = "Pianist";
        preset.shimmerColorNotes = true;

        const auto section = sectionFromPreset (preset);
        EXPECT_EQ (section.rootKey, c.root) << c.scale;
        EXPECT_EQ (section.scale, c.scaleName) << c.scale;
        EXPECT_EQ (section.suggestedBpm, c.bpmText) << c.scale;
        EXPECT_EQ (section.bodyOctave, c.keptOctave) << c.scale;
        EXPECT_EQ (section.progression, "C G:2 Am");
        EXPECT_EQ (section.voicing, "Pianist");
        EXPECT_EQ (section.bassVoicing, "Bassist");
        EXPECT_TRUE (section.arrangeShimmerColorNotesEnabled);
        EXPECT_FALSE (section.ownScale);
        EXPECT_EQ (section.baseOctave, SectionMode::SectionData().baseOctave);
    }
}

TEST (SectionActionsText, PlayingLine)
{
    const auto song = sectionsNamed ({ "A", "B", "C" });
    struct Case { int selected; bool playing; int displayed, next; double beats; const char* line; };
    // The bar count is the beats to the next section divided by 4, rounded up, with at least one:
    // 4.0 and 0.0 give 1 bar, while 4.01 and 4.5 give 2. When the selection is the next section,
    // no editing part is added. A next of -1 or beats of -1 leave only the playing section. When
    // not playing, the line is the title passed in.
    const Case cases[] {
        { 2, true,  0, 1, 3.0,   "Playing A, B in 1 bar, editing C" },
        { 2, true,  0, 1, 4.5,   "Playing A, B in 2 bars, editing C" },
        { 2, true,  0, 1, 0.0,   "Playing A, B in 1 bar, editing C" },
        { 2, true,  0, 1, 4.0,   "Playing A, B in 1 bar, editing C" },
        { 2, true,  0, 1, 4.01,  "Playing A, B in 2 bars, editing C" },
        { 1, true,  0, 1, 8.0,   "Playing A, B in 2 bars" },
        { 0, true,  0, -1, -1.0, "Playing A" },
        { 0, true,  0, 1, -1.0,  "Playing A" },
        { 1, false, 0, 1, 3.0,   "title of B" },
        { -1, false, -1, -1, 0,  "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (playingLineText (song, c.selected, c.selected >= 0 ? "title of B" : "", c.playing, c.displayed, c.next, c.beats),
                   c.line) << c.line;

    // The offer shows only when the playing section differs from the selected one, lies inside the
    // list, and both flags are false.
    EXPECT_EQ (followPlayingText (song, 0, 2, false, false), "A is playing. Show it");
    EXPECT_EQ (followPlayingText (song, 2, 2, false, false), "");
    EXPECT_EQ (followPlayingText (song, 0, 2, true, false), "");
    EXPECT_EQ (followPlayingText (song, 0, 2, false, true), "");
    EXPECT_EQ (followPlayingText (song, 5, 2, false, false), "");
}

TEST (SectionActionsText, SelectionAfterDeleteAndGeneratedNames)
{
    EXPECT_EQ (selectionAfterDelete (2, 2), 1);   // the last of three
    EXPECT_EQ (selectionAfterDelete (0, 2), 0);
    EXPECT_EQ (selectionAfterDelete (1, 2), 1);

    // Generated sections drop their own names and take letters in order.
    SectionList named = nameGeneratedSections (sectionsNamed ({ "Verse", "Verse", "Chorus" }));
    ASSERT_EQ (named.size(), 3);
    EXPECT_EQ (named[0].name + named[1].name + named[2].name, "ABC");

    SectionList forty;
    for (int i = 0; i < 40; ++i)
        forty.add (SectionMode::SectionData());
    // Forty sections are cut to maxSections. The first 26 take A to Z and the rest take their
    // one-based number, so index 26 is 27.
    named = nameGeneratedSections (forty);
    ASSERT_EQ (named.size(), maxSections);
    EXPECT_EQ (named[25].name, "Z");
    EXPECT_EQ (named[26].name, "27");
    EXPECT_EQ (named[31].name, "32");
}

TEST (SectionMenu, CopyNeedsRoomForAnotherSection)
{
    auto texts = [] (int count)
    {
        juce::StringArray result;
        for (const auto& item : SectionMenu::items (count))
            result.add (item.text + " (" + juce::String (item.id) + (item.enabled ? ")" : ", off)"));
        return result.joinIntoString (", ");
    };

    // Items are listed as rename, copy, scale, delete, while their ids run 1, 2, 4, 3. Copy turns
    // off at 32 sections.
    EXPECT_EQ (texts (31), "Rename section... (1), Copy section (2), Scale... (4), Delete section... (3)");
    EXPECT_EQ (texts (32), "Rename section... (1), Copy section (2, off), Scale... (4), Delete section... (3)");
}

TEST (ProgressionLimits, PresetsKeepToTheDocumentsLimits)
{
    // 256 chords pass and 257 are too many. A single 16385-character token is refused as an
    // invalid progression instead.
    EXPECT_EQ (checkProgressionLimits ("A", juce::String::repeatedString ("C ", 255) + "C"), "");
    EXPECT_EQ (checkProgressionLimits ("A", juce::String::repeatedString ("C ", 256) + "C"), "Section A contains too many chords.");
    EXPECT_EQ (checkProgressionLimits ("B", juce::String::repeatedString ("x", 16385)), "Section B has an invalid progression.");
}

TEST (ReplaceAllSections, PresetsAndPalettesNameTheirSectionsAndKeepToThirtyTwo)
{
    const auto preset = [] (const char* name)
    {
        ChordPreset p;
        p.name = name;
        p.progression = "Am F";
        return p;
    };

    struct Case { std::vector<ChordPreset> presets; bool palette; juce::String names; };
    std::vector<ChordPreset> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back (preset (juce::String (i + 1).toRawUTF8()));

    // A lone preset with an empty name becomes Custom. In a palette, empty names stay empty, an
    // empty palette gives no sections, and 40 presets are cut to the first 32.
    const Case cases[] {
        { { preset ("Intro") }, false, "Intro" },
        { { preset ("") }, false, "Custom" },
        { { preset ("Verse"), preset (""), preset ("Verse") }, true, "Verse,,Verse" },
        { {}, true, "" },
        { forty, true, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray names;
        for (const auto& section : sectionsFromPresets (c.presets, c.palette))
        {
            names.add (section.name);
            EXPECT_EQ (section.progression, "Am F");
        }
        EXPECT_EQ (names.joinIntoString (","), c.names);
    }
}

TEST (ReplaceAllSections, TheSongAsJsonIsOneSectionOrAnArrayOfAll)
{
    SectionMode::SectionData workspace;
    workspace.name = "Workspace";
    const auto three = sectionsNamed ({ "A", "B", "C" });
    const auto one = sectionsNamed ({ "Only" });

    struct Case { SectionList sections; int selected; juce::String names; };
    // An empty list, or a selection outside the list, falls back to the workspace section. One
    // selected section gives that section, and three give all of them.
    const Case cases[] {
        { {}, -1, "Workspace" },
        { one, 0, "Only" },
        { one, 3, "Workspace" },
        { three, 1, "A,B,C" },
    };

    for (const auto& c : cases)
    {
        const auto text = songJsonText (c.sections, c.selected, workspace);
        EXPECT_TRUE (text.contains ("\n")) << "multi-line";
        const auto json = juce::JSON::parse (text);
        juce::StringArray names;
        // The text may hold an array of sections or a single section object, so the check reads
        // names from either.
        if (json.isArray())
            for (const auto& section : *json.getArray())
                names.add (section["name"].toString());
        else
            names.add (json["name"].toString());
        EXPECT_EQ (names.joinIntoString (","), c.names);
    }
}
