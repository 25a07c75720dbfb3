/*
 * Checks the bridge's undo stack and its two-phase transactions: prepare_set, commit, finalize,
 * rollback and abort. Each step is one request file and one tick through the base fixture.
 * Time-driven behaviour is covered by moving `clockMs` and ticking with no request: lapsed leases,
 * automatic take-back of commits that were never finalized, retried restores, and how long
 * finished transactions are kept. Outside edits are simulated by assigning `installed` directly
 * between requests.
 */
#include "McpTestSupport.h"

namespace
{
// Gives an empty string when the response carries no project.
juce::String titleOf (const juce::var& response)   { return response["project"]["title"].toString(); }
} // namespace

class McpTransactionFixture : public McpBridgeFixture
{
protected:
    int counter = 0;

    // `undo` reads `counter` right after calling this, so a request "qN" carries the change id
    // "undo-N".
    juce::String nextId()   { return "q" + juce::String (++counter); }

    juce::var undo (juce::int64 expected = -1)
    {
        auto r = request (nextId(), "undo");
        // With the default of -1 the current revision is fetched first. An explicit value lets a
        // test send a stale revision on purpose. `nextId` runs before `currentRevision`, whose
        // probe ids come from a separate counter, so `counter` is not moved by the probe.
        r.getDynamicObject()->setProperty ("expectedRevision", expected < 0 ? currentRevision() : expected);
        r.getDynamicObject()->setProperty ("changeId", "undo-" + juce::String (counter));
        return run (r);
    }

    juce::var prepare (const juce::String& transactionId, const juce::var& candidate, const juce::String& changeId = {})
    {
        // The revision is fetched before the request is built. Without an explicit change id,
        // transaction "tx" uses "c-tx".
        const auto revision = currentRevision();
        auto r = transactionRequest (nextId(), "prepare_set", transactionId, changeId.isEmpty() ? "c-" + transactionId : changeId);
        r.getDynamicObject()->setProperty ("expectedRevision", revision);
        r.getDynamicObject()->setProperty ("project", candidate);
        return run (r);
    }

    juce::var step (const juce::String& operation, const juce::String& transactionId, const juce::String& changeId = {})
    {
        return run (transactionRequest (nextId(), operation, transactionId, changeId));
    }

    // Only the payload is returned; its phase, lease and recovery fields are what the tests check.
    juce::var status()   { return run (request (nextId(), "get_transaction_status"))["payload"]; }

    /** Moves the clock and ticks once without a request, as time-outs happen. */
    void advance (juce::int64 ms)
    {
        // This tick reads no request, so only the bridge's time-based work runs during it.
        clockMs += ms;
        bridge->timerCallback();
    }
};

TEST_F (McpTransactionFixture, UndoWalksBackThroughBridgeChanges)
{
    // Two bridge changes, "first" to "second" to "third", give the undo stack two entries.
    ASSERT_TRUE ((bool) setJson ("one", project ("second"))["ok"]);
    ASSERT_TRUE ((bool) setJson ("two", project ("third"))["ok"]);

    const auto first = undo();
    EXPECT_TRUE ((bool) first["ok"]) << first["errorMessage"].toString();
    EXPECT_TRUE ((bool) first["contentChanged"]);
    EXPECT_EQ (titleOf (first), "second");
    EXPECT_EQ (installed["title"].toString(), "second");

    EXPECT_EQ (titleOf (undo()), "first");
    // The third undo finds the stack empty, since only the two `setJson` changes were stacked.
    EXPECT_EQ (undo()["errorCode"].toString(), "NO_UNDO");
    // Each undo reports its own change id through `onChange`, after the ids of the two sets.
    EXPECT_EQ (changes, juce::StringArray ({ "change-one", "change-two", "undo-1", "undo-2" }));
}

TEST_F (McpTransactionFixture, UndoRefusesAfterAnOutsideEditAndKeepsItsEntry)
{
    ASSERT_TRUE ((bool) setJson ("one", project ("second"))["ok"]);
    // Overwriting `installed` directly stands for an edit made in the editor, outside the bridge.
    installed = project ("edited in the editor");

    const auto refused = undo();
    EXPECT_EQ (refused["errorCode"].toString(), "UNDO_CONFLICT");
    EXPECT_EQ (refused["errorMessage"].toString(), "Project changed after the MCP update");

    // Putting the content back lets the same undo entry apply, because the refusal did not remove
    // it.
    installed = project ("second");   // the edit taken back: the entry is still there
    EXPECT_EQ (titleOf (undo()), "first");

    ASSERT_TRUE ((bool) setJson ("two", project ("third"))["ok"]);
    // A fixed revision of 1 is out of date after the sets, so this undo is rejected on the
    // revision before the stack is looked at.
    EXPECT_EQ (undo (1)["errorCode"].toString(), "REVISION_CONFLICT");
}

TEST_F (McpTransactionFixture, OnlyTheLastTenChangesCanBeUndone)
{
    // Eleven changes take the title from "first" to "v11". Only the ten most recent can be undone,
    // so "first" cannot be reached again.
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE ((bool) setJson ("set" + juce::String (i), project ("v" + juce::String (i)))["ok"]);

    // Undoing from v11 goes back through v10 down to v1, ten steps in all.
    for (int i = 10; i >= 1; --i)
        EXPECT_EQ (titleOf (undo()), "v" + juce::String (i));

    EXPECT_EQ (undo()["errorCode"].toString(), "NO_UNDO");
    EXPECT_EQ (installed["title"].toString(), "v1");
}

TEST_F (McpTransactionFixture, TheUndoStackHoldsAtMostSixteenMegabytesOfProjects)
{
    // Five projects of 3.5 MB: the stack may keep four of the states before them (14 MB), not five.
    auto padded = [] (const juce::String& title)
    {
        auto p = project (title);
        p.getDynamicObject()->setProperty ("pad", juce::String::repeatedString ("x", 3500000));
        return p;
    };

    // Here that means the first set below expects 2 and the fifth expects 6, leaving revision 7
    // before the undos.
    installed = padded ("v0");   // revision 2 once seen; every change below adds one

    for (int i = 1; i <= 5; ++i)
    {
        auto r = request ("big" + juce::String (i), "set_json");
        // The revision is computed instead of fetched: set i expects i + 1.
        r.getDynamicObject()->setProperty ("expectedRevision", i + 1);
        r.getDynamicObject()->setProperty ("changeId", "big-change-" + juce::String (i));
        r.getDynamicObject()->setProperty ("project", padded ("v" + juce::String (i)));
        ASSERT_TRUE ((bool) run (r)["ok"]) << i;
    }

    for (int i = 4; i >= 1; --i)
        EXPECT_EQ (titleOf (undo (11 - i)), "v" + juce::String (i));

    EXPECT_EQ (undo (11)["errorCode"].toString(), "NO_UNDO");
}

TEST_F (McpTransactionFixture, PrepareCommitFinalizeAndTheKeepingTime)
{
    // Preparing only records the candidate. The response still shows "first", and apply is never
    // called.
    const auto prepared = prepare ("tx", project ("second"));
    EXPECT_TRUE ((bool) prepared["ok"]) << prepared["errorMessage"].toString();
    EXPECT_FALSE ((bool) prepared["contentChanged"]);
    EXPECT_EQ (titleOf (prepared), "first");
    EXPECT_EQ (applyCalls, 0);

    const auto pending = status();
    EXPECT_EQ (pending["phase"].toString(), "PREPARED");
    // The lease runs for 30000 ms from the prepare.
    EXPECT_EQ ((juce::int64) pending["leaseUntilMs"], clockMs + 30000);
    EXPECT_EQ ((int) pending["nextRevision"], (int) pending["currentRevision"] + 1);
    EXPECT_EQ (pending["nextJson"]["title"].toString(), "second");

    // While the transaction is prepared, plain sets and other transactions are refused as busy.
    // Finalize needs a commit first, and a commit must carry the prepare's change id.
    EXPECT_EQ (setJson ("busy", project ("x"))["errorCode"].toString(), "TRANSACTION_BUSY");
    EXPECT_EQ (step ("finalize", "tx")["errorCode"].toString(), "TRANSACTION_NOT_COMMITTED");
    EXPECT_EQ (step ("commit", "tx", "wrong")["errorCode"].toString(), "CHANGE_ID_MISMATCH");
    EXPECT_EQ (step ("commit", "other")["errorCode"].toString(), "TRANSACTION_BUSY");

    // 10 s is still inside the lease, and the commit renews it to a full 30000 ms from the new
    // time.
    clockMs += 10000;
    const auto committed = step ("commit", "tx");
    EXPECT_TRUE ((bool) committed["contentChanged"]);
    EXPECT_EQ (committed["changeId"].toString(), "c-tx");
    EXPECT_EQ (installed["title"].toString(), "second");
    EXPECT_EQ ((juce::int64) status()["leaseUntilMs"], clockMs + 30000);

    // Finalize applies nothing; it moves the bridge back to IDLE.
    const auto finalized = step ("finalize", "tx");
    EXPECT_TRUE ((bool) finalized["ok"]);
    EXPECT_FALSE ((bool) finalized["contentChanged"]);
    EXPECT_EQ (status()["phase"].toString(), "IDLE");

    // Repeated commits are answered from the finalised record until its keeping time ends.
    const auto again = step ("commit", "tx");
    EXPECT_TRUE ((bool) again["ok"]);
    EXPECT_TRUE ((bool) again["contentChanged"]);
    EXPECT_EQ (titleOf (again), "second");

    // Finalize happened at the current clock, so after 29999 ms the record still answers. One more
    // millisecond reaches 30000, and the record is gone.
    advance (29999);
    EXPECT_TRUE ((bool) step ("commit", "tx")["ok"]);
    advance (1);
    const auto late = step ("commit", "tx");
    EXPECT_EQ (late["errorCode"].toString(), "DUPLICATE_TRANSACTION");
    EXPECT_EQ (late["errorMessage"].toString(), "transactionId has already completed");
    EXPECT_EQ (step ("rollback", "tx")["errorCode"].toString(), "DUPLICATE_TRANSACTION");
    // Once the kept record has lapsed, reusing the id in a new prepare is rejected with its own
    // message.
    EXPECT_EQ (prepare ("tx", project ("x"))["errorMessage"].toString(), "transactionId has already been used");

    // The finalised change is on the undo stack.
    EXPECT_EQ (titleOf (undo()), "first");
}

TEST_F (McpTransactionFixture, APreparedTransactionLapsesByItself)
{
    // The lease ends at prepare time + 30000. At 29999 ms the transaction is still prepared; the
    // tick at exactly 30000 ends it.
    ASSERT_TRUE ((bool) prepare ("lapse", project ("second"))["ok"]);
    advance (29999);
    EXPECT_EQ (status()["phase"].toString(), "PREPARED");
    advance (1);

    const auto idle = status();
    EXPECT_EQ (idle["phase"].toString(), "IDLE");
    EXPECT_EQ (idle["lastRecoveryTransactionId"].toString(), "lapse");
    // An empty error means the lapse went through; nothing had been applied, so nothing needed
    // restoring.
    EXPECT_EQ (idle["lastRecoveryError"].toString(), "");
    EXPECT_EQ (step ("commit", "lapse")["errorMessage"].toString(), "transactionId has already completed");

    // Rolling back a lapsed transaction answers ok with no content change, and `applyCalls` stays
    // 0 because nothing was ever applied.
    const auto rollback = step ("rollback", "lapse");
    EXPECT_TRUE ((bool) rollback["ok"]);
    EXPECT_FALSE ((bool) rollback["contentChanged"]);
    EXPECT_EQ (applyCalls, 0);
}

TEST_F (McpTransactionFixture, ACommittedTransactionWithoutFinalizeIsTakenBack)
{
    ASSERT_TRUE ((bool) prepare ("auto", project ("second"))["ok"]);
    ASSERT_TRUE ((bool) step ("commit", "auto")["contentChanged"]);
    EXPECT_EQ (installed["title"].toString(), "second");

    // The commit gets the same 30000 ms to be finalized. When the lease ends, the tick restores
    // the project from before the commit.
    advance (30000);
    EXPECT_EQ (installed["title"].toString(), "first");
    EXPECT_EQ (status()["lastRecoveryTransactionId"].toString(), "auto");
    EXPECT_TRUE ((bool) step ("rollback", "auto")["ok"]);
    // The commit and the automatic restore both report the transaction's change id, so "c-auto"
    // appears twice.
    EXPECT_EQ (changes, juce::StringArray ({ "c-auto", "c-auto" }));
}

TEST_F (McpTransactionFixture, AutomaticRecoverySkipsAProjectEditedAfterTheCommitAndRetriesFailures)
{
    ASSERT_TRUE ((bool) prepare ("edited", project ("second"))["ok"]);
    ASSERT_TRUE ((bool) step ("commit", "edited")["ok"]);
    // An edit after the commit means the committed state no longer matches, so the automatic
    // rollback leaves the user's edit in place and reports why.
    installed = project ("the user's edit");
    advance (30000);

    EXPECT_EQ (installed["title"].toString(), "the user's edit");
    EXPECT_EQ (status()["lastRecoveryError"].toString(), "Committed project changed independently; automatic rollback was skipped");
    EXPECT_EQ (step ("rollback", "edited")["errorCode"].toString(), "DUPLICATE_TRANSACTION");

    // A restore that fails is retried every second until it works.
    ASSERT_TRUE ((bool) prepare ("stuck", project ("third"))["ok"]);
    ASSERT_TRUE ((bool) step ("commit", "stuck")["ok"]);
    // Every apply now fails. The restore cannot complete, the error is recorded and the phase
    // stays COMMITTED.
    applyOverride = [] (const juce::var&) { return juce::Result::fail ("Locked"); };
    advance (30000);
    EXPECT_EQ (status()["lastRecoveryError"].toString(), "Locked");
    EXPECT_EQ (status()["phase"].toString(), "COMMITTED");

    const auto attempts = applyCalls;
    // Within 999 ms of the failed attempt the bridge does not try again, so `applyCalls` does not
    // move.
    advance (999);
    EXPECT_EQ (applyCalls, attempts);
    applyOverride = nullptr;
    // At a full second the retry runs and succeeds. The state from before "stuck" was committed
    // was the user's edit, so that is what comes back.
    advance (1);
    EXPECT_EQ (installed["title"].toString(), "the user's edit");
    EXPECT_EQ (status()["phase"].toString(), "IDLE");
    EXPECT_EQ (status()["lastRecoveryError"].toString(), "");
}

TEST_F (McpTransactionFixture, CommitWithoutChangeAndRollbacks)
{
    // A prepared project equal to the current one commits without applying and leaves no undo entry.
    ASSERT_TRUE ((bool) prepare ("same", project ("first"))["ok"]);
    // The candidate equals the installed project, so the commit applies nothing and `applyCalls`
    // stays 0.
    const auto committed = step ("commit", "same");
    EXPECT_TRUE ((bool) committed["ok"]);
    EXPECT_FALSE ((bool) committed["contentChanged"]);
    EXPECT_EQ (status()["phase"].toString(), "COMMITTED");
    EXPECT_TRUE ((bool) step ("finalize", "same")["ok"]);
    EXPECT_EQ (undo()["errorCode"].toString(), "NO_UNDO");
    EXPECT_EQ (applyCalls, 0);

    // Rolling back a finalised change restores the project before it and drops its undo entry.
    ASSERT_TRUE ((bool) prepare ("fin", project ("second"))["ok"]);
    ASSERT_TRUE ((bool) step ("commit", "fin")["ok"]);
    ASSERT_TRUE ((bool) step ("finalize", "fin")["ok"]);
    // Rolling back after finalize restores "first" and removes the stacked entry, so the undo
    // after it finds nothing.
    const auto rolledBack = step ("rollback", "fin");
    EXPECT_TRUE ((bool) rolledBack["contentChanged"]);
    EXPECT_EQ (installed["title"].toString(), "first");
    EXPECT_EQ (undo()["errorCode"].toString(), "NO_UNDO");

    // Aborting an already rolled-back transaction is answered as done, with no further change.
    const auto repeated = step ("abort_transaction", "fin");
    EXPECT_TRUE ((bool) repeated["ok"]);
    EXPECT_FALSE ((bool) repeated["contentChanged"]);

    // An active committed transaction rolls back, unless the project moved after the commit.
    ASSERT_TRUE ((bool) prepare ("active", project ("third"))["ok"]);
    ASSERT_TRUE ((bool) step ("commit", "active")["ok"]);
    // A project that moved after the commit blocks the rollback. Restoring the committed content
    // lets it go through.
    installed = project ("moved");
    EXPECT_EQ (step ("rollback", "active")["errorMessage"].toString(), "Project changed after commit");
    installed = project ("third");
    EXPECT_TRUE ((bool) step ("rollback", "active")["contentChanged"]);
    EXPECT_EQ (installed["title"].toString(), "first");

    // An unknown id is reported differently by each operation: rollback gives a code, while
    // finalize and commit give state messages.
    EXPECT_EQ (step ("rollback", "never")["errorCode"].toString(), "TRANSACTION_NOT_FOUND");
    EXPECT_EQ (step ("finalize", "never")["errorMessage"].toString(), "Transaction is not active");
    EXPECT_EQ (step ("commit", "never")["errorMessage"].toString(), "Transaction is not prepared");
}

TEST_F (McpTransactionFixture, CommitChecksTheLeaseAndTheProject)
{
    // The tick ends lapsed leases before it reads requests, so only time passing within the
    // tick (here during the export before the commit) lets a commit meet an expired lease.
    ASSERT_TRUE ((bool) prepare ("late", project ("second"))["ok"]);
    bool jump = false;
    // On the first export after `jump` is set, the override moves time past the lease;
    // `std::exchange` clears the flag so later exports leave the clock alone.
    exportOverride = [&]
    {
        if (std::exchange (jump, false))
            clockMs += 30000;

        return installed.clone();
    };
    // The jump is armed just before the commit, so the lease expires inside the commit's own tick.
    jump = true;
    EXPECT_EQ (step ("commit", "late")["errorCode"].toString(), "TRANSACTION_EXPIRED");
    // A tick at the same time ends the expired transaction, and it shows up as the last one
    // recovered.
    advance (0);
    EXPECT_EQ (status()["lastRecoveryTransactionId"].toString(), "late");
    exportOverride = nullptr;

    ASSERT_TRUE ((bool) prepare ("moved", project ("second"))["ok"]);
    installed = project ("edited");
    const auto conflict = step ("commit", "moved");
    EXPECT_EQ (conflict["errorCode"].toString(), "TRANSACTION_CONFLICT");
    EXPECT_EQ (conflict["errorMessage"].toString(), "Project changed after prepare_set");
    // The failed commit left "moved" prepared, so a new transaction is still refused, even with
    // the same change id.
    EXPECT_EQ (prepare ("second-tx", project ("x"), "c-moved")["errorCode"].toString(), "TRANSACTION_BUSY");
}
