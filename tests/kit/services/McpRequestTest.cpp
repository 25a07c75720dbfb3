/*
 * Tests the request checks: which ids are valid for file names, the order in which parseMcpRequest
 * runs its checks and the error code and message each one gives, the time checks against a
 * supplied now, the fields each operation requires, and what the output McpRequest record holds
 * after parsing. Every call gets a fixed now and instance id, so the results do not depend on the
 * clock.
 */
#include "kit/services/McpRequest.h"

#include <gtest/gtest.h>

// Valid ids are 1 to 128 characters long and use only letters, digits, underscores and dashes.
// Empty ids, dots, slashes, backslashes, spaces and non-ASCII letters are all rejected.
TEST (McpBridgeId, OnlyShortPlainIdsAreFileNames)
{
    struct Case { juce::String id; bool valid; };
    const Case cases[] {
        { "a", true },
        { "req_01-AB", true },
        { juce::String::repeatedString ("x", 128), true },
        { juce::String::repeatedString ("x", 129), false },
        { "", false },
        { "..", false },
        { "a.b", false },
        { "../escape", false },
        { "a/b", false },
        { "a\\b", false },
        { "a b", false },
        { juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tavrin::isValidBridgeId (c.id), c.valid) << c.id;
}

namespace
{
// A fixed now passed to every parse, so the time checks are repeatable.
constexpr juce::int64 now = 1700000000000;
const juce::String instance = "0b5c7f3e-1111-4222-8333-944455556666";

// A request that passes every check: created at now and expiring 60000 ms later.
juce::var baseRequest()
{
    return juce::JSON::parse (R"({"format":"tavrin-mcp-request","version":1,"requestId":"r1","instanceId":")" + instance
                              + R"(","operation":"get_json","createdAtMs":1700000000000,"expiresAtMs":1700000060000})");
}

/** The request with one key replaced by a JSON value (or removed when json is empty). */
juce::var with (const char* key, const juce::String& json)
{
    auto request = baseRequest();

    if (json.isEmpty())
        request.getDynamicObject()->removeProperty (key);
    else
        request.getDynamicObject()->setProperty (key, juce::JSON::parse ("[" + json + "]")[0]);

    return request;
}
} // namespace

TEST (McpRequestChecks, EachCheckInOrder)
{
    struct Case { const char* what; juce::var document; const char* code; const char* message; };
    // Each case breaks one field of the base request, and the expected code is the first check
    // that fails. "R1" fails the name match, so the id comparison is case-sensitive. Creation
    // times up to 5000 ms ahead of now pass, and 5001 ms ahead fails. Timestamps must be integers,
    // and expiresAtMs must be later than createdAtMs.
    const Case cases[] {
        { "array", juce::JSON::parse ("[1]"), "INVALID_REQUEST", "Request is not a JSON object" },
        { "format", with ("format", R"("tavrin-mcp")"), "UNSUPPORTED_FORMAT", "Unsupported MCP request format" },
        { "version 2", with ("version", "2"), "UNSUPPORTED_VERSION", "Unsupported MCP request version" },
        { "version 1.0", with ("version", "1.0"), "UNSUPPORTED_VERSION", "Unsupported MCP request version" },
        { "version text", with ("version", R"("1")"), "UNSUPPORTED_VERSION", "Unsupported MCP request version" },
        { "no requestId", with ("requestId", {}), "INVALID_REQUEST", "Request ID is invalid" },
        { "path requestId", with ("requestId", R"("../r1")"), "INVALID_REQUEST", "Request ID is invalid" },
        { "other name", with ("requestId", R"("R1")"), "INVALID_REQUEST", "Request filename must match requestId" },
        { "other instance", with ("instanceId", R"("x")"), "WRONG_INSTANCE", "Request targets a different plugin instance" },
        { "operation", with ("operation", R"("delete_everything")"), "UNSUPPORTED_OPERATION", "Unsupported MCP operation" },
        { "created 0", with ("createdAtMs", "0"), "INVALID_REQUEST", "Request timestamps are invalid" },
        { "created as double", with ("createdAtMs", "1700000000000.0"), "INVALID_REQUEST", "Request timestamps are invalid" },
        { "created 1e3", with ("createdAtMs", "1e3"), "INVALID_REQUEST", "Request timestamps are invalid" },
        { "expires before", with ("expiresAtMs", "1700000000000"), "INVALID_REQUEST", "Request timestamps are invalid" },
        { "future +5001", with ("createdAtMs", "1700000005001"), "INVALID_REQUEST", "Request creation time is in the future" },
        { "future +5000", with ("createdAtMs", "1700000005000"), "", "" },
        { "revision 0", with ("expectedRevision", "0"), "INVALID_REQUEST", "expectedRevision is invalid" },
        { "revision 1.0", with ("expectedRevision", "1.0"), "INVALID_REQUEST", "expectedRevision is invalid" },
        { "payload array", with ("payload", "[]"), "INVALID_REQUEST", "payload must be a JSON object" },
        { "transaction id", with ("transactionId", R"("a.b")"), "INVALID_REQUEST", "transactionId is invalid" },
        { "change id", with ("changeId", "7"), "INVALID_REQUEST", "changeId is invalid" },
        { "project of any type", with ("project", "42"), "", "" },
    };

    for (const auto& c : cases)
    {
        tavrin::McpRequest request;
        request.requestId = "r1";
        const auto check = tavrin::parseMcpRequest (c.document, "r1", "r1", instance, now, request);
        EXPECT_EQ (check.code, c.code) << c.what;
        EXPECT_EQ (check.message, c.message) << c.what;

        // Whatever the document says, the answer carries the file's own id.
        if (juce::String (c.code) == "INVALID_REQUEST" || juce::String (c.code).isEmpty())
        {
            EXPECT_EQ (request.requestId, "r1") << c.what;
        }
    }
}

// A request expires once now reaches expiresAtMs: it is expired when now equals expiresAtMs and
// still valid 1 ms earlier.
TEST (McpRequestChecks, ExpiryIsMeasuredAgainstNow)
{
    auto request = with ("createdAtMs", "1699999990000");
    request.getDynamicObject()->setProperty ("expiresAtMs", now);
    tavrin::McpRequest read;
    EXPECT_EQ (tavrin::parseMcpRequest (request, "r1", "r1", instance, now, read).code, "REQUEST_EXPIRED");
    EXPECT_EQ (tavrin::parseMcpRequest (request, "r1", "r1", instance, now - 1, read).code, "");
}

TEST (McpRequestChecks, OperationsNeedTheirFields)
{
    struct Case { const char* operation; const char* extra; const char* message; };
    // Missing fields are reported in the order project, expectedRevision, transactionId, changeId.
    // For example, prepare_set with everything except changeId fails only on changeId. An empty
    // array does not count as a project object.
    const Case cases[] {
        { "validate_json", "", "This operation requires a project object" },
        { "set_json", R"("project":[])", "This operation requires a project object" },
        { "set_json", R"("project":{})", "This operation requires expectedRevision" },
        { "undo", "", "This operation requires expectedRevision" },
        { "commit", "", "This operation requires transactionId" },
        { "abort_transaction", "", "This operation requires transactionId" },
        { "prepare_set", R"("project":{},"expectedRevision":1,"transactionId":"t")", "This operation requires changeId" },
        { "undo", R"("expectedRevision":1)", "This operation requires changeId" },
        { "zomas_delete_output_profile", "", "This operation requires a payload object" },
        { "commit", R"("transactionId":"t")", "" },
        { "get_transaction_status", "", "" },
    };

    for (const auto& c : cases)
    {
        // The closing brace is left off so that the extra fields can be appended before it.
        auto text = R"({"format":"tavrin-mcp-request","version":1,"requestId":"r1","instanceId":")" + instance
                  + R"(","operation":")" + c.operation + R"(","createdAtMs":1700000000000,"expiresAtMs":1700000060000)";

        if (juce::String (c.extra).isNotEmpty())
            text << "," << c.extra;

        tavrin::McpRequest request;
        const auto check = tavrin::parseMcpRequest (juce::JSON::parse (text + "}"), "r1", "r1", instance, now, request);
        EXPECT_EQ (check.message, c.message) << c.operation << " " << c.extra;
    }
}

TEST (McpRequestChecks, TheRecordEchoesWhatWasRead)
{
    tavrin::McpRequest request;
    request.requestId = "file-id";
    // A document with an invalid id still leaves the record holding the file's id.
    parseMcpRequest (with ("requestId", R"("bad id")"), "bad id", "file-id", instance, now, request);
    EXPECT_EQ (request.requestId, "file-id");

    tavrin::McpRequest mismatched;
    parseMcpRequest (with ("requestId", R"("inner")"), "outer", "outer", instance, now, mismatched);
    EXPECT_EQ (mismatched.requestId, "outer");   // answered under the file's own id

    tavrin::McpRequest unknown;
    parseMcpRequest (with ("operation", R"("fly")"), "r1", "r1", instance, now, unknown);
    // An unsupported operation is still copied into the record, so the answer can echo it.
    EXPECT_EQ (unknown.operation, "fly");

    tavrin::McpRequest full;
    auto document = with ("project", R"({"b":1})");
    document.getDynamicObject()->setProperty ("expectedRevision", 4);
    document.getDynamicObject()->setProperty ("changeId", "c");
    // A passing parse fills in the revision flag and value and the changeId.
    ASSERT_TRUE (parseMcpRequest (document, "r1", "r1", instance, now, full).passed());
    EXPECT_TRUE (full.hasExpectedRevision);
    EXPECT_EQ (full.expectedRevision, 4);
    EXPECT_EQ (full.changeId, "c");

    // A deep copy: changing the document afterwards leaves the record alone.
    document["project"].getDynamicObject()->setProperty ("b", 2);
    // The record's project is a separate copy, so changing the document afterwards does not affect
    // it.
    EXPECT_EQ ((int) full.project["b"], 1);
}
