#pragma once

#include "kit/services/HttpExchange.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace tavrin
{

/** Finds out whether a newer version of the plug-in has been published.

    It reads a small JSON manifest ("latest_version", "download_url", "release_notes_url") from the
    maker's web service at most once per 24 hours: the answer is cached in the "updates" section of the
    product's settings file, shared by every instance. Listeners hear of every state change through
    juce::ChangeBroadcaster, on the message thread. The fetch runs on the thread "UpdateChecker".

    Owned by the processor for its whole life; the editor listens and opens the download page. */
class UpdateChecker : public juce::ChangeBroadcaster,
                      private juce::Thread
{
public:
    struct Config
    {
        juce::String productId;
        juce::String productName;
        juce::String currentVersion;   // the running version; required
        juce::String endpoint;         // the manifest's full URL; required (HTTPS, or HTTP to this machine)
        juce::String settingsFolder;   // the settings store's product folder

        /** The current time; tests replace it. */
        std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };
    };

    enum State
    {
        Idle = 0,
        Checking = 1,
        UpToDate = 2,
        UpdateAvailable = 3
    };

    /** State Idle, nothing started. */
    explicit UpdateChecker (Config&& config);

    /** Stops the fetch (cancelling it), waiting up to 5000 ms. */
    ~UpdateChecker() override;

    /** Acts the first time it is called on an instance only: applies a cached answer and, unless that
        is younger than 24 hours (a local test endpoint always asks), starts the fetch.
        Message thread. */
    void checkForUpdateIfNeeded();

    State getState() const;
    bool isUpdateAvailable() const;
    juce::String getLatestVersion() const;
    juce::String getDownloadUrl() const;

    /** Opens the download page in the default browser when a download URL is known. Message thread. */
    void openDownloadPage() const;

    /** Sets the state and version as a finished fetch would and tells the listeners; the download
        address is accepted as a fetched one is. For tests of what shows an update: builds without the
        maker's service never fetch. Message thread. */
    void setResultForTests (State newState, const juce::String& latest, const juce::String& download);

    /** 1 when `a` is newer than `b`, -1 when older, 0 when equal or when either cannot be read
        (so "1.2" equals "1.2.0", "v1.10" is newer than "1.9", "1.3.8-beta" is never newer). */
    static int compareVersions (const juce::String& a, const juce::String& b);

    /** Only http(s) addresses with a host are opened or announced; anything else reads as empty. */
    static juce::String acceptedDownloadUrl (const juce::String& url);

private:
    void run() override;
    bool applyCachedUpdateInfo();
    void setResult (State newState, const juce::String& latest, const juce::String& download, const juce::String& notes);
    void writeCache (const juce::String& latest, const juce::String& download, const juce::String& notes, bool available);

    const Config config;

    juce::SpinLock lock;               // guards the four fields below; held only for copying
    State state = Idle;
    juce::String latestVersion, downloadUrl, releaseNotesUrl;

    std::atomic<bool> checkStarted { false };
    HttpExchange exchange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};

} // namespace tavrin
