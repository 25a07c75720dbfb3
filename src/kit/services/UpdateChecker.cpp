/*
 * Checks once per instance whether a newer version is published. checkForUpdateIfNeeded first
 * applies the "updates" settings cache and stops if it is under 24 hours old. Otherwise it sets
 * Checking and fetches a JSON manifest on the "UpdateChecker" thread. run parses the manifest
 * strictly, caches it, and publishes state, latest version and download address under a spin lock
 * before sending a change message. A failed check restores the previous result. Download addresses
 * pass acceptedDownloadUrl before they are stored or opened.
 */
#include "kit/services/UpdateChecker.h"

#include "kit/juce7/StrictJson.h"
#include "kit/platform/ExternalOpener.h"
#include "kit/services/ServiceFields.h"
#include "kit/services/SettingsStore.h"

namespace tavrin
{

namespace
{
    const juce::Identifier updatesSection ("updates");
    const juce::Identifier lastCheckedKey ("last_checked_utc");
    const juce::Identifier latestVersionKey ("latest_version");
    const juce::Identifier downloadUrlKey ("download_url");
    const juce::Identifier releaseNotesUrlKey ("release_notes_url");
    const juce::Identifier updateAvailableKey ("update_available");

    // Empty when unreadable.
    juce::Array<juce::int64> parseVersionNumbers (const juce::String& text)
    {
        // "v1.10.2" gives {1, 10, 2}; "1..2", "1.2." or "1.2-beta" give empty, which
        // compareVersions treats as equal.
        auto rest = text.trim();

        if (rest.startsWithChar ('v') || rest.startsWithChar ('V'))
            rest = rest.substring (1);

        if (rest.isEmpty())
            return {};

        // Split at every dot, keeping the empty pieces that doubled or trailing dots leave.
        juce::StringArray pieces;

        for (auto remaining = rest;;)
        {
            const auto dot = remaining.indexOfChar ('.');

            if (dot < 0)
            {
                pieces.add (remaining);
                break;
            }

            pieces.add (remaining.substring (0, dot));
            remaining = remaining.substring (dot + 1);
        }

        juce::Array<juce::int64> numbers;

        for (const auto& piece : pieces)
        {
            // Long runs of digits cannot be held; they are not versions anyone publishes.
            if (piece.isEmpty() || ! piece.containsOnly ("0123456789") || piece.length() > 18)
                return {};

            // At most 18 digits always fit in a juce::int64, whose largest value has 19.
            numbers.add (piece.getLargeIntValue());
        }

        return numbers;
    }
}

UpdateChecker::UpdateChecker (Config&& configToUse)
    : juce::Thread ("UpdateChecker"), config (std::move (configToUse))
{
}

UpdateChecker::~UpdateChecker()
{
    signalThreadShouldExit();
    // Cancelling ends a request in flight, so stopThread does not wait out its time-out.
    exchange.cancel();
    stopThread (5000);
}

int UpdateChecker::compareVersions (const juce::String& a, const juce::String& b)
{
    const auto left = parseVersionNumbers (a);
    const auto right = parseVersionNumbers (b);

    // An unreadable version on either side compares equal, so no update is reported.
    if (left.isEmpty() || right.isEmpty())
        return 0;

    for (int i = 0; i < juce::jmax (left.size(), right.size()); ++i)
    {
        const auto l = left[i], r = right[i]; // a missing part reads as 0

        // "1.2" equals "1.2.0", and "1.10" is newer than "1.9" because each part compares as a
        // number.
        if (l != r)
            return l > r ? 1 : -1;
    }

    return 0;
}

juce::String UpdateChecker::acceptedDownloadUrl (const juce::String& url)
{
    const auto trimmed = url.trim();
    // An address failing isWebAddressWithHost becomes empty, and an empty download makes a newer
    // version count as no update.
    return isWebAddressWithHost (trimmed) ? trimmed : juce::String();
}

UpdateChecker::State UpdateChecker::getState() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return state;
}

bool UpdateChecker::isUpdateAvailable() const
{
    return getState() == UpdateAvailable;
}

juce::String UpdateChecker::getLatestVersion() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return latestVersion;
}

juce::String UpdateChecker::getDownloadUrl() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return downloadUrl;
}

void UpdateChecker::openDownloadPage() const
{
    const auto url = acceptedDownloadUrl (getDownloadUrl());

    if (url.isNotEmpty())
        openExternally (url);
}

void UpdateChecker::setResult (State newState, const juce::String& latest, const juce::String& download, const juce::String& notes)
{
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        state = newState;
        latestVersion = latest;
        downloadUrl = download;
        releaseNotesUrl = notes;
    }

    // The message goes out after the lock is released; ChangeBroadcaster delivers it
    // asynchronously on the message thread.
    sendChangeMessage();
}

void UpdateChecker::setResultForTests (State newState, const juce::String& latest, const juce::String& download)
{
    setResult (newState, latest, acceptedDownloadUrl (download), {});
}

void UpdateChecker::checkForUpdateIfNeeded()
{
    // One-shot per instance: later calls return even when this one stopped at a missing setting.
    if (checkStarted.exchange (true))
        return;

    // Only an encrypted endpoint, or one on this machine, is ever asked.
    if (config.endpoint.isEmpty() || config.currentVersion.isEmpty() || ! HttpExchange::isAllowedEndpoint (config.endpoint))
        return;

    // A loopback endpoint skips the cache, so a server on this machine is asked on every check.
    if (! HttpExchange::isLoopbackEndpoint (config.endpoint) && applyCachedUpdateInfo())
        return;

    bool nowChecking = false;

    {
        const juce::SpinLock::ScopedLockType sl (lock);

        // An update already reported, for example from the cache, stays UpdateAvailable during the
        // check, so listeners do not see it drop to Checking.
        if (state != UpdateAvailable)
        {
            state = Checking;
            nowChecking = true;
        }
    }

    if (nowChecking)
        sendChangeMessage();

    startThread();
}

bool UpdateChecker::applyCachedUpdateInfo()
{
    const SettingsStore store (config.settingsFolder);
    const auto cache = store.readSettingsSection (updatesSection);

    if (! cache.isObject())
        return false;

    const auto latest = stringField (cache, latestVersionKey);
    const auto download = acceptedDownloadUrl (stringField (cache, downloadUrlKey));
    const auto notes = stringField (cache, releaseNotesUrlKey);
    const auto checkedAt = juce::Time::fromISO8601 (stringField (cache, lastCheckedKey));

    // The cached result is applied even when the cache is stale; the return value only decides
    // whether to ask the service again.
    if (compareVersions (latest, config.currentVersion) > 0 && download.isNotEmpty())
        setResult (UpdateAvailable, latest, download, notes);

    // A time in the future counts as recent too.
    const auto hoursSince = (config.clock() - checkedAt).inHours();
    // A check time at 0 ms or earlier is never recent. A check 23.5 hours ago is recent; one 24
    // hours ago is not.
    return checkedAt.toMilliseconds() > 0 && hoursSince < 24.0;
}

void UpdateChecker::run()
{
    State fallback;
    juce::String oldLatest, oldDownload, oldNotes;

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        // Checking falls back to Idle; any other state is restored as it was if the fetch fails.
        fallback = state == Checking ? Idle : state;
        oldLatest = latestVersion;
        oldDownload = downloadUrl;
        oldNotes = releaseNotesUrl;
    }

    HttpExchange::Request request;
    request.url = config.endpoint;
    request.extraHeaders = "Accept: application/json\r\n";
    request.connectionTimeoutMs = 10000;

    const auto answer = exchange.perform (request, this);

    // A cancelled exchange publishes nothing and writes no cache, leaving the state as it is.
    if (answer.cancelled)
        return;

    // Only a 2xx answer holds a manifest: an error page that happens to be JSON is a failed check.
    const auto succeeded = answer.opened && answer.status >= 200 && answer.status <= 299;
    juce::var manifest;

    // Read strictly: JUCE's reader recurses without a limit and overflows on long integers.
    if (succeeded)
        StrictJson::parse (answer.body, manifest);

    if (manifest.getDynamicObject() == nullptr)
    {
        // Nothing is cached, so the next instance asks again.
        setResult (fallback, oldLatest, oldDownload, oldNotes);
        return;
    }

    const auto latest = stringField (manifest, latestVersionKey);
    const auto download = acceptedDownloadUrl (stringField (manifest, downloadUrlKey));
    const auto notes = stringField (manifest, releaseNotesUrlKey);
    // Both a newer version and an accepted download address are needed; a newer version without an
    // address reports UpToDate.
    const auto available = compareVersions (latest, config.currentVersion) > 0 && download.isNotEmpty();

    // Cached first, so whoever hears of the new state finds the settings already holding it.
    writeCache (latest, download, notes, available);
    setResult (available ? UpdateAvailable : UpToDate, latest, download, notes);
}

void UpdateChecker::writeCache (const juce::String& latest, const juce::String& download, const juce::String& notes, bool available)
{
    auto* cache = new juce::DynamicObject();
    const juce::var holder (cache);
    cache->setProperty (lastCheckedKey, config.clock().toISO8601 (true));
    cache->setProperty (latestVersionKey, latest);
    cache->setProperty (downloadUrlKey, download);
    cache->setProperty (releaseNotesUrlKey, notes);
    cache->setProperty (updateAvailableKey, available);

    // The whole section is replaced, so values written there by anything else are dropped.
    SettingsStore (config.settingsFolder).replaceSettingsSection (updatesSection, holder);
}

} // namespace tavrin
