#pragma once

#include "kit/juce7/NamedWorker.h"
#include "kit/platform/NamedProcessLock.h"
#include "sync/SharedSnapshot.h"
#include "sync/SyncMode.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace InstanceSync
{

/** A file's modification time and size: a cheap test whether it may have changed.
    The time keeps the file system's full resolution (juce::File reports whole seconds on Linux,
    which would hide a same-size rewrite for up to a second). */
struct FileStamp
{
    juce::int64 modifiedTicks = 0;
    juce::int64 sizeBytes = 0;

    static FileStamp of (const juce::File& file);

    bool operator== (const FileStamp& other) const noexcept { return modifiedTicks == other.modifiedTicks && sizeBytes == other.sizeBytes; }
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};

/** The parsed leader file. A file that is missing, broken or without a payload object gives an
    invalid record, which holds no lease. */
struct LeaderRecord
{
    bool valid = false;
    juce::String leaderId;
    juce::int64 updatedAtMs = 0;
    juce::int64 leaseUntilMs = 0;
    int activeSectionIndex = -1;
    juce::var payload;
};

/** A parsed leader file with the payload text it carried (empty when the payload is not an object). */
struct ParsedLeaderFile
{
    LeaderRecord record;
    juce::String payloadText;
};

/** Links instances through one leader file: one Leader writes its snapshot and renews a lease,
    Followers poll the file and hand what they read to their owner.

    Every write and delete of the leader file happens under a named inter-process lock, so instances
    in other processes of the user can run the same protocol on the same file. The coordinator does not
    know what the payload means; its owner provides snapshots and applies the ones received.

    Message thread only, except the background read of the leader file, which runs on its own thread
    "Veltrane Leader file" with its own copies. The owner installs the callbacks before changing the mode. */
class InstanceSyncCoordinator : public juce::Timer
{
public:
    /** The fixed settings of one coordinator. */
    struct Config
    {
        juce::File leaderFile;
        juce::String lockName;           // empty: defaultLockName
        int leaderIntervalMs = 2000;     // renewal period while Leader
        int followerPollMs = 100;        // poll period while Follower
        int leaseMs = 10000;
        int lockTimeoutMs = 80;          // every enter of the inter-process lock
        std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };
    };

    static constexpr const char* defaultLockName = "com.tavrin.instance-sync";

    /** Mode Off, no timer. `ownId` is this instance's runtime key: the `leaderId` it writes. */
    InstanceSyncCoordinator (Config config, juce::String ownId);

    /** Gives up leadership (deleting its own leader file), reports Off, and drops background reads. */
    ~InstanceSyncCoordinator() override;

    /** Switches the mode (0 Off, 1 Leader, anything else Follower). Returns false only when Leader was
        asked for and could not be claimed; the mode is then Off. */
    bool setMode (int requested);

    /** Becomes Leader even over another instance's live lease; that instance steps down at its next
        renewal. False when the forced write failed (the mode is then Off). */
    bool takeOverLeadership();

    /** While Leader, writes this snapshot at once; false and nothing written in other modes. */
    bool publishSnapshot (const SharedSnapshot& snapshot);

    /** Stops the timer, drops background reads, releases the leader file when Leader, reports Off. */
    void stopSync();

    /** True when the leader file shows a live lease of another instance (reads only the header). */
    bool isLeaseHeldByOther();

    /** The current mode. Any thread (a host may restore state on its own thread). */
    Mode mode() const noexcept { return static_cast<Mode> (currentMode.load (std::memory_order_acquire)); }

    /** True while a background read of the leader file has not reported back. Message thread;
        lets diagnostics and tests tell when a poll has settled. */
    bool isReadingLeaderFile() const;

    /** Leader: renews the lease with the same payload. Follower: polls the leader file. */
    void timerCallback() override;

    /** Splits and parses a leader file's text. When the payload text equals `cachedPayloadText` and
        `cachedPayload` is an object, only the header is parsed and the cached object is reused.
        Any thread. */
    static ParsedLeaderFile parseLeaderFile (const juce::String& text,
                                             const juce::var& cachedPayload,
                                             const juce::String& cachedPayloadText);

    /** Gives the snapshot to write when claiming or when no payload was published yet. */
    std::function<SharedSnapshot()> snapshotProvider;

    /** Receives each newly accepted leader snapshot while Follower (payload text empty). */
    std::function<void (const SharedSnapshot&)> onSnapshot;

    /** Told of every mode change; called with no lock of the coordinator held. */
    std::function<void (Mode)> onModeChanged;

private:
    struct ReadCache
    {
        bool valid = false;
        FileStamp stamp;
        LeaderRecord record;
        juce::String payloadText;
    };

    struct LeaderReadResult
    {
        juce::int64 generation = 0;
        FileStamp stamp;
        ParsedLeaderFile parsed;
    };

    juce::int64 now() const;
    bool isHeldByOther (const LeaderRecord& record, juce::int64 time) const;
    void changeModeTo (Mode newMode);
    void resetRoundState();
    SharedSnapshot takeProviderSnapshot();

    bool becomeLeader (bool force);
    bool claimLeadership (bool force);
    bool leaderTick (bool reusePayload, const SharedSnapshot* snapshot);
    void releaseLeadership();
    bool writeLeaderFile (juce::int64 time, const LeaderRecord& current, bool force, bool reusePayload,
                          const SharedSnapshot* snapshot);

    LeaderRecord readLeaderFileFull();
    LeaderRecord readLeaderFile();
    LeaderRecord readLeaderHeaderUncached (const FileStamp& stamp);

    void followerPoll();
    void postLeaderReadJob (const FileStamp& stamp, const juce::var& cachedPayload, const juce::String& cachedPayloadText);
    void applyReadResult (const LeaderReadResult& result);
    void applyRemoteState (const LeaderRecord& record);

    const Config config;
    const juce::String ownId;
    tavrin::NamedProcessLock processLock;
    std::atomic<int> currentMode { static_cast<int> (Mode::Off) };

    juce::String lastAppliedLeaderId;
    juce::int64 lastAppliedUpdatedAtMs = 0;

    juce::int64 lastWriteMs = 0;
    SharedSnapshot published;

    juce::CriticalSection stateLock;
    juce::CriticalSection cacheLock;
    ReadCache fullCache;
    ReadCache headerCache;
    bool readInFlight = false;
    juce::int64 inFlightGeneration = 0;
    FileStamp inFlightStamp;

    std::atomic<juce::int64> generation { 0 };
    std::unique_ptr<tavrin::NamedWorker> readWorker;
    juce::WeakReference<InstanceSyncCoordinator>::Master masterReference;
    friend class juce::WeakReference<InstanceSyncCoordinator>;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstanceSyncCoordinator)
};

/** The plug-in's settings: <user application data>/TAVRIN/Veltrane/leader-sync.json, lock
    "com.tavrin.veltrane.leader-sync", renewal 2000 ms, poll 100 ms, lease 10000 ms, lock time-out 80 ms. */
InstanceSyncCoordinator::Config makeCoordinatorConfig();

} // namespace InstanceSync
