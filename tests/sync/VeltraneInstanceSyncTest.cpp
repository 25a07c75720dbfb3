/*
 * Tests in-process instances of VeltraneProcessor that share a song through one leader file: one
 * claims leadership, others follow, and the tests check what followers take in and what ends up in
 * the file. `song` builds a `PersistentState` and `edit` installs it. `leaderPayload` reads back
 * what the leader last published. Publishing and applying happen on the message loop, so each
 * check that depends on them polls with `waitUntil`. In these tests, sync mode 0 is off, 1 is
 * leader and 2 is follower.
 */
#include <gtest/gtest.h>

#include "kit/juce7/CompactJson.h"
#include "processor/ProcessorTestSupport.h"
#include "processor/VeltraneProcessor.h"
#include "sync/InstanceSyncCoordinator.h"
#include "sync/SharedPayload.h"
#include "sync/SharedStatePublisher.h"
#include "support/WaitUntil.h"

using namespace InstanceSync;

namespace
{
    using ProcessorTestSupport::modelOf;

    /** A song of sections with the given progressions, the given one selected. */
    PersistentState song (std::initializer_list<const char*> progressions, int selected)
    {
        PersistentState m;
        m.songRootKey = "C";
        m.songScaleName = "Major";
        // Each progression gets the next letter as its name, so three progressions give sections
        // A, B and C.
        char name = 'A';

        for (auto* progression : progressions)
        {
            SectionMode::SectionData s;
            s.name = juce::String::charToString (name++);
            s.progression = progression;
            s.rootKey = "C";
            s.scale = "Major";
            m.sections.add (s);
        }

        // `selected` must index one of the given progressions. The tests expect the song's own
        // progression to equal the selected section's, for example "Am F" for index 1.
        m.selectedSectionViewIndex = selected;
        m.applySection (m.sections.getReference (selected));
        return m;
    }

    /** Gives a processor a new song, keeping its sync mode and identity (as an edit would). */
    void edit (VeltraneProcessor& processor, PersistentState newSong)
    {
        processor.resetPersistentState (newSong, true);
    }

    int syncModeParameterOf (VeltraneProcessor& processor)
    {
        // A reference `dynamic_cast` throws `std::bad_cast` if "syncMode" is not a choice
        // parameter. Reading the host-visible parameter, and not `getSyncMode`, lets tests check
        // that the parameter follows the mode.
        return dynamic_cast<juce::AudioParameterChoice&> (*processor.getParameterTree().getParameter ("syncMode")).getIndex();
    }

    bool sameSong (const PersistentState& a, const PersistentState& b)
    {
        // Only the sections, the selected index and the current progression are compared. A
        // follower therefore counts as matching once these three agree, whatever its other fields
        // hold.
        return sectionsEqualForSync (a.sections, b.sections) && a.selectedSectionViewIndex == b.selectedSectionViewIndex
            && a.progression == b.progression;
    }
}

class InstanceSyncAdapter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every processor and every test uses the same leader file. Clearing its folder first
        // drops any lease or state file left behind, so the first `setSyncMode (1)` of a test can
        // claim.
        leaderFile.getParentDirectory().deleteRecursively();
    }

    void TearDown() override
    {
        leaderFile.getParentDirectory().deleteRecursively();
    }

    juce::var leaderPayload() const
    {
        // Reads the leader file as it is on disk now; `record.payload` is the song the leader last
        // published.
        return InstanceSyncCoordinator::parseLeaderFile (leaderFile.loadFileAsString(), {}, {}).record.payload;
    }

    const juce::File leaderFile = makeCoordinatorConfig().leaderFile;
};

TEST_F (InstanceSyncAdapter, AFollowerPlaysTheLeadersSectionsAndSelection)
{
    VeltraneProcessor leader, follower;
    // The leader claims before the follower joins, so the follower has a published song to take
    // in.
    ASSERT_TRUE (leader.setSyncMode (1));
    edit (leader, song ({ "C G", "Am F", "Dm G" }, 1));
    edit (follower, song ({ "E" }, 0));

    ASSERT_TRUE (follower.setSyncMode (2));
    EXPECT_EQ (follower.getSyncMode(), 2);
    ASSERT_TRUE (waitUntil ([&] { return sameSong (modelOf (follower), modelOf (leader)); }));
    EXPECT_EQ (modelOf (follower).progression, "Am F");
    EXPECT_EQ (modelOf (follower).syncMode, 2);

    // Only another selection: it arrives too.
    leader.selectSection (2);
    ASSERT_TRUE (waitUntil ([&] { return modelOf (follower).selectedSectionViewIndex == 2; }));
    EXPECT_EQ (modelOf (follower).progression, "Dm G");

    // A change of nothing but a section's bass voicing arrives as well.
    auto voiced = modelOf (leader);
    voiced.sections.getReference (0).bassVoicing = "Bassist";
    edit (leader, voiced);
    EXPECT_TRUE (waitUntil ([&] { return modelOf (follower).sections[0].bassVoicing == "Bassist"; }));
}

TEST_F (InstanceSyncAdapter, LeavingFollowerGivesBackTheOwnSong)
{
    VeltraneProcessor leader, follower;
    ASSERT_TRUE (leader.setSyncMode (1));
    edit (leader, song ({ "C G", "Am F" }, 0));
    const auto own = song ({ "E B" }, 0);
    edit (follower, own);

    ASSERT_TRUE (follower.setSyncMode (2));
    ASSERT_TRUE (modelOf (follower).preFollowerState.isValid());
    ASSERT_TRUE (waitUntil ([&] { return sameSong (modelOf (follower), modelOf (leader)); }));

    // Follower -> Leader: the own song comes back first; the claim then fails against the live lease.
    EXPECT_FALSE (follower.setSyncMode (1));
    EXPECT_TRUE (sameSong (modelOf (follower), own));
    // The failed claim leaves the instance off, not back in follower mode.
    EXPECT_EQ (modelOf (follower).syncMode, 0);
    EXPECT_EQ (syncModeParameterOf (follower), 0);

    // Off -> Follower -> Off.
    ASSERT_TRUE (follower.setSyncMode (2));
    ASSERT_TRUE (waitUntil ([&] { return sameSong (modelOf (follower), modelOf (leader)); }));
    ASSERT_TRUE (follower.setSyncMode (0));
    const auto restored = modelOf (follower);
    EXPECT_TRUE (sameSong (restored, own));
    EXPECT_EQ (restored.syncMode, 0);
    // The saved own song is dropped once it has been given back.
    EXPECT_FALSE (restored.preFollowerState.isValid());

    // With the leader gone, Follower -> Leader claims and leads with the own song.
    ASSERT_TRUE (leader.setSyncMode (0));
    ASSERT_TRUE (follower.setSyncMode (2));
    ASSERT_TRUE (follower.setSyncMode (1));
    EXPECT_EQ (leaderPayload()["sections"][0]["progression"].toString(), "E B");
}

TEST_F (InstanceSyncAdapter, ATakeOverTurnsTheOldLeaderAndItsParameterOff)
{
    VeltraneProcessor leader, other;
    ASSERT_TRUE (leader.setSyncMode (1));
    EXPECT_EQ (syncModeParameterOf (leader), 1);
    // A second claim fails while the first leader's lease is live.
    EXPECT_FALSE (other.setSyncMode (1));
    EXPECT_TRUE (other.isLeaderLeaseHeldByOther());

    ASSERT_TRUE (other.takeOverLeadership());
    EXPECT_EQ (other.getSyncMode(), 1);

    // The old leader finds out at its next renewal.
    ASSERT_TRUE (waitUntil ([&] { return leader.getSyncMode() == 0; }));
    EXPECT_EQ (modelOf (leader).syncMode, 0);
    EXPECT_EQ (syncModeParameterOf (leader), 0);
}

TEST_F (InstanceSyncAdapter, EditsWithin300MsArePublishedOnceAndOnlyWithTheirOwnNotes)
{
    VeltraneProcessor leader;
    ASSERT_TRUE (leader.setSyncMode (1));
    // `first` is the progression published at the moment of the claim.
    const auto first = leaderPayload()["progression"].toString();

    juce::StringArray seen;
    const auto watch = [&]
    {
        seen.addIfNotAlreadyThere (leaderPayload()["progression"].toString());
        return seen.contains ("G7");
    };

    // Three edits in quick succession. Only the last should be published, so "C" and "F" must
    // never appear in the file.
    for (auto* progression : { "C", "F", "G7" })
        leader.setProgression (progression);

    ASSERT_TRUE (waitUntil (watch));
    // `seen` holds distinct values in the order they were read, so this also checks that "G7" came
    // after `first`.
    EXPECT_EQ (seen, juce::StringArray (first, juce::String ("G7")));

    // Published once the bank had caught up: the notes are those of the new progression.
    const auto bank = leader.loadSectionBank();
    ASSERT_EQ (bank->workspace->section.progression, "G7");
    EXPECT_EQ (tavrin::CompactJson::toString (leaderPayload()["layers"]),
               tavrin::CompactJson::toString (layersToJson (*bank->workspace)));
}

TEST_F (InstanceSyncAdapter, FlushPublishesAPendingChangeAtOnceAndOtherwiseWritesNothing)
{
    VeltraneProcessor leader;
    ASSERT_TRUE (leader.setSyncMode (1));

    leader.setProgression ("Am");
    // A flush is only expected to succeed once generation for "Am" has finished.
    ASSERT_TRUE (waitUntil ([&] { return ! leader.isGenerationPending() && leader.flushInstanceSync(); }));
    EXPECT_EQ (leaderPayload()["progression"].toString(), "Am");

    const auto text = leaderFile.loadFileAsString();
    // With nothing pending, a flush still succeeds but leaves the file byte for byte unchanged.
    EXPECT_TRUE (leader.flushInstanceSync());
    EXPECT_EQ (leaderFile.loadFileAsString(), text);
}

TEST_F (InstanceSyncAdapter, ASavedLeaderThatCannotClaimLoadsAsOff)
{
    VeltraneProcessor leader;
    ASSERT_TRUE (leader.setSyncMode (1));
    juce::MemoryBlock saved;
    leader.getStateInformation (saved);

    VeltraneProcessor copy;
    // `leader` still holds the lease, so the copy's claim fails and it loads as off; the original
    // leader keeps its mode.
    copy.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (copy.getSyncMode(), 0);
    EXPECT_EQ (modelOf (copy).syncMode, 0);
    EXPECT_EQ (leader.getSyncMode(), 1);
}

TEST_F (InstanceSyncAdapter, DestroyingAnInstanceLeavesNoFileOfIt)
{
    juce::File stateFile;
    {
        VeltraneProcessor leader;
        ASSERT_TRUE (leader.setSyncMode (1));
        // The state file's name comes from the `leaderId` written into the leader file.
        stateFile = makePublisherConfig().folder.getChildFile (SharedStatePublisher::stateFileNameFor (
            juce::JSON::parse (leaderFile.loadFileAsString())["leaderId"].toString()));
        ASSERT_TRUE (stateFile.existsAsFile());

        // Destroyed while a publish is on its way.
        leader.setProgression ("F#m");
        juce::MessageManager::getInstance()->runDispatchLoopUntil (350);
    }

    // Runs the loop once more after destruction so that any callback still queued gets its turn
    // before the files are checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (leaderFile.exists());
    EXPECT_FALSE (stateFile.exists());
}
