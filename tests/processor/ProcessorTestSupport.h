#pragma once

#include "processor/VeltraneProcessor.h"

#include "support/WaitUntil.h"

/** Helpers for processor tests that run on the test's message thread. */
namespace ProcessorTestSupport
{
    /** A copy of the processor's model. */
    inline PersistentState modelOf (const VeltraneProcessor& processor)
    {
        PersistentState copy;
        juce::int64 revision = 0;
        processor.makeGenerationRequest (copy, revision);
        return copy;
    }

    /** Waits until the generation thread installed a bank for the newest request. */
    inline bool bankIsCurrent (VeltraneProcessor& processor)
    {
        return waitUntil ([&]
        {
            const auto bank = processor.loadSectionBank();
            return ! processor.isGenerationPending() && bank != nullptr
                && bank->generation == processor.getBankExchange().latestRequest();
        });
    }

    /** Records what the processor tells its host. */
    struct HostNotifications : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.parameterInfoChanged)
                ++parameterInfoChanges;
        }

        int parameterInfoChanges = 0;
    };

    /** A model with the given section names and progressions. */
    inline PersistentState modelWithSections (std::initializer_list<std::pair<const char*, const char*>> sections)
    {
        PersistentState m;
        for (const auto& [name, progression] : sections)
        {
            SectionMode::SectionData s;
            s.name = name;
            s.progression = progression;
            m.sections.add (s);
        }
        return m;
    }
}
