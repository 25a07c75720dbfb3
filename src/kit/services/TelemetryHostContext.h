#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tavrin
{

/** Learns the host application's name from the VST3 host, cleaned for the heartbeat's "daw".

    The processor hands JUCE's VST3 wrapper this object's setIHostApplication (JUCE 7 finds client
    extensions by casting the processor, so the processor forwards the call). The name is kept under
    the context's own lock: the wrapper's thread writes it, the telemetry thread reads it. */
class TelemetryHostContext : public juce::VST3ClientExtensions
{
public:
    TelemetryHostContext() = default;

    /** Asks the host (may be null) for its name through IHostApplication and keeps it cleaned,
        or empty. Called by JUCE's VST3 wrapper. */
    void setIHostApplication (Steinberg::FUnknown* host) override;

    /** The cleaned host name, or empty. Any thread. */
    juce::String getHostName() const;

    /** At most 64 characters of letters, digits, space and "._()+-", without leading punctuation;
        empty for a name holding a path separator or a control character, or reading "Unknown". */
    static juce::String cleanHostName (const juce::String& name);

private:
    juce::CriticalSection lock;
    juce::String hostName;   // guarded by lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TelemetryHostContext)
};

} // namespace tavrin
