// The leader file another instance wrote, read from disk as a follower reads it: the header alone
// (the lease check), then the whole file split, parsed and its payload applied.

#include "FuzzInput.h"
#include "sync/InstanceSyncCoordinator.h"
#include "sync/SharedPayload.h"
#include "sync/SyncFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace InstanceSync;

    static FuzzFolder root;
    const auto file = root.folder.getChildFile ("shared").getChildFile ("leader-sync.json");

    if (! FuzzInput { data, size }.writeTo (file))
        return 0;

    // A fresh coordinator each time: its cache is keyed by the file's time and size.
    {
        InstanceSyncCoordinator::Config config;
        config.leaderFile = file;
        InstanceSyncCoordinator coordinator (config, "fuzz-instance");
        coordinator.isLeaseHeldByOther();
    }

    const auto text = SyncFileFormat::readWholeFile (file);
    const auto first = InstanceSyncCoordinator::parseLeaderFile (text, {}, {});

    // A renewal read: the payload object cached from the first read stands for the same payload text.
    const auto renewed = InstanceSyncCoordinator::parseLeaderFile (text, first.record.payload, first.payloadText);
    FUZZ_CHECK (renewed.record.valid == first.record.valid);

    if (first.record.valid)
    {
        SharedSnapshot snapshot;
        snapshot.activeSectionIndex = first.record.activeSectionIndex;
        snapshot.payload = first.record.payload;
        snapshot.payloadText = first.payloadText;

        const auto received = applySharedPayload (PersistentState(), snapshot, "fuzz");
        FUZZ_CHECK (received.after.sections.size() <= 32);
        FUZZ_CHECK (received.after.selectedSectionViewIndex < juce::jmax (1, received.after.sections.size()));
    }

    // The same bytes as a per-instance state file, read whole as the publisher's sweep reads them.
    SyncFileFormat::parseObject (text);
    return 0;
}
