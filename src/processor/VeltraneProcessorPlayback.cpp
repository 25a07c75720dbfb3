/*
 * Runs the processor's audio-thread side: processBlock clears the audio, sends pending note-offs,
 * runs the chord preview and then plays the current section from the host play head. playSections
 * reads the host position and pins the compiled bank. It lets sectionTransport pick a section,
 * wraps the position into that section's length and hands the block to chordPlayback. allNotesOff
 * releases chord notes, stops the transport and publishes a stopped snapshot; processBlockBypassed
 * does the same once per bypass run, using the bypassed flag that processBlock resets. The preview
 * functions post note pairs to preview, which processBlock runs each block.
 */
#include "processor/VeltraneProcessor.h"

#include "processor/playback/PlaybackMidi.h"
#include "processor/compile/SectionBank.h"

#include <cmath>

// The processor's audio-thread side: processBlock, the wrapper's bypass and chord preview.
// Nothing here locks, allocates or drops the last reference to compiled data.

namespace
{
    // Used when the host reports no tempo.
    constexpr double defaultBpm = 120.0;
}

void VeltraneProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    audio.clear();
    // Reset on every normal block so the next bypassed block sends its note-offs once again.
    bypassed = false;

    // Notes forgotten by prepareToPlay or releaseResources end before anything else.
    PlaybackMidi::addNoteOffsAtStart (midi, pendingNoteOffs);
    pendingNoteOffs.clear();

    preview.process (midi);
    playSections (audio.getNumSamples(), midi);
}

void VeltraneProcessor::processBlockBypassed (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    audio.clear();

    // Only the first bypassed block of a run sends note-offs; later ones output silence alone.
    if (bypassed)
        return;

    bypassed = true;
    PlaybackMidi::addNoteOffsAtStart (midi, pendingNoteOffs);
    pendingNoteOffs.clear();
    preview.releaseAll (midi);
    allNotesOff (midi);
}

void VeltraneProcessor::playSections (int numSamples, juce::MidiBuffer& midi) noexcept
{
    auto* head = getPlayHead();
    // With no play head the position stays empty and the block is handled as stopped.
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (! position.hasValue())
    {
        playbackInfo.isPlaying.store (false, std::memory_order_relaxed);
        allNotesOff (midi);
        return;
    }

    const bool playing = position->getIsPlaying();
    playbackInfo.isPlaying.store (playing, std::memory_order_relaxed);

    if (! playing)
    {
        allNotesOff (midi);
        return;
    }

    // Five seconds played count as use for the daily heartbeat: one atomic addition.
    telemetryClient.countPlayedSamples (numSamples, true);

    const ScopedAudioBank pinned (banks);
    const auto* bank = pinned.get();
    const auto ppqPosition = position->getPpqPosition();

    // Without a bank or a usable position the notes keep sounding until a block can play.
    if (bank == nullptr || ! ppqPosition.hasValue() || ! std::isfinite (*ppqPosition))
    {
        transportSnapshot.publishStopped();
        return;
    }

    const auto ppq = *ppqPosition;

    // A position before the song start stops playback and silences notes rather than wrapping
    // backwards.
    if (ppq < 0.0)
    {
        playbackInfo.isPlaying.store (false, std::memory_order_relaxed);
        allNotesOff (midi);
        return;
    }

    const auto bpm = position->getBpm().orFallback (defaultBpm);
    playbackInfo.bpm.store (bpm, std::memory_order_relaxed);
    playbackInfo.ppqPosition.store (ppq, std::memory_order_relaxed);

    // A song without sections plays nothing; the workspace is never played.
    if (bank->sections.empty())
    {
        allNotesOff (midi);
        return;
    }

    const auto rate = juce::jmax (sampleRate, 1.0);
    // Block length in beats: 512 samples at 120 bpm and 48000 Hz give 61440 / 2880000 ≈ 0.0213
    // beats; the jmax above keeps a zero sample rate from dividing by zero.
    const auto blockBeats = numSamples * bpm / (rate * 60.0);

    sectionTransport.follow (*bank, { ppq, blockBeats, getSectionParameterStep(),
                                      cachedSelectedSection.load (std::memory_order_relaxed) });

    const auto* snapshot = bank->sections[(size_t) sectionTransport.current].get();

    if (snapshot == nullptr || ! (snapshot->lengthBeats > 0.0) || snapshot->chords.empty())
    {
        playbackInfo.positionBars.store (0.0, std::memory_order_relaxed);
        transportSnapshot.publishStopped();
        chordPlayback.releaseAll (midi, snapshot != nullptr ? snapshot->id.value : 0);
        return;
    }

    const auto length = snapshot->lengthBeats;
    // Wraps the host position into the section loop: ppq 37 with the section starting at 32 and a
    // length of 16 gives 5. fmod keeps the sign of its first argument, so a position before the
    // section start comes out negative and is lifted by one length.
    auto pos = std::fmod (ppq - sectionTransport.sectionStartPpq, length);
    if (pos < 0.0)
        pos += length;

    // Counts four beats to a bar: 5 beats show as 1.25 bars.
    playbackInfo.positionBars.store (pos * 0.25, std::memory_order_relaxed);
    transportSnapshot.publish ({ sectionTransport.current, pos, length, bpm / 60.0, numSamples / rate,
                                 juce::Time::getMillisecondCounterHiRes() });

    // 128 ticks per beat, the compiled chords' tick grid: 0.0213 beats over 512 samples give about
    // 0.0053 ticks per sample.
    const auto ticksPerSample = numSamples > 0 ? blockBeats * 128.0 / numSamples : 0.0;
    // The flag passed is whether the transport has a next section queued.
    chordPlayback.playBlock (*snapshot, pos, getOutputLayerMode(), ticksPerSample, numSamples, sectionTransport.nextIndex.load (std::memory_order_relaxed) >= 0,
                             midi);
}

void VeltraneProcessor::allNotesOff (juce::MidiBuffer& midi) noexcept
{
    chordPlayback.releaseAll (midi, 0);
    sectionTransport.stop();
    transportSnapshot.publishStopped();
}

double VeltraneProcessor::getBeatsToNextSection() const noexcept
{
    // Reports -1 while stopped, so callers show no countdown.
    return playbackInfo.isPlaying.load (std::memory_order_relaxed)
               ? sectionTransport.beatsToNext.load (std::memory_order_relaxed) : -1.0;
}

int VeltraneProcessor::getNextSectionIndex() const noexcept
{
    return playbackInfo.isPlaying.load (std::memory_order_relaxed)
               ? sectionTransport.nextIndex.load (std::memory_order_relaxed) : -1;
}

//==============================================================================
void VeltraneProcessor::postPreview (const std::vector<std::pair<int, int>>& pairs, int velocity, bool stop)
{
    preview.post (pairs, velocity, stop);
}

void VeltraneProcessor::previewLayerNotes (const LayerNoteTriple& notes, int velocity)
{
    CompiledChord chord;
    chord.bassNotes = notes.bass;
    chord.bodyNotes = notes.body;
    chord.shimmerNotes = notes.shimmer;
    // Only the three layer lists are filled; the chord goes through previewNotePairs with the
    // current output layer mode as a compiled one does.
    postPreview (previewNotePairs (chord, getOutputLayerMode()), velocity, false);
}

void VeltraneProcessor::previewChord (int chordIndex, int velocity)
{
    const auto snapshot = getViewedSnapshot();

    // An index outside the viewed snapshot's chords, or no snapshot, previews nothing.
    if (snapshot == nullptr || chordIndex < 0 || chordIndex >= (int) snapshot->chords.size())
        return;

    postPreview (previewNotePairs (snapshot->chords[(size_t) chordIndex], getOutputLayerMode()), velocity, false);
}

void VeltraneProcessor::stopPreview()
{
    // Posts an empty pair list with the stop flag set.
    postPreview ({}, 100, true);
}
