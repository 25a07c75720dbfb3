#include <benchmark/benchmark.h>
#include "processor/VeltraneProcessor.h"

// Cost of one 512-sample block at 48 kHz with the transport stopped.
static void processorStoppedBlock (benchmark::State& state)
{
    VeltraneProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (2048);

    for (auto _ : state)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
}
BENCHMARK (processorStoppedBlock);
