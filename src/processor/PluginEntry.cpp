#include "processor/VeltraneProcessor.h"

// JUCE's factory hook: the wrapper owns what this returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeltraneProcessor();
}
