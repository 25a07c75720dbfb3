#pragma once

#include <juce_core/juce_core.h>

namespace InstanceSync
{

/** What one instance shares with the others: its selected section and the payload object of its song.
    A plain value; the payload object is never changed once shared, so copies may cross threads. */
struct SharedSnapshot
{
    /** The sender's selected section, -1 for none. */
    int activeSectionIndex = -1;

    /** The payload object (void when there is none). */
    juce::var payload;

    /** The payload as compact JSON; empty until serialised. */
    juce::String payloadText;
};

} // namespace InstanceSync
