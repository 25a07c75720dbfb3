/*
 * Tests how the bridge handles single requests through McpBridgeFixture: run passes in a request
 * built by request or setJson and returns the response object. The fixture holds an installed
 * project and lets tests replace export or apply, switch writability and the read-only reason, and
 * inspect apply calls and recorded change ids. The tests cover the response envelope's key order,
 * revisions that count only content changes, normalisation and size limits, the order of set_json
 * checks, rollback after a failed or mismatched apply, read-only reason codes, and operations
 * handed to a product resource handler.
 */
#include "McpTestSupport.h"

#include "kit/juce7/StrictJson.h"
#include "kit/services/McpOperationRunner.h"

TEST_F (McpBridgeFixture, ResponsesCarryTheEnvelopeInKeyOrder)
{
    const auto answer = run (request ("get", "get_json"));
    const char* keys[] { "format", "version", "requestId", "instanceId", "operation", "ok", "revision", "contentRevision",
                         "contentChanged", "changeId", "project", "payload", "errorCode", "errorMessage" };
    const auto& properties = answer.getDynamicObject()->getProperties();
    // Every envelope key is present, even when it has nothing to report, and the keys come in
    // exactly this order.
    ASSERT_EQ (properties.size(), (int) std::size (keys));

    for (int i = 0; i < properties.size(); ++i)
        EXPECT_EQ (properties.getName (i).toString(), keys[i]);

    EXPECT_EQ (answer["format"].toString(), "tavrin-mcp-response");
    EXPECT_TRUE ((bool) answer["ok"]);
    EXPECT_EQ ((int) answer["revision"], 1);
    EXPECT_EQ (answer["project"]["title"].toString(), "first");
    EXPECT_EQ ((int) answer["project"]["activeSectionIndex"], 0);
    EXPECT_TRUE (answer["payload"].getDynamicObject() != nullptr);

    // The content revision hashes the canonical text: sorted keys, the ignored key left out.
    const auto canonical = McpBridgeFixture::parse (R"({"sections":[{"bars":4,"name":"A"},{"bars":8,"name":"B"}],"title":"first"})");
    // The fixture's default project has two sections with bars 4 and 8; the revision must equal
    // the hash of that sorted text.
    EXPECT_EQ (answer["contentRevision"].toString(), tavrin::McpProjectStore::contentRevisionOf (juce::JSON::toString (canonical, false, 15)));
}

TEST_F (McpBridgeFixture, RevisionsCountContentChangesOnly)
{
    struct Step { const char* what; const char* json; int revision; };
    // The first two steps keep revision 1, because key order, 4.0 versus 4 and activeSectionIndex
    // do not count as changes; each real content change adds one.
    const Step steps[] {
        { "same content, keys reordered and 4 written as 4.0",
          R"({"sections":[{"bars":4.0,"name":"A"},{"name":"B","bars":8}],"activeSectionIndex":0,"title":"first"})", 1 },
        { "only the ignored key moved",
          R"({"title":"first","activeSectionIndex":1,"sections":[{"name":"A","bars":4},{"name":"B","bars":8}]})", 1 },
        { "content changed",  R"({"title":"edited","sections":[]})", 2 },
        { "changed again", R"({"title":"twice","sections":[1.5]})", 3 },
    };

    for (const auto& step : steps)
    {
        installed = McpBridgeFixture::parse (step.json);
        // The id comes from the step's index, look-0 to look-3, so each request id is unique.
        const auto answer = run (request ("look-" + juce::String ((int) (&step - steps)), "get_json"));
        EXPECT_EQ ((int) answer["revision"], step.revision) << step.what;
    }

    const auto last = run (request ("last", "get_json"));
    // 1.5 stays a double after normalisation, whereas 4.0 counted as equal to 4.
    EXPECT_TRUE (last["project"]["sections"][0].isDouble());
}

TEST_F (McpBridgeFixture, TheIgnoredKeyShowsButDoesNotCount)
{
    // The second argument sets activeSectionIndex, which the response shows but the revision
    // ignores.
    installed = project ("first", 1);
    const auto answer = run (request ("get", "get_json"));
    EXPECT_EQ ((int) answer["revision"], 1);
    EXPECT_EQ ((int) answer["project"]["activeSectionIndex"], 1);
}

TEST_F (McpBridgeFixture, NormalisationAndExportFailures)
{
    struct Case { const char* what; std::function<juce::var()> exported; const char* code; const char* message; };
    const Case cases[] {
        { "not an object", [] { return juce::var (juce::Array<juce::var> { 1 }); },
          "EXPORT_FAILED", "exportJson must return a JSON object" },
        { "infinite", [] { auto v = project ("x"); v.getDynamicObject()->setProperty ("n", std::numeric_limits<double>::infinity()); return v; },
          "EXPORT_FAILED", "Project contains a non-finite number" },
        { "too large", [] { auto v = project ("x"); v.getDynamicObject()->setProperty ("pad", juce::String::repeatedString ("a", 4190208)); return v; },
          "MESSAGE_TOO_LARGE", "Exported project exceeds the 4 MB limit" },
    };

    for (const auto& c : cases)
    {
        // Replaces the fixture's export callback for this case only.
        exportOverride = c.exported;
        const auto answer = run (request (juce::String ("export-") + juce::String ((int) (&c - cases)), "get_json"));
        EXPECT_FALSE ((bool) answer["ok"]) << c.what;
        EXPECT_EQ (answer["errorCode"].toString(), c.code) << c.what;
        EXPECT_EQ (answer["errorMessage"].toString(), c.message) << c.what;
    }
}

TEST_F (McpBridgeFixture, ValidateJsonNormalisesAndChangesNothing)
{
    auto check = [this] (const juce::String& id, const juce::var& candidate)
    {
        auto r = request (id, "validate_json");
        r.getDynamicObject()->setProperty ("project", candidate);
        return run (r);
    };

    // Normalisation turns 3.0 into an integer, keeps 3.5 a double and sorts nested keys, so "a"
    // comes before "z".
    const auto good = check ("good", McpBridgeFixture::parse (R"({"title":"t","n":3.0,"m":3.5,"b":{"z":1,"a":2}})"));
    EXPECT_TRUE ((bool) good["ok"]);
    EXPECT_TRUE (good["project"]["n"].isInt() || good["project"]["n"].isInt64());
    EXPECT_TRUE (good["project"]["m"].isDouble());
    EXPECT_EQ (good["project"]["b"].getDynamicObject()->getProperties().getName (0).toString(), "a");
    EXPECT_FALSE ((bool) good["contentChanged"]);

    // The fixture's validator requires a title.
    const auto invalid = check ("invalid", McpBridgeFixture::parse (R"({"name":"no title"})"));
    EXPECT_EQ (invalid["errorCode"].toString(), "VALIDATION_FAILED");
    EXPECT_EQ (invalid["errorMessage"].toString(), "Project needs a title");

    auto big = project ("big");
    big.getDynamicObject()->setProperty ("pad", juce::String::repeatedString ("a", 4190208));
    const auto tooLarge = check ("large", big);
    EXPECT_EQ (tooLarge["errorCode"].toString(), "MESSAGE_TOO_LARGE");
    EXPECT_EQ (tooLarge["errorMessage"].toString(), "Project exceeds the 4 MB limit");

    // validate_json never applies anything, whatever the outcome.
    EXPECT_EQ (applyCalls, 0);
    EXPECT_EQ (installed["title"].toString(), "first");
}

TEST_F (McpBridgeFixture, SetJsonAppliesVerifiesAndRecordsItsChangeId)
{
    // setJson uses the change id change-<id>, as the expected changeId shows.
    const auto applied = setJson ("apply", project ("second"));
    EXPECT_TRUE ((bool) applied["ok"]) << applied["errorMessage"].toString();
    EXPECT_TRUE ((bool) applied["contentChanged"]);
    EXPECT_EQ ((int) applied["revision"], 2);
    EXPECT_EQ (applied["changeId"].toString(), "change-apply");
    EXPECT_EQ (applied["project"]["title"].toString(), "second");
    EXPECT_EQ (installed["title"].toString(), "second");
    EXPECT_EQ (changes, juce::StringArray { "change-apply" });
    // The presence file's revision follows the change too.
    EXPECT_EQ ((int) McpBridgeFixture::parse (bridge->getInstanceFolder().getChildFile ("presence.json").loadFileAsString())["revision"], 2);

    // The same project again applies nothing but uses up its change id.
    const auto same = setJson ("same", applied["project"]);
    EXPECT_TRUE ((bool) same["ok"]);
    EXPECT_FALSE ((bool) same["contentChanged"]);
    EXPECT_EQ (same["changeId"].toString(), "change-same");
    const auto appliesSoFar = applyCalls;

    // Reusing change-same is refused before apply, even though the revision is current and the
    // project is different.
    auto repeat = request ("repeat", "set_json");
    repeat.getDynamicObject()->setProperty ("expectedRevision", 2);
    repeat.getDynamicObject()->setProperty ("changeId", "change-same");
    repeat.getDynamicObject()->setProperty ("project", project ("third"));
    EXPECT_EQ (run (repeat)["errorCode"].toString(), "DUPLICATE_CHANGE");
    EXPECT_EQ (applyCalls, appliesSoFar);
}

TEST_F (McpBridgeFixture, SetJsonChecksComeInOrder)
{
    // The change id defaults to c-<id>, which lets a later call reuse a failed call's id.
    auto set = [this] (const juce::String& id, juce::int64 expected, const juce::var& candidate, juce::String changeId = {})
    {
        auto r = request (id, "set_json");
        r.getDynamicObject()->setProperty ("expectedRevision", expected);
        r.getDynamicObject()->setProperty ("changeId", changeId.isEmpty() ? "c-" + id : changeId);
        r.getDynamicObject()->setProperty ("project", candidate);
        return run (r);
    };

    ASSERT_TRUE ((bool) setJson ("up", project ("second"))["ok"]);

    // A stale revision is refused before writability and the project are looked at.
    writable = false;
    readOnlyReason = "INSTANCE_READ_ONLY_SYNC_FOLLOWER";
    // This candidate has no title and the instance is read-only, yet the revision conflict is
    // reported, so the revision check comes first.
    EXPECT_EQ (set ("stale", 1, McpBridgeFixture::parse (R"({"no":"title"})"))["errorCode"].toString(), "REVISION_CONFLICT");

    const auto follower = set ("follower", 2, project ("x"));
    // The read-only reason itself becomes both the code and the message, because it already has
    // the INSTANCE_ shape.
    EXPECT_EQ (follower["errorCode"].toString(), "INSTANCE_READ_ONLY_SYNC_FOLLOWER");
    EXPECT_EQ (follower["errorMessage"].toString(), "INSTANCE_READ_ONLY_SYNC_FOLLOWER");
    // Reads still work while writes are refused.
    EXPECT_TRUE ((bool) run (request ("read", "get_json"))["ok"]);

    writable = true;
    const auto invalid = set ("invalid", 2, McpBridgeFixture::parse (R"({"sections":[]})"));
    EXPECT_EQ (invalid["errorCode"].toString(), "VALIDATION_FAILED");

    // A failed change may be retried with its change id.
    const auto retried = set ("retry", 2, project ("retried"), "c-invalid");
    EXPECT_TRUE ((bool) retried["ok"]) << retried["errorMessage"].toString();
    EXPECT_EQ (installed["title"].toString(), "retried");
}

TEST (McpReadOnlyCode, ReasonsBecomeCodes)
{
    struct Case { const char* reason; const char* code; };
    // The cases show that an uppercase reason starting with INSTANCE_ keeps its leading word, cut
    // at a colon or space; lowercase, a missing prefix, a hyphen or an empty reason all give
    // INSTANCE_READ_ONLY.
    const Case cases[] {
        { "INSTANCE_READ_ONLY_SYNC_FOLLOWER", "INSTANCE_READ_ONLY_SYNC_FOLLOWER" },
        { "INSTANCE_LOCKED: the user locked it", "INSTANCE_LOCKED" },
        { "INSTANCE_BUSY some words", "INSTANCE_BUSY" },
        { "instance_lower", "INSTANCE_READ_ONLY" },
        { "LOCKED", "INSTANCE_READ_ONLY" },
        { "INSTANCE_A-B", "INSTANCE_READ_ONLY" },
        { "", "INSTANCE_READ_ONLY" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tavrin::readOnlyErrorCode (c.reason), c.code) << c.reason;
}

TEST_F (McpBridgeFixture, KnownValuesOfTheIgnoredKeyDoNotMoveIt)
{
    installed = project ("first", 1);
    run (request ("seen", "get_json"));   // the instance has had 0 and now 1 since the last content change

    // The index 0 was seen before, so it is taken as known and the current 1 stays; 7 was never
    // seen, so it is applied.
    ASSERT_TRUE ((bool) setJson ("known", project ("second", 0))["ok"]);
    EXPECT_EQ ((int) installed["activeSectionIndex"], 1);

    ASSERT_TRUE ((bool) setJson ("unknown", project ("third", 7))["ok"]);
    EXPECT_EQ ((int) installed["activeSectionIndex"], 7);
}

TEST_F (McpBridgeFixture, VerifiedApplyRollsBackWhatDidNotTake)
{
    struct Case
    {
        const char* what;
        std::function<juce::Result (const juce::var&)> apply;
        const char* code;
        const char* message;
        const char* titleAfter;
    };

    // Counts apply calls within one case, so a lambda can act differently on the later call that
    // restores the old project.
    int calls = 0;
    const Case cases[] {
        { "refused, nothing changed", [] (const juce::var&) { return juce::Result::fail ("No room"); },
          "APPLY_FAILED", "No room", "first" },
        { "refused after a partial change, restored",
          [&] (const juce::var& d) { installed = d.clone();
                                     // The first call fails after a partial change; the second
                                     // call, the restore, succeeds and brings back "first".
                                     if (++calls > 1) return juce::Result::ok();
                                     installed.getDynamicObject()->setProperty ("title", "half");
                                     return juce::Result::fail ("Half done"); },
          "APPLY_FAILED", "Half done", "first" },
        { "installed something else, restored",
          [&] (const juce::var& d) { installed = d.clone();
                                     // The first call reports success but installs a different
                                     // title, so verification finds a mismatch and the restore
                                     // call puts back "first".
                                     if (++calls == 1) installed.getDynamicObject()->setProperty ("title", "other");
                                     return juce::Result::ok(); },
          "APPLY_MISMATCH", "Applied project differs from the validated candidate", "first" },
        { "installed something else, restore refused",
          [&] (const juce::var& d) { if (++calls == 1) { installed = d.clone(); installed.getDynamicObject()->setProperty ("title", "other"); return juce::Result::ok(); }
                                     return juce::Result::fail ("Stuck"); },
          "ROLLBACK_FAILED", "Applied project differed from the candidate and rollback failed", "other" },
        { "partial change that cannot be undone",
          [&] (const juce::var&) { installed.getDynamicObject()->setProperty ("title", "broken"); return juce::Result::fail ("Broke"); },
          "ROLLBACK_FAILED", "Apply failed and the previous project could not be restored: Broke", "broken" },
    };

    for (const auto& c : cases)
    {
        installed = project ("first");
        calls = 0;
        applyOverride = c.apply;
        // Request ids case0 to case4, one per case.
        const auto answer = setJson (juce::String ("case") + juce::String ((int) (&c - cases)), project ("second"));
        EXPECT_EQ (answer["errorCode"].toString(), c.code) << c.what;
        EXPECT_EQ (answer["errorMessage"].toString(), c.message) << c.what;
        EXPECT_EQ (installed["title"].toString(), c.titleAfter) << c.what;
        EXPECT_FALSE ((bool) answer["contentChanged"]) << c.what;
    }

    // No failed apply records its change id.
    EXPECT_TRUE (changes.isEmpty());
}

TEST_F (McpBridgeFixture, ProductResourceOperations)
{
    auto withPayload = request ("profiles", "zomas_list_output_profiles");
    withPayload.getDynamicObject()->setProperty ("payload", juce::var (new juce::DynamicObject()));
    // The default fixture bridge has no handler, so even a request with a valid payload is
    // unsupported.
    const auto unsupported = run (withPayload);
    EXPECT_EQ (unsupported["errorCode"].toString(), "UNSUPPORTED_OPERATION");
    EXPECT_EQ (unsupported["errorMessage"].toString(), "Product resource operations are not supported by this plugin");

    // A missing payload is refused as invalid even without a handler, so the payload check comes
    // before the handler check.
    const auto noPayload = run (request ("bare", "zomas_list_output_profiles"));
    EXPECT_EQ (noPayload["errorCode"].toString(), "INVALID_REQUEST");
    EXPECT_EQ (noPayload["errorMessage"].toString(), "This operation requires a payload object");

    // With a handler, its reply is passed on and a bad payload is refused.
    auto config = makeConfig();
    juce::var replyPayload = McpBridgeFixture::parse (R"({"profiles":[]})");
    juce::String replyCode;
    bool succeed = true;
    config.productResource = [&] (const juce::String& operation, const juce::var& payload, tavrin::McpPluginBridge::ProductResourceReply& reply)
    {
        EXPECT_EQ (operation, "zomas_list_output_profiles");
        EXPECT_TRUE (payload.getDynamicObject() != nullptr);
        reply.payload = replyPayload;
        reply.errorCode = replyCode;
        reply.contentChanged = true;
        return succeed ? juce::Result::ok() : juce::Result::fail ("Profile store locked");
    };
    // Replaces the fixture's bridge with one that has the handler.
    bridge = std::make_unique<tavrin::McpPluginBridge> (std::move (config));

    struct Case { const char* id; juce::var payload; const char* code; bool ok; bool fails; const char* replyCodeToUse; };
    // An object reply is passed on, and an array reply is refused. A failure whose reply code is
    // not code-shaped gets the generic code, while a code-shaped reply code is passed on as given.
    const Case cases[] {
        { "served", McpBridgeFixture::parse (R"({"profiles":[]})"), "", true, false, "" },
        { "array", juce::var (juce::Array<juce::var> {}), "INVALID_PRODUCT_RESOURCE_RESPONSE", false, false, "" },
        { "failed", juce::var(), "PRODUCT_RESOURCE_FAILED", false, true, "not valid!" },
        { "own-code", juce::var(), "PROFILE_LOCKED", false, true, "PROFILE_LOCKED" },
    };

    for (const auto& c : cases)
    {
        replyPayload = c.payload;
        replyCode = c.replyCodeToUse;
        succeed = ! c.fails;
        auto r = request (c.id, "zomas_list_output_profiles");
        r.getDynamicObject()->setProperty ("payload", juce::var (new juce::DynamicObject()));
        const auto answer = run (r);
        EXPECT_EQ ((bool) answer["ok"], c.ok) << c.id;
        EXPECT_EQ (answer["errorCode"].toString(), c.code) << c.id;
        // Resource responses never carry a project.
        EXPECT_TRUE (answer["project"].isVoid()) << c.id;
    }
}
