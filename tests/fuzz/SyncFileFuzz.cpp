// The leader file another instance wrote: split, parsed, and its payload applied as a follower does.

#include "FuzzInput.h"
#include "sync/InstanceSyncCoordinator.h"
#include "sync/SharedPayload.h"
#include "sync/SyncFileFormat.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace InstanceSync;

    const auto text = FuzzInput { data, size }.text();

    if (! text.has_value())
        return 0;

    const auto first = InstanceSyncCoordinator::parseLeaderFile (*text, {}, {});

    // A renewal read: the payload object cached from the first read stands for the same payload text.
    const auto renewed = InstanceSyncCoordinator::parseLeaderFile (*text, first.record.payload, first.payloadText);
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

    // Any text as a whole object, as the per-instance state files are read.
    SyncFileFormat::parseObject (*text);
    return 0;
}
