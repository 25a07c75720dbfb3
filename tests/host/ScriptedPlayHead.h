#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What the host's transport reports for one block. */
struct TransportState
{
    bool hasPosition = true;   // false: the play head answers with no position at all
    bool playing = false;
    double ppq = 0.0;
    double bpm = 120.0;
    juce::int64 timeInSamples = 0;
};

/** A play head whose answer the test script sets before each block.
    Set and read on the processing thread only, so it needs no synchronisation. */
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    void setState (const TransportState& newState) noexcept { state = newState; }
    const TransportState& getState() const noexcept { return state; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    TransportState state;
};
