/*
 * Benchmarks three costs of the chord edit popover: reopening it on a chord, rebuilding its
 * suggestions, and painting it into an off-screen image. Each benchmark builds one OpenPopover
 * before timing, so setup stays outside the lambda given to timeEachIteration.
 */
#include <benchmark/benchmark.h>

#include "WorstIteration.h"
#include "editing/ChordEditPopover.h"

// The chord edit popover as a musician opens it: C Major, a 32-chord draft, the chord at position 5. Each
// benchmark also reports the slowest single iteration ("worst_ms") beside Google Benchmark's mean.
namespace
{
    std::vector<ProgressionToken> thirtyTwoChordDraft()
    {
        // Parsed in order, so position 5 is "Am7/G:2", the same text OpenPopover opens on.
        const char* texts[] { "C", "Am7", "Fmaj7", "G7", "Em", "Am7/G:2", "Dm7", "G7sus4", "C:2", "E7", "Am", "C/G",
                              "F", "Fm6", "C", "G7", "Am", "Em7", "F", "G", "C", "Bdim", "E7", "Am:2", "Dm9", "G13",
                              "Cmaj9", "A7", "Dm7", "G7", "R", "C:4" };
        std::vector<ProgressionToken> tokens;

        for (const auto* text : texts)
            tokens.push_back (parseProgressionToken (text));

        return tokens;
    }

    struct OpenPopover
    {
        OpenPopover()
        {
            popover.setSize (580, 335);
            popover.setKey ("C", "Major");
            // The suggestion context is set before the popover opens, with index 5 matching the
            // chord opened below.
            popover.setSuggestionContext (thirtyTwoChordDraft(), 5, true, "Space");
            popover.openForChord (5, token, false);
        }

        // Declared before popover, so it is parsed before the constructor body uses it.
        ProgressionToken token = parseProgressionToken ("Am7/G:2");
        ChordEditPopover popover;
    };

    void openForChordWithSuggestionsAndLayout (benchmark::State& state)
    {
        OpenPopover open;
        // The popover is already open on chord 5, so each iteration times a reopen of the same
        // chord.
        timeEachIteration (state, [&] { open.popover.openForChord (5, open.token, false); });
    }

    void rebuildSuggestions (benchmark::State& state)
    {
        OpenPopover open;
        timeEachIteration (state, [&] { open.popover.rebuildSuggestions(); });
    }

    void paintEasyMode (benchmark::State& state)
    {
        OpenPopover open;
        // The image matches the popover's 580 x 335 size and is cleared once; each iteration
        // paints over it.
        juce::Image image (juce::Image::ARGB, 580, 335, true);

        timeEachIteration (state, [&]
        {
            // A fresh Graphics per iteration, so no clip or transform carries over.
            juce::Graphics g (image);
            open.popover.paintEntireComponent (g, true);
        });
    }
}

BENCHMARK (openForChordWithSuggestionsAndLayout)->Unit (benchmark::kMillisecond);
BENCHMARK (rebuildSuggestions)->Unit (benchmark::kMillisecond);
BENCHMARK (paintEasyMode)->Unit (benchmark::kMillisecond);
