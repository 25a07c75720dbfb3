/*
 * Runs several copies of the plug-in peer program against one shared home folder, each driven by
 * its own timed script. The tests check the "state" lines the peers print to see that following,
 * taking over and turning sync off pass between the processes.
 */
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "SyncTestSupport.h"
#include "support/TestPlatform.h"

namespace
{
    juce::var stateOf (const juce::var& event)
    {
        return event["state"];
    }
}

/** Real plug-in instances in separate processes, sharing one sandboxed home (on Windows the peers find
    it through the user folders this test points at it, not through HOME). */
class PluginPeers : public ::testing::Test
{
protected:
    SyncTest::TempFolder home;
    // Declared after home, so it is built from a folder that already exists and is undone before
    // that folder is removed.
    ScopedUserHome userHome { home.get() };

    std::unique_ptr<PeerProcess> start (const juce::String& script)
    {
        auto peer = std::make_unique<PeerProcess> (juce::StringArray { VELTRANE_PLUGIN_PEER,
                                                                       "--home", home.get().getFullPathName(),
                                                                       "--script", script });
        EXPECT_TRUE (peer->isStarted());
        // Waiting for "started" makes sure the peer's processor exists and its script is scheduled
        // before the test looks for later events.
        EXPECT_TRUE (peer->waitFor ("started").isObject());
        return peer;
    }

    static bool sameSong (const juce::var& a, const juce::var& b)
    {
        // The sync mode fields are left out, so a leader and a follower holding the same song
        // compare equal.
        return a["sections"] == b["sections"] && a["selected"] == b["selected"] && a["progression"] == b["progression"];
    }
};

TEST_F (PluginPeers, TheFollowerTakesTheLeadersSectionsAndSelection)
{
    auto follower = start ("0:follower");
    auto leader = start ("0:leader;300:progression:Am F;600:sections:A=C G|B=Dm G|C=F C;900:select:2");

    // The leader's last edit selected section 2.
    const auto final = leader->waitFor ("state", [] (const juce::var& e) { return (int) stateOf (e)["selected"] == 2; });
    ASSERT_TRUE (final.isObject());
    EXPECT_EQ (stateOf (final)["sections"].toString(), "A=C G|B=Dm G|C=F C");

    // Matching against the leader's final song means the follower's earlier, partial states do not
    // count.
    const auto followed = follower->waitFor ("state", [&] (const juce::var& e) { return sameSong (stateOf (e), stateOf (final)); });
    ASSERT_TRUE (followed.isObject());
    // 2 is the follower mode in the peer's mapping of script actions.
    EXPECT_EQ ((int) stateOf (followed)["syncMode"], 2);
    EXPECT_EQ ((int) stateOf (followed)["parameter"], 2);
}

TEST_F (PluginPeers, OffFollowerOffGivesBackTheSongFromBeforeFollowing)
{
    auto leader = start ("0:leader;100:sections:A=C G|B=Am F");
    const auto led = leader->waitFor ("state", [] (const juce::var& e) { return stateOf (e)["sections"].toString() == "A=C G|B=Am F"; });
    ASSERT_TRUE (led.isObject());

    // Off once it follows the leader's song: on a loaded machine that may take longer than any fixed time.
    auto follower = start ("0:sections:X=E B|Y=A E;500:follower;500:offOnceSongIs:A=C G|B=Am F");
    const auto own = follower->waitFor ("state", [] (const juce::var& e) { return stateOf (e)["sections"].toString() == "X=E B|Y=A E"; });
    ASSERT_TRUE (own.isObject());

    const auto following = follower->waitFor ("state", [&] (const juce::var& e) { return sameSong (stateOf (e), stateOf (led)); });
    ASSERT_TRUE (following.isObject());
    // While following, the peer holds the song it had before following, which turning sync off
    // later brings back.
    EXPECT_TRUE ((bool) stateOf (following)["preFollower"]);

    ASSERT_TRUE (follower->waitFor ("setSyncMode", [] (const juce::var& e) { return e["requested"].toString() == "off"; }).isObject());
    const auto back = follower->waitFor ("state", [&] (const juce::var& e)
    {
        // Requiring a later time than the following state skips the state with the follower's own
        // song that was printed before it followed, which would otherwise match first.
        return (juce::int64) e["t"] > (juce::int64) following["t"] && sameSong (stateOf (e), stateOf (own));
    });
    ASSERT_TRUE (back.isObject());
    const auto restored = stateOf (back);
    EXPECT_FALSE ((bool) restored["preFollower"]);
    EXPECT_EQ ((int) restored["syncMode"], 0);
    EXPECT_EQ ((int) restored["modelSyncMode"], 0);
    EXPECT_EQ ((int) restored["parameter"], 0);
}

TEST_F (PluginPeers, ATakeOverTurnsTheOldLeadersParameterOff)
{
    auto leader = start ("0:leader");
    ASSERT_TRUE ((bool) leader->waitFor ("setSyncMode")["ok"]);

    auto other = start ("0:takeover");
    ASSERT_TRUE ((bool) other->waitFor ("takeover")["ok"]);

    // The old leader runs no step after its own start, so this change can only come from the other
    // process's takeover.
    const auto off = leader->waitFor ("state", [] (const juce::var& e) { return (int) stateOf (e)["parameter"] == 0; });
    ASSERT_TRUE (off.isObject());
    EXPECT_EQ ((int) stateOf (off)["syncMode"], 0);
    EXPECT_EQ ((int) stateOf (off)["modelSyncMode"], 0);
}
