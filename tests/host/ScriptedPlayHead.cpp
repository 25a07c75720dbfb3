/*
 * Answers each getPosition with the last state set, always as 4/4, deriving bar start and seconds
 * from ppq.
 */
#include "ScriptedPlayHead.h"

#include <cmath>

juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    if (! state.hasPosition)
        return {};

    PositionInfo info;
    info.setIsPlaying (state.playing);
    info.setBpm (state.bpm);
    info.setPpqPosition (state.ppq);
    // With ppq 9.5 the last bar started at 8.
    info.setPpqPositionOfLastBarStart (std::floor (state.ppq / 4.0) * 4.0);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (state.timeInSamples);
    // A tempo of 0 reports 0 seconds.
    info.setTimeInSeconds (state.bpm > 0.0 ? state.ppq * 60.0 / state.bpm : 0.0);
    return info;
}
