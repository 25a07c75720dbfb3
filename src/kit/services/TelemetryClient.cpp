/*
 * Implements the telemetry client on top of the "telemetry" settings section, which is read again
 * for every decision and rewritten whole through SettingsStore on each change. The audio thread
 * counts played samples against a threshold set in prepareToPlay, and a 500 ms timer on the
 * message thread turns a crossing into at most one triggerSend per local day. triggerSend claims
 * the running flag and starts the worker thread. The thread waits the start delay unless the use
 * trigger asked it to skip, checks consent and the date stored for this format and host, and makes
 * the install id if none is stored. It then posts the heartbeat and records today's date only when
 * the post succeeds.
 */
#include "kit/services/TelemetryClient.h"

#include "kit/juce7/JsonText.h"
#include "kit/platform/PlatformIdentity.h"
#include "kit/services/ServiceFields.h"
#include "kit/services/SettingsStore.h"

namespace tavrin
{

namespace
{
    // The section holding consent, the install id and heartbeat dates; updateTelemetryState
    // rewrites it whole.
    const juce::Identifier telemetrySection ("telemetry");

    namespace keys
    {
        const juce::Identifier schema ("schema");
        const juce::Identifier installId ("install_id");
        const juce::Identifier firstSeenAtUtc ("first_seen_at_utc");
        const juce::Identifier telemetryEnabled ("telemetry_enabled");
        const juce::Identifier consentVersion ("consent_version");
        const juce::Identifier internalBuild ("internal_build");
        const juce::Identifier welcomeVersion ("welcome_version");
        const juce::Identifier lastPingDate ("last_ping_date");
        const juce::Identifier lastPingDatesByHost ("last_ping_dates_by_host");
    }

    // A section that is not an object gives the defaults: disabled, empty strings and a void date
    // map. Missing or damaged settings therefore read as no consent. The date map is kept as the
    // raw var and may be void or a non-object.
    TelemetryClient::TelemetryState stateFrom (const juce::var& section)
    {
        TelemetryClient::TelemetryState state;

        if (section.getDynamicObject() == nullptr)
            return state;

        state.installId = stringField (section, keys::installId);
        state.firstSeenAtUtc = stringField (section, keys::firstSeenAtUtc);
        state.telemetryEnabled = (bool) section.getProperty (keys::telemetryEnabled, false);
        state.consentVersion = stringField (section, keys::consentVersion);
        state.welcomeVersion = stringField (section, keys::welcomeVersion);
        state.lastPingDate = stringField (section, keys::lastPingDate);
        state.lastPingDatesByHost = section.getProperty (keys::lastPingDatesByHost, {});
        return state;
    }

    // The local date, "yyyy-mm-dd".
    juce::String localDate (juce::Time t)
    {
        // With dividers the ISO text starts with the date as yyyy-mm-dd, so its first ten
        // characters are the calendar day; timerCallback strips the dashes to compare days as
        // numbers.
        return t.toISO8601 (true).substring (0, 10);
    }
}

TelemetryClient::TelemetryClient (Config&& configToUse)
    : juce::Thread ("TelemetryClient"), config (std::move (configToUse))
{
}

TelemetryClient::~TelemetryClient()
{
    // The timer goes first so timerCallback cannot start a new send. The exit flag and cancel then
    // end the start-delay wait and any request in flight before stopThread waits.
    stopTimer();
    signalThreadShouldExit();
    exchange.cancel();
    stopThread (5000);
}

juce::String TelemetryClient::getConsentText()
{
    return "Send anonymous system information (OS and major version, CPU, plugin format, DAW name) and one daily usage event.";
}

//==============================================================================
bool TelemetryClient::consentHolds (const TelemetryState& state) const
{
    // An empty configured version accepts any stored version; otherwise the stored one must match
    // exactly. Raising consentVersion in Config therefore reads as no consent for every user until
    // they switch telemetry on again.
    return state.telemetryEnabled && (config.consentVersion.isEmpty() || state.consentVersion == config.consentVersion);
}

TelemetryClient::TelemetryState TelemetryClient::loadTelemetryState() const
{
    // Each call reads the settings file again, so a change written by another instance is seen at
    // once.
    return stateFrom (SettingsStore (config.settingsFolder).readSettingsSection (telemetrySection));
}

// Load, change and save under the store's locks, so a dialog and a send never undo each other's change.
bool TelemetryClient::updateTelemetryState (const std::function<void (TelemetryState&)>& change) const
{
    // Without a folder nothing can be stored; run treats this false as a reason not to send at
    // all.
    if (config.settingsFolder.isEmpty())
        return false;

    return SettingsStore (config.settingsFolder).modifySettingsSection (telemetrySection, [&] (juce::DynamicObject& section)
    {
        auto state = stateFrom (juce::var (&section));
        change (state);

        // The section is rewritten whole, in this order; keys the client does not know are dropped.
        section.clear();
        // schema is always 1, and internal_build comes from the config rather than the stored
        // state, so each write records the current build.
        section.setProperty (keys::schema, 1);
        section.setProperty (keys::installId, state.installId);
        section.setProperty (keys::firstSeenAtUtc, state.firstSeenAtUtc);
        section.setProperty (keys::telemetryEnabled, state.telemetryEnabled);
        section.setProperty (keys::consentVersion, state.consentVersion);
        section.setProperty (keys::internalBuild, config.internalBuild);
        section.setProperty (keys::welcomeVersion, state.welcomeVersion);
        section.setProperty (keys::lastPingDate, state.lastPingDate);
        section.setProperty (keys::lastPingDatesByHost, state.lastPingDatesByHost);
    });
}

juce::String TelemetryClient::newInstallId() const
{
    // A new random id on every call; it persists only if the caller's update stores it.
    return juce::Uuid().toDashedString().toLowerCase();
}

bool TelemetryClient::isTelemetryEnabled() const
{
    return config.settingsFolder.isNotEmpty() && consentHolds (loadTelemetryState());
}

void TelemetryClient::setTelemetryEnabled (bool enabled)
{
    updateTelemetryState ([&] (TelemetryState& state)
    {
        state.telemetryEnabled = enabled;

        // The current consent version is stored whether the switch goes on or off.
        if (config.consentVersion.isNotEmpty())
            state.consentVersion = config.consentVersion;

        // Switching off keeps any existing id, so switching on again reuses it and its first-seen
        // time.
        if (enabled && state.installId.isEmpty())
        {
            state.installId = newInstallId();
            state.firstSeenAtUtc = config.clock().toISO8601 (true);
        }
    });
}

bool TelemetryClient::shouldShowWelcome() const
{
    // Without a settings folder "seen" could never be stored: the card would come back every time.
    if (config.welcomeVersion.isEmpty() || config.settingsFolder.isEmpty())
        return false;

    // A stored welcome version that differs from the configured one, including none stored, shows
    // the card; markWelcomeSeen stores the current one.
    return loadTelemetryState().welcomeVersion != config.welcomeVersion;
}

void TelemetryClient::markWelcomeSeen()
{
    if (config.welcomeVersion.isNotEmpty())
        updateTelemetryState ([&] (TelemetryState& state) { state.welcomeVersion = config.welcomeVersion; });
}

juce::String TelemetryClient::getDawName() const
{
    // When a provider is set the default name is not consulted, even if the provider returns an
    // empty name; a blank result becomes "Unknown".
    const auto name = (config.hostNameProvider != nullptr ? config.hostNameProvider() : config.defaultHostName).trim();
    return name.isEmpty() ? juce::String ("Unknown") : name;
}

//==============================================================================
void TelemetryClient::prepareToPlay (double sampleRate)
{
    // The threshold is five seconds of samples at this rate, e.g. 48000 Hz gives 240000. A
    // negative rate clamps to 0, which disables counting and leaves the timer unstarted. Resetting
    // the counters here makes each prepare start the five seconds again.
    const auto threshold = (juce::int64) (juce::jmax (sampleRate, 0.0) * 5.0);
    usageThreshold.store (threshold);
    playedSamples.store (0);
    usageReached.store (false);

    if (threshold > 0)
        startTimer (500);
}

void TelemetryClient::countPlayedSamples (int numSamples, bool playing) noexcept
{
    if (! playing || numSamples <= 0)
        return;

    // Relaxed loads are enough here: the crossing itself is published with release, which pairs
    // with the timer's acquire.
    const auto threshold = usageThreshold.load (std::memory_order_relaxed);

    if (threshold <= 0 || usageReached.load (std::memory_order_relaxed))
        return;

    // fetch_add returns the prior total, so only one block sees the crossing. With threshold
    // 240000, a total of 239616 before a 512-sample block reaches 240128 and sets the flag; later
    // blocks start at or above the threshold and do nothing.
    const auto before = playedSamples.fetch_add (numSamples, std::memory_order_relaxed);

    if (before < threshold && before + numSamples >= threshold)
        usageReached.store (true, std::memory_order_release);
}

void TelemetryClient::timerCallback()
{
    // The exchange clears the flag, so each crossing is handled once. Resetting playedSamples lets
    // another five seconds of play raise it again; the day check below then ignores it on the same
    // day.
    if (! usageReached.exchange (false, std::memory_order_acquire))
        return;

    playedSamples.store (0);

    // yyyy-mm-dd becomes the integer yyyymmdd. usageDay starts at -1, which never equals a real
    // day, so the first crossing always claims its day.
    const auto today = localDate (config.clock()).removeCharacters ("-").getLargeIntValue();
    auto lastDay = usageDay.load();

    // The day moves on even without consent: the use trigger fires at most once a day per client.
    if (today == lastDay || ! usageDay.compare_exchange_strong (lastDay, today))
        return;

    // skipDelay makes the next run start at once instead of waiting startDelayMs; run clears it.
    if (consentHolds (loadTelemetryState()))
    {
        skipDelay.store (true);
        triggerSend();
    }
}

bool TelemetryClient::canSend() const
{
    // All four of these settings must be non-empty and the endpoint must pass HttpExchange's
    // check. Product name, plug-in format and host name are not required.
    return config.productId.isNotEmpty() && config.version.isNotEmpty() && config.settingsFolder.isNotEmpty()
        && config.endpoint.isNotEmpty() && HttpExchange::isAllowedEndpoint (config.endpoint);
}

void TelemetryClient::triggerSend()
{
    // exchange claims the flag atomically, so a trigger during a running send returns. Any
    // forceNext or skipDelay it set stays set for the next run to consume.
    if (! canSend() || running.exchange (true))
        return;

    // The last run has cleared its flag but its thread may not have ended yet; it ends at once.
    if (isThreadRunning())
        waitForThreadToExit (5000);

    startThread();
}

void TelemetryClient::triggerSendNow()
{
    forceNext.store (true);
    triggerSend();
}

//==============================================================================
void TelemetryClient::run()
{
    // Clears running on every return from run, the early ones included, so triggerSend can start
    // the next send.
    struct ClearRunning
    {
        std::atomic<bool>& flag;
        ~ClearRunning() { flag.store (false); }
    } clearRunning { running };

    // Waits startDelayMs in steps of at most 100 ms, checking for exit before each step; e.g. with
    // 15000 ms configured and 14950 elapsed, the last step waits 50 ms.
    if (! skipDelay.exchange (false))
    {
        const auto start = juce::Time::getMillisecondCounter();

        for (;;)
        {
            if (threadShouldExit())
                return;

            const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);

            if (elapsed >= config.startDelayMs)
                break;

            wait (juce::jmin (100, config.startDelayMs - elapsed));
        }

        if (threadShouldExit())
            return;
    }

    auto state = loadTelemetryState();

    if (! consentHolds (state))
        return;

    const auto now = config.clock();
    const auto today = localDate (now);
    const auto daw = getDawName();
    const auto forced = forceNext.exchange (false);
    // One date is kept per format and host pair, e.g. "VST3:Host", so each pair is reported once a
    // day. lastPingDate only holds the latest day across all pairs.
    const auto dayKey = config.pluginFormat + ":" + daw;

    const auto lastDate = state.lastPingDatesByHost.getProperty (dayKey, {});

    // A missing map, or a date stored as a non-string, counts as not yet sent today.
    if (lastDate.isString() && lastDate.toString() == today && ! forced)
        return;

    if (state.installId.isEmpty() || state.firstSeenAtUtc.isEmpty())
    {
        // The stored values are checked again under the store's lock, since another instance may
        // have written an id meanwhile. The result is copied into state so the payload carries the
        // id that was actually stored.
        const auto saved = updateTelemetryState ([&] (TelemetryState& stored)
        {
            if (stored.installId.isEmpty())
            {
                stored.installId = newInstallId();
                stored.firstSeenAtUtc = now.toISO8601 (true);
            }
            else if (stored.firstSeenAtUtc.isEmpty())
            {
                stored.firstSeenAtUtc = now.toISO8601 (true);
            }

            state = stored;
        });

        // An id that cannot be kept would be a new one every day: send nothing instead.
        if (! saved)
            return;
    }

    // Consent may have been withdrawn while this thread waited or wrote the id: read it again last.
    if (threadShouldExit() || ! consentHolds (loadTelemetryState()))
        return;

    // A failed or cancelled post stores no date, so a later trigger the same day can try again.
    if (! postHeartbeat (buildHeartbeatPayload (state, daw, config.clock())))
        return;

    updateTelemetryState ([&] (TelemetryState& stored)
    {
        stored.lastPingDate = today;

        // A missing or non-object map is replaced by an empty object; dates already stored for
        // other pairs are kept.
        if (stored.lastPingDatesByHost.getDynamicObject() == nullptr)
            stored.lastPingDatesByHost = new juce::DynamicObject();

        stored.lastPingDatesByHost.getDynamicObject()->setProperty (dayKey, today);
    });
}

juce::String TelemetryClient::osMajorVersion (const juce::String& operatingSystemName)
{
    // Takes the digits before the first dot after a known prefix. It rejects an empty part,
    // non-digits, more than four digits or a leading zero. "Mac OSX 14.2" gives "14"; a name with
    // no known prefix gives "Unknown".
    for (const auto* prefix : { "Windows ", "Mac OSX ", "iOS " })
    {
        if (! operatingSystemName.startsWith (prefix))
            continue;

        const auto major = operatingSystemName.substring ((int) strlen (prefix)).upToFirstOccurrenceOf (".", false, false);

        if (major.isNotEmpty() && major.length() <= 4 && major.containsOnly ("0123456789") && ! major.startsWithChar ('0'))
            return major;
    }

    return "Unknown";
}

juce::String TelemetryClient::buildHeartbeatPayload (const TelemetryState& state, const juce::String& daw, juce::Time now) const
{
    auto* payload = new juce::DynamicObject();
    // The var holds the object through its reference count, so it is freed when the function
    // returns.
    const juce::var holder (payload);
    payload->setProperty ("schema", 1);
    payload->setProperty ("product", config.productId);
    payload->setProperty ("version", config.version);
    payload->setProperty ("install_id", state.installId);
    payload->setProperty ("first_seen_at", state.firstSeenAtUtc);
    payload->setProperty ("platform", platformName());
    payload->setProperty ("os_major_version", osMajorVersion (juce::SystemStats::getOperatingSystemName()));
    payload->setProperty ("arch", architectureName());
    payload->setProperty ("format", config.pluginFormat);
    payload->setProperty ("daw", daw);
    payload->setProperty ("consent_version", state.consentVersion);
    payload->setProperty ("internal_build", config.internalBuild);
    payload->setProperty ("event_type", "daily_heartbeat");
    payload->setProperty ("event_at", now.toISO8601 (true));
    return tavrin::JsonText::toString (holder, false, 15);
}

bool TelemetryClient::postHeartbeat (const juce::String& payload)
{
    HttpExchange::Request request;
    request.url = config.endpoint;
    request.postBody = payload;
    request.extraHeaders = "Accept: application/json\r\nContent-Type: application/json\r\n";
    request.connectionTimeoutMs = config.timeoutMs;

    // The answer is not interpreted; the exchange reads (and drops) at most its capped size.
    const auto answer = exchange.perform (request, this);
    // Success needs an opened, uncancelled exchange with a 2xx status: 204 counts, 301 or 404 does
    // not.
    return answer.opened && ! answer.cancelled && answer.status >= 200 && answer.status <= 299;
}

} // namespace tavrin
