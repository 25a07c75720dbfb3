/*
 * Reports this build as Linux, its architecture from compiler macros, and no host version, since
 * none is kept.
 */
#include "kit/platform/PlatformIdentity.h"

namespace tavrin
{

juce::String platformName()
{
    return "linux";
}

juce::String architectureName()
{
   #if defined (__x86_64__)
    return "x64";
   #elif defined (__aarch64__)
    return "arm64";
   #else
    return "x86";
   #endif
}

juce::String hostExecutableVersion()
{
    return {};
}

} // namespace tavrin
