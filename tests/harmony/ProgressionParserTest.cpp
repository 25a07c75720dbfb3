/*
 * Exercises ChordEngine::parseProgression end to end: space-separated tokens become ChordEvents
 * laid one after another in ticks, with durations, markers, rests and unreadable tokens each
 * handled in its own way. The local parse helper fixes the defaults and reorders the arguments,
 * and starts pulls out the start ticks for comparison. Most tests reuse one engine across cases,
 * so each call to parseProgression must refill invalidTokens rather than append to it.
 */
#include "harmony/ChordEngine.h"

#include <gtest/gtest.h>

namespace
{
    using Ints = std::vector<int>;

    // Defaults are no voicing, one bar per chord, octave 3 and balanced bass motion; the engine
    // itself takes the octave before the style.
    std::vector<ChordEvent> parse (ChordEngine& engine, const juce::String& text, int style = VoicingStyle::None,
                                   const juce::String& defaultDuration = "1", int octave = 3,
                                   int motion = BassMotion::Balanced)
    {
        return engine.parseProgression (text, octave, style, defaultDuration, motion);
    }

    // Start ticks are cut to int, which is exact only while the expected starts are whole ticks.
    Ints starts (const std::vector<ChordEvent>& events)
    {
        Ints result;

        for (const auto& e : events)
            result.push_back ((int) e.startTick);

        return result;
    }
}

TEST (ProgressionParse, TimesChordsOneAfterAnother)
{
    ChordEngine engine;
    const auto events = parse (engine, "C Am F G");

    ASSERT_EQ (events.size(), 4u);
    // A bar is 512 ticks, so four one-bar chords start at 0, 512, 1024 and 1536.
    EXPECT_EQ (starts (events), (Ints { 0, 512, 1024, 1536 }));

    for (const auto& e : events)
    {
        EXPECT_TRUE (e.valid) << e.symbol;
        EXPECT_EQ (e.lengthTicks, 512.0);
        // With VoicingStyle::None the voiced notes are the raw chord notes.
        EXPECT_EQ (e.notes, e.voicedNotes);
        EXPECT_TRUE (e.bassNote.has_value());
    }

    // Four bars are 2048 ticks, and 16 beats means 128 ticks per beat.
    EXPECT_EQ (totalLengthBeats (events), 16.0);
    EXPECT_TRUE (engine.invalidTokens.isEmpty());

    const auto two = parse (engine, "C:2  G:0.5");
    ASSERT_EQ (two.size(), 2u);
    EXPECT_EQ (two[0].lengthTicks, 1024.0);
    EXPECT_EQ (two[1].startTick, 1024.0);
    EXPECT_EQ (two[1].lengthTicks, 256.0);
    // 1024 + 256 = 1280 ticks, and 1280 / 128 = 10 beats.
    EXPECT_EQ (totalLengthBeats (two), 10.0);
}

TEST (ProgressionParse, ReadsDurationsLeniently)
{
    struct Case { const char* text; double ticks; };
    // A plain number counts bars (0.5 gives 256), and a leading upper-case T counts raw ticks,
    // fractions included (T0.5 gives 0.5). Empty, zero, negative, non-numeric, lower-case t,
    // infinite, NaN or overflowing values all fall back to one bar of 512; 1e308 bars is finite
    // but overflows once multiplied into ticks.
    const Case cases[] {
        { "", 512 }, { "  ", 512 }, { "1", 512 }, { "2", 1024 }, { " 2 ", 1024 }, { "0.5", 256 }, { "0.25", 128 },
        { "T128", 128 }, { "T96", 96 }, { "T0.5", 0.5 }, { "t128", 512 }, { "abc", 512 }, { "x2", 512 },
        { "0", 512 }, { "-1", 512 }, { "-T5", 512 }, { "T0", 512 }, { "T-5", 512 }, { "T", 512 },
        { "inf", 512 }, { "nan", 512 }, { "1e308", 512 }, { "1e999", 512 }, { "Tinf", 512 }, { "T1e999", 512 },
    };

    ChordEngine engine;

    for (const auto& c : cases)
    {
        EXPECT_EQ (ChordEngine::durationTicks (c.text), c.ticks) << c.text;

        if (juce::String (c.text).containsChar (' '))
            continue; // a space would end the token

        const auto events = parse (engine, juce::String ("C:") + c.text + " G");
        ASSERT_EQ (events.size(), 2u) << c.text;
        EXPECT_EQ (events[0].lengthTicks, c.ticks) << c.text;
        // The second chord must start where the first ends, so the parsed length alone drives the
        // timeline.
        EXPECT_EQ (events[1].startTick, c.ticks) << c.text;
    }
}

TEST (ProgressionParse, DefaultDurationAppliesOnlyWithoutAColon)
{
    struct Case { const char* text; const char* defaultDuration; Ints lengths; };
    // The default applies only to tokens with no colon: "C:abc" falls back to one bar, while
    // "N.C." has no colon and takes the default of 2 bars, 1024 ticks.
    const Case cases[] {
        { "C G", "2", { 1024, 1024 } },
        { "C G", "T256", { 256, 256 } },
        { "C G", "", { 512, 512 } },
        { "C: G", "2", { 512, 1024 } },          // an empty duration piece is one bar, not the default
        { "C:1:2 G:0.5:8", "4", { 512, 256 } },  // a third piece is ignored
        { "C:abc N.C.", "2", { 512, 1024 } },
    };

    ChordEngine engine;

    for (const auto& c : cases)
    {
        Ints lengths;

        for (const auto& e : parse (engine, c.text, VoicingStyle::None, c.defaultDuration))
            lengths.push_back ((int) e.lengthTicks);

        EXPECT_EQ (lengths, c.lengths) << c.text << " / " << c.defaultDuration;
    }
}

TEST (ProgressionParse, RecordsMarkersAnywhereAndRemovesOnlyTheFirstKind)
{
    struct Case { const char* token; const char* symbol; HarmonicMarker marker; bool valid; };
    // A braced marker may sit before, inside or after the symbol. The kind recorded goes by kind,
    // not by position: {V/V} is chosen over {TT}, and {TT} over {CM}. Every copy of the chosen
    // kind is removed, while any other kind left behind makes the symbol unreadable. Lower-case
    // {tt} is not a marker at all.
    const Case cases[] {
        { "Am7{V/V}:1", "Am7", HarmonicMarker::FifthOfFifth, true },
        { "{TT}Db7", "Db7", HarmonicMarker::TritoneSub, true },
        { "C{CM}m7", "Cm7", HarmonicMarker::ChromaticMediant, true },
        { "G7{V/V}{V/V}", "G7", HarmonicMarker::FifthOfFifth, true },
        { "{V/V}{TT}G7", "{TT}G7", HarmonicMarker::FifthOfFifth, false },
        { "{CM}C{TT}m7{TT}", "{CM}Cm7", HarmonicMarker::TritoneSub, false },
        { "{tt}C", "{tt}C", HarmonicMarker::None, false },
    };

    ChordEngine engine;

    for (const auto& c : cases)
    {
        const auto events = parse (engine, c.token);
        ASSERT_EQ (events.size(), 1u) << c.token;
        EXPECT_EQ (events[0].symbol, juce::String (c.symbol)) << c.token;
        EXPECT_EQ (events[0].marker, c.marker) << c.token;
        EXPECT_EQ (events[0].valid, c.valid) << c.token;
        // An unreadable token is collected exactly once; a readable one leaves invalidTokens
        // empty.
        EXPECT_EQ (engine.invalidTokens.size(), c.valid ? 0 : 1) << c.token;
    }
}

TEST (ProgressionParse, UnreadableTokensAreCollectedAndKeepTheirTime)
{
    struct Case { const char* text; juce::StringArray collected; Ints starts; Ints validity; };
    // An unreadable token keeps its duration in the timeline and is listed in invalidTokens. Tabs
    // and newlines do not split tokens, so "C\tG" is one bad token taking a single bar. "Cmaj7/"
    // and "H7" are each collected, and the G after them starts at 1024.
    const Case cases[] {
        { "Cxyz G", { "Cxyz" }, { 0, 512 }, { 0, 1 } },
        { "Cxyz:2 G", { "Cxyz" }, { 0, 1024 }, { 0, 1 } },
        { "N.C. G", { "N.C." }, { 0, 512 }, { 0, 1 } },
        { "C/G7:2 G", { "C/G7" }, { 0, 1024 }, { 0, 1 } },     // a slash bass must be a note name
        { "C/Ebb G", { "C/Ebb" }, { 0, 512 }, { 0, 1 } },
        { "Cmaj7/ H7 G", { "Cmaj7/", "H7" }, { 0, 512, 1024 }, { 0, 0, 1 } },
        { "C\tG Am", { "C\tG" }, { 0, 512 }, { 0, 1 } },       // only spaces separate tokens
        { "C\nG Am", { "C\nG" }, { 0, 512 }, { 0, 1 } },
        { "C/E C/EB C6/9", {}, { 0, 512, 1024 }, { 1, 1, 1 } },
    };

    ChordEngine engine;

    for (const auto& c : cases)
    {
        const auto events = parse (engine, c.text);
        EXPECT_EQ (engine.invalidTokens, c.collected) << c.text;
        EXPECT_EQ (starts (events), c.starts) << c.text;

        Ints validity;

        for (const auto& e : events)
        {
            validity.push_back (e.valid ? 1 : 0);

            if (! e.valid)
            {
                // A failed event carries no notes, no voicing and no bass.
                EXPECT_TRUE (e.notes.empty() && e.voicedNotes.empty() && ! e.bassNote) << c.text;
            }
        }

        EXPECT_EQ (validity, c.validity) << c.text;
    }
}

TEST (ProgressionParse, ReadsSlashChordsAndQualitiesWithSlashes)
{
    ChordEngine engine;
    const auto events = parse (engine, "C/E C6/9 Bbm7/Ab");

    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].slashBass, juce::String ("E"));
    // The slash bass is kept in its own field; the voiced notes stay the plain C triad 60 64 67.
    EXPECT_EQ (events[0].voicedNotes, (Ints { 60, 64, 67 }));
    EXPECT_EQ (events[1].slashBass, juce::String());
    // C6/9 is read as one quality, not as C over a bass of 6/9.
    EXPECT_EQ (events[1].voicedNotes, (Ints { 48, 52, 55, 57, 62 })); // centred an octave down
    EXPECT_EQ (events[2].root, juce::String ("Bb"));
    EXPECT_EQ (events[2].slashBass, juce::String ("Ab"));
}

TEST (ProgressionParse, RestsAreNotCollectedAndClearTheVoicingButNotTheBassLine)
{
    ChordEngine engine;
    // "R" and "r" are both read as rests with symbol "R". They hold time (2 bars, then 1) but are
    // not counted as unreadable.
    const auto events = parse (engine, "R:2 r C", VoicingStyle::Smooth);

    ASSERT_EQ (events.size(), 3u);

    for (int i : { 0, 1 })
    {
        EXPECT_EQ (events[(size_t) i].symbol, juce::String ("R"));
        EXPECT_FALSE (events[(size_t) i].valid);
        EXPECT_TRUE (events[(size_t) i].isRest());
    }

    EXPECT_EQ (starts (events), (Ints { 0, 1024, 1536 }));
    EXPECT_TRUE (engine.invalidTokens.isEmpty());

    // Smooth centres the first chord after a rest instead of leading into it.
    EXPECT_EQ (parse (engine, "C G G", VoicingStyle::Smooth)[2].voicedNotes, (Ints { 59, 62, 67 }));
    // After a rest or an unreadable token, Smooth has no predecessor, so this G is centred to 55
    // 59 62 instead of being led from the earlier G.
    EXPECT_EQ (parse (engine, "C G R G", VoicingStyle::Smooth)[3].voicedNotes, (Ints { 55, 59, 62 }));
    EXPECT_EQ (parse (engine, "C G Cxyz G", VoicingStyle::Smooth)[3].voicedNotes, (Ints { 55, 59, 62 }));

    // The bass line goes on from the last bass note: E after A steps down to 40 (52 without a predecessor).
    for (const auto* text : { "A R E", "A Cxyz E", "A E" })
    {
        const auto e = parse (engine, text, VoicingStyle::FirstInversion, "1", 3, BassMotion::Strict);
        EXPECT_EQ (e.back().bassNote, 40) << text;
    }

    EXPECT_EQ (parse (engine, "E", VoicingStyle::FirstInversion, "1", 3, BassMotion::Strict)[0].bassNote, 52);
}

TEST (ProgressionParse, EmptyTextGivesNothingAndClearsEarlierTokens)
{
    ChordEngine engine;
    // Leaves one collected token so the loop can show that an empty parse clears it.
    parse (engine, "Cxyz");
    ASSERT_EQ (engine.invalidTokens.size(), 1);

    for (const auto* text : { "", "    ", "\t" })
    {
        // A lone tab also counts as empty text here, even though a tab does not split tokens
        // inside a progression.
        EXPECT_TRUE (parse (engine, text).empty()) << text;
        EXPECT_TRUE (engine.invalidTokens.isEmpty()) << text;
    }
}
