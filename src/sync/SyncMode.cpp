/*
 * Converts sync modes to names, and integers to modes.
 */
#include "sync/SyncMode.h"

namespace InstanceSync
{

juce::String modeName (Mode mode)
{
    switch (static_cast<int> (mode))
    {
        case 1:  return "Leader";
        case 2:  return "Follower";
        default: return "Off";
    }
}

Mode modeFromInt (int value)
{
    // The unsigned cast turns negatives into huge values, so one test rejects them: -1 fails and
    // gives Off.
    return static_cast<unsigned int> (value) <= 2u ? static_cast<Mode> (value) : Mode::Off;
}

} // namespace InstanceSync
