/*
 * Stress-tests ChordEngine::parseProgression and ChordEngine::layerNotes with every chord quality
 * at octaves 0 and 8, with very long tokens and texts, and with thousands of random texts. Each
 * test parses a text and then checks the events through two shared helpers. One helper demands
 * that every layer note is a MIDI number from 0 to 127. The other demands that lengths are finite
 * and positive and that start ticks never go backwards. One engine is reused across parses while
 * invalidTokens is checked after each, so that list has to describe only the latest parse.
 */
#include "harmony/ChordEngine.h"
#include "harmony/ProgressionTokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    // An empty note list passes, since std::all_of is true on an empty range.
    bool allMidi (const std::vector<int>& notes)
    {
        return std::all_of (notes.begin(), notes.end(), [] (int n) { return n >= 0 && n <= 127; });
    }

    void expectPlayableLayers (const std::vector<ChordEvent>& events, int octave, const juce::String& context)
    {
        // Roles 0 and 4 lie outside the roles that give notes and are tried too. flags steps by 3
        // through 0, 3, 6 up to 30, so 11 of the 32 option mixes are covered, each bit feeding one
        // boolean argument; 6, for example, sets only the second and third.
        for (const auto& e : events)
            for (int role = 0; role <= 4; ++role)
                for (int flags = 0; flags < 32; flags += 3)
                {
                    const auto notes = ChordEngine::layerNotes (e, role, octave, flags & 1, flags & 2, flags & 4,
                                                                flags & 8, flags & 16);
                    EXPECT_TRUE (allMidi (notes)) << context << " " << e.symbol << " role " << role;
                }
    }

    void expectSoundTiming (const std::vector<ChordEvent>& events, const juce::String& context)
    {
        // Starting at 0 means the first event may not start before tick 0; equal starts pass, and
        // an empty list passes unchecked.
        double previousStart = 0.0;

        for (const auto& e : events)
        {
            EXPECT_TRUE (std::isfinite (e.lengthTicks) && e.lengthTicks > 0.0) << context;
            EXPECT_GE (e.startTick, previousStart) << context;
            previousStart = e.startTick;
        }
    }
}

TEST (HarmonyRobustness, EveryQualityAtTheOctaveExtremesInEveryStyle)
{
    ChordEngine engine;

    for (const auto& entry : chordQualityTable())
    {
        const auto& q = entry.first;
        // Six tokens per quality: a plain chord, one with a :0.5 length, a slash chord, a rest, a
        // slash chord with a :T96 length, and the plain chord again; the rest must still count as
        // an event for the size check below.
        const auto text = "C" + q + " F#" + q + ":0.5 Bb" + q + "/E R Ab" + q + "/Gb:T96 C" + q;

        for (int octave : { 0, 8 })
        {
            for (int style = 0; style <= 6; ++style)
            {
                for (int motion = 0; motion <= 2; ++motion)
                {
                    const auto context = text + " octave " + juce::String (octave) + " style " + juce::String (style);
                    std::vector<ChordEvent> events;
                    ASSERT_NO_THROW (events = engine.parseProgression (text, octave, style, "1", motion)) << context;
                    ASSERT_EQ (events.size(), 6u) << context;
                    EXPECT_TRUE (engine.invalidTokens.isEmpty()) << context;

                    for (const auto& e : events)
                    {
                        if (e.valid && e.bassNote)
                        {
                            EXPECT_TRUE (*e.bassNote >= ChordEngine::bassWindowLow (octave)
                                         && *e.bassNote <= ChordEngine::bassWindowHigh (octave)) << context;
                        }
                    }

                    if (motion == 1)
                        expectPlayableLayers (events, octave, context);
                }
            }
        }
    }
}

TEST (HarmonyRobustness, HugeTokensAndTexts)
{
    ChordEngine engine;
    // Both tokens are 16385 characters long: the first must come back as the single invalid token,
    // and the second has a 16384-digit length that must not turn into an infinite or non-positive
    // length.
    const auto junk = "C" + juce::String::repeatedString ("x", 16384);
    const auto longDuration = "C:" + juce::String::repeatedString ("9", 16384);

    auto events = engine.parseProgression (junk + " " + longDuration + " G", 3, VoicingStyle::Smooth, "1", 1);
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (engine.invalidTokens, juce::StringArray (junk));
    EXPECT_TRUE (std::isfinite (events[1].lengthTicks) && events[1].lengthTicks > 0.0);
    // The unreadable first token still yields an event and still takes 512 ticks, so G starts
    // right after it plus the huge length.
    EXPECT_EQ (events[2].startTick, 512.0 + events[1].lengthTicks);

    const auto manyChords = juce::String::repeatedString ("Am7 D7:0.5 Gmaj7/B R ", 800);
    events = engine.parseProgression (manyChords, 3, VoicingStyle::Smooth, "1", 2);
    ASSERT_EQ (events.size(), 3200u);
    // Each repeat is Am7 (1), D7 (0.5), Gmaj7/B (1) and R (1), so 3.5 units of 512 ticks; the last
    // event is the rest of the 800th repeat, 2.5 units in, giving 799 × 3.5 × 512 + 1280 = 1433088
    // ticks, a value a double holds exactly.
    EXPECT_EQ (events.back().startTick, 799.0 * 3.5 * 512.0 + 2.5 * 512.0);
    EXPECT_TRUE (engine.invalidTokens.isEmpty());
    expectSoundTiming (events, "many chords");

    EXPECT_EQ (tokenizeProgression (manyChords).size(), 3200u);
}

TEST (HarmonyRobustness, RandomTokensNeverThrowAndKeepTimeMovingForward)
{
    // Fragments of chord syntax plus whitespace; the three single spaces make a space three times
    // as likely as any other single piece, and B appears twice.
    const char* const pieces[] { "C", "D", "E", "F", "G", "A", "B", "c", "g", "#", "b", "B", "/", ":", "T", "t",
                                 "0", "1", "2", "9", ".", "-", "e", "{V/V}", "{TT}", "{CM}", "R", "r", "m", "7",
                                 "maj", "sus", "\t", "\n", " ", " ", " " };
    constexpr int numPieces = (int) (sizeof (pieces) / sizeof (pieces[0]));

    // A fixed seed gives the same 3000 texts on every run, so a failing text can be reproduced.
    std::mt19937 random (20260312u);
    std::uniform_int_distribution<int> pick (0, numPieces - 1);
    std::uniform_int_distribution<int> length (0, 60);
    ChordEngine engine;

    for (int round = 0; round < 3000; ++round)
    {
        juce::String text;

        for (int i = length (random); --i >= 0;)
            text << pieces[pick (random)];

        // style reaches 7, octave reaches 9 and the motion argument reaches 3, beyond the ranges
        // the first test uses; every third round passes "T0" in place of "1".
        const auto style = round % 8;
        const auto octave = round % 10;
        std::vector<ChordEvent> events;
        ASSERT_NO_THROW (events = engine.parseProgression (text, octave, style, round % 3 == 0 ? "T0" : "1", round % 4))
            << text;
        expectSoundTiming (events, text);

        // Only roles 1 to 3 are checked here, with every option on except the fourth, which
        // alternates by round.
        for (const auto& e : events)
            for (int role = 1; role <= 3; ++role)
                EXPECT_TRUE (allMidi (ChordEngine::layerNotes (e, role, octave, true, true, true, round % 2, true))) << text;

        EXPECT_NO_THROW (progressionToCanonicalText (text)) << text;
    }
}
