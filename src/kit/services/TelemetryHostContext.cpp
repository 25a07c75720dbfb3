/*
 * Asks the VST3 host for its name through IHostApplication when JUCE's wrapper hands over the
 * host. It cleans the name and stores it under a lock, so getHostName can read it on any thread. A
 * name that fails cleaning, or a null host, stores empty and replaces any earlier name.
 */
#include "kit/services/TelemetryHostContext.h"

#include "kit/services/ServiceFields.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/vst/ivsthostapplication.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace tavrin
{

juce::String TelemetryHostContext::cleanHostName (const juce::String& name)
{
    if (name.containsAnyOf ("/\\\r\n\t"))
        return {};

    const auto cleaned = keepPayloadCharacters (name).trim().substring (0, 64);
    // A host calling itself "Unknown", in any letter case, stores empty, the same as no name.
    return cleaned.equalsIgnoreCase ("Unknown") ? juce::String() : cleaned;
}

void TelemetryHostContext::setIHostApplication (Steinberg::FUnknown* host)
{
    juce::String name;

    if (host != nullptr)
    {
        Steinberg::Vst::IHostApplication* application = nullptr;

        if (host->queryInterface (Steinberg::Vst::IHostApplication_iid, reinterpret_cast<void**> (&application)) == Steinberg::kResultOk
            && application != nullptr)
        {
            Steinberg::Vst::String128 buffer {};

            if (application->getName (buffer) == Steinberg::kResultOk)
            {
                buffer[127] = 0; // the host may fill all 128 characters
                name = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (buffer)));
            }

            // A successful queryInterface hands back a referenced interface; it is released here
            // after the name is read.
            application->release();
        }
    }

    const auto cleaned = cleanHostName (name);
    const juce::ScopedLock sl (lock);
    hostName = cleaned;
}

juce::String TelemetryHostContext::getHostName() const
{
    const juce::ScopedLock sl (lock);
    return hostName;
}

} // namespace tavrin
