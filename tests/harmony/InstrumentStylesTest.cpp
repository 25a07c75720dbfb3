/*
 * Checks that the engine's four instrument styles voice each chord exactly as their standalone
 * search functions do, chaining each voicing into the next. instrumentStyles pairs a VoicingStyle
 * index with its search, so every test loops over all four styles, parses through parse and
 * compares the result against direct calls. Other tests cover one-note chords, extreme octaves,
 * the keyboard fallback outside the MIDI range, and how many heap allocations a search makes under
 * AudioThreadGuard.
 */
#include <gtest/gtest.h>

#include "harmony/ChordEngine.h"
#include "harmony/FrettedVoicings.h"
#include "harmony/KeyboardVoicings.h"
#include "support/AudioThreadGuard.h"

namespace
{
    using Search = std::vector<int> (*) (const std::vector<int>&, int, const std::vector<int>*);

    // A search is called with the chord notes, the root pitch class, and the previous voicing or
    // nullptr when no chord leads into this one.
    struct InstrumentStyle
    {
        int index;
        const char* name;
        Search search;
    };

    const InstrumentStyle instrumentStyles[] { { VoicingStyle::Guitarist, "Guitarist", &guitarVoicing },
                                               { VoicingStyle::Pianist, "Pianist", &pianistVoicing },
                                               { VoicingStyle::Bassist, "Bassist", &bassVoicing },
                                               { VoicingStyle::Jazz, "Jazz", &jazzVoicing } };

    // A fresh engine per call keeps one parse from carrying state into the next.
    std::vector<ChordEvent> parse (const juce::String& text, int octave, int style)
    {
        ChordEngine engine;
        return engine.parseProgression (text, octave, style, "1", BassMotion::Balanced);
    }
}

TEST (InstrumentStyles, EachChordIsVoicedAfterTheLastOneUntilARestOrAnUnreadableTokenBreaksTheChain)
{
    // Notes at octave 3: C is 60, A is 69.
    const std::vector<int> c { 60, 64, 67 }, am7 { 69, 72, 76, 79 }, f { 65, 69, 72 }, g7 { 67, 71, 74, 77 },
                           dm7 { 62, 65, 69, 72 };

    for (const auto& style : instrumentStyles)
    {
        const auto events = parse ("C Am7 R F G7 Cxyz Dm7", 3, style.index);
        ASSERT_EQ (events.size(), 7u) << style.name;

        // Roots are pitch classes: C 0, A 9, F 5, G 7, D 2. The rest at index 2 and the unreadable
        // Cxyz at index 5 break the chain, so F and Dm7 are searched with nullptr, while Am7 and
        // G7 follow the chord before them.
        const auto first = style.search (c, 0, nullptr);
        const auto second = style.search (am7, 9, &first);
        const auto afterRest = style.search (f, 5, nullptr);
        const auto chained = style.search (g7, 7, &afterRest);
        const auto afterUnreadable = style.search (dm7, 2, nullptr);

        struct Expected { std::size_t index; const std::vector<int>& notes; };
        const Expected expected[] { { 0, first }, { 1, second }, { 3, afterRest }, { 4, chained }, { 6, afterUnreadable } };

        for (const auto& e : expected)
        {
            // Guards against both sides being empty, which would pass the comparisons below
            // without voicing anything.
            ASSERT_FALSE (e.notes.empty()) << style.name;
            EXPECT_TRUE (events[e.index].valid) << style.name << " " << e.index;
            EXPECT_EQ (events[e.index].voicedNotes, e.notes) << style.name << " " << e.index;
            EXPECT_EQ (events[e.index].notes, e.notes) << style.name << " " << e.index;
        }
    }
}

TEST (InstrumentStyles, OneNoteChordsStayAsTheyAreAndStillLeadTheNextChord)
{
    for (const auto& style : instrumentStyles)
    {
        const auto events = parse ("G1 Am", 3, style.index);
        ASSERT_EQ (events.size(), 2u) << style.name;

        // G1 parses to the single note 67, which must be left as it is and still passed as the
        // previous voicing for Am, whose root is 9.
        const std::vector<int> g { 67 };
        EXPECT_EQ (events[0].voicedNotes, g) << style.name;
        EXPECT_EQ (events[1].voicedNotes, style.search ({ 69, 72, 76 }, 9, &g)) << style.name;
    }
}

TEST (InstrumentStyles, ExtremeOctavesVoiceEveryChordWithoutThrowing)
{
    const juce::String text ("C Am7 F#m7b5 Bbmaj13#11 G13 E7alt Dm13add11 C5");

    for (const auto& style : instrumentStyles)
    {
        for (int octave : { 0, 8 })
        {
            std::vector<ChordEvent> events;
            EXPECT_NO_THROW (events = parse (text, octave, style.index)) << style.name << " octave " << octave;
            ASSERT_EQ (events.size(), 8u) << style.name << " octave " << octave;

            for (const auto& event : events)
            {
                EXPECT_TRUE (event.valid) << style.name << " " << event.symbol;
                EXPECT_FALSE (event.voicedNotes.empty()) << style.name << " " << event.symbol << " octave " << octave;
                // At octaves 0 and 8, every symbol must stay valid and give a nonempty, ascending
                // voicing.
                EXPECT_TRUE (std::is_sorted (event.voicedNotes.begin(), event.voicedNotes.end())) << style.name;
            }
        }
    }
}

TEST (InstrumentStyles, KeyboardStylesFallBackWhenTheirWindowHoldsNoVoicing)
{
    // Above the MIDI range the register window shrinks to the single note 127, which holds no chord.
    constexpr int octave = 10;
    // C at octave 10 is 144, and both keyboard searches come back empty there. The parsed voicing
    // must therefore equal the matching fallback, and the jazz fallback also receives the lowest
    // chord note, 144.
    const std::vector<int> cMajor { 144, 148, 151 };
    ASSERT_TRUE (pianistVoicing (cMajor, 0, nullptr).empty());
    ASSERT_TRUE (jazzVoicing (cMajor, 0, nullptr).empty());

    EXPECT_EQ (parse ("C", octave, VoicingStyle::Pianist)[0].voicedNotes,
               ChordEngine::pianistFallbackVoicing (cMajor, octave));
    EXPECT_EQ (parse ("C", octave, VoicingStyle::Jazz)[0].voicedNotes,
               ChordEngine::jazzFallbackVoicing (cMajor, 144, octave));
}

TEST (InstrumentStyles, SevenNoteSearchesAllocateNothingButTheirResult)
{
    // maj13#11 and m13add11 on C at octave 3, after a four-note chord.
    const std::vector<int> chords[] { { 60, 64, 66, 67, 71, 74, 81 }, { 60, 63, 67, 70, 74, 77, 81 } };
    const std::vector<int> previous { 52, 59, 62, 67 };

    for (const auto& style : instrumentStyles)
    {
        for (const auto& chord : chords)
        {
            std::vector<int> voicing;
            AudioThreadGuard guard;
            // Only one allocation is allowed during the call, which the nonempty returned voicing
            // needs, and no frees. The search must therefore work without temporary heap storage,
            // even for seven-note chords after a four-note previous voicing.
            guard.run ([&] { voicing = style.search (chord, 0, &previous); });

            EXPECT_FALSE (voicing.empty()) << style.name;
            EXPECT_EQ (guard.allocations(), 1u) << style.name;
            EXPECT_EQ (guard.frees(), 0u) << style.name;
        }
    }
}
