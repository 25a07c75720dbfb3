#include <benchmark/benchmark.h>

#include "processor/VeltraneProcessor.h"

#include <chrono>

// processBlock while the host plays: 512-sample blocks at 48 kHz and 120 BPM, chords changing every beat,
// Output Layer "All". The counter budgetRatio is the mean cost over the block's real-time budget (10.67 ms).
namespace
{
    constexpr double sampleRate = 48000.0, bpm = 120.0;
    constexpr int blockSize = 512;
    constexpr double samplesPerBeat = sampleRate * 60.0 / bpm;
    constexpr double blockSeconds = blockSize / sampleRate;

    struct SteadyPlayHead : juce::AudioPlayHead
    {
        double ppq = 0.0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setTimeInSamples ((juce::int64) (ppq * samplesPerBeat));
            return info;
        }
    };

    struct PlayingProcessor
    {
        PlayingProcessor()
        {
            PersistentState song;
            const char* progressions[] { "C:0.25 Am:0.25 F:0.25 G:0.25", "Dm7:0.25 G7:0.25 Cmaj7:0.25 A7:0.25",
                                         "F:0.25 G:0.25 Em:0.25 Am:0.25", "Bb:0.25 F:0.25 Gm7:0.25 C7sus4:0.25" };
            for (auto* p : progressions)
            {
                SectionMode::SectionData s;
                s.progression = p;
                song.sections.add (s);
            }
            song.sectionPlaybackMode = 1;   // Auto-Advance through the four sections

            processor.setPlayHead (&head);
            processor.prepareToPlay (sampleRate, blockSize);
            processor.resetPersistentState (song, false);

            // The generation thread compiles the song; a benchmark may simply poll.
            for (int i = 0; i < 20000 && processor.isGenerationPending(); ++i)
                juce::Thread::sleep (1);

            midi.ensureSize (2048);
        }

        ~PlayingProcessor() { processor.setPlayHead (nullptr); }

        void process (juce::int64 block)
        {
            head.ppq = (double) (block * blockSize) / samplesPerBeat;
            midi.clear();
            processor.processBlock (audio, midi);
            events += midi.getNumEvents();
        }

        /** Whether a beat, and so a chord change, falls inside the block. */
        static bool holdsChordChange (juce::int64 block)
        {
            const auto first = (double) (block * blockSize), last = first + blockSize;
            return std::ceil (first / samplesPerBeat) * samplesPerBeat < last;
        }

        VeltraneProcessor processor;
        SteadyPlayHead head;
        juce::AudioBuffer<float> audio { 2, blockSize };
        juce::MidiBuffer midi;
        juce::int64 events = 0;   // sent so far, so the work cannot be optimised away
    };

    void report (benchmark::State& state, const PlayingProcessor& p, juce::int64 timedBlocks)
    {
        state.counters["eventsPerTimedBlock"] = (double) p.events / (double) juce::jmax ((juce::int64) 1, timedBlocks);

        // Elapsed time over (iterations x budget): the mean block's share of its real-time budget.
        state.counters["budgetRatio"] = benchmark::Counter ((double) state.iterations() * blockSeconds,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

// Every block in turn: most hold no change, one in 47 holds a chord change.
static void processBlockPlaying (benchmark::State& state)
{
    PlayingProcessor p;
    juce::int64 block = 0;

    for (auto _ : state)
        p.process (block++);

    report (state, p, block);
}
BENCHMARK (processBlockPlaying);

// Only the blocks that hold a chord change are timed; the blocks between them run untimed.
static void processBlockWithChordChange (benchmark::State& state)
{
    PlayingProcessor p;
    juce::int64 block = 0, timed = 0, untimedEvents = 0;

    for (auto _ : state)
    {
        const auto before = p.events;
        while (! PlayingProcessor::holdsChordChange (block))
            p.process (block++);
        untimedEvents += p.events - before;

        ++timed;
        const auto start = std::chrono::steady_clock::now();
        p.process (block++);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());
    }

    p.events -= untimedEvents;
    report (state, p, timed);
}
BENCHMARK (processBlockWithChordChange)->UseManualTime();
