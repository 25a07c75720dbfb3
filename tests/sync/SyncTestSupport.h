#pragma once

#include "support/WaitUntil.h"

#include <juce_events/juce_events.h>

namespace SyncTest
{

/** A fresh folder under the system's temporary folder, deleted with its contents at the end. */
class TempFolder
{
public:
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("veltrane-sync-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    const juce::File& get() const noexcept { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

/** A lock name no other test uses, so tests running in parallel never meet. */
inline juce::String uniqueLockName()
{
    return "com.tavrin.test." + juce::Uuid().toString();
}

/** A payload object from JSON text. */
inline juce::var payloadOf (const juce::String& json)
{
    return juce::JSON::parse (json);
}

} // namespace SyncTest
