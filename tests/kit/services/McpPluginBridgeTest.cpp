/*
 * Tests the MCP plugin bridge through a fixture that provides a temporary root folder, a settable
 * clock (clockMs, startMs), the installed project, callback counters and overrides, and helpers
 * for writing requests and reading responses. Each test advances the clock and calls timerCallback
 * directly, so every tick runs synchronously, and then inspects the instance folder, its requests
 * and responses subfolders and presence.json. The tests cover startup and presence publishing,
 * lease renewal, start retries, cleanup on destruction, request validation and size limits, link
 * and pipe handling, per-tick batching and the bounded cache that replays answers.
 */
#include "McpTestSupport.h"

#include "kit/services/McpFiles.h"
#include "support/TestPlatform.h"

#include <sys/stat.h>
#include <thread>

namespace
{
// Accepts only the canonical 36-character 8-4-4-4-12 form in lowercase hex, so an id with any
// uppercase letter fails even when it is otherwise well formed.
bool isLowerDashedUuid (const juce::String& text)
{
    if (text.length() != 36)
        return false;

    for (int i = 0; i < 36; ++i)
    {
        const auto c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;

        // Positions 8, 13, 18 and 23 must hold a dash; every other position must be a digit or one
        // of a to f.
        if (dash ? c != '-' : ! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }

    return true;
}
} // namespace

TEST_F (McpBridgeFixture, StartsWithFoldersAndAPresenceFileInKeyOrder)
{
    const auto folder = bridge->getInstanceFolder();
    EXPECT_TRUE (isLowerDashedUuid (bridge->getInstanceId())) << bridge->getInstanceId();
    EXPECT_EQ (folder.getParentDirectory(), root);
    EXPECT_EQ (folder.getFileName(), bridge->getInstanceId());
    EXPECT_TRUE (requests().isDirectory());
    EXPECT_TRUE (responses().isDirectory());

    const auto presence = parse (folder.getChildFile ("presence.json").loadFileAsString());
    // Compared by position, not as a set, so the test fails if presence.json writes these keys in
    // any other order.
    const char* keys[] { "format", "version", "instanceId", "product", "pluginVersion", "displayName", "instanceName",
                         "roleId", "instrumentId", "activeSectionName", "sectionCount", "writable", "readOnlyReason",
                         "revision", "contentRevision", "updatedAtMs", "leaseUntilMs" };
    const auto& properties = presence.getDynamicObject()->getProperties();
    // ASSERT rather than EXPECT, so the loop below never indexes past the end of keys when the
    // counts differ.
    ASSERT_EQ (properties.size(), (int) std::size (keys));

    for (int i = 0; i < properties.size(); ++i)
        EXPECT_EQ (properties.getName (i).toString(), keys[i]);

    EXPECT_EQ (presence["format"].toString(), "tavrin-mcp-instance");
    // With no active section, the display name is the product name and the first 8 characters of
    // the instance id.
    EXPECT_EQ (presence["displayName"].toString(), "Veltrane - " + bridge->getInstanceId().substring (0, 8));
    EXPECT_EQ ((int) presence["revision"], 1);
    EXPECT_EQ (presence["contentRevision"].toString().length(), 64);
    EXPECT_EQ ((juce::int64) presence["updatedAtMs"], startMs);
    // The lease runs 15000 ms past the publish time, which is three of the 5000 ms renewal periods
    // checked in the next test.
    EXPECT_EQ ((juce::int64) presence["leaseUntilMs"], startMs + 15000);
    EXPECT_TRUE ((bool) presence["writable"]);
    EXPECT_EQ (presence["readOnlyReason"].toString(), "");

    // No stray temporary files beside the published one.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

// Presence is rewritten only once 5000 ms have passed since the last write, and each rewrite picks
// up the current section, writable flag and read-only reason.
TEST_F (McpBridgeFixture, PresenceNamesTheSectionShowsAFollowerAndRenewsEveryFiveSeconds)
{
    // The padding shows up trimmed in the expected display name "Veltrane - Verse - ...".
    activeSection = "  Verse ";
    writable = false;
    readOnlyReason = "INSTANCE_READ_ONLY_SYNC_FOLLOWER";
    const auto presenceFile = bridge->getInstanceFolder().getChildFile ("presence.json");

    // At 4999 ms the file still carries startMs, so no rewrite happened yet.
    clockMs += 4999;
    bridge->timerCallback();
    EXPECT_EQ ((juce::int64) parse (presenceFile.loadFileAsString())["updatedAtMs"], startMs);

    clockMs += 1;
    bridge->timerCallback();
    const auto presence = parse (presenceFile.loadFileAsString());
    EXPECT_EQ ((juce::int64) presence["updatedAtMs"], startMs + 5000);
    EXPECT_EQ (presence["displayName"].toString(), "Veltrane - Verse - " + bridge->getInstanceId().substring (0, 8));
    EXPECT_FALSE ((bool) presence["writable"]);
    EXPECT_EQ (presence["readOnlyReason"].toString(), "INSTANCE_READ_ONLY_SYNC_FOLLOWER");

    // While not writable, an empty reason is published as the generic "INSTANCE_READ_ONLY".
    readOnlyReason = {};
    clockMs += 5000;
    bridge->timerCallback();
    EXPECT_EQ (parse (presenceFile.loadFileAsString())["readOnlyReason"].toString(), "INSTANCE_READ_ONLY");
}

TEST_F (McpBridgeFixture, MissingCallbacksAreReportedInOrderAndStartIsRetriedOncePerSecond)
{
    struct Case { const char* message; std::function<void (tavrin::McpPluginBridge::Config&)> strip; };
    // Some cases strip two callbacks; the reported message names the earlier one in the order
    // exportJson, validateJson, applyJson, describe. For example, the second case removes
    // validateJson and applyJson and expects the validateJson message.
    const Case cases[] {
        { "Missing MCP exportJson callback",   [] (auto& c) { c.exportJson = nullptr; c.describe = nullptr; } },
        { "Missing MCP validateJson callback", [] (auto& c) { c.validateJson = nullptr; c.applyJson = nullptr; } },
        { "Missing MCP applyJson callback",    [] (auto& c) { c.applyJson = nullptr; c.describe = nullptr; } },
        { "Missing MCP describe callback",     [] (auto& c) { c.describe = nullptr; } },
    };

    for (const auto& c : cases)
    {
        auto config = makeConfig();
        c.strip (config);
        tavrin::McpPluginBridge broken (std::move (config));
        EXPECT_FALSE (broken.isStarted());
        EXPECT_EQ (broken.getLastError(), c.message);
        // A failed start creates no instance folder.
        EXPECT_FALSE (broken.getInstanceFolder().exists());
    }

    // A failing export: retried at the earliest 1000 ms later, then the bridge starts.
    exportOverride = [] { return juce::var ("not an object"); };
    tavrin::McpPluginBridge late (makeConfig());
    EXPECT_EQ (late.getLastError(), "exportJson must return a JSON object");
    // The call count lets the test prove that no retry runs before 1000 ms have passed.
    const auto callsAfterFirstAttempt = exportCalls;

    clockMs += 999;
    late.timerCallback();
    EXPECT_EQ (exportCalls, callsAfterFirstAttempt);

    exportOverride = nullptr;
    // Reaching exactly 1000 ms after the failed attempt triggers the retry, which now succeeds.
    clockMs += 1;
    late.timerCallback();
    EXPECT_TRUE (late.isStarted());
    EXPECT_EQ (late.getLastError(), "");
    EXPECT_TRUE (late.getInstanceFolder().getChildFile ("presence.json").existsAsFile());
}

// A bridge built on another thread does not start in its constructor; it creates its folder and
// presence file on the first timerCallback.
TEST_F (McpBridgeFixture, ABridgeMadeOffTheMessageThreadStartsInItsFirstTick)
{
    std::unique_ptr<tavrin::McpPluginBridge> offThread;
    std::thread maker ([&] { offThread = std::make_unique<tavrin::McpPluginBridge> (makeConfig()); });
    maker.join();

    EXPECT_FALSE (offThread->isStarted());
    EXPECT_FALSE (offThread->getInstanceFolder().exists());

    offThread->timerCallback();
    EXPECT_TRUE (offThread->isStarted());
    EXPECT_TRUE (offThread->getInstanceFolder().getChildFile ("presence.json").existsAsFile());
}

TEST_F (McpBridgeFixture, DestructionDeletesTheInstanceFolderButNeverFollowsLinks)
{
    const auto outside = root.getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    ASSERT_TRUE (outside.getChildFile ("keep.txt").replaceWithText ("mine"));

    const auto folder = bridge->getInstanceFolder();
    // The pending request keeps the requests folder non-empty, so deletion has to recurse.
    writeRequestText ("pending.json", "{}");
    // One link to a directory inside requests and one link to a file directly in the instance
    // folder, both pointing outside it.
    ASSERT_TRUE (outside.createSymbolicLink (requests().getChildFile ("linked-folder"), true));
    ASSERT_TRUE (outside.getChildFile ("keep.txt").createSymbolicLink (folder.getChildFile ("linked-file"), true));

    bridge.reset();

    EXPECT_FALSE (folder.exists());
    // The link targets survive with their content, so removal deletes the links themselves and
    // never the files they point to.
    EXPECT_TRUE (outside.getChildFile ("keep.txt").existsAsFile());
    EXPECT_EQ (outside.getChildFile ("keep.txt").loadFileAsString(), "mine");
    EXPECT_TRUE (root.isDirectory());
}

// ---- request intake ------------------------------------------------------------------------

TEST_F (McpBridgeFixture, RequestsAreMatchedToTheirFileNames)
{
    // A valid requestId in a file of another name is answered under the file's own name: never over
    // the response of the request the document names.
    ASSERT_TRUE (responses().getChildFile ("inner-id.json").replaceWithText (R"({"theirs":true})"));
    // The document names inner-id but sits in outer-name.json.
    auto mismatched = request ("inner-id", "get_json");
    writeRequestText ("outer-name.json", juce::JSON::toString (mismatched));
    bridge->timerCallback();
    const auto answer = readResponse ("outer-name");
    EXPECT_EQ (answer["errorCode"].toString(), "INVALID_REQUEST");
    EXPECT_EQ (answer["errorMessage"].toString(), "Request filename must match requestId");
    EXPECT_EQ (answer["requestId"].toString(), "outer-name");
    // The existing inner-id response is left untouched, so the mismatched request cannot overwrite
    // another request's answer.
    EXPECT_EQ (responses().getChildFile ("inner-id.json").loadFileAsString(), R"({"theirs":true})");
    EXPECT_FALSE (requests().getChildFile ("outer-name.json").exists());
    // Removed so that the next step finds only two response files.
    ASSERT_TRUE (responses().getChildFile ("inner-id.json").deleteFile());

    // A file name that is no id and a document without requestId: answered under a fresh UUID.
    writeRequestText ("not.an.id.json", R"({"format":"tavrin-mcp-request","version":1})");
    bridge->timerCallback();
    const auto written = responses().findChildFiles (juce::File::findFiles, false, "*.json");
    ASSERT_EQ (written.size(), 2);
    // Picks whichever file is not the outer-name answer, without relying on the order
    // findChildFiles returns.
    const auto other = written[0].getFileName() == "outer-name.json" ? written[1] : written[0];
    EXPECT_TRUE (isLowerDashedUuid (other.getFileNameWithoutExtension())) << other.getFileName();
    const auto uuidAnswer = parse (other.loadFileAsString());
    EXPECT_EQ (uuidAnswer["errorMessage"].toString(), "Request ID is invalid");
    EXPECT_EQ (uuidAnswer["requestId"].toString(), other.getFileNameWithoutExtension());
    // An answer to a request that could not be identified carries an empty operation and no
    // project.
    EXPECT_EQ (uuidAnswer["operation"].toString(), "");
    EXPECT_TRUE (uuidAnswer["project"].isVoid());
}

TEST_F (McpBridgeFixture, FileSizesAndBrokenTextGetTheirErrors)
{
    struct Case { const char* id; juce::String text; const char* code; const char* message; };

    // Padding with blanks keeps the text valid JSON at any size.
    auto padded = [this] (const char* id, size_t size)
    {
        auto text = juce::JSON::toString (request (id, "get_json"), true);
        return text + juce::String::repeatedString (" ", (int) (size - (size_t) text.getNumBytesAsUTF8()));
    };

    // The limit is 4194304 bytes: "too-big" is one byte over it and "exact-max" sits exactly on it
    // and passes. Trailing text after a valid object, and 100000 nested brackets, both count as
    // not being a JSON object.
    const Case cases[] {
        { "empty",     "",                              "INVALID_REQUEST",   "Request file is empty" },
        { "too-big",   padded ("too-big", 4194305),     "MESSAGE_TOO_LARGE", "Request exceeds the 4 MB limit" },
        { "broken",    R"({"format": "tavrin-mcp-req)", "INVALID_REQUEST",   "Request is not a JSON object" },
        { "trailing",  juce::JSON::toString (request ("trailing", "get_json")) + " x",
                                                        "INVALID_REQUEST",   "Request is not a JSON object" },
        { "array",     "[1, 2]",                        "INVALID_REQUEST",   "Request is not a JSON object" },
        { "deep",      juce::String::repeatedString ("[", 100000),
                                                        "INVALID_REQUEST",   "Request is not a JSON object" },
        { "exact-max", padded ("exact-max", 4194304),   "",                  "" },
    };

    for (const auto& c : cases)
    {
        writeRequestText (juce::String (c.id) + ".json", c.text);
        bridge->timerCallback();
        const auto answer = readResponse (c.id);
        EXPECT_EQ (answer["errorCode"].toString(), c.code) << c.id;
        EXPECT_EQ (answer["errorMessage"].toString(), c.message) << c.id;
        EXPECT_EQ (answer["requestId"].toString(), c.id);
        // None of these answers echoes a changeId.
        EXPECT_EQ (answer["changeId"].toString(), "");
        // Each request file is removed once it is answered, whether the answer is an error or a
        // success.
        EXPECT_FALSE (requests().getChildFile (juce::String (c.id) + ".json").exists()) << c.id;
    }
}

TEST_F (McpBridgeFixture, AnAnswerTooLargeToWriteIsReplacedByTheLimitsError)
{
    // Each "é" is written back as a six-byte escape: the echoed operation alone passes 8 MB.
    const auto operation = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 1400000);
    // The string is substituted after serialising, so the request file holds raw two-byte
    // characters rather than escapes.
    writeRequestText ("echo.json", juce::JSON::toString (request ("echo", "placeholder")).replace ("placeholder", operation));
    ASSERT_LE (requests().getChildFile ("echo.json").getSize(), 4194304);

    bridge->timerCallback();
    const auto answer = readResponse ("echo");
    EXPECT_EQ (answer["errorCode"].toString(), "MESSAGE_TOO_LARGE");
    EXPECT_EQ (answer["errorMessage"].toString(), "MCP JSON output exceeds the 8 MB limit");
    // The replacement error drops the echoed operation, so the error answer itself stays small.
    EXPECT_EQ (answer["operation"].toString(), "");
    EXPECT_FALSE (requests().getChildFile ("echo.json").exists());
}

TEST_F (McpBridgeFixture, ACallbackThatThrowsNeverLeavesTheTick)
{
    // The exception escapes from the export callback while a request is being answered.
    exportOverride = []() -> juce::var { throw std::runtime_error ("model gone"); };
    writeRequest (request ("throws", "get_json"));
    EXPECT_NO_THROW (bridge->timerCallback());
    // The tick catches the exception and keeps its text after a fixed prefix as the last error.
    EXPECT_EQ (bridge->getLastError(), "MCP bridge tick failed: model gone");

    exportOverride = nullptr;
    // Once export works again, the same request is answered successfully on the next tick.
    bridge->timerCallback();
    EXPECT_TRUE ((bool) readResponse ("throws")["ok"]);
}

TEST_F (McpBridgeFixture, LinksAndPipesAmongTheRequestsAreNeverReadThrough)
{
    const auto secret = root.getChildFile ("secret.json");
    ASSERT_TRUE (secret.replaceWithText (juce::JSON::toString (request ("linked", "get_json"))));
    ASSERT_TRUE (secret.createSymbolicLink (requests().getChildFile ("linked.json"), true));
    // A FIFO in the requests folder. Opening it for a blocking read would wait forever for a
    // writer.
    ASSERT_TRUE (makeNamedPipe (requests().getChildFile ("pipe.json")));

    bridge->timerCallback();   // a pipe would block here if it were opened for a blocking read

    EXPECT_EQ (readResponse ("linked")["errorMessage"].toString(), "Request files cannot be symbolic links");
    // The link itself is removed from the requests folder, while its target outside stays in
    // place.
    EXPECT_FALSE (requests().getChildFile ("linked.json").isSymbolicLink());
    EXPECT_TRUE (secret.existsAsFile());
    // The pipe is answered as an empty request instead of being read.
    EXPECT_EQ (readResponse ("pipe")["errorMessage"].toString(), "Request file is empty");
}

TEST_F (McpBridgeFixture, ThirtyTwoRequestsPerTickInNameOrder)
{
    // Zero-padded ids (r00 to r39) make name order match numeric order.
    for (int i = 0; i < 40; ++i)
        writeRequest (request ("r" + juce::String (i).paddedLeft ('0', 2), "get_json"));

    bridge->timerCallback();
    // The first tick answers r00 through r31 only; the remaining 8 are left for the next tick.
    EXPECT_EQ (responses().getNumberOfChildFiles (juce::File::findFiles, "*.json"), 32);
    EXPECT_TRUE (responses().getChildFile ("r31.json").existsAsFile());
    EXPECT_FALSE (responses().getChildFile ("r32.json").existsAsFile());

    bridge->timerCallback();
    EXPECT_EQ (responses().getNumberOfChildFiles (juce::File::findFiles, "*.json"), 40);
    EXPECT_EQ (requests().getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
}

TEST_F (McpBridgeFixture, AnsweredRequestsAreNeverRunTwice)
{
    const auto first = setJson ("once", project ("second"));
    ASSERT_TRUE ((bool) first["ok"]) << first["errorMessage"].toString();
    const auto applies = applyCalls;
    auto again = request ("once", "set_json");
    // Same requestId as the answered request, but with different content.
    again.getDynamicObject()->setProperty ("expectedRevision", 1);
    again.getDynamicObject()->setProperty ("changeId", "other");
    again.getDynamicObject()->setProperty ("project", project ("third"));

    // While the response file exists, a reappearing request is just removed.
    writeRequest (again);
    bridge->timerCallback();
    EXPECT_FALSE (requests().getChildFile ("once.json").exists());
    // The response still carries the first answer's changeId, not "other", so the repeated request
    // was not run.
    EXPECT_EQ (readResponse ("once")["changeId"].toString(), "change-once");

    // Once the client took the response away, the cached answer is written again.
    ASSERT_TRUE (responses().getChildFile ("once.json").deleteFile());
    writeRequest (again);
    bridge->timerCallback();
    // The new response is byte-for-byte the first answer, applyJson was not called again, and the
    // installed project keeps the first change.
    EXPECT_EQ (juce::JSON::toString (readResponse ("once")), juce::JSON::toString (first));
    EXPECT_EQ (applyCalls, applies);
    EXPECT_EQ (installed["title"].toString(), "second");
}

TEST_F (McpBridgeFixture, ALinkedResponsesFolderFailsEveryWriteAndKeepsTheRequests)
{
    const auto elsewhere = root.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    ASSERT_TRUE (responses().deleteRecursively());
    // Replaces the responses folder with a link to a folder elsewhere.
    ASSERT_TRUE (elsewhere.createSymbolicLink (responses(), true));

    writeRequest (request ("kept", "get_json"));
    bridge->timerCallback();
    EXPECT_EQ (bridge->getLastError(), "MCP output folder is not a real directory: " + responses().getFullPathName());
    // The request stays in place so that it can be answered once the folder is fixed.
    EXPECT_TRUE (requests().getChildFile ("kept.json").existsAsFile());
    // Nothing was written through the link.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // Once the folder is real again the cached answer goes out and the request is removed.
    ASSERT_TRUE (responses().deleteFile());
    bridge->timerCallback();
    EXPECT_TRUE ((bool) readResponse ("kept")["ok"]);
    EXPECT_FALSE (requests().getChildFile ("kept.json").exists());
    EXPECT_EQ (bridge->getLastError(), "");
}

TEST_F (McpBridgeFixture, FoldersAreOpenedToTheOwnerOnly)
{
    writeRequest (request ("mode", "get_json"));
    // 0500 takes away the owner's write permission on the responses folder.
    ASSERT_EQ (::chmod (responses().getFullPathName().toRawUTF8(), 0500), 0);
    bridge->timerCallback();
    EXPECT_TRUE ((bool) readResponse ("mode")["ok"]);

    struct stat info {};
    ASSERT_EQ (::stat (responses().getFullPathName().toRawUTF8(), &info), 0);
    // The bridge gives the owner write permission again and leaves group and others without it.
    EXPECT_NE (info.st_mode & S_IWUSR, 0u);
    EXPECT_EQ (info.st_mode & (S_IWGRP | S_IWOTH), 0u);
}

TEST_F (McpBridgeFixture, TheAnswerCacheStaysWithin64MiBByDroppingTheOldest)
{
    // Answers of about 3.5 MB each: 24 of them are far beyond 64 MiB, far below the cache's count bound.
    constexpr int answers = 24;
    // 64 MiB is 67108864 bytes; 24 answers of about 3.5 MB each come to about 84 MB, well above
    // that.
    constexpr size_t cacheBytes = 64 * 1024 * 1024;
    installed = project ("old");
    installed.getDynamicObject()->setProperty ("notes", juce::String::repeatedString ("x", 3500000));

    const auto id = [] (int i) { return "big-" + juce::String (i).paddedLeft ('0', 2); };

    // The answers' text is searched, not parsed: parsing megabytes per answer would only slow the test.
    const auto answerText = [this, &id] (int i) { return responses().getChildFile (id (i) + ".json").loadFileAsString(); };

    for (int i = 0; i < answers; ++i)
    {
        writeRequest (request (id (i), "get_json"));
        bridge->timerCallback();
        ASSERT_TRUE (answerText (i).contains ("\"old\"")) << i;
    }

    ASSERT_TRUE ((bool) readResponse (id (0))["ok"]);
    // The size of one response file serves as the per-answer size for the bounds below.
    const auto answerBytes = (size_t) responses().getChildFile (id (0) + ".json").getSize();
    ASSERT_GT (answerBytes, (size_t) 3500000);

    // A cached answer still names the old title; one that was dropped is answered afresh with the new one.
    // Asked newest first, the cached ones answer until the first dropped one.
    installed.getDynamicObject()->setProperty ("title", "new");
    int kept = 0;

    // Asking from the newest answer down, cached answers still say "old"; the first dropped one is
    // run again and says "new", and the loop stops there.
    for (int i = answers - 1; i >= 0; --i)
    {
        // The response file must go first, because a request whose response still exists is only
        // removed, not answered.
        ASSERT_TRUE (responses().getChildFile (id (i) + ".json").deleteFile());
        writeRequest (request (id (i), "get_json"));
        bridge->timerCallback();
        const auto text = answerText (i);
        // Exactly one of the two titles appears, so each answer comes either from the cache or
        // from a fresh run.
        ASSERT_NE (text.contains ("\"old\""), text.contains ("\"new\"")) << i;

        if (text.contains ("\"new\""))
            break;

        ++kept;
    }

    // The newest stay, as many as the byte bound holds (the response file is written with a little more
    // whitespace than the cached text counts, so allow one answer either way).
    EXPECT_GT (kept, 0);
    EXPECT_LT (kept, answers);
    // The kept answers fit in 64 MiB, and two more would exceed it. With about 3.5 MB per answer,
    // that puts kept near 19.
    EXPECT_LE ((size_t) (kept - 1) * answerBytes, cacheBytes);
    EXPECT_GT ((size_t) (kept + 2) * answerBytes, cacheBytes);
}

TEST_F (McpBridgeFixture, TheAnswerCacheKeepsTheNewest256Answers)
{
    // Of 300 answers the cache keeps the 256 newest, ids 044 to 299, so id 043 is the newest one
    // dropped.
    constexpr int answers = 300, kept = 256;
    const auto id = [] (int i) { return "small-" + juce::String (i).paddedLeft ('0', 3); };
    const auto title = [this, &id] (int i) { return readResponse (id (i))["project"]["title"].toString(); };

    for (int i = 0; i < answers; ++i)
    {
        writeRequest (request (id (i), "get_json"));
        bridge->timerCallback();
    }

    // Cached answers keep the title they were given; one that was dropped is answered afresh. The oldest
    // kept one is asked first: asking a dropped one runs it again and pushes the oldest out.
    installed.getDynamicObject()->setProperty ("title", "changed");

    // Asks 299, then 044, then 043. Asking 043 first would run it again, cache it, and push 044
    // out before it was checked.
    for (const auto i : { answers - 1, answers - kept, answers - kept - 1 })
    {
        ASSERT_TRUE (responses().getChildFile (id (i) + ".json").deleteFile()) << i;
        writeRequest (request (id (i), "get_json"));
        bridge->timerCallback();
    }

    // Both cached answers keep the title they had before the change, while 043 is answered afresh
    // with "changed".
    EXPECT_EQ (title (answers - 1), "first");
    EXPECT_EQ (title (answers - kept), "first");
    EXPECT_EQ (title (answers - kept - 1), "changed");
}
