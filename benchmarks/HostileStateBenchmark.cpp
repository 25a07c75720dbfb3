#include <benchmark/benchmark.h>

#include "support/HostileStateBlobs.h"
#include "processor/SavedState.h"
#include "processor/compile/SectionCompiler.h"

#include <string>


// How long the state reader takes to refuse a blob nested 100 000 deep (the depth cap stops it at 64).
static void refuseDeeplyNestedState (benchmark::State& state)
{
    const auto blob = hostStateBlob (deeplyNestedState (100000));
    if (stateXmlFromBinary (blob.getData(), (int) blob.getSize()) != nullptr)
        state.SkipWithError ("the nested blob was read");
    for (auto _ : state)
        benchmark::DoNotOptimize (stateXmlFromBinary (blob.getData(), (int) blob.getSize()));
}
BENCHMARK (refuseDeeplyNestedState)->Unit (benchmark::kMicrosecond);

// How long it takes to refuse a 20 MiB blob (the size cap stops it before any byte is parsed).
static void refuseOversizedState (benchmark::State& state)
{
    const auto blob = hostStateBlob ("<VeltraneState a=\"" + std::string (20 * 1024 * 1024, 'x') + "\"/>");
    if (stateXmlFromBinary (blob.getData(), (int) blob.getSize()) != nullptr)
        state.SkipWithError ("the oversized blob was read");
    for (auto _ : state)
        benchmark::DoNotOptimize (stateXmlFromBinary (blob.getData(), (int) blob.getSize()));
}
BENCHMARK (refuseOversizedState)->Unit (benchmark::kMicrosecond);

// A 4 096-byte progression of seven-note chords in the Guitarist style: only the first 256 are voiced.
static void compileLongestGuitaristProgression (benchmark::State& state)
{
    SectionMode::SectionData section;
    juce::String text;
    while (text.length() + 7 <= 4096)
        text << (text.isEmpty() ? "" : " ") << "C13#11";
    section.progression = text;
    section.voicing = section.bodyVoicing = "Guitarist";
    for (auto _ : state)
        benchmark::DoNotOptimize (compileSection (section, "1", 1, nullptr).snapshot.get());
}
BENCHMARK (compileLongestGuitaristProgression)->Unit (benchmark::kMillisecond);
