/*
 * Runs MCP requests against a project held by McpProjectStore and answers each with a response
 * object carrying the store's current revision and contentRevision. dispatch passes
 * product-resource operations to the host and refreshes the store before every other operation. A
 * change arrives either whole through set_json, which a bounded undo stack can reverse, or as a
 * transaction moving from prepare_set to commit to finalize, with rollback possible at each stage.
 * At most one transaction is active, held in transaction; finalized ones stay answerable until
 * their keep time, after which retireFinalisedTransactions moves their ids to
 * completedTransactionIds. expireTransactionLease drops or undoes a transaction whose lease has
 * run out, and bounded id lists let repeated requests be refused or answered again without
 * reapplying.
 */
#include "kit/services/McpOperationRunner.h"

#include "kit/juce7/StrictJson.h"
#include "kit/services/ResultMessage.h"

namespace tavrin
{
namespace
{
// Each id list keeps at most this many of the latest distinct ids; addBounded drops the oldest
// first.
constexpr int maxUsedIds = 256;
// Undo keeps at most 10 entries and 16 MiB (16 × 1024 × 1024 bytes) of saved "before" JSON, but
// the newest entry is never dropped.
constexpr size_t maxUndoEntries = 10;
constexpr size_t maxUndoBytes = 16777216;
// A transaction's lease is 30 seconds of host clock, granted at prepare_set and again at commit.
// Finalized records are kept at least this long after finalize.
constexpr juce::int64 leaseMs = 30000;

// Empty ids are not recorded, and a repeat keeps its place. With 256 ids held, adding a new one
// removes the one at index 0, the oldest.
void addBounded (juce::StringArray& ids, const juce::String& id)
{
    if (id.isEmpty() || ids.contains (id))
        return;

    ids.add (id);

    while (ids.size() > maxUsedIds)
        ids.remove (0);
}

juce::var emptyObject()
{
    return juce::var (new juce::DynamicObject());
}

// Store and validation errors that mention "4 MB" are reported as MESSAGE_TOO_LARGE instead of
// their usual code.
bool mentionsSizeLimit (const juce::String& message)
{
    return message.contains ("4 MB");
}
} // namespace

// Takes the reason's first word up to any ":" and uses it only if it has the form of an INSTANCE_
// code. "INSTANCE_LOCKED: in use" gives "INSTANCE_LOCKED", while "locked by host" or an empty
// reason gives "INSTANCE_READ_ONLY".
juce::String readOnlyErrorCode (const juce::String& reason)
{
    auto word = reason;
    const auto blank = word.indexOfAnyOf (" \t\r\n");

    if (blank >= 0)
        word = word.substring (0, blank);

    word = word.upToFirstOccurrenceOf (":", false, false).trim();

    const bool wellFormed = word.isNotEmpty() && word.length() <= 128 && word.startsWith ("INSTANCE_")
                         && word.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");

    return wellFormed ? word : juce::String ("INSTANCE_READ_ONLY");
}

McpOperationRunner::McpOperationRunner (McpProjectStore& storeToUse, Host hostToUse, juce::String id)
    : store (storeToUse), host (std::move (hostToUse)), instanceId (std::move (id))
{
}

// Every response carries the same fields. project is left void unless it is an object, and payload
// falls back to an empty object, so payload is an object in every response.
juce::var McpOperationRunner::makeResponse (const juce::String& requestId, const juce::String& operation, bool isOk,
                                            bool contentChanged, const juce::String& changeId, const juce::var& project,
                                            const juce::var& payload, const juce::String& errorCode,
                                            const juce::String& errorMessage) const
{
    juce::DynamicObject::Ptr response (new juce::DynamicObject());
    response->setProperty ("format", "tavrin-mcp-response");
    response->setProperty ("version", 1);
    response->setProperty ("requestId", requestId);
    response->setProperty ("instanceId", instanceId);
    response->setProperty ("operation", operation);
    response->setProperty ("ok", isOk);
    response->setProperty ("revision", store.current().revision);
    response->setProperty ("contentRevision", store.current().contentRevision);
    response->setProperty ("contentChanged", contentChanged);
    response->setProperty ("changeId", changeId);
    response->setProperty ("project", project.getDynamicObject() != nullptr ? project : juce::var());
    response->setProperty ("payload", payload.getDynamicObject() != nullptr ? payload : emptyObject());
    response->setProperty ("errorCode", errorCode);
    response->setProperty ("errorMessage", errorMessage);
    return juce::var (response.get());
}

juce::var McpOperationRunner::makeErrorResponse (const McpRequest& request, const juce::String& changeId,
                                                 const juce::String& code, const juce::String& message) const
{
    return makeResponse (request.requestId, request.operation, false, false, changeId, {}, {}, code, message);
}

juce::var McpOperationRunner::ok (const McpRequest& request, bool contentChanged, const juce::String& changeId,
                                  const juce::var& project) const
{
    return makeResponse (request.requestId, request.operation, true, contentChanged, changeId, project, {}, {}, {});
}

juce::var McpOperationRunner::fail (const McpRequest& request, const juce::String& code, const juce::String& message) const
{
    return makeErrorResponse (request, request.changeId, code, message);
}

// Returns a void var when the instance is writable. Callers treat any non-void result as the
// response to send; the refuse, prepare and check helpers below share this convention.
juce::var McpOperationRunner::refuseIfReadOnly (const McpRequest& request) const
{
    const auto description = host.describeInstance();

    if (description.writable)
        return {};

    return fail (request, readOnlyErrorCode (description.readOnlyReason), description.readOnlyReason);
}

// The order matters: a reused changeId is reported before a stale expectedRevision, and both come
// before the read-only state.
juce::var McpOperationRunner::refuseUsedStaleOrReadOnly (const McpRequest& request) const
{
    if (usedChangeIds.contains (request.changeId))
        return fail (request, "DUPLICATE_CHANGE", "changeId has already been used");

    if (store.current().revision != request.expectedRevision)
        return fail (request, "REVISION_CONFLICT", "Project revision has changed");

    return refuseIfReadOnly (request);
}

// Fills candidate from the store's validation, then lets the host validate a clone. The host's
// check therefore works on its own copy rather than on the snapshot that may be installed.
juce::var McpOperationRunner::prepareClientCandidate (const McpRequest& request, const juce::StringArray& keys,
                                                      McpProjectStore::Candidate& candidate) const
{
    candidate = store.validateCandidate (request.project, keys);

    if (candidate.result.failed())
    {
        const auto& message = candidate.result.getErrorMessage();
        return fail (request, mentionsSizeLimit (message) ? juce::String ("MESSAGE_TOO_LARGE") : candidate.code, message);
    }

    const auto valid = host.validateJson (candidate.snapshot.project.clone());

    if (valid.failed())
        return fail (request, "VALIDATION_FAILED", valid.getErrorMessage());

    return {};
}

void McpOperationRunner::notifyChange (const juce::String& changeId)
{
    if (host.onChange != nullptr)
        host.onChange (changeId);
}

juce::var McpOperationRunner::checkActiveTransaction (const McpRequest& request, const char* notFoundMessage) const
{
    if (! transaction.has_value())
        return fail (request, "TRANSACTION_NOT_FOUND", notFoundMessage);

    if (transaction->transactionId != request.transactionId)
        return fail (request, "TRANSACTION_BUSY", "Another MCP transaction is active");

    if (request.changeId.isNotEmpty() && request.changeId != transaction->changeId)
        return fail (request, "CHANGE_ID_MISMATCH", "changeId does not match the transaction");

    return {};
}

McpOperationRunner::FinalizedTransaction* McpOperationRunner::findFinalized (const juce::String& transactionId)
{
    for (auto& entry : finalizedTransactions)
        if (entry.transactionId == transactionId)
            return &entry;

    return nullptr;
}

// Trims from the oldest end, recomputing totalBytes on each pass. An 11th push drops the first
// entry, while a single 20 MiB entry stays because size() > 1 is required.
void McpOperationRunner::pushUndoEntry (UndoEntry entry)
{
    undoStack.push_back (std::move (entry));

    auto totalBytes = [this]
    {
        size_t bytes = 0;

        for (const auto& e : undoStack)
            bytes += StrictJson::utf8Size (e.before.json);

        return bytes;
    };

    while (undoStack.size() > 1 && (undoStack.size() > maxUndoEntries || totalBytes() > maxUndoBytes))
        undoStack.erase (undoStack.begin());
}

// Requires an active transaction. Its id is recorded as both rolled back and completed, so a
// repeated rollback succeeds while other reuses are refused.
void McpOperationRunner::endTransactionAsRolledBack()
{
    addBounded (rolledBackTransactionIds, transaction->transactionId);
    addBounded (completedTransactionIds, transaction->transactionId);
    transaction.reset();
}

// Product-resource operations skip store.refresh(). Every other operation runs on a freshly
// refreshed store, and a refresh error becomes MESSAGE_TOO_LARGE or EXPORT_FAILED before any
// handler runs.
juce::var McpOperationRunner::dispatch (const McpRequest& request)
{
    if (McpOperationNames::isProductResource (request.operation))
        return handleProductResource (request);

    const auto refreshed = store.refresh();

    if (refreshed.failed())
    {
        const auto& message = refreshed.getErrorMessage();
        return fail (request, mentionsSizeLimit (message) ? "MESSAGE_TOO_LARGE" : "EXPORT_FAILED", message);
    }

    const auto& op = request.operation;

    if (op == "get_json")               return handleGetJson (request);
    if (op == "validate_json")          return handleValidateJson (request);
    if (op == "set_json")               return handleSetJson (request);
    if (op == "undo")                   return handleUndo (request);
    if (op == "prepare_set")            return handlePrepareSet (request);
    if (op == "commit")                 return handleCommit (request);
    if (op == "finalize")               return handleFinalize (request);
    // abort_transaction is handled exactly like rollback.
    if (op == "rollback" || op == "abort_transaction")
        return handleRollback (request);
    if (op == "get_transaction_status") return handleTransactionStatus (request);

    return fail (request, "UNSUPPORTED_OPERATION", "Unsupported MCP operation");
}

juce::var McpOperationRunner::handleGetJson (const McpRequest& request)
{
    return ok (request, false, {}, store.current().project);
}

// Checks a project without installing it. No changeId, revision or read-only check applies, and
// the normalised project is returned.
juce::var McpOperationRunner::handleValidateJson (const McpRequest& request)
{
    ProjectSnapshot candidate;
    const auto normalised = store.normaliseCandidate (request.project, candidate);

    if (normalised.failed())
        return fail (request, mentionsSizeLimit (normalised.getErrorMessage()) ? "MESSAGE_TOO_LARGE" : "INVALID_PROJECT",
                     normalised.getErrorMessage());

    const auto valid = host.validateJson (candidate.project.clone());

    if (valid.failed())
        return fail (request, "VALIDATION_FAILED", valid.getErrorMessage());

    return ok (request, false, {}, candidate.project);
}

juce::var McpOperationRunner::handleSetJson (const McpRequest& request)
{
    // Direct changes are refused while a transaction exists, prepared or committed.
    if (transaction.has_value())
        return fail (request, "TRANSACTION_BUSY", "Another MCP transaction is active");

    if (const auto refused = refuseUsedStaleOrReadOnly (request); ! refused.isVoid())
        return refused;

    McpProjectStore::Candidate candidate;

    if (const auto refused = prepareClientCandidate (request, store.knownIgnoredKeys (request.project), candidate); ! refused.isVoid())
        return refused;

    // A project identical to the current JSON succeeds without touching the store and reports
    // contentChanged false. It still consumes the changeId, so that id cannot be used again.
    if (candidate.snapshot.json == store.current().json)
    {
        addBounded (usedChangeIds, request.changeId);
        return ok (request, false, request.changeId, store.current().project);
    }

    const auto before = store.current();
    const auto applied = store.applyVerified (candidate.snapshot, before);

    if (! applied.ok)
        return fail (request, applied.code, applied.message);

    // Only content changes become undoable. The entry records the state before and the
    // contentRevision after, which handleUndo later compares with the current one.
    if (applied.installed.contentRevision != before.contentRevision)
        pushUndoEntry ({ before, applied.installed.contentRevision, {} });

    addBounded (usedChangeIds, request.changeId);
    notifyChange (request.changeId);
    host.publishPresence();
    return ok (request, true, request.changeId, applied.installed.project);
}

juce::var McpOperationRunner::handleUndo (const McpRequest& request)
{
    if (transaction.has_value())
        return fail (request, "TRANSACTION_BUSY", "Another MCP transaction is active");

    if (usedChangeIds.contains (request.changeId))
        return fail (request, "DUPLICATE_CHANGE", "changeId has already been used");

    if (const auto refused = refuseIfReadOnly (request); ! refused.isVoid())
        return refused;

    if (undoStack.empty())
        return fail (request, "NO_UNDO", "No MCP change is available to undo");

    // Only the newest entry is restored, and only while the project still has the contentRevision
    // that change produced; any later change gives UNDO_CONFLICT. The entry is popped only after
    // the restore succeeds.
    if (undoStack.back().afterContentRevision != store.current().contentRevision)
        return fail (request, "UNDO_CONFLICT", "Project changed after the MCP update");

    if (store.current().revision != request.expectedRevision)
        return fail (request, "REVISION_CONFLICT", "Project revision has changed");

    const auto restored = store.restore (undoStack.back().before);

    if (! restored.ok)
        return fail (request, restored.code, restored.message);

    undoStack.pop_back();
    addBounded (usedChangeIds, request.changeId);
    notifyChange (request.changeId);
    host.publishPresence();
    return ok (request, true, request.changeId, restored.installed.project);
}

juce::var McpOperationRunner::handlePrepareSet (const McpRequest& request)
{
    if (transaction.has_value())
        return fail (request, "TRANSACTION_BUSY", "Another MCP transaction is active");

    // A transactionId is refused while it is held as finalized or listed as completed.
    if (findFinalized (request.transactionId) != nullptr || completedTransactionIds.contains (request.transactionId))
        return fail (request, "DUPLICATE_TRANSACTION", "transactionId has already been used");

    if (const auto refused = refuseUsedStaleOrReadOnly (request); ! refused.isVoid())
        return refused;

    const auto keys = store.knownIgnoredKeys (request.project);
    McpProjectStore::Candidate candidate;

    if (const auto refused = prepareClientCandidate (request, keys, candidate); ! refused.isVoid())
        return refused;

    const auto& before = store.current();
    const bool changesContent = candidate.snapshot.contentRevision != before.contentRevision;
    // The prepared snapshot gets the revision it would have after commit, shown as nextRevision in
    // the status. With before.revision 7, a content change gives 8 and unchanged content keeps 7;
    // int64 max is never incremented.
    candidate.snapshot.revision = changesContent && before.revision < std::numeric_limits<juce::int64>::max()
                                    ? before.revision + 1
                                    : before.revision;

    Transaction created;
    created.transactionId = request.transactionId;
    created.changeId = request.changeId;
    created.before = before;
    created.prepared = candidate.snapshot;
    // Nothing is written yet. The ignored keys are kept so that commit validates with the same
    // set.
    created.leaseUntilMs = host.clock() + leaseMs;
    created.phase = Phase::prepared;
    created.substitutedKeys = keys;
    transaction = std::move (created);

    // The changeId is consumed at prepare time, so set_json and other prepare_set calls refuse it
    // from now on.
    addBounded (usedChangeIds, request.changeId);
    return ok (request, false, request.changeId, store.current().project);
}

juce::var McpOperationRunner::handleCommit (const McpRequest& request)
{
    // Commit can be repeated: a finalized transaction, or one already committed, answers with its
    // recorded result instead of applying again.
    if (auto* entry = findFinalized (request.transactionId))
    {
        if (request.changeId.isNotEmpty() && request.changeId != entry->changeId)
            return fail (request, "CHANGE_ID_MISMATCH", "changeId does not match the transaction");

        return ok (request, entry->before.contentRevision != entry->committed.contentRevision, entry->changeId,
                   entry->committed.project);
    }

    if (completedTransactionIds.contains (request.transactionId))
        return fail (request, "DUPLICATE_TRANSACTION", "transactionId has already completed");

    if (const auto refused = checkActiveTransaction (request, "Transaction is not prepared"); ! refused.isVoid())
        return refused;

    auto& active = *transaction;

    if (active.phase == Phase::committed)
        return ok (request, active.before.contentRevision != active.committed.contentRevision, active.changeId,
                   active.committed.project);

    const auto nowMs = host.clock();

    // An expired lease is refused here, but the transaction stays until expireTransactionLease
    // removes it.
    if (nowMs >= active.leaseUntilMs)
        return fail (request, "TRANSACTION_EXPIRED", "Transaction has expired");

    // Both revisions must still match the snapshot taken at prepare_set; any change in between
    // gives TRANSACTION_CONFLICT.
    if (store.current().contentRevision != active.before.contentRevision || store.current().revision != active.before.revision)
        return fail (request, "TRANSACTION_CONFLICT", "Project changed after prepare_set");

    if (const auto refused = refuseIfReadOnly (request); ! refused.isVoid())
        return refused;

    // The prepared project is validated again against the current store, using the keys saved at
    // prepare_set.
    const auto candidate = store.validateCandidate (active.prepared.project, active.substitutedKeys);

    if (candidate.result.failed())
        return fail (request, candidate.code, candidate.result.getErrorMessage());

    // With nothing to apply, the transaction is still marked committed with the current snapshot
    // and a renewed lease.
    if (candidate.snapshot.json == store.current().json)
    {
        active.committed = store.current();
        active.phase = Phase::committed;
        active.leaseUntilMs = nowMs + leaseMs;
        return ok (request, false, active.changeId, store.current().project);
    }

    const auto previous = store.current();
    const auto applied = store.applyVerified (candidate.snapshot, previous);

    if (! applied.ok)
        return fail (request, applied.code, applied.message);

    // Commit renews the lease, giving finalize or rollback another 30 s. The undo entry waits for
    // finalize.
    active.committed = applied.installed;
    active.phase = Phase::committed;
    active.leaseUntilMs = nowMs + leaseMs;
    const auto changeId = active.changeId;
    notifyChange (changeId);
    host.publishPresence();
    return ok (request, true, changeId, applied.installed.project);
}

juce::var McpOperationRunner::handleFinalize (const McpRequest& request)
{
    if (auto* entry = findFinalized (request.transactionId))
    {
        if (request.changeId.isNotEmpty() && request.changeId != entry->changeId)
            return fail (request, "CHANGE_ID_MISMATCH", "changeId does not match the transaction");

        return ok (request, false, entry->changeId, entry->committed.project);
    }

    if (completedTransactionIds.contains (request.transactionId))
        return fail (request, "DUPLICATE_TRANSACTION", "transactionId has already completed");

    if (const auto refused = checkActiveTransaction (request, "Transaction is not active"); ! refused.isVoid())
        return refused;

    auto& active = *transaction;

    // Finalize needs a committed transaction; a prepared one must commit or roll back first.
    if (active.phase == Phase::prepared)
        return fail (request, "TRANSACTION_NOT_COMMITTED", "Transaction must be committed first");

    const auto nowMs = host.clock();

    if (nowMs >= active.leaseUntilMs)
        return fail (request, "TRANSACTION_EXPIRED", "Transaction has expired");

    if (store.current().contentRevision != active.committed.contentRevision)
        return fail (request, "TRANSACTION_CONFLICT", "Project changed after commit");

    // The undo entry is tagged with the transactionId so that a later rollback of this transaction
    // can remove it.
    if (active.before.contentRevision != active.committed.contentRevision)
        pushUndoEntry ({ active.before, active.committed.contentRevision, active.transactionId });

    const auto changeId = active.changeId;
    // The record is kept until now + 30 s or the current lease end, whichever is later, so
    // repeated commit, finalize or rollback calls can still be answered.
    finalizedTransactions.push_back ({ active.transactionId, active.changeId, active.before, active.committed,
                                       std::max (nowMs + leaseMs, active.leaseUntilMs) });
    transaction.reset();
    // contentChanged is false here because the change was already reported at commit.
    return ok (request, false, changeId, store.current().project);
}

juce::var McpOperationRunner::handleRollback (const McpRequest& request)
{
    const auto& id = request.transactionId;

    // A finalized transaction can still be rolled back while the project keeps its committed
    // content. The before state is restored, its undo entry removed, and its id recorded as
    // completed and rolled back.
    if (auto* entry = findFinalized (id))
    {
        if (request.changeId.isNotEmpty() && request.changeId != entry->changeId)
            return fail (request, "CHANGE_ID_MISMATCH", "changeId does not match the transaction");

        if (store.current().contentRevision != entry->committed.contentRevision)
            return fail (request, "ROLLBACK_CONFLICT", "Project changed after finalize");

        const auto changeId = entry->changeId;
        const bool changedContent = entry->before.contentRevision != entry->committed.contentRevision;
        juce::var project = store.current().project;

        if (changedContent)
        {
            const auto restored = store.restore (entry->before);

            if (! restored.ok)
                return fail (request, restored.code, restored.message);

            notifyChange (changeId);
            undoStack.erase (std::remove_if (undoStack.begin(), undoStack.end(),
                                             [&id] (const UndoEntry& e) { return e.transactionId == id; }),
                             undoStack.end());
            project = restored.installed.project;
        }

        finalizedTransactions.erase (std::remove_if (finalizedTransactions.begin(), finalizedTransactions.end(),
                                                     [&id] (const FinalizedTransaction& e) { return e.transactionId == id; }),
                                     finalizedTransactions.end());
        addBounded (completedTransactionIds, id);
        addBounded (rolledBackTransactionIds, id);

        if (changedContent)
            host.publishPresence();

        return ok (request, changedContent, changeId, project);
    }

    // Rolling back an id already rolled back answers as a success without changes. This check
    // comes before completedTransactionIds because rolled-back ids are in both lists.
    if (rolledBackTransactionIds.contains (id))
        return ok (request, false, request.changeId, store.current().project);

    if (completedTransactionIds.contains (id))
        return fail (request, "DUPLICATE_TRANSACTION", "transactionId has already completed");

    if (const auto refused = checkActiveTransaction (request, "Transaction is not active"); ! refused.isVoid())
        return refused;

    auto& active = *transaction;

    const auto changeId = active.changeId;

    if (active.phase == Phase::committed && store.current().contentRevision != active.committed.contentRevision)
        return fail (request, "ROLLBACK_CONFLICT", "Project changed after commit");

    // A prepared transaction, or a committed one that changed nothing, ends without touching the
    // store.
    if (active.phase == Phase::prepared || active.before.contentRevision == active.committed.contentRevision)
    {
        endTransactionAsRolledBack();
        return ok (request, false, changeId, store.current().project);
    }

    const auto restored = store.restore (active.before);

    if (! restored.ok)
        return fail (request, restored.code, restored.message);

    notifyChange (changeId);
    endTransactionAsRolledBack();
    host.publishPresence();
    return ok (request, true, changeId, restored.installed.project);
}

// Reports the active transaction, or IDLE with zero and empty fields, together with the current
// project and the last automatic recovery's outcome. The status travels as payload, and project is
// left void.
juce::var McpOperationRunner::handleTransactionStatus (const McpRequest& request)
{
    const auto& current = store.current();
    juce::DynamicObject::Ptr status (new juce::DynamicObject());
    const bool active = transaction.has_value();

    status->setProperty ("phase", ! active ? "IDLE" : (transaction->phase == Phase::prepared ? "PREPARED" : "COMMITTED"));
    status->setProperty ("transactionId", active ? transaction->transactionId : juce::String());
    status->setProperty ("changeId", active ? transaction->changeId : juce::String());
    status->setProperty ("leaseUntilMs", active ? transaction->leaseUntilMs : (juce::int64) 0);
    status->setProperty ("currentRevision", current.revision);
    status->setProperty ("currentContentRevision", current.contentRevision);
    status->setProperty ("currentJson", current.project);
    status->setProperty ("nextRevision", active ? transaction->prepared.revision : (juce::int64) 0);
    status->setProperty ("nextContentRevision", active ? transaction->prepared.contentRevision : juce::String());
    status->setProperty ("nextJson", active ? transaction->prepared.project : juce::var());
    status->setProperty ("lastRecoveryTransactionId", lastRecoveryTransactionId);
    status->setProperty ("lastRecoveryError", lastRecoveryError);

    return makeResponse (request.requestId, request.operation, true, false, {}, {}, juce::var (status.get()), {}, {});
}

juce::var McpOperationRunner::handleProductResource (const McpRequest& request)
{
    if (host.productResource == nullptr)
        return makeErrorResponse (request, {}, "UNSUPPORTED_OPERATION", "Product resource operations are not supported by this plugin");

    McpPluginBridge::ProductResourceReply reply;
    const auto result = host.productResource (request.operation, request.payload, reply);

    // A payload that is neither void nor an object is refused before the result is examined.
    if (! reply.payload.isVoid() && reply.payload.getDynamicObject() == nullptr)
        return makeErrorResponse (request, {}, "INVALID_PRODUCT_RESOURCE_RESPONSE", "Product resource response payload must be a JSON object");

    if (result.failed())
    {
        // The host's error code is used only if isValidBridgeId accepts it; otherwise the code is
        // PRODUCT_RESOURCE_FAILED.
        const auto code = isValidBridgeId (reply.errorCode) ? reply.errorCode : juce::String ("PRODUCT_RESOURCE_FAILED");
        return makeResponse (request.requestId, request.operation, false, false, {}, {}, reply.payload, code,
                             messageOr (result, "Product resource operation failed"));
    }

    return makeResponse (request.requestId, request.operation, true, reply.contentChanged, {}, {}, reply.payload, {}, {});
}

// Each finalized record whose keepUntilMs has passed is dropped, and its id moves to
// completedTransactionIds. From then on, commit, finalize and rollback for that id return
// DUPLICATE_TRANSACTION, while its undo entry stays on the stack.
void McpOperationRunner::retireFinalisedTransactions (juce::int64 nowMs)
{
    for (auto it = finalizedTransactions.begin(); it != finalizedTransactions.end();)
    {
        if (it->keepUntilMs <= nowMs)
        {
            addBounded (completedTransactionIds, it->transactionId);
            it = finalizedTransactions.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

// Nothing happens until the lease has passed. A prepared transaction is then dropped as rolled
// back; a committed one is undone, with retries spaced by recoveryRetryAtMs.
void McpOperationRunner::expireTransactionLease (juce::int64 nowMs)
{
    if (! transaction.has_value() || nowMs < transaction->leaseUntilMs)
        return;

    auto& active = *transaction;

    if (active.phase == Phase::prepared)
    {
        lastRecoveryTransactionId = active.transactionId;
        lastRecoveryError = {};
        endTransactionAsRolledBack();
        return;
    }

    if (nowMs < active.recoveryRetryAtMs)
        return;

    // The store is refreshed first so the content check below compares against its latest state.
    const auto refreshed = store.refresh();

    if (refreshed.failed())
    {
        host.reportError (refreshed.getErrorMessage());
        active.recoveryRetryAtMs = nowMs + 1000;
        return;
    }

    // A committed project that has since changed is left as it is. The transaction ends as
    // completed but not rolled back, and the skip is recorded for get_transaction_status.
    if (store.current().contentRevision != active.committed.contentRevision)
    {
        lastRecoveryTransactionId = active.transactionId;
        lastRecoveryError = "Committed project changed independently; automatic rollback was skipped";
        addBounded (completedTransactionIds, active.transactionId);
        transaction.reset();
        return;
    }

    // A commit that changed no content needs no restore.
    if (active.before.contentRevision == active.committed.contentRevision)
    {
        lastRecoveryTransactionId = active.transactionId;
        lastRecoveryError = {};
        endTransactionAsRolledBack();
        return;
    }

    const auto restored = store.restore (active.before);

    // On failure, the transaction stays committed, the error is reported and recorded, and the
    // next attempt waits 1000 ms.
    if (! restored.ok)
    {
        host.reportError ("Automatic MCP rollback failed: " + restored.message);
        lastRecoveryTransactionId = active.transactionId;
        lastRecoveryError = restored.message;
        active.recoveryRetryAtMs = nowMs + 1000;
        return;
    }

    notifyChange (active.changeId);
    lastRecoveryTransactionId = active.transactionId;
    lastRecoveryError = {};
    endTransactionAsRolledBack();
    host.publishPresence();
}

} // namespace tavrin
