#pragma once

#include <juce_core/juce_core.h>

namespace InstanceSync
{

/** How an instance takes part in linking. The integers are those of the `syncMode` host parameter
    and of the saved model field. */
enum class Mode : int
{
    Off = 0,
    Leader = 1,
    Follower = 2
};

/** "Leader", "Follower", or "Off" for every other value. Any thread. */
juce::String modeName (Mode mode);

/** The mode of an integer in 0..2, Off for anything else (negative values included). Any thread. */
Mode modeFromInt (int value);

} // namespace InstanceSync
