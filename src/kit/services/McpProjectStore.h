#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace tavrin
{

/** The bridge's view of one project state. */
struct ProjectSnapshot
{
    juce::var project;             ///< normalised project object, ignored keys included
    juce::String json;             ///< multi-line JSON text of project
    juce::String contentRevision;  ///< SHA-256 hex of the canonical text (ignored keys left out)
    juce::int64 revision = 0;      ///< revision counter of this state; 0 for a candidate
};

/** Keeps the MCP bridge's current project snapshot and revision counter, prepares candidate
    projects and installs them with a verified apply that rolls back a change that did not take.
    It reaches the project only through the owner's callbacks. Message thread only. */
class McpProjectStore
{
public:
    /** Largest project text, exported or candidate, in UTF-8 bytes (4 MiB less 4096). */
    static constexpr size_t maxProjectBytes = 4190208;

    /** The content revision of a canonical text: SHA-256 of its UTF-8 bytes as 64 lower-case
        hexadecimal digits. Clients compare these strings, so their form never changes. Any thread. */
    static juce::String contentRevisionOf (const juce::String& canonicalText);

    struct Callbacks
    {
        std::function<juce::var()> exportJson;
        std::function<juce::Result (const juce::var&)> applyJson;
        std::function<juce::Result (const juce::var&, juce::var&)> prepare;
        juce::StringArray ignoredKeys;
        /** Fits the kept ignored keys to a restored project (optional; see McpPluginBridge::Config). */
        std::function<void (juce::var&)> fitKeptKeys;
    };

    /** A candidate made ready for checking or applying; code is empty on success. */
    struct Candidate
    {
        juce::Result result = juce::Result::ok();
        ProjectSnapshot snapshot;
        juce::String code;
    };

    /** The outcome of a verified apply or a restore; code and message are empty on success. */
    struct Outcome
    {
        bool ok = false;
        ProjectSnapshot installed;
        juce::String code, message;
    };

    explicit McpProjectStore (Callbacks callbacks);

    /** The current snapshot (empty content revision and revision 0 before the first refresh). */
    const ProjectSnapshot& current() const noexcept { return snapshot; }

    /** Exports the project and installs it as the current snapshot, raising the revision by one
        when the content changed. On failure the current snapshot is kept. */
    juce::Result refresh();

    /** Exports and normalises the project without installing it. */
    juce::Result exportSnapshot (ProjectSnapshot& out) const;

    /** Normalises a candidate project, checks its size and computes its content revision. */
    juce::Result normaliseCandidate (const juce::var& candidate, ProjectSnapshot& out) const;

    /** Takes the listed top-level keys from the current project (then lets `fitKeptKeys` fit them to the
        candidate when fitKept is set), runs `prepare` when set and normalises the result; codes
        VALIDATION_FAILED (prepare) or INVALID_PROJECT. */
    Candidate validateCandidate (const juce::var& candidate, const juce::StringArray& keysFromCurrent,
                                 bool fitKept = false) const;

    /** The ignored keys whose candidate value the project has had since its content last changed:
        sending such a value back must not move the key. */
    juce::StringArray knownIgnoredKeys (const juce::var& candidate) const;

    /** Applies a prepared candidate, re-exports, and rolls back to previous when the apply
        failed or installed something else than the candidate. */
    Outcome applyVerified (const ProjectSnapshot& candidate, const ProjectSnapshot& previous);

    /** Returns to an earlier state, keeping the current values of the ignored keys, fitted to it. */
    Outcome restore (const ProjectSnapshot& target);

    /** The text that is hashed: the project's JSON without the ignored top-level keys. */
    juce::String canonicalText (const juce::var& project, const juce::String& json) const;

private:
    bool rollbackTo (const ProjectSnapshot& previous);
    juce::Result finishSnapshot (const juce::var& normalised, ProjectSnapshot& out, const char* tooLargeMessage) const;

    Callbacks callbacks;
    ProjectSnapshot snapshot;
    std::vector<juce::StringArray> ignoredKeyHistory;   // one list per ignored key, oldest first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (McpProjectStore)
};

} // namespace tavrin
