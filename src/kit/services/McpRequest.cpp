/*
 * Checks a parsed request document field by field in a fixed order, stops at the first failure and
 * returns its code and message, and writes each value into the McpRequest as it is read, so an
 * error reply can echo what came before the failure. Operation names come from two fixed tables:
 * isKnown accepts a name from either table, and isProductResource accepts only the second. Every
 * id is checked with isValidBridgeId before it is kept. After the per-field checks, per-operation
 * rules require the fields that each operation uses.
 */
#include "kit/services/McpRequest.h"

#include "kit/juce7/StrictJson.h"

namespace tavrin
{
namespace
{
// Operations outside the product-resource set. isKnown accepts a name from either table.
const char* const singleShotOperations[] { "get_json", "validate_json", "set_json", "undo", "prepare_set", "commit",
                                           "finalize", "rollback", "abort_transaction", "get_transaction_status" };

// These operations answer true to isProductResource, and each of them needs a payload object
// (checked at the end of parseMcpRequest).
const char* const productResourceOperations[] { "zomas_list_output_profiles", "zomas_get_output_profile",
                                                "zomas_validate_output_profile", "zomas_create_output_profile",
                                                "zomas_update_output_profile", "zomas_delete_output_profile",
                                                "zomas_set_active_output_profile" };

// A linear, case-sensitive exact-match search of a fixed name table. N is deduced from the array,
// so no count can drift from the table.
template <size_t N>
bool contains (const char* const (&names)[N], const juce::String& operation)
{
    for (auto* name : names)
        if (operation == name)
            return true;

    return false;
}

// The same search over an inline list, used by the per-operation requirement checks.
bool isOneOf (const juce::String& operation, std::initializer_list<const char*> names)
{
    for (auto* name : names)
        if (operation == name)
            return true;

    return false;
}

// A non-empty code is what makes passed() false.
McpRequestCheck fail (const char* code, const char* message)
{
    return { code, message };
}
} // namespace

// Counts characters, not bytes. For example, "req-01" passes, while "", a 129-character id, "a/b"
// and "a.b" all fail.
bool isValidBridgeId (const juce::String& text)
{
    const auto length = text.length();

    if (length < 1 || length > 128)
        return false;

    for (auto c : text)
        if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;

    return true;
}

juce::String newBridgeUuid()
{
    // The dashed form holds only hex digits and '-', so every generated id passes isValidBridgeId.
    return juce::Uuid().toDashedString().toLowerCase();
}

bool McpOperationNames::isKnown (const juce::String& operation)
{
    return contains (singleShotOperations, operation) || contains (productResourceOperations, operation);
}

bool McpOperationNames::isProductResource (const juce::String& operation)
{
    return contains (productResourceOperations, operation);
}

McpRequestCheck parseMcpRequest (const juce::var& document, const juce::String& fileName, const juce::String& fileId,
                                 const juce::String& instanceId, juce::int64 nowMs, McpRequest& request)
{
    auto* object = document.getDynamicObject();

    // Any non-object value, such as an array, a string or void, fails here before anything is
    // written to request.
    if (object == nullptr)
        return fail ("INVALID_REQUEST", "Request is not a JSON object");

    const auto& props = object->getProperties();
    // A missing key reads as a void var, so an absent field and a wrong-typed field fail the same
    // check.
    const auto& format = props["format"];

    if (! format.isString() || format.toString() != "tavrin-mcp-request")
        return fail ("UNSUPPORTED_FORMAT", "Unsupported MCP request format");

    const auto& version = props["version"];

    if (! StrictJson::isInteger (version) || (juce::int64) version != 1)
        return fail ("UNSUPPORTED_VERSION", "Unsupported MCP request version");

    const auto& requestId = props["requestId"];

    // On a bad id the reply is filed under fileId, never under the rejected text.
    if (! requestId.isString() || ! isValidBridgeId (requestId.toString()))
    {
        request.requestId = fileId;
        return fail ("INVALID_REQUEST", "Request ID is invalid");
    }

    request.requestId = requestId.toString();

    // Answered under the file's own id: another request's name in the body must never decide
    // which response file is written.
    if (request.requestId != fileName)
    {
        request.requestId = fileId;
        return fail ("INVALID_REQUEST", "Request filename must match requestId");
    }

    const auto& target = props["instanceId"];

    // The target is recorded whenever it is a string, even when it then mismatches, so a
    // WRONG_INSTANCE reply echoes what was asked for.
    if (target.isString())
        request.instanceId = target.toString();

    if (! target.isString() || request.instanceId != instanceId)
        return fail ("WRONG_INSTANCE", "Request targets a different plugin instance");

    const auto& operation = props["operation"];

    // Likewise, an unknown operation name is kept so that the error reply can echo it.
    if (operation.isString())
        request.operation = operation.toString();

    if (! operation.isString() || ! McpOperationNames::isKnown (request.operation))
        return fail ("UNSUPPORTED_OPERATION", "Unsupported MCP operation");

    const auto& created = props["createdAtMs"];
    const auto& expires = props["expiresAtMs"];

    if (! StrictJson::isInteger (created) || ! StrictJson::isInteger (expires))
        return fail ("INVALID_REQUEST", "Request timestamps are invalid");

    request.createdAtMs = (juce::int64) created;
    request.expiresAtMs = (juce::int64) expires;

    // createdAtMs must be at least 1 and strictly before expiresAtMs. For example, created 1000
    // with expires 1000 fails.
    if (request.createdAtMs < 1 || request.createdAtMs >= request.expiresAtMs)
        return fail ("INVALID_REQUEST", "Request timestamps are invalid");

    // Compared as a difference so a now near the 64-bit limit cannot overflow.
    if (request.createdAtMs - nowMs > 5000)
        return fail ("INVALID_REQUEST", "Request creation time is in the future");

    // Expiry is inclusive: with expiresAtMs 2000, a nowMs of 2000 is already expired. The check
    // above tolerates a creation time up to 5000 ms ahead: with now 10000, created 15000 passes
    // and 15001 fails.
    if (nowMs >= request.expiresAtMs)
        return fail ("REQUEST_EXPIRED", "Request has expired");

    // Optional fields are checked only when their key is present. A present but malformed value
    // fails even for operations that ignore it.
    if (props.contains ("expectedRevision"))
    {
        const auto& expected = props["expectedRevision"];

        if (! StrictJson::isInteger (expected) || (juce::int64) expected < 1)
            return fail ("INVALID_REQUEST", "expectedRevision is invalid");

        request.hasExpectedRevision = true;
        request.expectedRevision = (juce::int64) expected;
    }

    // project is deep-copied without a type check. The operations that need it test for an object
    // below.
    if (props.contains ("project"))
        request.project = props["project"].clone();

    if (props.contains ("payload"))
    {
        const auto& payload = props["payload"];

        // Unlike project, payload must be an object whenever it is present.
        if (payload.getDynamicObject() == nullptr)
            return fail ("INVALID_REQUEST", "payload must be a JSON object");

        request.payload = payload.clone();
    }

    if (props.contains ("transactionId"))
    {
        const auto& id = props["transactionId"];

        if (! id.isString() || ! isValidBridgeId (id.toString()))
            return fail ("INVALID_REQUEST", "transactionId is invalid");

        request.transactionId = id.toString();
    }

    if (props.contains ("changeId"))
    {
        const auto& id = props["changeId"];

        if (! id.isString() || ! isValidBridgeId (id.toString()))
            return fail ("INVALID_REQUEST", "changeId is invalid");

        request.changeId = id.toString();
    }

    // Per-operation requirements, checked after all fields are read. For example, set_json needs a
    // project object, expectedRevision and changeId but no transactionId, while prepare_set needs
    // all four.
    const auto& op = request.operation;

    if (isOneOf (op, { "validate_json", "set_json", "prepare_set" }) && request.project.getDynamicObject() == nullptr)
        return fail ("INVALID_REQUEST", "This operation requires a project object");

    if (isOneOf (op, { "set_json", "undo", "prepare_set" }) && ! request.hasExpectedRevision)
        return fail ("INVALID_REQUEST", "This operation requires expectedRevision");

    if (isOneOf (op, { "prepare_set", "commit", "finalize", "rollback", "abort_transaction" }) && request.transactionId.isEmpty())
        return fail ("INVALID_REQUEST", "This operation requires transactionId");

    if (isOneOf (op, { "set_json", "undo", "prepare_set" }) && request.changeId.isEmpty())
        return fail ("INVALID_REQUEST", "This operation requires changeId");

    if (McpOperationNames::isProductResource (op) && request.payload.getDynamicObject() == nullptr)
        return fail ("INVALID_REQUEST", "This operation requires a payload object");

    // An empty code means the request passed.
    return {};
}

} // namespace tavrin
