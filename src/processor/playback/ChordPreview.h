#pragma once

#include "processor/playback/PreviewBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Chord preview: the editor's requests and the notes they left sounding. Preview plays whether or not
    the host plays, independently of the chord playback's notes.

    post may be called on any thread but the audio thread; process, releaseAll and forgetInto belong to
    the audio thread (and to prepareToPlay and releaseResources, which never run beside it). */
class ChordPreview
{
public:
    ChordPreview() = default;

    /** Posts a request (see PreviewBuffer::post); the next block acts on it. */
    juce::int64 post (const std::vector<std::pair<int, int>>& pairs, int velocity, bool stop)
    {
        return buffer.post (pairs, velocity, stop);
    }

    /** When a request newer than the last one handled arrived: note-offs at sample 0 for the notes the
        preview sounds, then, unless it is a stop, its note-ons at sample 0. Audio thread. */
    void process (juce::MidiBuffer& midi) noexcept;

    /** Note-offs at sample 0 for every preview note, which are then forgotten. Audio thread. */
    void releaseAll (juce::MidiBuffer& midi) noexcept;

    /** Moves the sounding notes into a store that sends their note-offs later. */
    template <typename Store>
    void forgetInto (Store& store) noexcept
    {
        for (const auto& pair : sounding)
            store.addIfNotAlreadyThere (pair);

        sounding.clear();
    }

    bool isSounding() const noexcept { return ! sounding.isEmpty(); }

private:
    PreviewBuffer buffer;
    FixedNotePairs<maxPreviewNotes> sounding;   // in (channel, note) order, as the requests list them
    juce::int64 handledSequence = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPreview)
};
