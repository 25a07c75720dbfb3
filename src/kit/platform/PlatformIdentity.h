#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** What the kit's web payloads call this platform: "windows", "linux" or "macos". */
juce::String platformName();

/** What the kit's web payloads call this processor architecture: "x64", "arm64" or "x86". */
juce::String architectureName();

/** The raw product version of the host process's executable ("1.2.3.4"), or empty where the platform
    keeps none (Linux executables carry no version resource). */
juce::String hostExecutableVersion();

} // namespace tavrin
