/*
 * Tests for the chord editing state behind the popover. They cover the silent selection rules of
 * ChoiceList, and how a progression token is split into root, quality family, extension, bass and
 * length and then written back. They also cover the suffix fallback when a family and extension
 * have no matching row, the suggested bass rows, and the caption, summary and key-fit checks. Each
 * case builds a fresh ChordEditState, loads a token through open and then reads the lists or the
 * derived texts.
 */
#include "editing/ChordEditState.h"
#include "editing/ChordVocabulary.h"
#include "editing/DurationLabels.h"
#include "harmony/ProgressionTokens.h"

#include <gtest/gtest.h>

namespace
{
    // Copies each item's text in index order, so a whole list can be compared as one joined
    // string.
    juce::StringArray itemsOf (const ChoiceList& list)
    {
        juce::StringArray items;

        for (int i = 0; i < list.size(); ++i)
            items.add (list.getItemText (i));

        return items;
    }

    /** Loads a token the way the popover opens one: its parts, then the lists re-sorted for the key. */
    void open (ChordEditState& state, const juce::String& text)
    {
        state.loadToken (parseProgressionToken (text));
        // Passing the state's own root, suffix and bass back in leaves every part as loaded; the
        // call is made for its re-sort, so tests see the order the popover shows.
        state.setChordParts (state.root(), state.selectedSuffix(), state.bass());
    }
}

TEST (ChoiceList, SelectsSilentlyAndKeepsUnknownText)
{
    ChoiceList list;
    int changes = 0;
    list.onChange = [&] { ++changes; };

    list.addItem ("C", 1);
    list.addItem ("D", 2);
    list.selectText ("D");
    EXPECT_EQ (list.getSelectedIndex(), 1);
    EXPECT_EQ (list.getText(), "D");

    // Text with no matching item is still shown, with index -1, and neither selectText call above
    // fires onChange.
    list.selectText ("Bb");
    EXPECT_EQ (list.getSelectedIndex(), -1);
    EXPECT_EQ (list.getText(), "Bb");
    EXPECT_EQ (changes, 0);

    // Of the three synchronous calls below only the first moves the selection, so onChange runs
    // exactly once.
    list.setSelectedIndex (0, juce::sendNotificationSync);
    list.setSelectedIndex (0, juce::sendNotificationSync); // no change, no call
    list.setSelectedIndex (7, juce::sendNotificationSync); // out of range: nothing
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (list.getText(), "C");

    // clear empties both the items and the shown text.
    list.clear();
    EXPECT_EQ (list.size(), 0);
    EXPECT_EQ (list.getText(), "");
}

TEST (ChordEditState, StartsAsCMajorWithTheKeysNotesFirst)
{
    ChordEditState state;
    EXPECT_EQ (state.chordText ("1 bar"), "C");
    // The root list puts the seven C-major naturals first and the five sharps after; the bass list
    // adds None in front with id 1, so C there has id 2.
    EXPECT_EQ (itemsOf (state.rootList).joinIntoString (" "), "C D E F G A B C# D# F# G# A#");
    EXPECT_EQ (itemsOf (state.bassList).joinIntoString (" "), "None C D E F G A B C# D# F# G# A#");
    EXPECT_EQ (state.bassList.getItemId (0), 1);
    EXPECT_EQ (state.bassList.getItemId (1), 2);
    EXPECT_EQ (state.extensionList.getText(), "None");

    // Root E in C Major: the minor triad fits and comes before the major one.
    state.setChordParts ("E", "m", "None");
    const auto qualities = itemsOf (state.qualityList);
    EXPECT_LT (qualities.indexOf ("m"), qualities.indexOf ("major"));
    // Seven quality families are offered for root E.
    EXPECT_EQ (qualities.size(), 7);
}

TEST (ChordEditState, OpensTokensIntoPartsAndWritesThemBack)
{
    struct Case
    {
        const char* token;
        const char *root, *family, *extension, *bass, *lengthLabel, *text;
    };

    // Each row is the token, then the expected root, family, extension, bass, chip label and
    // written-back text. Am7/G and G7:1 both show 1 bar yet write back differently from the same
    // label, so the state keeps whether the token wrote its length. A rest loads as C major with
    // no extension.
    const Case cases[] {
        { "Am7/G:2", "A", "m", "7", "G", "2 bars", "Am7/G:2" },
        { "Am7/G", "A", "m", "7", "G", "1 bar", "Am7/G" },         // no length written, length 1
        { "G7:1", "G", "major", "7", "None", "1 bar", "G7:1" },    // a written ":1" stays
        { "Csus4:0.5", "C", "sus4", "None", "None", "0.50 bar", "Csus4:0.5" },
        { "Dm7b5{V/V}:4", "D", "m", "7b5", "None", "4 bars", "Dm7b5{V/V}:4" },
        { "R:2", "C", "major", "None", "None", "2 bars", "R:2" },
        { "R", "C", "major", "None", "None", "1 bar", "R" },
        { "Bbfoo", "Bb", "foo", "None", "None", "1 bar", "Bbfoo" }, // unknown suffix and flat root kept
        { "C:t96", "C", "major", "None", "None", "t96", "C:t96" },  // a loaded tick length keeps its text
    };

    for (const auto& c : cases)
    {
        ChordEditState state;
        open (state, c.token);
        // The chip label is derived from the loaded duration text, for example 0.5 gives "0.50
        // bar" and 2 gives "2 bars", and chordText takes that label back.
        const auto label = durationChipLabel (state.durationText);

        EXPECT_EQ (state.root(), c.root) << c.token;
        EXPECT_EQ (state.family(), c.family) << c.token;
        EXPECT_EQ (state.extension(), c.extension) << c.token;
        EXPECT_EQ (state.bass(), c.bass) << c.token;
        EXPECT_EQ (label, c.lengthLabel) << c.token;
        EXPECT_EQ (state.chordText (label), c.text) << c.token;
    }
}

TEST (ChordEditState, SuffixFallsBackWhenNoRowMatches)
{
    ChordEditState state;

    // A family with an extension it has no row for: major gives the plain chord, others the family.
    state.qualityList.selectText ("major");
    state.extensionList.selectText ("m13add11");
    EXPECT_EQ (state.selectedSuffix(), "");

    state.qualityList.selectText ("sus2");
    state.extensionList.selectText ("7");
    // sus2 with 7 has no row either, so the family name alone becomes the suffix.
    EXPECT_EQ (state.selectedSuffix(), "sus2");

    // Changing family resets the extension to "None"; an extension chip within sus4 gives "7sus4".
    state.selectQuality ("maj7");
    state.qualityList.selectText ("m");
    // selectText fires no onChange, so the extension list is rebuilt for the new family by calling
    // fillExtensionChoices directly, with None selected.
    state.fillExtensionChoices ("m", "None");
    EXPECT_EQ (state.selectedSuffix(), "m");

    state.qualityList.selectText ("sus4");
    state.fillExtensionChoices ("sus4", "None");
    state.extensionList.selectText ("7");
    EXPECT_EQ (state.selectedSuffix(), "7sus4");
    // The sus4 family offers six extension entries, None first.
    EXPECT_EQ (itemsOf (state.extensionList).joinIntoString (" "), "None 7 9 13 maj7 maj13");
}

TEST (ChordEditState, BassRowsFollowTheChordAndKey)
{
    struct Case
    {
        const char* token;
        std::vector<std::pair<const char*, const char*>> rows; // label, note
    };

    // Each expected row pairs the shown label with the note it writes: Root writes None, and Other
    // writes an empty note for a free choice. A Pedal row holding the key's tonic C appears for
    // some chords, and a rest gets no rows.
    const Case cases[] {
        { "C", { { "Root", "None" }, { "3rd E", "E" }, { "5th G", "G" }, { "Other", "" } } },
        { "G", { { "Root", "None" }, { "3rd B", "B" }, { "5th D", "D" }, { "Pedal C", "C" }, { "Other", "" } } },
        { "Am7", { { "Root", "None" }, { "3rd C", "C" }, { "7th G", "G" }, { "Other", "" } } },
        { "Fmaj7", { { "Root", "None" }, { "3rd A", "A" }, { "7th E", "E" }, { "Pedal C", "C" }, { "Other", "" } } },
        { "D5", { { "Root", "None" }, { "5th A", "A" }, { "Pedal C", "C" }, { "Other", "" } } },
        { "R", {} },
    };

    for (const auto& c : cases)
    {
        ChordEditState state;
        open (state, c.token);
        const auto rows = state.bassChoices();
        ASSERT_EQ (rows.size(), c.rows.size()) << c.token;

        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i].label, c.rows[i].first) << c.token;
            EXPECT_EQ (rows[i].note, c.rows[i].second) << c.token;
        }
    }

    ChordEditState state;
    open (state, "G");
    const auto rows = state.bassChoices();
    // Tooltips are checked on G, whose five rows are root, third, fifth, pedal and other.
    const juce::StringArray tooltips { "Keep the root in the bass", "Third in the bass (first inversion)",
                                       "Fifth in the bass", "Hold the key's tonic in the bass", "Choose any bass note" };

    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i].tooltip, tooltips[(int) i]);

    // Row 3 for G is the pedal row and writes the key's tonic.
    EXPECT_EQ (state.bassChoices()[3].note, "C");
    open (state, "Am7");
    EXPECT_EQ (state.bassChoices()[2].tooltip, "Seventh in the bass");

    // An invalid root has no bass rows.
    state.rootList.selectText ("X");
    EXPECT_TRUE (state.bassChoices().empty());
}

TEST (ChordEditState, CaptionSummaryAndKeyFit)
{
    struct Case
    {
        const char *key, *scale, *token, *caption, *summary;
        bool fits;
    };

    // The summary joins the root, Maj or Min and the extension with plus signs, and a rest reads
    // REST and Silence. The caption drops the length but keeps a {...} tag, which the summary
    // leaves out. fits is false when the root or the bass leaves the key.
    const Case cases[] {
        { "C", "Major", "Am7/G:2", "Am7/G", "A + Min + 7", true },
        { "C", "Major", "C/F#", "C/F#", "C + Maj", false },          // the bass leaves the key
        { "C", "Major", "Eb", "Eb", "Eb + Maj", false },
        { "A", "Minor", "E7", "E7", "E + Maj + 7", true },           // the minor key's dominant
        { "C", "Major", "R:2", "REST", "Silence", true },
        { "C", "Major", "G{TT}", "G{TT}", "G + Maj", true },
    };

    for (const auto& c : cases)
    {
        ChordEditState state;
        state.setKey (c.key, c.scale);
        open (state, c.token);
        EXPECT_EQ (state.previewCaption(), c.caption) << c.token;
        EXPECT_EQ (state.summary(), c.summary) << c.token;
        EXPECT_EQ (state.fitsKey(), c.fits) << c.token;
    }

    ChordEditState state;
    // An unknown root falls back to C and "Natural Minor" is stored as "Minor".
    state.setKey ("H", "Natural Minor");
    EXPECT_EQ (state.keyRoot, "C");
    EXPECT_EQ (state.scaleName, "Minor");
}
