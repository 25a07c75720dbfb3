#include "processor/compile/CompiledTypes.h"

#include <gtest/gtest.h>

#include <set>

TEST (CompiledTypes, EverySnapshotGetsItsOwnNonZeroId)
{
    std::set<std::uint64_t> seen;
    auto first = std::make_shared<CompiledSnapshot>();
    const auto firstId = first->id.value;
    first.reset();

    // A new snapshot made where the old one lived must still read as a different snapshot.
    for (int i = 0; i < 100; ++i)
    {
        auto next = std::make_shared<CompiledSnapshot>();
        EXPECT_NE (next->id.value, 0u);
        EXPECT_NE (next->id.value, firstId);
        EXPECT_TRUE (seen.insert (next->id.value).second);
    }

    CompiledSnapshot original;
    CompiledSnapshot copy (original);
    EXPECT_NE (copy.id, original.id);
    const auto before = copy.id.value;
    copy = original;
    EXPECT_NE (copy.id.value, before);
    EXPECT_NE (copy.id, original.id);
}

TEST (CompiledTypes, FreshRecordsHoldTheDefaults)
{
    const CompiledSnapshot snapshot;
    EXPECT_EQ (snapshot.section, SectionMode::SectionData());
    EXPECT_TRUE (snapshot.chords.empty());
    EXPECT_TRUE (snapshot.events.empty());
    EXPECT_EQ (snapshot.lengthBeats, 0.0);
    EXPECT_EQ (snapshot.generation, 0);
    EXPECT_TRUE (snapshot.defaultDuration.isEmpty());

    const CompiledSectionBank bank;
    EXPECT_EQ (bank.workspace, nullptr);
    EXPECT_EQ (bank.stateRevision, 0);
    EXPECT_EQ (CompileResult().status, 0);

    // Lists sort by channel, then note; the tie does not take part in the order.
    EXPECT_TRUE ((NoteEvent { 1, 90, false } < NoteEvent { 2, 10, false }));
    EXPECT_TRUE ((NoteEvent { 2, 10, true } < NoteEvent { 2, 11, false }));
    EXPECT_FALSE ((NoteEvent { 2, 10, true } < NoteEvent { 2, 10, false }));
}
