#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Letters, digits, "_" and "-", 1 to 128 characters: the only ids the bridge turns into file
    names, so no id can name a path outside its folder. */
bool isValidBridgeId (const juce::String& text);

/** A new random UUID in lower-case dashed form. */
juce::String newBridgeUuid();

/** One checked MCP request as read from a request file. */
struct McpRequest
{
    juce::String requestId, instanceId, operation;
    juce::int64 createdAtMs = 0, expiresAtMs = 0;
    bool hasExpectedRevision = false;
    juce::int64 expectedRevision = 0;
    juce::var project, payload;              ///< deep copies of the request's values
    juce::String transactionId, changeId;    ///< empty when absent
};

/** The outcome of the request checks: empty code when the request passed. */
struct McpRequestCheck
{
    juce::String code, message;

    bool passed() const noexcept { return code.isEmpty(); }
};

/** The request operations the bridge knows. */
struct McpOperationNames
{
    static bool isKnown (const juce::String& operation);

    /** The operations served only by a product-resource handler. */
    static bool isProductResource (const juce::String& operation);
};

/** Checks a parsed request document in order and fills `request` with what it read up to the
    first failure, so an error answer echoes it. `fileId` is the request file's name without
    ".json" when that is an id text, else a random UUID; it stands in for a missing or malformed
    requestId. `request` must come in holding fileId and this instance's id. Message thread. */
McpRequestCheck parseMcpRequest (const juce::var& document, const juce::String& fileName, const juce::String& fileId,
                                 const juce::String& instanceId, juce::int64 nowMs, McpRequest& request);

} // namespace tavrin
