#include "processor/compile/SectionBank.h"
#include "processor/compile/SectionCompiler.h"
#include "processor/compile/VoicingSearch.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace
{
    using Notes = std::vector<int>;

    struct Layers
    {
        Notes bass, body, shimmer;
    };

    SectionMode::SectionData makeSection (const char* progression, const char* body, std::function<void (SectionMode::SectionData&)> tweak = {})
    {
        SectionMode::SectionData s;
        s.progression = progression;
        s.voicing = s.bodyVoicing = body;
        if (tweak)
            tweak (s);
        return s;
    }

    SectionCompileOutput compile (const SectionMode::SectionData& section, const CompiledSnapshotPtr& previous = {})
    {
        return compileSection (section, "1", 7, previous);
    }

    Notes unionOf (const Layers& l)
    {
        Notes all (l.bass);
        all.insert (all.end(), l.body.begin(), l.body.end());
        all.insert (all.end(), l.shimmer.begin(), l.shimmer.end());
        return VoicingSearch::normaliseNotes (all);
    }

    struct Golden
    {
        const char* name;
        SectionMode::SectionData section;
        std::vector<Layers> chords;
    };

    void expectGolden (const Golden& g)
    {
        SCOPED_TRACE (g.name);
        const auto out = compile (g.section);
        ASSERT_NE (out.snapshot, nullptr);
        EXPECT_EQ (out.result.status, 0);
        EXPECT_TRUE (out.result.invalidTokens.isEmpty());
        EXPECT_EQ (out.snapshot->section, g.section);
        EXPECT_EQ (out.snapshot->generation, 7);
        EXPECT_EQ (out.snapshot->defaultDuration, "1");
        EXPECT_DOUBLE_EQ (out.snapshot->lengthBeats, 4.0 * (double) g.chords.size());

        const auto& chords = out.snapshot->chords;
        ASSERT_EQ (chords.size(), g.chords.size());
        ASSERT_EQ (out.snapshot->events.size(), g.chords.size());
        for (size_t i = 0; i < chords.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (chords[i].event.startTick, 512.0 * (double) i);
            EXPECT_EQ (chords[i].bassNotes, g.chords[i].bass);
            EXPECT_EQ (chords[i].bodyNotes, g.chords[i].body);
            EXPECT_EQ (chords[i].shimmerNotes, g.chords[i].shimmer);
            EXPECT_EQ (chords[i].allNotes, unionOf (g.chords[i]));
        }
    }
}

// Every expected note below is worked out by hand from the layer, register and search rules.
TEST (SectionCompiler, GoldenSections)
{
    const Golden goldens[] {
        // Centred triads (F and G drop an octave towards middle C); the bass is the root in [60, 72);
        // shimmer Off leaves that layer empty even though the shimmer search runs.
        { "None body, shimmer Off",
          makeSection ("C F G C", "None"),
          { { { 60 }, { 60, 64, 67 }, {} },
            { { 65 }, { 53, 57, 60 }, {} },
            { { 67 }, { 55, 59, 62 }, {} },
            { { 60 }, { 60, 64, 67 }, {} } } },

        // Bass root + fifth folded into [60, 72), the octave below added, then one octave down; the inverted
        // body one octave up; the top note of the Smooth shimmer parse (67 twice) two octaves up.
        { "First Inversion body, Top shimmer, add octave and fifth, layer offsets",
          makeSection ("C G", "First Inversion", [] (auto& s)
                       {
                           s.arrangeShimmerTopNoteEnabled = true;
                           s.arrangeBassAddOctave = true;
                           s.arrangeBassAddFifth = true;
                           s.bassOctave = -1;
                           s.bodyOctave = 1;
                           s.shimmerOctave = 2;
                       }),
          { { { 36, 48, 55 }, { 76, 79, 84 }, { 91 } },
            { { 38, 50, 55 }, { 83, 86, 91 }, { 91 } } } },

        // Base octave 0: registers start at C 24 (bass, body) and C 12 (shimmer). D7's colour seventh C (24) is
        // the chord's own seventh, measured from D, so it drops to 12; the shimmer search keeps it there and
        // the offset lifts it to 24. G has no colour notes.
        { "Smooth body, Color shimmer, base octave 0",
          makeSection ("D7 G", "Smooth", [] (auto& s)
                       {
                           s.baseOctave = 0;
                           s.arrangeShimmerColorNotesEnabled = true;
                       }),
          { { { 26 }, { 26, 30, 33 }, { 24 } },
            { { 31 }, { 26, 31, 35 }, {} } } },

        // Halo: Cmaj7's colour seventh 59 plus the guide tone E at 64; the next chord's top note 67 follows
        // from the cheapest path (50.5) through both chords' candidates.
        { "Smooth body, Halo shimmer",
          makeSection ("Cmaj7 C", "Smooth", [] (auto& s)
                       {
                           s.arrangeShimmerTopNoteEnabled = true;
                           s.arrangeShimmerColorNotesEnabled = true;
                       }),
          { { { 60 }, { 60, 64, 67 }, { 71, 76 } },
            { { 60 }, { 60, 64, 67 }, { 79 } } } },

        // Base octave 8: G's B folds onto 127 with its G; the shimmer's top note 127 is clamped by the offset.
        { "Smooth body, Top shimmer, base octave 8",
          makeSection ("C G", "Smooth", [] (auto& s)
                       {
                           s.baseOctave = 8;
                           s.arrangeShimmerTopNoteEnabled = true;
                       }),
          { { { 120 }, { 120, 124, 127 }, { 127 } },
            { { 127 }, { 122, 127 }, { 127 } } } },

    };

    for (const auto& g : goldens)
        expectGolden (g);
}

TEST (SectionCompiler, ChannelListsFollowTheLegatoFlags)
{
    // F of the None golden: bass 65 (not legato), body 53 57 60 (legato by default); the shimmer is the top
    // note 69 of the Smooth parse (60 65 69), kept by the search (a step of 2 from 67) and lifted an octave.
    const auto out = compile (makeSection ("C F", "None", [] (auto& s) { s.arrangeShimmerTopNoteEnabled = true; }));
    const auto& f = out.snapshot->chords.at (1);
    ASSERT_EQ (f.shimmerNotes, (Notes { 81 }));
    const std::vector<NoteEvent> all { { 1, 53, true }, { 1, 57, true }, { 1, 60, true }, { 1, 65, false }, { 1, 81, true },
                                       { 2, 65, false }, { 3, 53, true }, { 3, 57, true }, { 3, 60, true }, { 4, 81, true } };
    EXPECT_EQ (f.layerModeEvents[0], all);
    EXPECT_EQ (noteEventsForLayerMode (f, 0, out.snapshot->section), all);
}

TEST (SectionCompiler, TextWithoutValidChords)
{
    const auto previous = compile (makeSection ("C", "Smooth")).snapshot;

    {
        const auto out = compile (makeSection ("R R", "Smooth"), previous);
        EXPECT_EQ (out.snapshot, previous);
        EXPECT_EQ (out.result.status, 3);
        EXPECT_TRUE (out.result.invalidTokens.isEmpty());
    }
    {
        const auto out = compile (makeSection ("R R", "Smooth"));
        ASSERT_EQ (out.snapshot->chords.size(), 2u);
        EXPECT_FALSE (out.snapshot->chords[0].event.valid);
        EXPECT_FALSE (out.snapshot->chords[1].event.valid);
        EXPECT_TRUE (out.snapshot->chords[1].allNotes.empty());
        EXPECT_EQ (out.result.status, 2);
        EXPECT_DOUBLE_EQ (out.snapshot->lengthBeats, 8.0);
    }
    for (const auto* text : { "", "   " })
    {
        const auto out = compile (makeSection (text, "Smooth"), previous);
        EXPECT_NE (out.snapshot, previous) << text;
        EXPECT_TRUE (out.snapshot->chords.empty());
        EXPECT_EQ (out.snapshot->lengthBeats, 0.0);
        EXPECT_EQ (out.result.status, 0);
    }
}

TEST (SectionCompiler, BadInputNeverThrows)
{
    {
        // A slash bass that is not a note name is an unreadable token; the rest still compiles.
        const auto out = compile (makeSection ("C/G7 G", "Smooth"));
        EXPECT_EQ (out.result.status, 2);
        EXPECT_EQ (out.result.invalidTokens, juce::StringArray ("C/G7"));
        ASSERT_EQ (out.snapshot->chords.size(), 2u);
        EXPECT_FALSE (out.snapshot->chords[0].event.valid);
        EXPECT_EQ (out.snapshot->chords[1].bassNotes, (Notes { 67 }));
    }
    {
        const auto out = compile (makeSection ("C/G7", "Smooth"));
        EXPECT_EQ (out.result.status, 2);
        EXPECT_EQ (out.result.invalidTokens, juce::StringArray ("C/G7"));

        const auto previous = compile (makeSection ("C", "Smooth")).snapshot;
        const auto kept = compile (makeSection ("C/G7", "Smooth"), previous);
        EXPECT_EQ (kept.snapshot, previous);
        EXPECT_EQ (kept.result.status, 3);
        EXPECT_EQ (kept.result.invalidTokens, juce::StringArray ("C/G7"));
    }

    const auto notesOf = [] (const SectionCompileOutput& out)
    {
        std::vector<Notes> all;
        for (const auto& c : out.snapshot->chords)
            all.push_back (c.allNotes);
        return all;
    };

    {
        // An unreadable key only means "no target": the same notes as no key at all.
        const auto withBadKey = compile (makeSection ("C Am F G", "Bassist", [] (auto& s)
                                                      {
                                                          s.rootKey = "H";
                                                          s.arrangeShimmerTopNoteEnabled = true;
                                                      }));
        const auto withoutKey = compile (makeSection ("C Am F G", "Bassist", [] (auto& s) { s.arrangeShimmerTopNoteEnabled = true; }));
        EXPECT_EQ (withBadKey.result.status, 0);
        EXPECT_EQ (notesOf (withBadKey), notesOf (withoutKey));
    }
    {
        // Octaves outside the model's ranges are read as the nearest allowed value.
        const auto hostile = compile (makeSection ("C G", "Smooth", [] (auto& s)
                                                   {
                                                       s.baseOctave = INT_MAX;
                                                       s.bassOctave = INT_MIN;
                                                       s.bodyOctave = 1000;
                                                       s.shimmerOctave = INT_MAX;
                                                   }));
        const auto clamped = compile (makeSection ("C G", "Smooth", [] (auto& s)
                                                   {
                                                       s.baseOctave = 8;
                                                       s.bassOctave = -5;
                                                       s.bodyOctave = 5;
                                                       s.shimmerOctave = 5;
                                                   }));
        EXPECT_EQ (notesOf (hostile), notesOf (clamped));
        EXPECT_EQ (hostile.snapshot->chords.at (0).bassNotes, (Notes { 60 }));
    }
}

TEST (SectionCompiler, DensestChordsStayFarBelowTheReservedPairs)
{
    const auto out = compile (makeSection ("Cmaj13#11 C13 Cm(maj13) Gmaj13#11/C", "Smooth", [] (auto& s)
                                           {
                                               s.arrangeShimmerTopNoteEnabled = true;
                                               s.arrangeShimmerColorNotesEnabled = true;
                                               s.arrangeBodyWithShimmer = true;
                                               s.arrangeBassAddOctave = true;
                                               s.arrangeBassAddFifth = true;
                                           }));
    ASSERT_EQ (out.result.status, 0);
    for (const auto& chord : out.snapshot->chords)
    {
        for (const auto& list : chord.layerModeEvents)
        {
            EXPECT_LE (list.size(), 64u);
            for (size_t i = 0; i < list.size(); ++i)
            {
                EXPECT_TRUE (list[i].channel >= 1 && list[i].channel <= 4);
                EXPECT_TRUE (list[i].note >= 0 && list[i].note <= 127);
                if (i > 0)
                {
                    EXPECT_TRUE (list[i - 1] < list[i]);
                }
            }
        }
    }
}

// The instrument bodies read the fretted voicings of the harmony engine (C major: guitar 48 52 55,
// bass 36 43 at base octave 3).
TEST (SectionCompiler, InstrumentBodyGoldens)
{
    const Golden goldens[] {
        // Bassist: C's bass voicing 36 43 folds to 60 67; alone it would spread to 60 79, but the first-chord
        // pass voices it again towards the following C1 body (60), where 60 67 costs 82.7 against 108.
        { "Bassist body with the first-chord pass",
          makeSection ("C R C1", "Bassist"),
          { { { 60 }, { 60, 67 }, {} },
            { {}, {}, {} },
            { { 60 }, { 60 }, {} } } },

        // With a single valid chord there is no first-chord pass.
        { "Bassist body, one chord", makeSection ("C", "Bassist"), { { { 60 }, { 60, 79 }, {} } } },

        // An instrument body keeps the guitar voicing of the parse: no window, merge or search.
        { "Guitarist body", makeSection ("C", "Guitarist", [] (auto& s) { s.bodyOctave = -1; }),
          { { { 60 }, { 36, 40, 43 }, {} } } },
    };

    for (const auto& g : goldens)
        expectGolden (g);
}

TEST (SectionCompiler, VoicesAtMostADocumentsChordsAndReportsTheRest)
{
    // Seven-note chords in the Guitarist style: the costliest text per chord.
    juce::StringArray chords;
    for (int i = 0; i < 300; ++i)
        chords.add (i % 2 == 0 ? "C13#11" : "G13b9");

    const auto section = makeSection (chords.joinIntoString (" ").toRawUTF8(), "Guitarist");
    const auto output = compile (section);

    ASSERT_EQ (output.snapshot->chords.size(), 256u);
    EXPECT_EQ (output.snapshot->section.progression, section.progression) << "the text is kept as stored";
    ASSERT_EQ (output.result.invalidTokens.size(), 44);
    EXPECT_EQ (output.result.invalidTokens[0], "C13#11");
    EXPECT_EQ (output.snapshot->lengthBeats, 256.0 * 4.0) << "the chords beyond are not played";
}

TEST (SectionCompiler, ANewerRequestStopsTheCompileBetweenChords)
{
    const auto previous = compile (makeSection ("C F", "Smooth")).snapshot;
    const auto section = makeSection (juce::String::repeatedString ("C13#11 ", 200).trim().toRawUTF8(), "Guitarist");

    for (const auto staleAfter : { 0, 1, 40, 250, 330 })
    {
        int asked = 0;
        const auto output = compileSection (section, "1", 9, previous, [&] { return ++asked > staleAfter; });

        // Stopped: the caller gets what it already had (and drops it); no chord was worked on after the
        // first "stale" (the remaining layer passes each look once and give up).
        EXPECT_EQ (output.snapshot, previous) << staleAfter;
        EXPECT_LE (asked, staleAfter + 3) << staleAfter;
    }

    int asked = 0;
    const auto whole = compileSection (section, "1", 9, previous, [&] { ++asked; return false; });
    EXPECT_NE (whole.snapshot, previous);
    EXPECT_EQ (whole.snapshot->chords.size(), 200u);
    EXPECT_GT (asked, 200) << "asked between chords";
}
