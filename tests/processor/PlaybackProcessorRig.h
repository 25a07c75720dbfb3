#pragma once

#include "PlaybackTestSupport.h"
#include "ProcessorTestSupport.h"
#include "processor/VeltraneSectionParameter.h"

#include <set>

/** A real processor playing blocks on the test's thread under a scripted transport. */
namespace PlaybackTestSupport
{
    /** The host's transport for the next block; set between blocks, read by the block's thread. */
    struct TestPlayHead : juce::AudioPlayHead
    {
        bool hasPosition = true, playing = true, hasPpq = true;
        double ppq = 0.0, bpm = 120.0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};

            PositionInfo info;
            info.setIsPlaying (playing);
            info.setBpm (bpm);
            if (hasPpq)
                info.setPpqPosition (ppq);
            return info;
        }
    };

    /** Section names and progressions. */
    inline PersistentState songOf (std::initializer_list<std::pair<const char*, const char*>> sections)
    {
        return ProcessorTestSupport::modelWithSections (sections);
    }

    struct PlaybackRig
    {
        explicit PlaybackRig (const PersistentState& model, double sampleRate = 48000.0)
        {
            processor.setPlayHead (&head);
            processor.prepareToPlay (sampleRate, 512);
            processor.resetPersistentState (model, false);
            installed = ProcessorTestSupport::bankIsCurrent (processor);
            midi.ensureSize (2048);
        }

        ~PlaybackRig() { processor.setPlayHead (nullptr); }

        /** One block at ppq; the note messages it sent. */
        std::vector<NoteMessage> block (double ppq, bool playing = true, int numSamples = 512)
        {
            head.ppq = ppq;
            head.playing = playing;
            return run (numSamples);
        }

        std::vector<NoteMessage> run (int numSamples = 512)
        {
            midi.clear();
            audio.setSize (2, numSamples, false, false, true);
            processor.processBlock (audio, midi);
            return notesOf (midi);
        }

        /** Moves the Section parameter to a step, as host automation does. */
        void setSectionStep (int step)
        {
            auto* p = processor.getSectionParameter();
            const auto steps = p->getNumSteps();
            p->setValueNotifyingHost ((float) step / (float) (steps - 1));
        }

        const CompiledSnapshot& section (int index) const
        {
            bank = processor.loadSectionBank();
            return *bank->sections[(size_t) index];
        }

        const std::vector<NoteEvent>& listOf (int sectionIndex, int chord, int mode = 0) const
        {
            return section (sectionIndex).chords[(size_t) chord].layerModeEvents[(size_t) mode];
        }

        VeltraneProcessor processor;
        TestPlayHead head;
        juce::AudioBuffer<float> audio { 2, 512 };
        juce::MidiBuffer midi;
        mutable CompiledSectionBankPtr bank;
        bool installed = false;
    };

    /** A list struck from silence: tied notes at the sample, the others one sample later. */
    inline std::vector<NoteMessage> struck (const std::vector<NoteEvent>& list, int sample = 0)
    {
        std::vector<NoteMessage> result;
        for (const auto& e : list)
            if (e.tie)
                result.push_back (on (sample, e.channel, e.note));
        for (const auto& e : list)
            if (! e.tie)
                result.push_back (on (sample + 1, e.channel, e.note));
        return result;
    }

    /** Note-offs for every pair of a list, in its order. */
    inline std::vector<NoteMessage> released (const std::vector<NoteEvent>& list, int sample = 0)
    {
        std::vector<NoteMessage> result;
        for (const auto& e : list)
            result.push_back (off (sample, e.channel, e.note));
        return result;
    }

    using SoundingSet = std::set<std::pair<int, int>>;

    inline SoundingSet pairsOf (const std::vector<NoteEvent>& list)
    {
        SoundingSet s;
        for (const auto& e : list)
            s.insert ({ e.channel, e.note });
        return s;
    }

    /** What an instrument holds after the messages: false when a note-on hit a sounding note or a
        note-off a silent one. */
    inline bool applyTo (SoundingSet& sounding, const std::vector<NoteMessage>& messages)
    {
        for (const auto& m : messages)
        {
            const std::pair<int, int> pair { m.channel, m.note };
            if (m.on ? ! sounding.insert (pair).second : sounding.erase (pair) != 1)
                return false;
        }
        return true;
    }

    inline std::vector<NoteMessage> concat (std::vector<NoteMessage> a, const std::vector<NoteMessage>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }
}
