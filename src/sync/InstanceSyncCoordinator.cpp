/*
 * Links instances through one shared leader file. A Leader claims the file, then renews its lease
 * on a timer by writing a header and payload under a named inter-process lock. A Follower polls
 * the file, parses it on a background worker, and hands each newer snapshot to onSnapshot on the
 * message thread. Reads are cached by file stamp (modification ticks and size): fullCache holds a
 * fully parsed record with its payload text, and headerCache holds a record read from the first
 * bytes only. The generation counter rises whenever the timer stops or a round resets, so a
 * background result from before that change is never applied.
 */
#include "sync/InstanceSyncCoordinator.h"

#include "kit/juce7/CheckedNumber.h"
#include "kit/juce7/StrictUtf8.h"
#include "kit/platform/SharedFileReader.h"
#include "kit/services/ApplicationDataFolder.h"
#include "sync/SyncFileFormat.h"

#include <cstring>

namespace InstanceSync
{

namespace
{
    // Written into every header; readHeaderFields rejects a header with any other value.
    constexpr int schemaVersion = 1;
    // Only this many leading bytes are scanned for the separator; a header that ends later sends
    // readLeaderHeaderUncached to a whole-file parse.
    constexpr int headerReadBytes = 4096;

    const juce::Identifier schemaVersionKey ("schemaVersion");
    const juce::Identifier leaderIdKey ("leaderId");
    const juce::Identifier updatedAtMsKey ("updatedAtMs");
    const juce::Identifier leaseUntilMsKey ("leaseUntilMs");
    const juce::Identifier activeSectionIndexKey ("activeSectionIndex");
    const juce::Identifier payloadKey ("payload");

    // Fills the header fields of a record from a parsed object of schema 1; false for anything else.
    // Numbers are checked before they are cast: a header of another writer may hold 1e300 or 2.5.
    bool readHeaderFields (const juce::var& object, LeaderRecord& record)
    {
        // A missing schemaVersion reads as 0 and so fails the check.
        if (! object.isObject() || tavrin::CheckedNumber::toInt (object.getProperty (schemaVersionKey, 0)) != schemaVersion)
            return false;

        const auto updatedAtMs = tavrin::CheckedNumber::toInt64 (object.getProperty (updatedAtMsKey, 0));
        const auto leaseUntilMs = tavrin::CheckedNumber::toInt64 (object.getProperty (leaseUntilMsKey, 0));
        const auto activeSectionIndex = tavrin::CheckedNumber::toInt (object.getProperty (activeSectionIndexKey, -1));

        // A number that can't be converted rejects the whole header. A missing updatedAtMs or
        // leaseUntilMs reads as 0, which converts, so a record without a lease is already expired.
        if (! updatedAtMs || ! leaseUntilMs || ! activeSectionIndex)
            return false;

        // A missing leaderId gives an empty string; callers then mark the record invalid.
        record.leaderId = object.getProperty (leaderIdKey, {}).toString();
        record.updatedAtMs = *updatedAtMs;
        record.leaseUntilMs = *leaseUntilMs;
        record.activeSectionIndex = *activeSectionIndex;
        return true;
    }
}

//==============================================================================
FileStamp FileStamp::of (const juce::File& file)
{
    FileStamp stamp;

    // When the stamp can't be read, a zero stamp comes back, and it compares equal to any other
    // failed stamp.
    if (! tavrin::sharedFileStamp (file, stamp.modifiedTicks, stamp.sizeBytes))
        return {};

    return stamp;
}

InstanceSyncCoordinator::Config makeCoordinatorConfig()
{
    InstanceSyncCoordinator::Config config;
    config.leaderFile = tavrin::applicationDataFolder ("TAVRIN/Veltrane").getChildFile ("leader-sync.json");
    config.lockName = "com.tavrin.veltrane.leader-sync";
    config.leaderIntervalMs = 2000;
    config.followerPollMs = 100;
    config.leaseMs = 10000;
    config.lockTimeoutMs = 80;
    return config;
}

//==============================================================================
InstanceSyncCoordinator::InstanceSyncCoordinator (Config configToUse, juce::String ownIdToUse)
    : config (std::move (configToUse)),
      ownId (std::move (ownIdToUse)),
      processLock (config.lockName.isNotEmpty() ? config.lockName : juce::String (defaultLockName),
                   config.leaderFile.getParentDirectory())
{
}

InstanceSyncCoordinator::~InstanceSyncCoordinator()
{
    stopTimer();
    // Raising the generation here means a read already posted can't apply its result.
    ++generation;

    if (mode() == Mode::Leader)
        releaseLeadership();

    if (mode() != Mode::Off)
        changeModeTo (Mode::Off);

    // Clearing the weak references first makes any read result delivered later find no
    // coordinator.
    masterReference.clear();
    readWorker.reset();
}

juce::int64 InstanceSyncCoordinator::now() const
{
    // Falls back to wall-clock time when the configured clock has been set to null.
    return config.clock != nullptr ? config.clock() : juce::Time::currentTimeMillis();
}

bool InstanceSyncCoordinator::isHeldByOther (const LeaderRecord& record, juce::int64 time) const
{
    // A lease ending exactly now still counts as held: with leaseUntilMs 5000, time 5000 is held
    // and 5001 is free. A record of this instance's own id never counts.
    return record.valid && record.leaseUntilMs >= time && record.leaderId != ownId;
}

void InstanceSyncCoordinator::changeModeTo (Mode newMode)
{
    // Repeating the current mode reports nothing to onModeChanged.
    if (mode() == newMode)
        return;

    // Stored before the callback runs, so the callback sees the new mode through mode().
    currentMode.store (static_cast<int> (newMode), std::memory_order_release);

    if (auto callback = onModeChanged)
        callback (newMode);
}

void InstanceSyncCoordinator::resetRoundState()
{
    stopTimer();
    // Invalidates any background read still running for the old round.
    ++generation;
    // The next follower round then applies the first record it reads, even one from the same
    // leader and stamp as before.
    lastAppliedLeaderId = {};
    lastAppliedUpdatedAtMs = 0;
    lastWriteMs = 0;
}

SharedSnapshot InstanceSyncCoordinator::takeProviderSnapshot()
{
    auto snapshot = snapshotProvider != nullptr ? snapshotProvider() : SharedSnapshot();

    // Serialised once here, so the locked write doesn't have to serialise again.
    if (snapshot.payload.isObject() && snapshot.payloadText.isEmpty())
        snapshot.payloadText = SyncFileFormat::serialisePayload (snapshot.payload);

    return snapshot;
}

//==============================================================================
bool InstanceSyncCoordinator::setMode (int requested)
{
    // Any value other than 0 or 1 (for example 2 or -1) selects Follower.
    const auto target = requested == 0 ? Mode::Off : (requested == 1 ? Mode::Leader : Mode::Follower);

    if (target == mode())
        return true;

    // Releasing before resetting also clears published, so a new Leader round can't reuse the old
    // payload.
    if (mode() == Mode::Leader)
        releaseLeadership();

    resetRoundState();

    if (target == Mode::Off)
    {
        changeModeTo (Mode::Off);
        return true;
    }

    // An unforced claim fails while another instance holds a live lease.
    if (target == Mode::Leader)
        return becomeLeader (false);

    changeModeTo (Mode::Follower);
    startTimer (config.followerPollMs);

    // An immediate poll runs only on the message thread; called from another thread, the first
    // poll waits for the timer.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        followerPoll();

    return true;
}

bool InstanceSyncCoordinator::takeOverLeadership()
{
    if (mode() == Mode::Leader)
    {
        const auto record = readLeaderFile();

        // Already Leader and no live lease of another instance on file: nothing to take over, and
        // nothing is written.
        if (! record.valid || record.leaseUntilMs < now() || record.leaderId == ownId)
            return true;
    }

    resetRoundState();
    return becomeLeader (true);
}

bool InstanceSyncCoordinator::becomeLeader (bool force)
{
    if (! claimLeadership (force))
    {
        // A failed claim leaves the coordinator Off, not in its previous mode.
        changeModeTo (Mode::Off);
        return false;
    }

    changeModeTo (Mode::Leader);
    startTimer (config.leaderIntervalMs);
    return true;
}

bool InstanceSyncCoordinator::publishSnapshot (const SharedSnapshot& snapshot)
{
    if (mode() != Mode::Leader)
        return false;

    // reusePayload is false, so the given snapshot replaces the published one.
    return leaderTick (false, &snapshot);
}

void InstanceSyncCoordinator::stopSync()
{
    stopTimer();
    ++generation;

    if (mode() == Mode::Leader)
        releaseLeadership();

    changeModeTo (Mode::Off);
}

bool InstanceSyncCoordinator::isLeaseHeldByOther()
{
    // Uses the stamp caches, so an unchanged file is not read again.
    return isHeldByOther (readLeaderFile(), now());
}

bool InstanceSyncCoordinator::isReadingLeaderFile() const
{
    const juce::ScopedLock cl (cacheLock);
    return readInFlight;
}

void InstanceSyncCoordinator::timerCallback()
{
    const auto current = mode();

    if (current == Mode::Leader)
        leaderTick (true, nullptr);
    else if (current == Mode::Follower)
        followerPoll();
}

//==============================================================================
bool InstanceSyncCoordinator::claimLeadership (bool force)
{
    // Without an id or a provider there is nothing valid to write.
    if (ownId.isEmpty() || snapshotProvider == nullptr)
        return false;

    // The provider may walk the whole song: ask it before any lock is taken.
    const auto snapshot = takeProviderSnapshot();

    // stateLock is taken before the inter-process lock here, in leaderTick and in
    // releaseLeadership. Failing to enter within lockTimeoutMs gives up the claim.
    const juce::ScopedLock sl (stateLock);
    const tavrin::NamedProcessLock::ScopedEnter interProcess (processLock, config.lockTimeoutMs);

    if (! interProcess.isLocked())
        return false;

    const auto time = now();
    // Read uncached under the lock, so the decision sees the file as it is now, not a cached
    // earlier state.
    const auto record = readLeaderHeaderUncached (FileStamp::of (config.leaderFile));

    // The claim goes ahead when forced, when the file has no valid record, when the lease has
    // expired, or when the record already carries this instance's id.
    if (force || ! record.valid || record.leaseUntilMs < time || record.leaderId == ownId)
        return writeLeaderFile (time, record, force, false, &snapshot);

    return false;
}

bool InstanceSyncCoordinator::leaderTick (bool reusePayload, const SharedSnapshot* snapshot)
{
    if (mode() != Mode::Leader)
        return false;

    SharedSnapshot provided;

    // The provider is asked only when no snapshot was given and a timer renewal has no published
    // payload to reuse. It runs here, before any lock is taken.
    if (snapshot == nullptr && ! (reusePayload && published.payload.isObject()))
    {
        provided = takeProviderSnapshot();
        snapshot = &provided;
    }

    bool lost = false, written = false;

    {
        const juce::ScopedLock sl (stateLock);
        const tavrin::NamedProcessLock::ScopedEnter interProcess (processLock, config.lockTimeoutMs);

        if (! interProcess.isLocked())
            return false;

        const auto time = now();
        const auto record = readLeaderHeaderUncached (FileStamp::of (config.leaderFile));

        // Another instance's live lease means this instance was taken over; it writes nothing and
        // steps down.
        if (isHeldByOther (record, time))
            lost = true;
        else
            written = writeLeaderFile (time, record, false, reusePayload, snapshot);
    }

    // The step down happens after the locks are released, so onModeChanged runs with no
    // coordinator lock held.
    if (lost)
    {
        stopTimer();
        ++generation;
        changeModeTo (Mode::Off);
    }

    return written && ! lost;
}

void InstanceSyncCoordinator::releaseLeadership()
{
    // With an empty id no record on file can be this instance's.
    if (ownId.isNotEmpty())
    {
        const juce::ScopedLock sl (stateLock);
        const tavrin::NamedProcessLock::ScopedEnter interProcess (processLock, config.lockTimeoutMs);

        if (interProcess.isLocked())
        {
            const auto record = readLeaderHeaderUncached (FileStamp::of (config.leaderFile));

            // Only a file carrying this instance's id is deleted; another leader's file stays as
            // it is.
            if (record.valid && record.leaderId == ownId)
            {
                config.leaderFile.deleteFile();

                const juce::ScopedLock cl (cacheLock);
                fullCache = {};
                headerCache = {};
            }
        }
    }

    // Cleared even when the lock or the check failed, so a later Leader round starts without a
    // stale payload.
    published = {};
}

bool InstanceSyncCoordinator::writeLeaderFile (juce::int64 time, const LeaderRecord& current, bool force,
                                               bool reusePayload, const SharedSnapshot* snapshot)
{
    // A forced write skips the lease check.
    if (snapshotProvider == nullptr || (! force && isHeldByOther (current, time)))
        return false;

    // A given snapshot with an object payload replaces the published one; otherwise a renewal
    // reuses the published payload if one exists.
    if (snapshot != nullptr && snapshot->payload.isObject())
        published = *snapshot;
    else if (! (reusePayload && published.payload.isObject()))
        return false; // nothing to publish: a file without a payload object would hold no lease

    if (published.payloadText.isEmpty())
        published.payloadText = SyncFileFormat::serialisePayload (published.payload);

    // The lease runs leaseMs past the write stamp: for example, updatedAtMs 1000 with leaseMs
    // 10000 gives leaseUntilMs 11000.
    const auto updatedAtMs = SyncFileFormat::nextStamp (time, lastWriteMs);
    const auto leaseUntilMs = updatedAtMs + config.leaseMs;

    auto* header = new juce::DynamicObject();
    // The var takes reference-counted ownership of the new object at once.
    const juce::var headerObject (header);
    header->setProperty (schemaVersionKey, schemaVersion);
    header->setProperty (leaderIdKey, ownId);
    header->setProperty (updatedAtMsKey, updatedAtMs);
    header->setProperty (leaseUntilMsKey, leaseUntilMs);
    header->setProperty (activeSectionIndexKey, published.activeSectionIndex);

    // A failed write leaves lastWriteMs and the caches untouched.
    if (! SyncFileFormat::writeAtomically (config.leaderFile, SyncFileFormat::compose (headerObject, published.payloadText)))
        return false;

    lastWriteMs = updatedAtMs;

    LeaderRecord record;
    record.valid = true;
    record.leaderId = ownId;
    record.updatedAtMs = updatedAtMs;
    record.leaseUntilMs = leaseUntilMs;
    record.activeSectionIndex = published.activeSectionIndex;
    record.payload = published.payload;

    const juce::ScopedLock cl (cacheLock);
    // The stamp is taken after the write, so the next read of the unchanged file is answered from
    // this cache without parsing.
    fullCache = { true, FileStamp::of (config.leaderFile), record, published.payloadText };
    return true;
}

//==============================================================================
ParsedLeaderFile InstanceSyncCoordinator::parseLeaderFile (const juce::String& text,
                                                           const juce::var& cachedPayload,
                                                           const juce::String& cachedPayloadText)
{
    juce::String headerText, payloadText;
    bool split = false;

    // Splitting is tried only when the text looks like one object; otherwise the whole text is
    // parsed.
    if (text.startsWithChar ('{') && text.endsWithChar ('}'))
    {
        const auto separator = text.indexOf (SyncFileFormat::payloadSeparator);

        if (separator > 0)
        {
            const auto separatorLength = (int) std::strlen (SyncFileFormat::payloadSeparator);
            // The header text is everything before the separator, closed with "}". The payload
            // text lies between the separator and the file's final "}", which closes the outer
            // object.
            headerText = text.substring (0, separator) + "}";
            payloadText = text.substring (separator + separatorLength, text.length() - 1);
            split = true;
        }
    }

    juce::var parsed;
    bool headerOnly = false;

    // Fast path: when the payload text is identical to the cached one, only the small header is
    // parsed and the cached payload object is reused.
    if (split && cachedPayload.isObject() && cachedPayloadText.isNotEmpty() && cachedPayloadText == payloadText)
    {
        const auto header = SyncFileFormat::parseObject (headerText);

        // A header missing these keys falls back to parsing the whole text.
        if (header.hasProperty (leaderIdKey) && header.hasProperty (leaseUntilMsKey))
        {
            parsed = header;
            headerOnly = true;
        }
    }

    if (! headerOnly)
        parsed = SyncFileFormat::parseObject (text);

    ParsedLeaderFile result;

    // A bad or foreign header yields a default, invalid record.
    if (! readHeaderFields (parsed, result.record))
        return {};

    result.record.payload = headerOnly ? cachedPayload : parsed.getProperty (payloadKey, {});
    // A record without an id or an object payload is invalid and holds no lease.
    result.record.valid = result.record.leaderId.isNotEmpty() && result.record.payload.isObject();

    // Example for the full-parse path: a 5-member header against a 6-member object keeps the
    // payload text, while 7 members leave it empty, so the next read can't use the fast path.
    if (split && result.record.payload.isObject())
    {
        // The split text is the payload's own text only when the payload is the last member.
        if (headerOnly)
            result.payloadText = payloadText;
        else if (const auto header = SyncFileFormat::parseObject (headerText); header.isObject())
            if (header.getDynamicObject()->getProperties().size() + 1 == parsed.getDynamicObject()->getProperties().size())
                result.payloadText = payloadText;
    }

    return result;
}

LeaderRecord InstanceSyncCoordinator::readLeaderFileFull()
{
    const juce::ScopedLock cl (cacheLock);

    if (! config.leaderFile.existsAsFile())
    {
        fullCache = {};
        return {};
    }

    const auto stamp = FileStamp::of (config.leaderFile);

    if (fullCache.valid && fullCache.stamp == stamp)
        return fullCache.record;

    const auto cachedPayload = fullCache.valid ? fullCache.record.payload : juce::var();
    const auto cachedText = fullCache.valid ? fullCache.payloadText : juce::String();
    const auto parsed = parseLeaderFile (SyncFileFormat::readWholeFile (config.leaderFile), cachedPayload, cachedText);
    fullCache = { true, stamp, parsed.record, parsed.payloadText };
    return parsed.record;
}

LeaderRecord InstanceSyncCoordinator::readLeaderFile()
{
    const juce::ScopedLock cl (cacheLock);

    // A missing file gives an invalid record and leaves both caches as they are.
    if (! config.leaderFile.existsAsFile())
        return {};

    // The full cache wins over the header cache because it also carries the payload.
    const auto stamp = FileStamp::of (config.leaderFile);

    if (fullCache.valid && fullCache.stamp == stamp)
        return fullCache.record;

    if (headerCache.valid && headerCache.stamp == stamp)
        return headerCache.record;

    return readLeaderHeaderUncached (stamp);
}

LeaderRecord InstanceSyncCoordinator::readLeaderHeaderUncached (const FileStamp& stamp)
{
    // Re-entered from readLeaderFile while already held; juce::CriticalSection is re-entrant.
    const juce::ScopedLock cl (cacheLock);

    if (! config.leaderFile.existsAsFile())
        return {};

    if (stamp.sizeBytes > SyncFileFormat::maxFileBytes)
    {
        // An oversized file is cached as invalid for its stamp, so later reads of the same stamp
        // skip the disk.
        headerCache = { true, stamp, {}, {} };
        return {};
    }

    juce::MemoryBlock head;
    char lastByte = 0;

    // A failed read returns an invalid record without caching anything.
    if (! SyncFileFormat::readHeadAndLastByte (config.leaderFile, headerReadBytes, head, lastByte))
        return {};

    const auto* bytes = static_cast<const char*> (head.getData());
    const auto numRead = (int) head.getSize();
    const auto separatorLength = (int) std::strlen (SyncFileFormat::payloadSeparator);
    int separatorAt = -1;

    // The bound i + separatorLength < numRead guarantees the byte after the separator exists; the
    // check after the loop reads that byte.
    if (numRead > 10)
    {
        for (int i = 0; i + separatorLength < numRead; ++i)
        {
            if (std::memcmp (bytes + i, SyncFileFormat::payloadSeparator, (size_t) separatorLength) == 0)
            {
                separatorAt = i;
                break;
            }
        }
    }

    // The last byte is read separately because the head may not reach the end of the file.
    const bool lastByteCloses = lastByte == '}';

    // The header path needs an opening "{", a separator after the first byte, a payload starting
    // with "{", and a closing "}" at the end of the file.
    if (numRead > 0 && bytes[0] == '{' && separatorAt > 0 && bytes[separatorAt + separatorLength] == '{' && lastByteCloses)
    {
        LeaderRecord record;
        juce::String headerText;

        // Text of another writer is checked before a String is made of it (invalid UTF-8 over-reads).
        if (tavrin::StrictUtf8::toString (bytes, (size_t) separatorAt, headerText)
            && readHeaderFields (SyncFileFormat::parseObject (headerText + "}"), record))
            record.valid = record.leaderId.isNotEmpty();
        else
            record = {};

        // A header that disagrees with the full-read cache of the same stamp shows a rewrite the stamp missed.
        if (fullCache.valid && fullCache.stamp == stamp
            && (fullCache.record.leaderId != record.leaderId || fullCache.record.updatedAtMs != record.updatedAtMs))
            fullCache = {};

        // Stored even when the record is invalid, so a broken header with an unchanged stamp isn't
        // read again.
        headerCache = { true, stamp, record, {} };
        return record;
    }

    // No usable header in the first bytes: read the whole file, bypassing a cache of the same stamp.
    const auto cachedPayload = fullCache.valid ? fullCache.record.payload : juce::var();
    // The cached payload still allows the fast path when only the header changed.
    const auto cachedText = fullCache.valid ? fullCache.payloadText : juce::String();
    const auto parsed = parseLeaderFile (SyncFileFormat::readWholeFile (config.leaderFile), cachedPayload, cachedText);
    fullCache = { true, stamp, parsed.record, parsed.payloadText };
    return parsed.record;
}

//==============================================================================
void InstanceSyncCoordinator::followerPoll()
{
    if (onSnapshot == nullptr || mode() != Mode::Follower)
        return;

    LeaderRecord cached;
    bool applyCached = false, post = false;
    FileStamp stamp;
    juce::var cachedPayload;
    juce::String cachedText;

    {
        const juce::ScopedLock cl (cacheLock);

        // A deleted file clears the full cache but applies nothing, so the owner keeps the last
        // applied state.
        if (! config.leaderFile.existsAsFile())
        {
            fullCache = {};
            return;
        }

        stamp = FileStamp::of (config.leaderFile);

        // A stamp already parsed is offered again; applyRemoteState drops it when it was already
        // applied.
        if (fullCache.valid && fullCache.stamp == stamp)
        {
            cached = fullCache.record;
            applyCached = true;
        }
        else if (readInFlight)
        {
            // The file changed while a read was running: raising the generation makes that result
            // stale, and applyReadResult then polls again.
            if (stamp != inFlightStamp)
                ++generation;
        }
        else
        {
            cachedPayload = fullCache.record.payload;
            cachedText = fullCache.payloadText;
            post = true;
        }
    }

    // Both calls happen after cacheLock is released, so onSnapshot runs without the cache lock.
    if (applyCached)
        applyRemoteState (cached);
    else if (post)
        postLeaderReadJob (stamp, cachedPayload, cachedText);
}

void InstanceSyncCoordinator::postLeaderReadJob (const FileStamp& stamp, const juce::var& cachedPayload,
                                                 const juce::String& cachedPayloadText)
{
    if (readWorker == nullptr)
        readWorker = std::make_unique<tavrin::NamedWorker> ("Veltrane Leader file");

    // The job's result applies only if no stop, reset or file change raises the generation before
    // it arrives.
    const auto jobGeneration = ++generation;

    {
        const juce::ScopedLock cl (cacheLock);
        readInFlight = true;
        inFlightGeneration = jobGeneration;
        inFlightStamp = stamp;
    }

    // The job works on its own copies only; the weak reference finds out on the message thread
    // whether this coordinator still exists.
    juce::WeakReference<InstanceSyncCoordinator> weakThis (this);

    // The lambda captures copies only, so the worker never touches coordinator members.
    readWorker->addJob ([file = config.leaderFile, stamp, jobGeneration, cachedPayload, cachedPayloadText, weakThis]
    {
        LeaderReadResult result;
        result.generation = jobGeneration;
        result.stamp = stamp;
        result.parsed = parseLeaderFile (SyncFileFormat::readWholeFile (file), cachedPayload, cachedPayloadText);

        // The result is delivered on the message thread, where all other members are used.
        juce::MessageManager::callAsync ([weakThis, result]
        {
            if (auto* coordinator = weakThis.get())
                coordinator->applyReadResult (result);
        });
    });
}

void InstanceSyncCoordinator::applyReadResult (const LeaderReadResult& result)
{
    bool stillInFlight;

    {
        const juce::ScopedLock cl (cacheLock);

        // Only the result of the job currently marked in flight clears the flag; an older job's
        // late result leaves it set.
        if (readInFlight && inFlightGeneration == result.generation)
            readInFlight = false;

        stillInFlight = readInFlight;
    }

    // Applied only when nothing raised the generation since the job was posted and the mode is
    // still Follower.
    if (result.generation == generation.load() && mode() == Mode::Follower)
    {
        {
            const juce::ScopedLock cl (cacheLock);
            fullCache = { true, result.stamp, result.parsed.record, result.parsed.payloadText };
        }

        applyRemoteState (result.parsed.record);
    }
    else if (! stillInFlight)
    {
        // A stale result with no read pending triggers an immediate poll: when the stamp changed
        // mid-read, the poll posts a fresh read of the new file.
        followerPoll();
    }
}

void InstanceSyncCoordinator::applyRemoteState (const LeaderRecord& record)
{
    if (onSnapshot == nullptr || mode() != Mode::Follower)
        return;

    // Invalid and expired records, and this instance's own records, are ignored.
    if (! record.valid || record.leaseUntilMs < now() || record.leaderId == ownId)
        return;

    // The same leader with the same or an older stamp was already applied; a new leader is applied
    // whatever its stamp.
    if (record.leaderId == lastAppliedLeaderId && record.updatedAtMs <= lastAppliedUpdatedAtMs)
        return;

    lastAppliedLeaderId = record.leaderId;
    lastAppliedUpdatedAtMs = record.updatedAtMs;

    // payloadText stays empty in the snapshot handed to onSnapshot.
    SharedSnapshot snapshot;
    snapshot.activeSectionIndex = record.activeSectionIndex;
    snapshot.payload = record.payload;

    if (auto callback = onSnapshot)
        callback (snapshot);
}

} // namespace InstanceSync
