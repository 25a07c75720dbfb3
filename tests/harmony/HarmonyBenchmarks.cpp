#include <benchmark/benchmark.h>

#include "harmony/FrettedVoicings.h"
#include "harmony/KeyboardVoicings.h"

#include <algorithm>
#include <vector>

namespace
{
    using Voicing = std::vector<int> (*) (const std::vector<int>&, int, const std::vector<int>*);

    struct BenchChord
    {
        const char* name;
        std::vector<int> intervals;
    };

    const BenchChord benchChords[] {
        { "triad", { 0, 4, 7 } },
        { "seventh", { 0, 4, 7, 11 } },
        { "ninth", { 0, 4, 7, 10, 14 } },
        { "eleventh", { 0, 4, 7, 10, 14, 17 } },
        { "maj13#11", { 0, 4, 7, 11, 14, 6, 21 } },
        { "m13add11", { 0, 3, 7, 10, 14, 17, 21 } },
    };

    std::vector<int> notesOf (const BenchChord& chord, int rootNote)
    {
        std::vector<int> notes;

        for (auto interval : chord.intervals)
            notes.push_back (rootNote + interval);

        std::sort (notes.begin(), notes.end());
        return notes;
    }

    /** Arguments: chord index, and 1 to voice after a previous chord. */
    void searchOneChord (benchmark::State& state, Voicing voicing)
    {
        const auto& chord = benchChords[state.range (0)];
        const auto notes = notesOf (chord, 62);
        const std::vector<int> previous { 55, 60, 64, 67 };
        const auto* before = state.range (1) != 0 ? &previous : nullptr;

        for (auto _ : state)
            benchmark::DoNotOptimize (voicing (notes, 2, before));

        state.SetLabel (std::string (chord.name) + (before != nullptr ? " after a chord" : " first"));
    }

    void chordArguments (benchmark::internal::Benchmark* b)
    {
        for (int chord = 0; chord < (int) std::size (benchChords); ++chord)
            for (int previous = 0; previous < 2; ++previous)
                b->Args ({ chord, previous });

        b->Unit (benchmark::kMicrosecond);
    }
}

BENCHMARK_CAPTURE (searchOneChord, guitar, &guitarVoicing)->Apply (chordArguments);
BENCHMARK_CAPTURE (searchOneChord, bass, &bassVoicing)->Apply (chordArguments);
BENCHMARK_CAPTURE (searchOneChord, pianist, &pianistVoicing)->Apply (chordArguments);
BENCHMARK_CAPTURE (searchOneChord, jazz, &jazzVoicing)->Apply (chordArguments);
