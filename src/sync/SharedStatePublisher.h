#pragma once

#include "sync/SharedSnapshot.h"
#include "sync/SyncMode.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace InstanceSync
{

/** Announces this instance in a state file of its own: its key, sync mode, a lease renewed on every
    tick, when its content last changed, its selected section and its payload.

    The file is deleted when publishing stops; files that other instances left behind long ago are
    deleted once, when publishing starts. Message thread, except that startPublishing and
    suppressContentChange may be called from the thread on which a host restores state. */
class SharedStatePublisher : public juce::Timer,
                             private juce::AsyncUpdater
{
public:
    /** The fixed settings of one publisher. */
    struct Config
    {
        juce::File folder;
        int publishIntervalMs = 2000;    // lease renewal period
        int leaseMs = 10000;
        int staleGraceMs = 60000;        // how long after its lease another instance's file is kept
        int contentDebounceMs = 2000;    // after a state load, changes within this time are not content changes
        std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };
    };

    /** Inactive; no file is written until startPublishing. No state file when folder or key is empty. */
    SharedStatePublisher (Config config, juce::String key);

    /** As stopPublishing. */
    ~SharedStatePublisher() override;

    /** Sweeps stale files, writes the first state file and starts renewing. Does nothing when already
        active or without a state file. */
    void startPublishing();

    /** Takes the snapshot and rewrites the state file. Ignored while inactive or without a payload object. */
    void publishSnapshot (const SharedSnapshot& snapshot);

    /** A host state load begins: the content it brings within the debounce time is no content change. */
    void suppressContentChange();

    /** Stops renewing and deletes the own state file (once). */
    void stopPublishing();

    /** Renews the lease (or takes a first snapshot when none was taken yet). */
    void timerCallback() override;

    /** The own state file; empty when there is none. */
    const juce::File& getStateFile() const noexcept { return stateFile; }

    /** The state file name of a runtime key: ":" becomes "-", made a legal file name, plus ".json". */
    static juce::String stateFileNameFor (const juce::String& key);

    /** Gives the first snapshot. */
    std::function<SharedSnapshot()> snapshotProvider;

    /** Gives the mode written into the file ("Off" when not installed). */
    std::function<Mode()> getMode;

    /** Called on every tick before the renewal, so the owner can notice changes it was not told of. */
    std::function<void()> onLocalChange;

private:
    void handleAsyncUpdate() override;
    void refreshSnapshot();
    void takeSnapshot (const SharedSnapshot& snapshot);
    bool writeStateFile();
    void sweepStaleStateFiles();
    juce::int64 now() const;

    const Config config;
    const juce::String key;
    const juce::File stateFile;
    std::atomic<bool> active { false };
    std::atomic<juce::int64> suppressedAtMs { 0 };
    bool hasPublished = false;
    juce::String lastPayloadText;
    int activeSectionIndex = -1;
    juce::int64 contentChangedAtMs = 0;
    juce::int64 lastWriteMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedStatePublisher)
};

/** The plug-in's settings: <user application data>/TAVRIN/Veltrane/shared, renewal 2000 ms,
    lease 10000 ms, stale grace 60000 ms, content debounce 2000 ms. */
SharedStatePublisher::Config makePublisherConfig();

} // namespace InstanceSync
