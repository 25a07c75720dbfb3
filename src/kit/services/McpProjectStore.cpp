/*
 * Keeps the latest exported snapshot of the project and the checks around installing a new one.
 * refresh exports through the callback, normalises the result to strict JSON, hashes a canonical
 * text (that JSON with the ignored top-level keys removed) into a content revision, and raises the
 * revision number only when that hash changes. For each ignored key it remembers up to 64 distinct
 * JSON texts seen since the content last changed, which knownIgnoredKeys uses to tell which of a
 * candidate's ignored values this project has held. validateCandidate merges kept keys, runs
 * prepare and normalises; applyVerified installs, re-exports and restores the previous project
 * when apply, export or the hash comparison fails; restore chains the two.
 */
#include "kit/services/McpProjectStore.h"

#include "kit/juce7/StrictJson.h"
#include "kit/services/ResultMessage.h"

#include <juce_cryptography/juce_cryptography.h>

namespace tavrin
{
namespace
{
// Per ignored key, the oldest remembered text is dropped once more than 64 are held.
constexpr int maxHistoryTexts = 64;
} // namespace

McpProjectStore::McpProjectStore (Callbacks callbacksToUse)
    : callbacks (std::move (callbacksToUse)),
      ignoredKeyHistory ((size_t) callbacks.ignoredKeys.size())
{
}

juce::String McpProjectStore::contentRevisionOf (const juce::String& canonicalText)
{
    // Equal canonical texts give equal revisions, so only content outside the ignored keys moves
    // the content revision.
    return juce::SHA256 (canonicalText.toUTF8()).toHexString();
}

juce::String McpProjectStore::canonicalText (const juce::var& project, const juce::String& json) const
{
    // With no ignored keys the canonical text is the JSON itself, and no clone is made.
    if (callbacks.ignoredKeys.isEmpty())
        return json;

    // Removing keys from a clone leaves the snapshot's project untouched; a value that is not an
    // object is serialised unchanged.
    auto copy = project.clone();

    if (auto* object = copy.getDynamicObject())
        for (const auto& key : callbacks.ignoredKeys)
            object->removeProperty (key);

    return StrictJson::toText (copy);
}

juce::Result McpProjectStore::finishSnapshot (const juce::var& normalised, ProjectSnapshot& out, const char* tooLargeMessage) const
{
    auto json = StrictJson::toText (normalised);

    // The size limit applies to the full JSON, ignored keys included.
    if (StrictJson::utf8Size (json) > maxProjectBytes)
        return juce::Result::fail (tooLargeMessage);

    out.contentRevision = contentRevisionOf (canonicalText (normalised, json));
    out.project = normalised;
    out.json = std::move (json);
    // Revision 0 marks a snapshot that refresh has not numbered; candidate snapshots keep it.
    out.revision = 0;
    return juce::Result::ok();
}

juce::Result McpProjectStore::exportSnapshot (ProjectSnapshot& out) const
{
    if (callbacks.exportJson == nullptr)
        return juce::Result::fail ("Missing MCP exportJson callback");

    const auto exported = callbacks.exportJson();

    // A value that is not an object is rejected before normalisation.
    if (exported.getDynamicObject() == nullptr)
        return juce::Result::fail ("exportJson must return a JSON object");

    juce::var normalised;
    const auto checked = StrictJson::normalise (exported, normalised);

    if (checked.failed())
        return checked;

    return finishSnapshot (normalised, out, "Exported project exceeds the 4 MB limit");
}

juce::Result McpProjectStore::normaliseCandidate (const juce::var& candidate, ProjectSnapshot& out) const
{
    if (candidate.getDynamicObject() == nullptr)
        return juce::Result::fail ("Project must be a JSON object");

    juce::var normalised;
    const auto checked = StrictJson::normalise (candidate, normalised);

    if (checked.failed())
        return checked;

    return finishSnapshot (normalised, out, "Project exceeds the 4 MB limit");
}

juce::Result McpProjectStore::refresh()
{
    ProjectSnapshot next;
    const auto exported = exportSnapshot (next);

    if (exported.failed())
        return exported;

    // An empty stored revision means no successful refresh yet, which counts as a change and
    // starts at 1. After that, a change only to an ignored key leaves the hash and the revision as
    // they were, for example revision 4 stays 4.
    const bool changed = snapshot.contentRevision.isEmpty() || snapshot.contentRevision != next.contentRevision;

    if (snapshot.contentRevision.isEmpty())
        next.revision = 1;
    else if (changed)
    {
        // At the largest int64 the refresh fails and the stored snapshot is kept, rather than
        // wrapping the revision.
        if (snapshot.revision == std::numeric_limits<juce::int64>::max())
            return juce::Result::fail ("MCP project revision is exhausted");

        next.revision = snapshot.revision + 1;
    }
    else
        next.revision = snapshot.revision;

    snapshot = std::move (next);

    // A content change clears every history, so values seen with earlier content no longer count
    // as known.
    if (changed)
        for (auto& texts : ignoredKeyHistory)
            texts.clear();

    if (auto* object = snapshot.project.getDynamicObject())
    {
        for (int i = 0; i < callbacks.ignoredKeys.size(); ++i)
        {
            const juce::Identifier key (callbacks.ignoredKeys[i]);

            if (! object->hasProperty (key))
                continue;

            auto& texts = ignoredKeyHistory[(size_t) i];
            const auto text = StrictJson::toText (object->getProperty (key));

            // A duplicate text is not added again; texts stay in first-seen order, so the one
            // removed at the cap is the oldest.
            if (texts.contains (text))
                continue;

            texts.add (text);

            while (texts.size() > maxHistoryTexts)
                texts.remove (0);
        }
    }

    return juce::Result::ok();
}

juce::StringArray McpProjectStore::knownIgnoredKeys (const juce::var& candidate) const
{
    juce::StringArray keys;

    if (auto* object = candidate.getDynamicObject())
    {
        for (int i = 0; i < callbacks.ignoredKeys.size(); ++i)
        {
            const juce::Identifier key (callbacks.ignoredKeys[i]);

            // A key counts only when its value's JSON text matches one remembered for that key.
            if (object->hasProperty (key) && ignoredKeyHistory[(size_t) i].contains (StrictJson::toText (object->getProperty (key))))
                keys.add (callbacks.ignoredKeys[i]);
        }
    }

    return keys;
}

McpProjectStore::Candidate McpProjectStore::validateCandidate (const juce::var& candidate, const juce::StringArray& keysFromCurrent,
                                                               bool fitKept) const
{
    Candidate outcome;
    auto working = candidate;

    // Works on a clone so the caller's value is unchanged; each listed key takes the current
    // project's value or is removed when the current project lacks it.
    if (! keysFromCurrent.isEmpty() && candidate.getDynamicObject() != nullptr)
    {
        working = candidate.clone();
        auto* target = working.getDynamicObject();
        auto* source = snapshot.project.getDynamicObject();

        for (const auto& name : keysFromCurrent)
        {
            const juce::Identifier key (name);

            if (source != nullptr && source->hasProperty (key))
                target->setProperty (key, source->getProperty (key).clone());
            else
                target->removeProperty (key);
        }

        // A kept value may not fit the earlier project: a client added a section, selected it, then undid.
        if (fitKept && callbacks.fitKeptKeys != nullptr)
            callbacks.fitKeptKeys (working);
    }

    // A prepare failure is reported as VALIDATION_FAILED; a failure of normalisation or the size
    // limit below as INVALID_PROJECT.
    if (callbacks.prepare != nullptr)
    {
        juce::var prepared;
        const auto result = callbacks.prepare (working, prepared);

        if (result.failed())
        {
            outcome.result = result;
            outcome.code = "VALIDATION_FAILED";
            return outcome;
        }

        working = prepared;
    }

    outcome.result = normaliseCandidate (working, outcome.snapshot);

    if (outcome.result.failed())
        outcome.code = "INVALID_PROJECT";

    return outcome;
}

bool McpProjectStore::rollbackTo (const ProjectSnapshot& previous)
{
    // Counts as restored only if apply succeeds, the export refreshes and the content hash equals
    // the earlier one.
    const auto applied = callbacks.applyJson (previous.project.clone());
    const auto refreshed = refresh();
    return applied.wasOk() && refreshed.wasOk() && snapshot.contentRevision == previous.contentRevision;
}

McpProjectStore::Outcome McpProjectStore::applyVerified (const ProjectSnapshot& candidate, const ProjectSnapshot& previous)
{
    Outcome outcome;
    // The callback gets a clone, so anything it does to its argument leaves the candidate snapshot
    // unchanged.
    const auto applied = callbacks.applyJson (candidate.project.clone());
    const auto refreshed = refresh();

    if (applied.failed())
    {
        // When apply failed but the export still shows the previous content, no rollback is
        // attempted.
        const bool leftAlone = refreshed.wasOk() && snapshot.contentRevision == previous.contentRevision;

        if (leftAlone || rollbackTo (previous))
        {
            outcome.code = "APPLY_FAILED";
            outcome.message = messageOr (applied, "Could not apply project");
        }
        else
        {
            outcome.code = "ROLLBACK_FAILED";
            outcome.message = "Apply failed and the previous project could not be restored: " + messageOr (applied, "Unknown apply error");
        }

        return outcome;
    }

    if (refreshed.failed())
    {
        if (rollbackTo (previous))
        {
            outcome.code = "EXPORT_FAILED";
            outcome.message = refreshed.getErrorMessage();
        }
        else
        {
            outcome.code = "ROLLBACK_FAILED";
            outcome.message = "Project applied, but its state could not be verified or restored";
        }

        return outcome;
    }

    // The installed project must hash to what was validated; a product that alters or drops
    // content during apply triggers APPLY_MISMATCH and a rollback.
    if (snapshot.contentRevision != candidate.contentRevision)
    {
        if (rollbackTo (previous))
        {
            outcome.code = "APPLY_MISMATCH";
            outcome.message = "Applied project differs from the validated candidate";
        }
        else
        {
            outcome.code = "ROLLBACK_FAILED";
            outcome.message = "Applied project differed from the candidate and rollback failed";
        }

        return outcome;
    }

    outcome.ok = true;
    // The refreshed snapshot carries the new revision number, which the candidate (revision 0)
    // lacks.
    outcome.installed = snapshot;
    return outcome;
}

McpProjectStore::Outcome McpProjectStore::restore (const ProjectSnapshot& target)
{
    // Restore keeps every ignored key from the current project and lets fitKeptKeys adjust them,
    // so only content returns to the target.
    const auto prepared = validateCandidate (target.project, callbacks.ignoredKeys, true);

    if (prepared.result.failed())
    {
        Outcome outcome;
        outcome.code = prepared.code;
        outcome.message = prepared.result.getErrorMessage();
        return outcome;
    }

    // Copied first because applyVerified's refresh replaces snapshot before a rollback may need
    // the old one.
    const auto previous = snapshot;
    return applyVerified (prepared.snapshot, previous);
}

} // namespace tavrin
