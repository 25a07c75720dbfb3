#pragma once

#include "kit/services/HttpExchange.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace tavrin
{

/** Sends at most one anonymous heartbeat per local day for each plug-in format and host, and only
    after the user agreed to the current consent text.

    Consent, the installation id and the dates of the last heartbeats live in the "telemetry" section
    of the product's settings file, shared by every instance. A heartbeat is triggered by use (five
    seconds played), by triggerSend, or by triggerSendNow (which sends even when this format and host
    were already reported today). The send runs on the thread "TelemetryClient" and posts one JSON
    document; the install id is never logged. Owned by the processor. */
class TelemetryClient : private juce::Thread,
                        private juce::Timer
{
public:
    struct Config
    {
        juce::String productId;        // required
        juce::String productName;
        juce::String version;          // required
        juce::String endpoint;         // required: HTTPS, or HTTP to this machine
        juce::String settingsFolder;   // required
        juce::String pluginFormat;
        juce::String defaultHostName;
        std::function<juce::String()> hostNameProvider;   // called on the telemetry thread
        juce::String consentVersion;   // empty accepts any stored consent
        juce::String welcomeVersion;
        bool internalBuild = false;
        int startDelayMs = 15000;
        int timeoutMs = 10000;

        /** The current time; tests replace it. */
        std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };
    };

    /** The "telemetry" settings section in memory. */
    struct TelemetryState
    {
        juce::String installId, firstSeenAtUtc;
        bool telemetryEnabled = false;
        juce::String consentVersion, welcomeVersion, lastPingDate;
        juce::var lastPingDatesByHost;
    };

    /** Nothing starts yet. */
    explicit TelemetryClient (Config&& config);

    /** Stops the timer, then the send (cancelling its request), waiting up to 5000 ms. */
    ~TelemetryClient() override;

    /** Arms the use trigger: five seconds of playing at this rate; 0 or below disables it.
        Called from the processor's prepareToPlay. */
    void prepareToPlay (double sampleRate);

    /** Counts samples played. Audio thread: no lock, no allocation. */
    void countPlayedSamples (int numSamples, bool playing) noexcept;

    /** Starts a send unless one runs or a required setting is missing. Message thread. */
    void triggerSend();

    /** As triggerSend, sending even when this format and host were reported today. Message thread. */
    void triggerSendNow();

    /** True while a send thread runs. Any thread. */
    bool isSending() const noexcept { return running.load(); }

    /** Consent holds: enabled under the current consent version. Message thread. */
    bool isTelemetryEnabled() const;

    /** Stores the user's choice (and, when switched on, makes the installation id). Message thread. */
    void setTelemetryEnabled (bool enabled);

    bool shouldShowWelcome() const;
    void markWelcomeSeen();

    /** The sentence shown beside the consent switch. */
    static juce::String getConsentText();

    /** The host name as the heartbeat sends it: the provider's, else the default, else "Unknown". */
    juce::String getDawName() const;

    /** The heartbeat document for this state, host and time. */
    juce::String buildHeartbeatPayload (const TelemetryState& state, const juce::String& daw, juce::Time now) const;

    /** The major version from JUCE's operating-system name ("Windows 10" gives "10", "Windows 8.1"
        gives "8"), or "Unknown". */
    static juce::String osMajorVersion (const juce::String& operatingSystemName);

    /** Turns a use crossing into one send per local day. The 500 ms timer calls it; message thread. */
    void timerCallback() override;

private:
    void run() override;
    bool canSend() const;
    bool consentHolds (const TelemetryState& state) const;
    TelemetryState loadTelemetryState() const;
    bool updateTelemetryState (const std::function<void (TelemetryState&)>& change) const;
    bool postHeartbeat (const juce::String& payload);
    juce::String newInstallId() const;

    const Config config;

    std::atomic<bool> running { false }, forceNext { false }, skipDelay { false };
    std::atomic<juce::int64> playedSamples { 0 };
    std::atomic<juce::int64> usageThreshold { 0 };
    std::atomic<bool> usageReached { false };
    std::atomic<juce::int64> usageDay { -1 };

    HttpExchange exchange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TelemetryClient)
};

} // namespace tavrin
