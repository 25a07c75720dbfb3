#include "mood/HarmonicColour.h"
#include "mood/MoodMenu.h"

#include "MoodTestSupport.h"

#include <gtest/gtest.h>

namespace
{
MoodProfile profileWithQualities (juce::StringArray qualities)
{
    MoodProfile p;
    p.scaleIntervals = { 0, 2, 4, 5, 7, 9, 11 };
    p.degreeQualities[0] = qualities;
    return p;
}

struct ExpectedMediant { int root; const char* quality; float weight; };

void expectMediants (const std::vector<MediantCandidate>& actual, const std::vector<ExpectedMediant>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (actual[i].rootOffset, expected[i].root) << i;
        EXPECT_EQ (actual[i].quality, juce::String (expected[i].quality)) << i;
        EXPECT_FLOAT_EQ (actual[i].weight, expected[i].weight) << i;
    }
}
} // namespace

TEST (HarmonicColour, MediantCandidatesAlongTheFivePaths)
{
    MoodTable table (1u);
    const auto& aurora = table.profiles.at ("Aurora");   // C major scale

    // From C maj7: LP E, PL Ab, RP A, PR Eb (all major), PLP Ab minor; outside the scale weighs 1.5,
    // a root inside with its third outside 1.0. Aurora's first quality sharing most with Cmaj7 wins
    // (Ab minor shares only B: a third of the triad, a quarter of m7 or m9).
    expectMediants (mediantCandidates (aurora, 0, "maj7"),
                    { { 4, "maj9", 1.0f }, { 8, "maj9", 1.5f }, { 9, "maj9", 0.8f }, { 3, "maj9", 1.2f }, { 8, "m", 0.9f } });

    // From A minor: LP F minor, PL C# minor, RP C minor (the tonic: x 0.2), PR F# minor, PLP C# major.
    expectMediants (mediantCandidates (aurora, 9, "m"),
                    { { 5, "m9", 1.0f }, { 1, "m9", 1.5f }, { 0, "m9", 0.16f }, { 6, "m9", 1.2f }, { 1, "maj9", 0.9f } });

    // Neo-Riemannian steps themselves.
    struct Step { NeoRiemannianTriad in; char letter; int root; bool minor; };
    const Step steps[] { { { 0, false }, 'L', 4, true }, { { 4, true }, 'L', 0, false }, { { 0, false }, 'P', 0, true },
                         { { 0, false }, 'R', 9, true }, { { 9, true }, 'R', 0, false }, { { 11, true }, 'X', 11, true } };
    for (const auto& s : steps)
    {
        const auto out = neoRiemannianStep (s.in, (juce::juce_wchar) s.letter);
        EXPECT_EQ (out.root, s.root) << s.letter;
        EXPECT_EQ (out.minor, s.minor) << s.letter;
    }
}

TEST (HarmonicColour, MediantQualityChoice)
{
    struct Case { const char* name; juce::StringArray qualities; int root; bool minor; std::vector<int> previous; const char* expected; };
    const Case cases[] {
        // The bare triad shares most with C7, and an empty winner reads as maj7.
        { "bare winner", { "", "7", "maj7" }, 0, false, { 0, 4, 7, 10 }, "maj7" },
        // Dominant sevenths lose 0.5 on a major mediant: add9 (0.75) beats 7 (1 - 0.5).
        { "dominant penalty", { "7", "add9" }, 0, false, { 0, 4, 7, 10 }, "add9" },
        { "sixth beats dominants", { "7", "7#11", "6" }, 0, false, { 0, 4, 7 }, "6" },
        // m7b5 would share all of A C Eb, but a flat fifth without a fifth never qualifies.
        { "no half-diminished", { "m7b5", "dim", "m7", "m" }, 9, true, { 9, 0, 3 }, "m7" },
        // No penalty for a minor seventh on a minor mediant.
        { "minor seventh kept", { "m", "m7" }, 0, true, { 10, 3, 0, 5 }, "m7" },
        { "nothing qualifies, minor", { "maj7", "7" }, 0, true, { 0, 3, 7 }, "m7" },
        { "nothing qualifies, major", { "m7", "sus4" }, 0, false, { 0, 4, 7 }, "maj7" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mediantQuality (profileWithQualities (c.qualities), c.root, c.minor, c.previous), juce::String (c.expected)) << c.name;
}

TEST (HarmonicColour, BassMotionCosts)
{
    // Moves from C to each target: up 1, down 1, up 2, down 2, up 3, down 4, up 5, down 5, tritone, held.
    const int targets[] { 1, 11, 2, 10, 3, 8, 5, 7, 6, 0 };
    struct Row { int kind; float costs[10]; };
    const Row rows[] {
        { 0, { 0.15f, 0.15f, 0.15f, 0.15f, 0.5f, 0.5f, 0.1f, 0.1f, 1.2f, 0.6f } },
        { 1, { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.35f, 0.35f, 1.2f, 0.1f } },
        { 2, { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.35f, 0.35f, 1.2f, 0.6f } },
        { 3, { 0.0f, -0.3f, 0.0f, -0.3f, 0.5f, 0.5f, 0.35f, 0.35f, 1.2f, 0.6f } },
        { 9, { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.35f, 0.35f, 1.2f, 0.6f } },    // unknown kinds price as stepwise
        { -1, { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.35f, 0.35f, 1.2f, 0.6f } },
    };

    for (const auto& row : rows)
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ (bassMotionCost (0, targets[i], row.kind), row.costs[i]) << "kind " << row.kind << " to " << targets[i];
            EXPECT_EQ (bassMotionCost (5, targets[i] + 5 + 12, row.kind), row.costs[i]) << "transposed";
        }
}

TEST (HarmonicColour, BassChoicesPerSlot)
{
    MoodTable table (1u);
    const auto& space = table.profiles.at ("Space");     // pedal line; degree 1 takes a bass on degree 0 (0.3)
    const auto& forest = table.profiles.at ("Forest");   // descending line; degree 2 takes a bass on degree 0 (0.3)

    struct Expected { int pitchClass; float cost; };
    struct Case { const char* name; const MoodProfile* profile; ChordSlot slot; int key; bool first; std::vector<Expected> expected; };

    auto fixedSlot = slot (1, 2, "9");
    fixedSlot.fixed = true;
    auto markedSlot = slot (-1, 2, "9");
    markedSlot.marker = HarmonicMarker::TritoneSub;

    const Case cases[] {
        { "first slot keeps its root", &space, slot (1, 2, "9"), 2, true, { { 4, 0.0f } } },
        // Root E; slash option D at (1 - 0.3) x 0.6 + 0.2; the third G#; the tonic pedal D merges at the lower cost.
        { "mood option, third, pedal", &space, slot (1, 2, "9"), 2, false, { { 4, 0.0f }, { 2, 0.62f }, { 8, 0.9f } } },
        { "closing formula chord: no mood option", &space, fixedSlot, 2, false, { { 4, 0.0f }, { 8, 0.9f }, { 2, 0.7f } } },
        { "marked slot keeps its root", &space, markedSlot, 2, false, { { 4, 0.0f } } },
        // Eb maj7 in C: option C, third G, major seventh D on a descending line.
        { "descending major seventh", &forest, slot (2, 3, "maj7"), 0, false, { { 3, 0.0f }, { 0, 0.62f }, { 7, 0.9f }, { 2, 1.1f } } },
        // C m7: minor third Eb, minor seventh Bb; no option for degree 0.
        { "descending minor seventh", &forest, slot (0, 0, "m7"), 0, false, { { 0, 0.0f }, { 3, 0.9f }, { 10, 1.1f } } },
        { "unknown quality adds no third", &forest, slot (0, 0, "xyz"), 0, false, { { 0, 0.0f } } },
    };

    for (const auto& c : cases)
    {
        const auto choices = bassChoicesForSlot (c.slot, *c.profile, c.key, c.first);
        ASSERT_EQ (choices.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < choices.size(); ++i)
        {
            EXPECT_EQ (choices[i].pitchClass, c.expected[i].pitchClass) << c.name;
            EXPECT_FLOAT_EQ (choices[i].cost, c.expected[i].cost) << c.name;
        }
    }

    std::vector<BassChoice> merged { { 3, 0.5f } };
    addBassChoice (merged, 15, 0.2f);
    addBassChoice (merged, 3, 0.9f);
    addBassChoice (merged, -1, 0.4f);
    ASSERT_EQ (merged.size(), 2u);
    EXPECT_FLOAT_EQ (merged[0].cost, 0.2f);
    EXPECT_EQ (merged[1].pitchClass, 11);
}

TEST (HarmonicColour, CheapestBassLineTakesThePedal)
{
    // F over the tonic costs 0.2 + 0.1 (held) + 0.1 (held back); its root costs 0.35 + 0.35 in fourths.
    // The random jitter (under 0.25 a choice) can't close that gap, so every seed agrees.
    MoodProfile p;
    p.scaleIntervals = { 0, 2, 4, 5, 7, 9, 11 };
    p.slashBassLine = 1;
    p.slashBassOptions[3] = { { 0, 1.0f } };

    for (std::uint32_t seed = 1; seed <= 20; ++seed)
    {
        MoodTable table (seed);
        for (int key : { 0, 2, 11 })
        {
            std::vector<ChordSlot> slots { slot (0, 0, ""), slot (3, 5, "") };
            table.assignSlashBasses (slots, p, key);

            EXPECT_TRUE (slots[0].slashBass.isEmpty());
            EXPECT_EQ (slots[0].bassOffset, -1);
            EXPECT_EQ (slots[1].slashBass, noteNameSharp (key));
            EXPECT_EQ (slots[1].bassOffset, 0);
        }
    }

    // Without a better bass every chord keeps its root.
    MoodTable table (3u);
    std::vector<ChordSlot> plain { slot (0, 0, ""), slot (0, 0, ""), slot (0, 0, "") };
    table.assignSlashBasses (plain, p, 4);
    for (const auto& s : plain)
        EXPECT_TRUE (s.slashBass.isEmpty() && s.bassOffset == -1);
}

TEST (HarmonicColour, OptionSlotRules)
{
    const auto make = [] (std::vector<int> roots, std::vector<int> degrees, std::vector<int> phrases)
    {
        std::vector<ChordSlot> slots;
        for (size_t i = 0; i < roots.size(); ++i)
            slots.push_back (slot (degrees[i], roots[i], "", phrases.empty() ? 0 : phrases[i]));
        return slots;
    };

    const std::vector<int> onePhrase8 (8, 0), twoPhrases8 { 0, 0, 0, 0, 1, 1, 1, 1 };

    struct Case { const char* name; std::vector<ChordSlot> slots; std::vector<bool> used; int kind; int expected; };
    std::vector<Case> cases {
        { "fifth of fifth before the dominant", make ({ 0, 5, 7, 0 }, { 0, 3, 4, 0 }, {}), {}, 1, 1 },
        { "fifth of fifth at the end of the first phrase", make ({ 0, 5, 9, 4, 0, 5, 9, 2 }, { 0, 3, 5, 2, 0, 3, 5, 1 }, twoPhrases8), {}, 1, 3 },
        { "fifth of fifth below the last slot", make ({ 0, 5, 9, 4, 2 }, { 0, 3, 5, 2, 1 }, {}), {}, 1, 3 },
        { "tritone takes the last chord", make ({ 0, 5, 7, 9 }, { 0, 3, 4, 5 }, {}), {}, 2, 3 },
        { "mediant in the middle of the second phrase", make ({ 0, 5, 9, 4, 0, 5, 9, 2 }, { 0, 3, 5, 2, 0, 3, 5, 1 }, twoPhrases8), {}, 3, 5 },
        { "mediant nearest the middle", make ({ 0, 5, 9, 4 }, { 0, 3, 5, 2 }, {}), {}, 3, 2 },
        { "single chord", make ({ 0 }, { 0 }, {}), {}, 1, -1 },
        { "two chords", make ({ 0, 7 }, { 0, 4 }, {}), {}, 3, 1 },
    };

    // Every slot after the first already carries a marker: no slot at all.
    cases.push_back ({ "every later slot marked", make ({ 0, 5, 7 }, { 0, 3, 4 }, {}), { false, true, true }, 3, -1 });
    cases.back().slots[1].marker = cases.back().slots[2].marker = HarmonicMarker::TritoneSub;

    // The first phrase's last chord is a closing-formula chord: fall back to the free slot nearest the middle (4).
    cases.push_back ({ "first phrase end is fixed", make ({ 0, 5, 9, 4, 0, 5, 9, 2 }, { 0, 3, 5, 2, 0, 3, 5, 1 }, twoPhrases8), {}, 1, 4 });
    cases.back().slots[3].fixed = true;

    // The last chord already carries a marker: the chord before the next tonic.
    cases.push_back ({ "tritone skips a marked chord", make ({ 0, 5, 0, 9 }, { 0, 3, 0, 5 }, {}), {}, 2, 1 });
    cases.back().slots[3].marker = HarmonicMarker::FifthOfFifth;

    // Tritone ignores fixed: it may take the last chord of a closing formula.
    cases.push_back ({ "tritone on a formula chord", make ({ 0, 5, 8, 10 }, { 0, 3, -1, -1 }, {}), {}, 2, 3 });
    cases.back().slots[2].fixed = true;
    cases.back().slots[3].fixed = true;

    // Every slot after the first is fixed: the last resort is the first unmarked one.
    cases.push_back ({ "only formula chords left", make ({ 0, 10, 8, 7 }, { 0, -1, -1, -1 }, {}), {}, 3, 1 });
    for (int i = 1; i < 4; ++i)
        cases.back().slots[(size_t) i].fixed = true;

    for (auto& c : cases)
    {
        if (c.used.empty())
            c.used.assign (c.slots.size(), false);
        EXPECT_EQ (chooseOptionSlot (c.slots, c.used, c.kind), c.expected) << c.name;
    }

    // Ties between equally near free slots go to the lower index.
    const auto eight = make ({ 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0, 0, 0 }, onePhrase8);
    const std::vector<bool> none (8, false);
    EXPECT_EQ (nearestFreeSlot (eight, none, 5.5, 5, 6), 5);
    EXPECT_EQ (nearestFreeSlot (eight, none, 0.0, -3, 2), 1);
    EXPECT_EQ (nearestFreeSlot (eight, none, 9.0, 1, 20), 7);
}

TEST (HarmonicColour, OptionsAppliedThroughSeededTables)
{
    MoodTable reference (1u);
    const auto aurora = reference.profiles.at ("Aurora");
    const juce::StringArray auroraDominants { "9", "7sus4" };

    for (std::uint32_t seed = 1; seed <= 12; ++seed)
    {
        MoodTable table (seed);

        // C Am D G C F: the fifth of fifth goes before G, which is then protected; the tritone takes
        // the last chord; the mediant the free slot nearest the middle (C at slot 4).
        std::vector<ChordSlot> slots { slot (0, 0, "maj9"), slot (5, 9, "m7"), slot (1, 2, "m9"),
                                       slot (4, 7, "9"), slot (0, 0, "maj7"), slot (3, 5, "maj7") };
        slots[4].slashBass = "E";
        table.applyHarmonicOptions (slots, aurora, { true, true, true, false });

        EXPECT_EQ (slots[2].marker, HarmonicMarker::FifthOfFifth);
        EXPECT_EQ (slots[2].rootOffset, 2);
        EXPECT_TRUE (auroraDominants.contains (slots[2].quality)) << slots[2].quality;
        EXPECT_EQ (slots[2].degree, -1);

        EXPECT_EQ (slots[3].marker, HarmonicMarker::None);
        EXPECT_EQ (slots[3].rootOffset, 7);
        EXPECT_EQ (slots[3].degree, 4);

        EXPECT_EQ (slots[5].marker, HarmonicMarker::TritoneSub);
        EXPECT_EQ (slots[5].rootOffset, 1);
        EXPECT_TRUE (auroraDominants.contains (slots[5].quality));

        EXPECT_EQ (slots[4].marker, HarmonicMarker::ChromaticMediant);
        EXPECT_TRUE (slots[4].slashBass.isEmpty());
        bool offered = false;
        for (const auto& m : mediantCandidates (aurora, 7, "9"))
            offered = offered || (m.rootOffset == slots[4].rootOffset && m.quality == slots[4].quality);
        EXPECT_TRUE (offered);

        EXPECT_EQ (slots[0].marker, HarmonicMarker::None);
        EXPECT_EQ (slots[1].marker, HarmonicMarker::None);

        // When the dominant after the fifth of fifth is the last chord, the tritone's search (which looks
        // only at markers) still takes it: D7{V/V} Db7{TT} back to C, the familiar V/V - subV - I.
        std::vector<ChordSlot> endsOnDominant { slot (0, 0, "maj9"), slot (5, 9, "m7"), slot (1, 2, "m9"), slot (4, 7, "9") };
        table.applyHarmonicOptions (endsOnDominant, aurora, { true, true, false, false });
        EXPECT_EQ (endsOnDominant[2].marker, HarmonicMarker::FifthOfFifth);
        EXPECT_EQ (endsOnDominant[3].marker, HarmonicMarker::TritoneSub);
        EXPECT_EQ (endsOnDominant[3].rootOffset, 1);

        // A tritone may replace the closing formula's last chord, which then loses its fixed flag.
        std::vector<ChordSlot> cadence { slot (0, 0, "maj9"), slot (5, 9, "m7"), slot (3, 5, "maj7"),
                                         slot (-1, 8, "maj7"), slot (-1, 10, "add9") };
        cadence[3].fixed = cadence[4].fixed = true;
        table.applyHarmonicOptions (cadence, aurora, { false, true, false, false });
        EXPECT_EQ (cadence[4].marker, HarmonicMarker::TritoneSub);
        EXPECT_FALSE (cadence[4].fixed);
        EXPECT_TRUE (cadence[3].fixed);
    }

    // A mood without dominant qualities writes a plain seventh; a single chord gets nothing.
    MoodTable table (5u);
    std::vector<ChordSlot> tribal { slot (0, 0, "m7"), slot (4, 10, "sus4"), slot (2, 7, "5") };
    table.applyHarmonicOptions (tribal, table.profiles.at ("Tribal"), { false, true, false, false });
    EXPECT_EQ (tribal[2].quality, juce::String ("7"));
    EXPECT_EQ (tribal[2].rootOffset, 1);
    EXPECT_EQ (tribal[2].marker, HarmonicMarker::TritoneSub);

    std::vector<ChordSlot> single { slot (0, 0, "m7") };
    table.applyHarmonicOptions (single, table.profiles.at ("Tribal"), { true, true, true, true });
    EXPECT_EQ (single[0].marker, HarmonicMarker::None);
    EXPECT_EQ (single[0].quality, juce::String ("m7"));
}

TEST (HarmonicColour, SignatureCadenceReplacesTheLastChords)
{
    MoodTable reference (1u);
    const auto night = reference.profiles.at ("Night");   // two formulas: three chords, two chords

    const auto fresh = [] (std::vector<int> phrases)
    {
        std::vector<ChordSlot> slots;
        for (auto p : phrases)
            slots.push_back (slot (3, 5, "m7", p));
        slots.front().slashBass = "C";
        slots.back().slashBass = "G";
        slots.back().bars = 2.0f;
        return slots;
    };

    int applied = 0, skipped = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed)
    {
        MoodTable table (seed), twin (seed);
        auto slots = fresh ({ 0, 0, 0, 0, 0 });
        table.insertSignatureCadence (slots, night);

        if (! (twin.unitDraw() < 0.3f))
        {
            ++skipped;
            EXPECT_FALSE (slots.back().fixed);
            continue;
        }

        ++applied;
        const auto& formula = night.signatureCadences[(size_t) twin.uniformIndex (2)];
        const auto start = slots.size() - formula.size();
        for (size_t i = 0; i < slots.size(); ++i)
        {
            if (i < start)
            {
                EXPECT_FALSE (slots[i].fixed);
                EXPECT_EQ (slots[i].rootOffset, 5);
                continue;
            }
            const auto& chord = formula[i - start];
            EXPECT_TRUE (slots[i].fixed);
            EXPECT_EQ (slots[i].rootOffset, chord.rootOffset);
            EXPECT_EQ (slots[i].quality, chord.quality);
            // Night is natural minor: 10 and 8 are degrees 6 and 5, 7 is degree 4.
            EXPECT_EQ (slots[i].degree, chord.rootOffset == 10 ? 6 : chord.rootOffset == 8 ? 5 : 4);
        }
        EXPECT_EQ (slots.back().slashBass, juce::String ("G"));
        EXPECT_EQ (slots.back().bars, 2.0f);
        EXPECT_EQ (twin.random(), table.random());
    }
    EXPECT_GT (applied, 0);
    EXPECT_GT (skipped, 0);

    // Out-of-scale roots carry no degree: Space's formula over Lydian.
    for (std::uint32_t seed = 1;; ++seed)
    {
        MoodTable table (seed);
        auto slots = fresh ({ 0, 0, 0, 0 });
        table.insertSignatureCadence (slots, reference.profiles.at ("Space"));
        if (slots.back().fixed)
        {
            EXPECT_EQ (slots[2].degree, -1);
            EXPECT_EQ (slots[3].degree, -1);
            break;
        }
    }

    // A last phrase too short for formula and a chord before it, and a mood without formulas, stay as they are.
    for (std::uint32_t seed = 1; seed <= 30; ++seed)
    {
        MoodTable table (seed), twin (seed);
        auto slots = fresh ({ 0, 0, 0, 1, 1 });
        table.insertSignatureCadence (slots, reference.profiles.at ("Space"));
        for (const auto& s : slots)
            EXPECT_FALSE (s.fixed);

        auto glass = fresh ({ 0, 0, 0, 0 });
        table.insertSignatureCadence (glass, reference.profiles.at ("Glass"));
        for (const auto& s : glass)
            EXPECT_FALSE (s.fixed);
    }

    MoodTable table (4u), twin (4u);
    std::vector<ChordSlot> none;
    table.insertSignatureCadence (none, night);
    EXPECT_EQ (table.random(), twin.random());
}

TEST (HarmonicColour, MoodFeelForEveryMood)
{
    struct Case { const char* mood; const char* motion; bool bodyLegato, shimmerLegato, addOctave, addFifth, topNote; int bassOctave; };
    const Case cases[] {
        { "Space", "Strict", true, true, false, false, true, -1 },
        { "Forest", "Balanced", true, true, false, false, true, 0 },
        { "Water", "Balanced", true, true, false, false, true, 0 },
        { "Aurora", "Balanced", true, true, false, false, true, 0 },
        { "Meadow", "Balanced", true, true, false, false, true, 0 },
        { "Sands", "Balanced", true, true, false, false, true, 0 },
        { "Desert", "Strict", true, true, false, false, true, 0 },
        { "Night", "Balanced", true, true, true, false, true, -1 },
        { "Tribal", "Moving", false, false, true, true, true, 0 },
        { "Smoke", "Moving", false, false, true, true, true, 0 },
        { "Fog", "Strict", true, true, false, false, false, 0 },
        { "Glass", "Strict", true, true, false, false, false, 0 },
        { "Velvet", "Moving", true, true, true, false, false, -1 },
        { "Ember", "Moving", true, true, true, false, false, -1 },
        { "Noir", "Strict", true, true, true, false, false, -1 },
        { "Rust", "Balanced", true, true, true, true, true, 0 },
        { "rust", "Balanced", true, true, false, false, false, 0 },
        { "Unknown", "Balanced", true, true, false, false, false, 0 },
    };

    for (const auto& c : cases)
    {
        // Start from the opposite of every common setting so each one is shown to be written.
        SectionMode::SectionData section;
        section.bassMotion = "Moving";
        section.arrangeBassLegato = true;
        section.arrangeBodyLegato = section.arrangeShimmerLegato = false;
        section.arrangeBassAddOctave = section.arrangeBassAddFifth = true;
        section.arrangeBodyAddRoot = section.arrangeBodyAddFifth = false;
        section.arrangeBodyWithShimmer = true;
        section.arrangeShimmerTopNoteEnabled = true;
        section.arrangeShimmerColorNotesEnabled = false;
        section.bassOctave = section.bodyOctave = section.shimmerOctave = 3;

        applyMoodFeel (c.mood, section);

        SCOPED_TRACE (c.mood);
        EXPECT_EQ (section.bassMotion, juce::String (c.motion));
        EXPECT_FALSE (section.arrangeBassLegato);
        EXPECT_EQ (section.arrangeBodyLegato, c.bodyLegato);
        EXPECT_EQ (section.arrangeShimmerLegato, c.shimmerLegato);
        EXPECT_EQ (section.arrangeBassAddOctave, c.addOctave);
        EXPECT_EQ (section.arrangeBassAddFifth, c.addFifth);
        EXPECT_TRUE (section.arrangeBodyAddRoot && section.arrangeBodyAddFifth);
        EXPECT_FALSE (section.arrangeBodyWithShimmer);
        EXPECT_EQ (section.arrangeShimmerTopNoteEnabled, c.topNote);
        EXPECT_TRUE (section.arrangeShimmerColorNotesEnabled);
        EXPECT_EQ (section.bassOctave, c.bassOctave);
        EXPECT_EQ (section.bodyOctave, 0);
        EXPECT_EQ (section.shimmerOctave, 1);
    }
}
