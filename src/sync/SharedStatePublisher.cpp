/*
 * Publishes this instance's shared snapshot to its own JSON state file in a shared folder, and
 * renews that file's lease. startPublishing sweeps expired files left by other instances, takes a
 * first snapshot from snapshotProvider, and starts a timer. The first snapshot is taken directly
 * on the message thread, or through an async update from any other thread. Each timer tick calls
 * onLocalChange and rewrites the file with a new stamp and lease. takeSnapshot stores the payload
 * text and selected section, and stamps a content change when the text differs and no suppression
 * is recent. stopPublishing stops the timer and deletes the file.
 */
#include "sync/SharedStatePublisher.h"

#include "kit/juce7/CheckedNumber.h"
#include "kit/services/ApplicationDataFolder.h"
#include "sync/SyncFileFormat.h"

namespace InstanceSync
{

namespace
{
    // Larger files are skipped by the sweep, and reads are capped at this size.
    constexpr juce::int64 maxSweptFileBytes = 8388608;

    const juce::Identifier schemaVersionKey ("schemaVersion");
    const juce::Identifier instanceIdKey ("instanceId");
    const juce::Identifier syncModeKey ("syncMode");
    const juce::Identifier updatedAtMsKey ("updatedAtMs");
    const juce::Identifier leaseUntilMsKey ("leaseUntilMs");
    const juce::Identifier contentChangedAtMsKey ("contentChangedAtMs");
    const juce::Identifier activeSectionIndexKey ("activeSectionIndex");

    juce::File stateFileFor (const juce::File& folder, const juce::String& key)
    {
        // An empty File here makes startPublishing return without doing anything.
        if (folder.getFullPathName().isEmpty() || key.isEmpty())
            return {};

        return folder.getChildFile (SharedStatePublisher::stateFileNameFor (key));
    }

    bool isMessageThreadOrNone()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        // With no message manager at all, the caller counts as being on the message thread.
        return mm == nullptr || mm->isThisTheMessageThread();
    }
}

SharedStatePublisher::Config makePublisherConfig()
{
    SharedStatePublisher::Config config;
    config.folder = tavrin::applicationDataFolder ("TAVRIN/Veltrane/shared");
    config.publishIntervalMs = 2000;
    // With these values a lease lasts five publish intervals (10000 / 2000). The sweep deletes a
    // file only once its lease has been over for more than 60000 ms.
    config.leaseMs = 10000;
    config.staleGraceMs = 60000;
    config.contentDebounceMs = 2000;
    return config;
}

juce::String SharedStatePublisher::stateFileNameFor (const juce::String& key)
{
    // Colons become dashes before the name is made legal. For example, key "a:b" gives "a-b.json".
    return juce::File::createLegalFileName (key.replace (":", "-")) + ".json";
}

SharedStatePublisher::SharedStatePublisher (Config configToUse, juce::String keyToUse)
    : config (std::move (configToUse)),
      key (std::move (keyToUse)),
      stateFile (stateFileFor (config.folder, key))
{
}

SharedStatePublisher::~SharedStatePublisher()
{
    stopPublishing();
}

juce::int64 SharedStatePublisher::now() const
{
    return config.clock != nullptr ? config.clock() : juce::Time::currentTimeMillis();
}

void SharedStatePublisher::startPublishing()
{
    // exchange makes a second start while active a no-op. A publisher without a state file never
    // becomes active.
    if (stateFile.getFullPathName().isEmpty() || active.exchange (true))
        return;

    sweepStaleStateFiles();

    if (isMessageThreadOrNone())
    {
        // Any queued async refresh is cancelled because the snapshot is taken right here.
        cancelPendingUpdate();
        refreshSnapshot();
    }
    else
    {
        triggerAsyncUpdate();
    }

    startTimer (config.publishIntervalMs);
}

void SharedStatePublisher::publishSnapshot (const SharedSnapshot& snapshot)
{
    takeSnapshot (snapshot);
}

void SharedStatePublisher::suppressContentChange()
{
    suppressedAtMs.store (now());
}

void SharedStatePublisher::stopPublishing()
{
    stopTimer();
    cancelPendingUpdate();

    // Only the call that turns active off deletes the file, so a later stop or the destructor
    // deletes nothing more.
    if (active.exchange (false))
        stateFile.deleteFile();
}

void SharedStatePublisher::timerCallback()
{
    // Until a first snapshot exists, each tick retries the provider instead of writing.
    if (auto callback = onLocalChange)
        callback();

    if (hasPublished)
        writeStateFile();
    else
        refreshSnapshot();
}

void SharedStatePublisher::handleAsyncUpdate()
{
    refreshSnapshot();
}

void SharedStatePublisher::refreshSnapshot()
{
    if (active && snapshotProvider != nullptr)
        takeSnapshot (snapshotProvider());
}

void SharedStatePublisher::takeSnapshot (const SharedSnapshot& snapshot)
{
    if (! active || ! snapshot.payload.isObject())
        return;

    const auto time = now();
    // Text already in the snapshot is used as given; otherwise the payload is serialised here.
    const auto text = snapshot.payloadText.isNotEmpty() ? snapshot.payloadText
                                                        : SyncFileFormat::serialisePayload (snapshot.payload);
    const auto suppressedAt = suppressedAtMs.load();
    // Suppression covers the window from suppressedAt to suppressedAt plus contentDebounceMs. For
    // example, with a suppression at 5000 and a debounce of 2000, a change at 6500 is not stamped
    // but one at 7100 is.
    const bool suppressed = suppressedAt > 0 && time >= suppressedAt && time - suppressedAt <= config.contentDebounceMs;

    // The first snapshot never stamps a content change.
    if (hasPublished && text != lastPayloadText && ! suppressed)
        contentChangedAtMs = time;

    hasPublished = true;
    lastPayloadText = text;
    activeSectionIndex = snapshot.activeSectionIndex;
    writeStateFile();
}

bool SharedStatePublisher::writeStateFile()
{
    if (! active || ! hasPublished)
        return false;

    // The stamp is derived from the last successful write's stamp, and the lease runs leaseMs past
    // it.
    const auto updatedAtMs = SyncFileFormat::nextStamp (now(), lastWriteMs);

    auto* header = new juce::DynamicObject();
    const juce::var headerObject (header);
    header->setProperty (schemaVersionKey, 1);
    header->setProperty (instanceIdKey, key);
    header->setProperty (syncModeKey, modeName (getMode != nullptr ? getMode() : Mode::Off));
    header->setProperty (updatedAtMsKey, updatedAtMs);
    header->setProperty (leaseUntilMsKey, updatedAtMs + config.leaseMs);
    header->setProperty (contentChangedAtMsKey, contentChangedAtMs);
    header->setProperty (activeSectionIndexKey, activeSectionIndex);

    // On a failed write lastWriteMs is not updated, so the next stamp builds on the last write
    // that landed.
    if (! SyncFileFormat::writeAtomically (stateFile, SyncFileFormat::compose (headerObject, lastPayloadText)))
        return false;

    lastWriteMs = updatedAtMs;
    return true;
}

void SharedStatePublisher::sweepStaleStateFiles()
{
    const auto time = now();

    for (const auto& file : config.folder.findChildFiles (juce::File::findFiles, false, "*.json",
                                                          juce::File::FollowSymlinks::yes))
    {
        // The instance's own file is never swept.
        if (file == stateFile || file.getSize() > maxSweptFileBytes)
            continue;

        const auto parsed = SyncFileFormat::parseObject (SyncFileFormat::readWholeFile (file, maxSweptFileBytes));

        if (! parsed.isObject())
            continue;

        // Checked before the cast: another writer's file may hold any number here.
        const auto leaseUntilMs = tavrin::CheckedNumber::toInt64 (parsed.getProperty (leaseUntilMsKey, 0)).value_or (0);

        // Files without a positive lease are kept. For example, with a lease ending at 100000 and
        // a grace of 60000, the file is deleted from time 160001 on.
        if (leaseUntilMs > 0 && time - leaseUntilMs > config.staleGraceMs)
            file.deleteFile();
    }
}

} // namespace InstanceSync
