#pragma once

#include <juce_core/juce_core.h>

/** What the "Section" host parameter needs of the song: how many sections there are and what they
    are called. The processor implements it; the parameter holds only this, so it never reaches into
    the processor that owns it. */
class SectionNameSource
{
public:
    virtual ~SectionNameSource() = default;

    /** The number of sections as of the last store. Lock-free; the audio thread reads it. */
    virtual int getSectionCount() const noexcept = 0;

    /** The sections' names as stored, in song order. Copies them under the owner's model lock, so
        never from the audio thread. */
    virtual juce::StringArray getSectionNames() const = 0;
};
