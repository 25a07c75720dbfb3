/*
 * Checks the mood menu helpers and the mood table's per-mood lookups against fixed expectations:
 * menu item order, the slash-chord tip per mood, suggested bar counts and descriptions, the
 * generic profile built from bare scale intervals, and sharp note naming. Most checks call free
 * functions. The bar test uses a MoodTable seeded with 7 and then edits its profiles map in place,
 * so its last four expectations depend on those assignments running in order. Mood names are
 * matched exactly, so a lowercase name gets the same answer as an unknown one.
 */
#include "mood/MoodMenu.h"
#include "mood/MoodTable.h"

#include <gtest/gtest.h>

TEST (MoodMenu, ItemsInMenuOrderWithSeparators)
{
    // The "---" entries split the sixteen moods into groups of six, five and five. Comparing whole
    // StringArrays checks the order and the separator positions in one step.
    const juce::StringArray expected { "Space", "Forest", "Water", "Desert", "Night", "Aurora", "---",
                                       "Tribal", "Meadow", "Fog", "Smoke", "Sands", "---",
                                       "Velvet", "Noir", "Rust", "Glass", "Ember" };
    EXPECT_EQ (moodMenuItems(), expected);
}

TEST (MoodMenu, SlashChordTipsByExactName)
{
    struct Case { const char* mood; const char* tip; };
    // The last two cases show that the lookup is case-sensitive and that an empty name gets the
    // same general tip as any name with no entry of its own.
    const Case cases[] {
        { "Space", "Slash Chords: Pedal Tone - tonic drone beneath Lydian harmony." },
        { "Desert", "Slash Chords: Pedal Tone - Phrygian drone creates hypnotic darkness." },
        { "Tribal", "Slash Chords: Drone Pedal - primal tonic heartbeat under pentatonic motion." },
        { "Fog", "Slash Chords: Horror Drone - bass never releases, creating static dread." },
        { "Sands", "Slash Chords: Ancient Drone - suspended harmony over tonic pedal." },
        { "Rust", "Slash Chords: Tonic Anchor - pins bass to prevent Locrian collapse." },
        { "Forest", "Slash Chords: Stepwise Descent - bass walks down for pastoral voice leading." },
        { "Water", "Slash Chords: Stepwise Descent - flowing bass motion mirrors Mixolydian pull." },
        { "Night", "Slash Chords: Stepwise Descent - bass descends through natural minor." },
        { "Smoke", "Slash Chords: Walking Bass - blues turnaround inversions for classic walkdown." },
        { "Aurora", "Slash Chords: Color Bass - jazz inversions brighten major with unexpected lows." },
        { "Meadow", "Slash Chords: Pastoral Pedal - warm tonic anchor with gentle folk resolution." },
        { "Velvet", "Slash Chords: Filtered Inversions - deep house bass walks under melodic minor." },
        { "Noir", "Slash Chords: Chromatic Drift - slow bass descent for Ombrel-esque atmosphere." },
        { "Glass", "Slash Chords: Contrary Motion - bass dissolves whole-tone symmetry." },
        { "Ember", "Slash Chords: Gothic Counterpoint - dramatic tension against harmony." },
        { "space", "Slash Chords: Uses a different bass note under the chord for deeper voice separation." },
        { "", "Slash Chords: Uses a different bass note under the chord for deeper voice separation." },
    };

    // Streaming the mood name labels a failing case in the test output, since all cases share one
    // assertion line.
    for (const auto& c : cases)
        EXPECT_EQ (slashChordTip (c.mood), juce::String (c.tip)) << c.mood;
}

TEST (MoodMenu, SuggestedBarsAndDescriptionsMatchNamesExactly)
{
    // Eight times the mean chord length, snapped to the Bars menu (16 wins ties).
    struct Case { const char* mood; int bars; };
    // Every expected value is a Bars menu entry. "space" and "Unknown" both get 16, the same
    // fallback, because the lookup is by exact name.
    const Case cases[] { { "Space", 32 }, { "Desert", 32 }, { "Night", 32 }, { "Ember", 32 },
                         { "Forest", 16 }, { "Water", 16 }, { "Aurora", 16 }, { "Meadow", 16 }, { "Smoke", 16 },
                         { "Tribal", 12 }, { "Velvet", 12 }, { "Sands", 24 },
                         { "Fog", 48 }, { "Noir", 48 }, { "Rust", 48 }, { "Glass", 48 },
                         { "space", 16 }, { "Unknown", 16 } };

    // This table is local and is changed below, so the edits to its Fog profile affect no other
    // test.
    MoodTable table (7u);
    for (const auto& c : cases)
        EXPECT_EQ (table.suggestedBars (c.mood), c.bars) << c.mood;

    // A lowercase name finds no profile and yields an empty description instead of Space's text.
    EXPECT_EQ (table.getDescription ("space"), juce::String());
    EXPECT_EQ (table.getDescription ("Fog"),
               juce::String ("Think haunted minimalism: half-seen shapes, Hirajoshi unease, slow suspense."));

    // A mood without chord lengths falls back to 16, and a single length of 3 bars (24) snaps to 24.
    table.profiles["Fog"].chordLengths.clear();
    // With chordLengths empty there is no mean to scale, so suggestedBars returns the same 16 used
    // for unknown moods.
    EXPECT_EQ (table.suggestedBars ("Fog"), 16);
    // Lengths are stored as text and parsed. One entry "3" gives a mean of 3, and 8 x 3 = 24 is
    // already a menu value.
    table.profiles["Fog"].chordLengths = { "3" };
    EXPECT_EQ (table.suggestedBars ("Fog"), 24);
    table.profiles["Fog"].chordLengths = { "2.5" };   // 20 is as near 16 as 24: 16 wins
    EXPECT_EQ (table.suggestedBars ("Fog"), 16);
    table.profiles["Fog"].chordLengths = { "5" };     // 40 lies between 32 and 48: the smaller wins
    EXPECT_EQ (table.suggestedBars ("Fog"), 32);
}

TEST (MoodMenu, GenericProfilesFromScalesNoMoodUses)
{
    // Each case pairs scale intervals with the degree qualities, degree weights and cadence
    // formulas that makeGenericProfile is expected to derive from the intervals alone.
    struct Case
    {
        const char* name;
        std::vector<int> intervals;
        juce::StringArray qualities;            // one per degree, empty for none
        std::vector<float> weights;
        std::vector<std::vector<CadenceChord>> cadences;
    };

    // Each cadence is a pair of root offset and quality. The cases expect scales containing
    // interval 4 to get majorCadences, the scale with interval 3 to get minorCadences, and a scale
    // with neither to get no cadences.
    const std::vector<std::vector<CadenceChord>> majorCadences { { { 8, "maj7" }, { 10, "add9" } }, { { 5, "m7" }, { 10, "9" } } };
    const std::vector<std::vector<CadenceChord>> minorCadences { { { 8, "maj7" }, { 10, "6" } }, { { 8, "maj7" }, { 7, "7" } } };

    // Qualities are expected only for the two seven-note scales. The six-note and four-note cases
    // expect no degreeQualities entry for any degree.
    const Case cases[] {
        { "Major", { 0, 2, 4, 5, 7, 9, 11 }, { "maj7", "m7", "m7", "maj7", "7", "m7", "m7b5" },
          { 1.0f, 0.7f, 0.5f, 0.9f, 0.9f, 0.8f, 0.4f }, majorCadences },
        { "Harm. Minor", { 0, 2, 3, 5, 7, 8, 11 }, { "m(maj7)", "m7b5", "maj7#5", "m7", "7", "maj7", "dim7" },
          { 1.0f, 0.7f, 0.7f, 0.9f, 0.9f, 0.8f, 0.4f }, minorCadences },
        { "six notes, major third", { 0, 2, 4, 6, 8, 10 }, { "", "", "", "", "", "" },
          { 1.0f, 0.7f, 0.5f, 0.3f, 0.8f, 0.6f }, majorCadences },
        { "no third at all", { 0, 1, 6, 7 }, { "", "", "", "" }, { 1.0f, 0.4f, 0.3f, 0.9f }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = makeGenericProfile (c.intervals);

        EXPECT_EQ (p.name, juce::String ("Generic"));
        EXPECT_EQ (p.scaleIntervals, c.intervals);
        // Weights are compared with exact float equality, so the profile must produce these
        // literal values.
        EXPECT_EQ (p.degreeWeights, c.weights);

        for (int d = 0; d < (int) c.intervals.size(); ++d)
        {
            // A degree without qualities must be absent from the map, not present with an empty
            // array. The else branch dereferences found, so it relies on the entry existing.
            const auto found = p.degreeQualities.find (d);
            if (c.qualities[d].isEmpty())
                EXPECT_EQ (found, p.degreeQualities.end()) << d;
            else
                EXPECT_EQ (found->second, juce::StringArray (c.qualities[d])) << d;

            // Each degree gets at most three transition targets, fewer only when the scale has
            // fewer other degrees. All cases here have at least four degrees, so the expected
            // count is 3 throughout. at() turns a missing degree into an exception instead of a
            // silent pass.
            EXPECT_EQ (p.degreeTransitions.at (d).size(), std::min<size_t> (3, c.intervals.size() - 1));
        }

        // ASSERT ends the whole test on a count mismatch, because the loop below indexes both
        // lists by f.
        ASSERT_EQ (p.signatureCadences.size(), c.cadences.size());
        // Only the first two chords of each formula are compared. Every expected formula has
        // exactly two.
        for (size_t f = 0; f < c.cadences.size(); ++f)
            for (size_t i = 0; i < 2; ++i)
            {
                EXPECT_EQ (p.signatureCadences[f][i].rootOffset, c.cadences[f][i].rootOffset);
                EXPECT_EQ (p.signatureCadences[f][i].quality, c.cadences[f][i].quality);
            }

        EXPECT_TRUE (p.description.isEmpty() && p.scaleName.isEmpty() && p.chordLengths.isEmpty());
        EXPECT_TRUE (p.allowedDegrees.empty() && p.phraseTemplates.empty() && p.slashBassOptions.empty());
        EXPECT_EQ (p.voicingStyle, 5);
        EXPECT_EQ (p.octaveRegister, 3);
        EXPECT_EQ (p.bpmLow, 70);
        EXPECT_EQ (p.bpmHigh, 90);
        EXPECT_EQ (p.slashBassLine, 0);
    }

    // Root motions from degree 0 of Major: up a fourth (1.0), a sixth (0.75), a second (0.6).
    const auto major = makeGenericProfile ({ 0, 2, 4, 5, 7, 9, 11 });
    // Transitions hold degree indices, not semitones: 3 is F, 5 is A and 1 is D in C major.
    EXPECT_EQ (major.degreeTransitions.at (0), (std::vector<int> { 3, 5, 1 }));
    // From degree 4 (G): C a fourth up (1.0), E a sixth up (0.75), A a second up (0.6).
    EXPECT_EQ (major.degreeTransitions.at (4), (std::vector<int> { 0, 2, 5 }));
    // Equal weights keep the lower degree first: 8 and 9 weigh 0.75, 1 and 2 weigh 0.6.
    const auto clustered = makeGenericProfile ({ 0, 1, 2, 8, 9 });
    // From degree 0 of { 0, 1, 2, 8, 9 }, degrees 3 and 4 tie at 0.75 and keep ascending order,
    // then degree 1 follows at 0.6. Degree 2 ties with degree 1 but is cut, because only three
    // targets are kept.
    EXPECT_EQ (clustered.degreeTransitions.at (0), (std::vector<int> { 3, 4, 1 }));
}

TEST (MoodMenu, NoteNamesWrapIntoTheOctave)
{
    const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    for (int pc = 0; pc < 12; ++pc)
    {
        // Names are always spelled with sharps, and adding 24 checks that whole octaves wrap away.
        EXPECT_EQ (noteNameSharp (pc), juce::String (names[pc]));
        EXPECT_EQ (noteNameSharp (pc + 24), juce::String (names[pc]));
    }
    // Negative input also wraps into the octave. Both -1 and -13 land on pitch class 11, so a
    // negative remainder must not survive.
    EXPECT_EQ (noteNameSharp (-1), juce::String ("B"));
    EXPECT_EQ (noteNameSharp (13), juce::String ("C#"));
    EXPECT_EQ (noteNameSharp (-13), juce::String ("B"));
}
