#pragma once

#include "kit/services/McpPluginBridge.h"
#include "kit/services/McpProjectStore.h"
#include "kit/services/McpRequest.h"

#include <optional>
#include <vector>

namespace tavrin
{

/** Runs checked MCP requests against the project and builds their responses: the single-shot
    operations, undo, the two-phase transaction with its lease and recovery, and the lists of
    used ids that make repeated requests safe. Message thread only (the bridge's timer). */
class McpOperationRunner
{
public:
    /** What the runner needs from its bridge. */
    struct Host
    {
        std::function<juce::Result (const juce::var&)> validateJson;
        std::function<void (const juce::String&)> onChange;
        std::function<juce::Result (const juce::String&, const juce::var&, McpPluginBridge::ProductResourceReply&)> productResource;
        std::function<McpPluginBridge::Description()> describeInstance;   ///< normalised description
        std::function<void()> publishPresence;
        std::function<void (const juce::String&)> reportError;            ///< sets the bridge's last error
        std::function<juce::int64()> clock;
    };

    McpOperationRunner (McpProjectStore& store, Host host, juce::String instanceId);

    /** Runs one request that passed the intake checks and returns its response object. */
    juce::var dispatch (const McpRequest& request);

    /** The response object of the bridge's format; the revisions are the current ones. */
    juce::var makeResponse (const juce::String& requestId, const juce::String& operation, bool ok, bool contentChanged,
                            const juce::String& changeId, const juce::var& project, const juce::var& payload,
                            const juce::String& errorCode, const juce::String& errorMessage) const;

    /** An error response: not ok, nothing changed, no project, an empty payload. */
    juce::var makeErrorResponse (const McpRequest& request, const juce::String& changeId,
                                 const juce::String& code, const juce::String& message) const;

    /** Drops finalised transactions whose keeping time has passed. */
    void retireFinalisedTransactions (juce::int64 nowMs);

    /** Ends an active transaction whose lease has passed, restoring the project a commit changed. */
    void expireTransactionLease (juce::int64 nowMs);

private:
    struct UndoEntry
    {
        ProjectSnapshot before;
        juce::String afterContentRevision, transactionId;
    };

    enum class Phase { prepared, committed };

    struct Transaction
    {
        juce::String transactionId, changeId;
        ProjectSnapshot before, prepared, committed;
        juce::int64 leaseUntilMs = 0;
        Phase phase = Phase::prepared;
        juce::StringArray substitutedKeys;
        juce::int64 recoveryRetryAtMs = 0;
    };

    struct FinalizedTransaction
    {
        juce::String transactionId, changeId;
        ProjectSnapshot before, committed;
        juce::int64 keepUntilMs = 0;
    };

    juce::var ok (const McpRequest& request, bool contentChanged, const juce::String& changeId, const juce::var& project) const;
    juce::var fail (const McpRequest& request, const juce::String& code, const juce::String& message) const;

    juce::var handleGetJson (const McpRequest&);
    juce::var handleValidateJson (const McpRequest&);
    juce::var handleSetJson (const McpRequest&);
    juce::var handleUndo (const McpRequest&);
    juce::var handlePrepareSet (const McpRequest&);
    juce::var handleCommit (const McpRequest&);
    juce::var handleFinalize (const McpRequest&);
    juce::var handleRollback (const McpRequest&);
    juce::var handleTransactionStatus (const McpRequest&);
    juce::var handleProductResource (const McpRequest&);

    juce::var checkActiveTransaction (const McpRequest& request, const char* notFoundMessage) const;
    juce::var refuseIfReadOnly (const McpRequest& request) const;
    juce::var refuseUsedStaleOrReadOnly (const McpRequest& request) const;
    juce::var prepareClientCandidate (const McpRequest& request, const juce::StringArray& keys,
                                      McpProjectStore::Candidate& candidate) const;
    void pushUndoEntry (UndoEntry entry);
    void notifyChange (const juce::String& changeId);
    void endTransactionAsRolledBack();
    FinalizedTransaction* findFinalized (const juce::String& transactionId);

    McpProjectStore& store;
    Host host;
    const juce::String instanceId;

    juce::StringArray usedChangeIds, completedTransactionIds, rolledBackTransactionIds;
    std::vector<UndoEntry> undoStack;                        // newest last
    std::optional<Transaction> transaction;
    std::vector<FinalizedTransaction> finalizedTransactions;  // in order of finalisation
    juce::String lastRecoveryTransactionId, lastRecoveryError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (McpOperationRunner)
};

/** The error code of a read-only reason: its first word up to any ":" when that reads as an
    "INSTANCE_" code of capitals, digits and "_" (at most 128 characters), else "INSTANCE_READ_ONLY". */
juce::String readOnlyErrorCode (const juce::String& reason);

} // namespace tavrin
