#pragma once

#include "processor/playback/PlaybackState.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Note messages as playback writes them, straight into the block's buffer as raw bytes (no
    MidiMessage, no allocation while the buffer has room). The channel is clamped to 1-16, the note
    masked to 0-127, the velocity capped at 127. Audio thread. */
namespace PlaybackMidi
{
    inline void addNoteOn (juce::MidiBuffer& midi, NotePair pair, int velocity, int sample) noexcept
    {
        const juce::uint8 bytes[] { (juce::uint8) (0x90 | (juce::jlimit (1, 16, pair.channel) - 1)),
                                    (juce::uint8) (pair.note & 0x7f),
                                    (juce::uint8) juce::jlimit (0, 127, velocity) };
        midi.addEvent (bytes, 3, sample);
    }

    /** A note-off with velocity 0. */
    inline void addNoteOff (juce::MidiBuffer& midi, NotePair pair, int sample) noexcept
    {
        const juce::uint8 bytes[] { (juce::uint8) (0x80 | (juce::jlimit (1, 16, pair.channel) - 1)),
                                    (juce::uint8) (pair.note & 0x7f), 0 };
        midi.addEvent (bytes, 3, sample);
    }

    /** A note-off at sample 0 for every pair, in order. */
    template <typename Pairs>
    void addNoteOffsAtStart (juce::MidiBuffer& midi, const Pairs& pairs) noexcept
    {
        for (const auto& pair : pairs)
            addNoteOff (midi, pair, 0);
    }
}
