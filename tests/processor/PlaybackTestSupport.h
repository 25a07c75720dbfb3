#pragma once

#include "processor/compile/CompiledTypes.h"

#include <initializer_list>
#include <memory>

/** Hand-built compiled data for playback tests. */
namespace PlaybackTestSupport
{
    /** A snapshot of the given length with no chords (enough for the transport). */
    inline CompiledSnapshotPtr snapshotOfLength (double lengthBeats)
    {
        auto s = std::make_shared<CompiledSnapshot>();
        s->lengthBeats = lengthBeats;
        return s;
    }

    /** A bank whose sections have the given lengths in beats. */
    inline CompiledSectionBank bankOfLengths (std::initializer_list<double> lengths)
    {
        CompiledSectionBank bank;
        bank.workspace = snapshotOfLength (4.0);
        for (auto l : lengths)
            bank.sections.push_back (snapshotOfLength (l));
        return bank;
    }
}

#include <juce_audio_basics/juce_audio_basics.h>

#include <ostream>
#include <vector>

namespace PlaybackTestSupport
{
    /** One note message of a block, as tests compare it. */
    struct NoteMessage
    {
        int sample = 0;
        bool on = false;
        int channel = 0, note = 0, velocity = 0;

        bool operator== (const NoteMessage& o) const
        {
            return sample == o.sample && on == o.on && channel == o.channel && note == o.note && velocity == o.velocity;
        }
    };

    inline std::ostream& operator<< (std::ostream& out, const NoteMessage& m)
    {
        return out << '@' << m.sample << (m.on ? " on " : " off ") << m.channel << '/' << m.note << " v" << m.velocity;
    }

    inline NoteMessage on (int sample, int channel, int note, int velocity = 110) { return { sample, true, channel, note, velocity }; }
    inline NoteMessage off (int sample, int channel, int note) { return { sample, false, channel, note, 0 }; }

    /** The note messages of a buffer in its order (other messages are left out). */
    inline std::vector<NoteMessage> notesOf (const juce::MidiBuffer& midi)
    {
        std::vector<NoteMessage> result;
        for (const auto m : midi)
        {
            const auto msg = m.getMessage();
            if (msg.isNoteOnOrOff())
                result.push_back ({ m.samplePosition, msg.isNoteOn(), msg.getChannel(), msg.getNoteNumber(),
                                    (int) msg.getRawData()[2] });
        }
        return result;
    }

    /** A chord from tick start for length ticks whose every mode plays the given list. */
    inline CompiledChord chordOf (double start, double length, std::vector<NoteEvent> events)
    {
        CompiledChord c;
        c.event.startTick = start;
        c.event.lengthTicks = length;
        for (auto& list : c.layerModeEvents)
            list = events;
        return c;
    }

    /** A snapshot of the given chords, as long as given (in beats). */
    inline CompiledSnapshotPtr snapshotOf (std::vector<CompiledChord> chords, double lengthBeats)
    {
        auto s = std::make_shared<CompiledSnapshot>();
        s->chords = std::move (chords);
        s->lengthBeats = lengthBeats;
        return s;
    }
}
