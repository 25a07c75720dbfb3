#include <benchmark/benchmark.h>

#include "processor/compile/SectionBank.h"
#include "processor/compile/SectionCompiler.h"

namespace
{
    // Sixteen bars of colourful chords with every shimmer and body option on: the most search work a
    // section of that length asks for.
    SectionMode::SectionData denseSection (const char* body)
    {
        SectionMode::SectionData s;
        s.progression = "Cmaj9 Am11 Dm9 G13 Em7 A7b9 Dm7 G7#5 Fmaj7#11 Bm7b5 E7 Am9 D9 Gsus4 G7 Cmaj13";
        s.voicing = s.bodyVoicing = body;
        s.arrangeShimmerTopNoteEnabled = true;
        s.arrangeShimmerColorNotesEnabled = true;
        s.arrangeBodyWithShimmer = true;
        s.arrangeBassAddFifth = true;
        return s;
    }
}

// One section compiled from scratch (what an edit of one section costs the generation thread).
static void compileDenseSection (benchmark::State& state)
{
    const auto section = denseSection (state.range (0) == 0 ? "Smooth" : "Bassist");
    if (compileSection (section, "1", 1, nullptr).result.status != 0)
        state.SkipWithError ("the benchmark's progression no longer parses cleanly");
    for (auto _ : state)
        benchmark::DoNotOptimize (compileSection (section, "1", 1, nullptr).snapshot.get());
}
BENCHMARK (compileDenseSection)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// A bank of 32 such sections when nothing changed since the previous bank: every snapshot is reused.
static void recompileUnchangedBank (benchmark::State& state)
{
    PersistentState model;
    for (int i = 0; i < 32; ++i)
    {
        auto s = denseSection ("Smooth");
        s.name = juce::String (i);
        s.suggestedBpm = juce::String (i);
        model.sections.add (s);
    }
    const auto never = [] { return false; };
    const auto previous = std::make_shared<const CompiledSectionBank> (compileSectionBank (model, 1, nullptr, never));

    for (auto _ : state)
        benchmark::DoNotOptimize (compileSectionBank (model, 2, previous, never).sections.size());
}
BENCHMARK (recompileUnchangedBank)->Unit (benchmark::kMicrosecond);
