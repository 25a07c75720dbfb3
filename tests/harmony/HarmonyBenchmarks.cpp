/*
 * Times the voicing search and the chord parser with Google Benchmark. Each voicing function
 * shares the Voicing signature and is timed on six chords of growing size, with and without a
 * previous chord. parseProgression is timed in each of seven voicing styles on a sixteen-chord
 * everyday section, on a section of seven-note chords, and on a 32-section song made by moving the
 * everyday section through other keys.
 */
#include <benchmark/benchmark.h>

#include "harmony/ChordEngine.h"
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

    // The last two entries hold seven intervals, the longest lists in the quality table.
    const BenchChord benchChords[] {
        { "triad", { 0, 4, 7 } },
        { "seventh", { 0, 4, 7, 11 } },
        { "ninth", { 0, 4, 7, 10, 14 } },
        { "eleventh", { 0, 4, 7, 10, 14, 17 } },
        { "maj13#11", { 0, 4, 7, 11, 14, 6, 21 } },
        { "m13add11", { 0, 3, 7, 10, 14, 17, 21 } },
    };

    // Sorting is needed because intervals such as 6 after 14 come out of order.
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
        // range (0) picks the chord and range (1) picks whether a previous chord is used. The root
        // note 62 matches the root pitch class 2 passed to the search.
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
        // Registers each of the six chords twice, once first and once after a chord, giving twelve
        // argument pairs per voicing function.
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

namespace
{
    // Indexed by the same range value that is passed to parseProgression as the style, so it needs
    // one name for each value 0 to 6 in DenseRange.
    const char* const styleNames[] { "None", "First Inversion", "Smooth", "Guitarist", "Pianist", "Bassist", "Jazz" };

    // Everyday chords: triads, sevenths and ninths.
    const juce::String everydaySection ("Cmaj7 Am7 Dm9 G7 C Em7 Fmaj9 G9 Am F Dm7 Bm7b5 E7 Am9 Gsus4 Cadd9");
    const juce::String sevenNoteSection ("Cmaj13#11 Am13add11 Dm13add11 G13#11 Fmaj13#11 Em13add11 Bbmaj13#11 A13#11 "
                                         "Dm13#11 Gm13add11 Ebmaj13#11 D13#11 Cm13add11 F13#11 Bm13#11 E13#11");

    /** A song of 32 sections, each the everyday section moved to another key. */
    std::vector<juce::String> everydaySong()
    {
        const char* const keys[] { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
        std::vector<juce::String> sections;

        for (int i = 0; i < 32; ++i)
        {
            // Steps of 5 semitones reach all twelve keys before repeating. For example, i = 1
            // gives 5, i = 2 gives 10 and i = 3 gives 3, and 32 sections go round the cycle more
            // than twice.
            const auto shift = (i * 5) % 12;
            juce::String text;

            for (const auto& token : juce::StringArray::fromTokens (everydaySection, " ", ""))
            {
                // Only the root is respelled, using its pitch class plus the shift, and the rest
                // of the token is kept after the root's length. For example, "Bm7b5" shifted by 5
                // gives 16 % 12 = 4, so "Em7b5".
                const auto parts = ChordEngine::splitChordSymbol (token);
                const auto pc = ChordEngine::noteNameToPitchClass (parts.root).value_or (0);
                text << keys[(pc + shift) % 12] << token.substring (parts.root.length()) << " ";
            }

            sections.push_back (text.trim());
        }

        return sections;
    }

    void parseSection (benchmark::State& state, const juce::String& text)
    {
        const auto style = (int) state.range (0);
        // One engine is reused across iterations. invalidTokens is read after the loop, and any
        // unreadable token marks the run as an error instead of timing a partial parse.
        ChordEngine engine;

        for (auto _ : state)
            benchmark::DoNotOptimize (engine.parseProgression (text, 3, style, "1", BassMotion::Balanced));

        if (! engine.invalidTokens.isEmpty())
            state.SkipWithError ("the section holds a token the parser cannot read");

        state.SetLabel (styleNames[style]);
    }

    void parseSong (benchmark::State& state)
    {
        const auto style = (int) state.range (0);
        const auto song = everydaySong();
        ChordEngine engine;

        // Each iteration parses the whole song, so the time reported covers all 32 sections.
        for (auto _ : state)
            for (const auto& section : song)
                benchmark::DoNotOptimize (engine.parseProgression (section, 3, style, "1", BassMotion::Balanced));

        if (! engine.invalidTokens.isEmpty())
            state.SkipWithError ("the song holds a token the parser cannot read");

        state.SetLabel (styleNames[style]);
    }
}

// DenseRange (0, 6) runs each section once per style value, labelled from styleNames.
BENCHMARK_CAPTURE (parseSection, everyday16, everydaySection)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseSection, sevenNote16, sevenNoteSection)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);
BENCHMARK (parseSong)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);
