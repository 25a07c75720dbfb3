/*
 * Turns the newest editor preview request, once per sequence number, into note-offs for the
 * previous preview notes followed by note-ons for the new ones.
 */
#include "processor/playback/ChordPreview.h"

#include "processor/playback/PlaybackMidi.h"

void ChordPreview::process (juce::MidiBuffer& midi) noexcept
{
    const auto& request = buffer.latest();

    // Before the first post the request's sequence is 0, equal to the initial handledSequence, so
    // nothing is sent.
    if (request.sequence == handledSequence)
        return;

    releaseAll (midi);

    if (! request.stop)
    {
        for (int i = 0; i < request.count; ++i)
        {
            const NotePair pair { request.channel[(size_t) i], request.note[(size_t) i] };
            PlaybackMidi::addNoteOn (midi, pair, request.velocity, 0);
            sounding.add (pair);
        }
    }

    handledSequence = request.sequence;
}

void ChordPreview::releaseAll (juce::MidiBuffer& midi) noexcept
{
    PlaybackMidi::addNoteOffsAtStart (midi, sounding);
    sounding.clear();
}
