#include "mood/MoodMenu.h"
#include "mood/MoodTable.h"
#include "MoodTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String moodAt (int index)
{
    juce::StringArray moods (moodMenuItems());
    moods.removeString ("---");
    return moods[index];
}

} // namespace

// Goal: well under 2 ms, so the popover's buttons fill while it opens.
static void suggestChordsWithNeighbours (benchmark::State& state)
{
    MoodTable table (1u);
    const auto context = auroraEditContext();
    for (auto _ : state)
        benchmark::DoNotOptimize (table.suggestChords (context));
}
BENCHMARK (suggestChordsWithNeighbours)->Unit (benchmark::kMicrosecond);

// Goal: under 50 ms for the dialog's "Generate 5" at 16 bars (at most 20 generations until five differ).
static void generateFiveAt16Bars (benchmark::State& state)
{
    const auto mood = moodAt ((int) state.range (0));
    MoodTable table (7u);
    const HarmonicOptions options { false, false, false, true };

    for (auto _ : state)
    {
        juce::StringArray kept;
        for (int attempt = 0; attempt < 20 && kept.size() < 5; ++attempt)
        {
            const auto progression = table.generateMoodSection (mood, "C", 16, options).progression.trim();
            if (progression.isNotEmpty() && ! kept.contains (progression))
                kept.add (progression);
        }
        benchmark::DoNotOptimize (kept);
    }
    state.SetLabel (mood.toStdString());
}
BENCHMARK (generateFiveAt16Bars)->DenseRange (0, 15)->Unit (benchmark::kMillisecond);

// One section at the dialog's largest bar count, every option on; reported without a goal.
static void generateOneSectionAt128Bars (benchmark::State& state)
{
    const auto mood = moodAt ((int) state.range (0));
    MoodTable table (7u);
    const HarmonicOptions options { true, true, true, true };

    for (auto _ : state)
        benchmark::DoNotOptimize (table.generateMoodSection (mood, "C", 128, options));
    state.SetLabel (mood.toStdString());
}
BENCHMARK (generateOneSectionAt128Bars)->DenseRange (0, 15)->Unit (benchmark::kMillisecond);
