#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** One class as the module's factory describes it. */
struct Vst3ClassInfo
{
    std::array<juce::uint32, 4> cid {};   // the class id as four 32-bit words, as the SDK's FUID reads them
    juce::String category, name, subCategories, vendor, version, sdkVersion;
    juce::uint32 classFlags = 0;
};

/** What a VST3 module's factory tells a host before any instance exists. Read straight through the
    SDK interfaces rather than JUCE's scanner, so the test sees exactly what any host would. */
struct Vst3FactoryInfo
{
    juce::String error;   // empty when the module was read
    juce::String vendor, url, email;
    std::vector<Vst3ClassInfo> classes;

    /** Loads the module's binary inside `bundle`, reads its factory and unloads it again.
        Message thread; the module's entry and exit calls are balanced. */
    static Vst3FactoryInfo read (const juce::File& bundle);

    /** The class of the given category ("Audio Module Class", "Component Controller Class"), or null. */
    const Vst3ClassInfo* findClass (const juce::String& category) const;
};
