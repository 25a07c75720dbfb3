/*
 * Tests the processor's MCP bridge purely through files: a request is written into the instance's
 * requests folder, the bridge's own timer answers it into the responses folder, and the test
 * parses that answer. Each test runs under its own temporary HOME, so instance folders are created
 * and removed there. The cases cover an instance's folder for its whole life, a get_json then
 * set_json round trip with revision counting, a refused document, a sync follower's read-only
 * answer, and undo or rollback restoring a song with a fitted selection.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "kit/services/KitTestSupport.h"
#include "processor/model/PortableProject.h"

namespace
{
// The folder is built from the user application data directory plus a fixed chain of names and the
// instance id, so under ScopedTempHome it lands inside the temporary home.
juce::File instanceFolderOf (const VeltraneProcessor& processor)
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("TAVRIN").getChildFile ("MCP").getChildFile ("bridge").getChildFile ("v1")
        .getChildFile ("instances").getChildFile (processor.getMcpInstanceId());
}

/** Writes a request into the instance's folder and lets the bridge's own timer answer it. */
juce::var exchange (const VeltraneProcessor& processor, const juce::String& id, const juce::String& operation,
                    std::function<void (juce::DynamicObject&)> fill = nullptr)
{
    const auto folder = instanceFolderOf (processor);
    const auto now = juce::Time::currentTimeMillis();
    juce::DynamicObject::Ptr request (new juce::DynamicObject());
    request->setProperty ("format", "tavrin-mcp-request");
    request->setProperty ("version", 1);
    request->setProperty ("requestId", id);
    request->setProperty ("instanceId", processor.getMcpInstanceId());
    request->setProperty ("operation", operation);
    // The request expires 60000 ms after it is created, which leaves the bridge a minute to pick
    // it up while the test waits.
    request->setProperty ("createdAtMs", now);
    request->setProperty ("expiresAtMs", now + 60000);

    // The caller's fill runs after the common fields are set, so it adds operation-specific fields
    // and can overwrite or remove common ones.
    if (fill != nullptr)
        fill (*request);

    // If the request cannot be written, a void var is returned, and callers reading ["ok"] from it
    // get a failed check instead of a wait.
    if (! folder.getChildFile ("requests").getChildFile (id + ".json").replaceWithText (juce::JSON::toString (juce::var (request.get()))))
        return {};

    // The response uses the same file name as the request, so the id pairs each answer with its
    // request.
    const auto answer = folder.getChildFile ("responses").getChildFile (id + ".json");
    // Nothing here produces the answer; the test thread only polls until the bridge's timer has
    // written the response file.
    waitUntil ([&] { return answer.existsAsFile(); });
    return juce::JSON::parse (answer);
}

// Builds a section with only a name and a progression; every other field keeps the SectionData
// default.
SectionMode::SectionData section (const char* name, const char* progression)
{
    SectionMode::SectionData s;
    s.name = name;
    s.progression = progression;
    return s;
}
} // namespace

TEST (ProcessorMcpBridge, AnInstanceIsReachableThroughItsFolderForItsWholeLife)
{
    // The bridge's folders live under the user's application data: a HOME of this test's own keeps the
    // real user's folder and other tests' instances out of it.
    ScopedTempHome home;
    juce::File folder;

    {
        VeltraneProcessor processor;
        // The second argument selects the section at index 1, which is why the description and
        // get_json both report Chorus as active.
        processor.replaceAllSections ({ section ("Verse", "C G Am F"), section ("Chorus", "F G C C") }, 1);
        folder = instanceFolderOf (processor);
        ASSERT_TRUE (folder.isAChildOf (home.getHome()));
        // The instance id is expected to be 36 characters long.
        ASSERT_EQ (processor.getMcpInstanceId().length(), 36);
        ASSERT_TRUE (folder.getChildFile ("presence.json").existsAsFile());

        const auto description = processor.describeForMcp();
        EXPECT_EQ (description.product, "Veltrane");
        EXPECT_EQ (description.pluginVersion, "1.3.7");
        EXPECT_EQ (description.displayName, "");
        EXPECT_EQ (description.activeSectionName, "Chorus");
        EXPECT_EQ (description.sectionCount, 2);
        EXPECT_TRUE (description.writable);
        EXPECT_EQ (description.readOnlyReason, "");

        const auto got = exchange (processor, "get", "get_json");
        // On failure the bridge's errorMessage is streamed into the assertion text, so a broken
        // exchange shows its reason.
        ASSERT_TRUE ((bool) got["ok"]) << got["errorMessage"].toString();
        EXPECT_EQ ((int) got["project"]["activeSectionIndex"], 1);
        ASSERT_EQ (got["project"]["sections"].size(), 2);
        EXPECT_EQ (got["project"]["sections"][1]["name"].toString(), "Chorus");

        // The client writes back the project with a changed progression.
        auto project = got["project"].clone();
        // The edit goes into the clone, so got itself still holds the revision and project that
        // the set request is checked against.
        project["sections"][0].getDynamicObject()->setProperty ("progression", "Am F C G");
        const auto replacedBefore = processor.getProjectReplacedCount();
        const auto set = exchange (processor, "set", "set_json", [&] (juce::DynamicObject& r)
        {
            // expectedRevision is taken from the get answer, and a successful set reports exactly
            // that revision plus one.
            r.setProperty ("expectedRevision", got["revision"]);
            r.setProperty ("changeId", "edit-1");
            r.setProperty ("project", project);
        });

        ASSERT_TRUE ((bool) set["ok"]) << set["errorCode"].toString() << ": " << set["errorMessage"].toString();
        EXPECT_TRUE ((bool) set["contentChanged"]);
        EXPECT_EQ ((int) set["revision"], (int) got["revision"] + 1);
        EXPECT_EQ (processor.getSections()[0].progression, "Am F C G");
        EXPECT_EQ (processor.getProjectReplacedCount(), replacedBefore + 1);

        // A document the product refuses is answered with its message and changes nothing.
        const auto refused = exchange (processor, "bad", "set_json", [&] (juce::DynamicObject& r)
        {
            r.setProperty ("expectedRevision", set["revision"]);
            r.setProperty ("changeId", "edit-2");
            // A project with an empty sections array fails validation, and the processor keeps its
            // two sections.
            r.setProperty ("project", juce::JSON::parse (R"({"sections":[]})"));
        });
        EXPECT_FALSE ((bool) refused["ok"]);
        EXPECT_EQ (refused["errorCode"].toString(), "VALIDATION_FAILED");
        EXPECT_EQ (processor.getSections().size(), 2);
    }

    // Once the processor is destroyed its instance folder no longer exists.
    EXPECT_FALSE (folder.exists());
}

TEST (ProcessorMcpBridge, AFollowerIsDescribedAsReadOnly)
{
    ScopedTempHome home;
    VeltraneProcessor leader, follower;
    ASSERT_TRUE (leader.setSyncMode (1));
    // Mode 1 is set on the leader first, so the follower's mode 2 has an instance to find in the
    // shared temporary HOME.
    ASSERT_TRUE (follower.setSyncMode (2)) << "alone in its HOME, the second instance always finds the leader";

    const auto description = follower.describeForMcp();
    EXPECT_FALSE (description.writable);
    EXPECT_EQ (description.readOnlyReason, "INSTANCE_READ_ONLY_SYNC_FOLLOWER");

    const auto refused = exchange (follower, "follower-set", "set_json", [&] (juce::DynamicObject& r)
    {
        r.setProperty ("expectedRevision", 1);
        r.setProperty ("changeId", "edit");
        // The follower sends back its own portable project, so the document itself gives no reason
        // for refusal and the error comes only from the instance being read-only.
        r.setProperty ("project", follower.getPortableProject());
    });
    EXPECT_EQ (refused["errorCode"].toString(), "INSTANCE_READ_ONLY_SYNC_FOLLOWER");

    EXPECT_NE (leader.getMcpInstanceId(), follower.getMcpInstanceId());
}

// A client adds a section, selects it, then takes the change back: the restored one-section song keeps the
// selection only as far as it fits, so the undo or rollback goes through instead of failing validation.
TEST (ProcessorMcpBridge, UndoAndRollbackFitTheKeptSelectionToTheRestoredSong)
{
    ScopedTempHome home;

    struct Case
    {
        const char* name;
        juce::StringArray steps;   // what follows the change: "undo", or transaction operations
    };

    // Each case applies the two-section change and then takes it back, either with undo or by
    // rolling back a transaction after commit, with or without finalize.
    const Case cases[] {
        { "set_json then undo", { "set_json", "undo" } },
        { "committed transaction rolled back", { "prepare_set", "commit", "rollback" } },
        { "finalised transaction rolled back", { "prepare_set", "commit", "finalize", "rollback" } },
    };

    for (const auto& c : cases)
    {
        VeltraneProcessor processor;
        processor.replaceAllSections ({ section ("Verse", "C G Am F") }, 0);
        const auto before = processor.getPortableProject();

        const auto got = exchange (processor, "get", "get_json");
        ASSERT_TRUE ((bool) got["ok"]) << c.name;

        // The longer project appends Chorus to the fetched song and selects it at index 1, a
        // selection that cannot fit the restored one-section song.
        auto longer = got["project"].clone();
        auto sections = longer["sections"];
        sections.append (sectionToJson (section ("Chorus", "F G C C")));
        longer.getDynamicObject()->setProperty ("sections", sections);
        longer.getDynamicObject()->setProperty ("activeSectionIndex", 1);

        // Each request carries the revision from the previous answer, so the steps form one
        // unbroken chain.
        auto revision = got["revision"];
        int stepNumber = 0;
        juce::var last;

        for (const auto& operation : c.steps)
        {
            // stepNumber is incremented before use, so the first case sends ids "set_json1" then
            // "undo2".
            const auto id = operation + juce::String (++stepNumber);
            last = exchange (processor, id, operation, [&] (juce::DynamicObject& r)
            {
                r.setProperty ("expectedRevision", revision);
                r.setProperty ("changeId", "change-" + id);

                if (operation == "set_json" || operation == "prepare_set")
                    r.setProperty ("project", longer);

                // Every step of a transaction case carries the id "tx-1", and only prepare_set
                // keeps a changeId; the later steps have it removed.
                if (c.steps.contains ("prepare_set"))
                {
                    r.setProperty ("transactionId", "tx-1");

                    if (operation != "prepare_set")
                        r.removeProperty ("changeId");
                }
            });

            ASSERT_TRUE ((bool) last["ok"]) << c.name << ", " << operation << ": " << last["errorCode"].toString() << " "
                                            << last["errorMessage"].toString();
            revision = last["revision"];

            // After set_json or commit the change is live, with two sections and Chorus selected.
            if (operation == "set_json" || operation == "commit")
            {
                ASSERT_EQ (processor.getSections().size(), 2) << c.name;
                ASSERT_EQ (processor.getSelectedSectionIndex(), 1) << c.name;
            }
        }

        // The last step must report a content change, a selection fitted to 0, and a project whose
        // JSON text equals the one taken before the change.
        EXPECT_TRUE ((bool) last["contentChanged"]) << c.name;
        EXPECT_EQ ((int) last["project"]["activeSectionIndex"], 0) << c.name;
        EXPECT_EQ (processor.getSections().size(), 1) << c.name;
        EXPECT_EQ (processor.getSelectedSectionIndex(), 0) << c.name;
        EXPECT_EQ (juce::JSON::toString (processor.getPortableProject()), juce::JSON::toString (before)) << c.name;
    }
}

// The kept selection stays where it is whenever it fits the restored song.
TEST (ProcessorMcpBridge, FittingTheSelectionKeepsAnIndexThatFits)
{
    // Each case pairs an input document with the index it should hold after fitting.
    struct Case { const char* json; int expected; };
    // Index 1 among three sections stays 1, index 5 among two falls to the last index 1, and -3
    // rises to 0.
    const Case cases[] {
        { R"({"activeSectionIndex":1,"sections":[{},{},{}]})", 1 },
        { R"({"activeSectionIndex":5,"sections":[{},{}]})", 1 },
        { R"({"activeSectionIndex":-3,"sections":[{},{}]})", 0 },
    };

    for (const auto& c : cases)
    {
        auto project = juce::JSON::parse (c.json);
        fitActiveSectionIndex (project);
        EXPECT_EQ ((int) project["activeSectionIndex"], c.expected) << c.json;
    }

    // Nothing to fit to, or not an index: left for the validation to report.
    auto noSections = juce::JSON::parse (R"({"activeSectionIndex":4,"sections":[]})");
    // With no sections there is no index to fit to, so 4 is left as it was.
    fitActiveSectionIndex (noSections);
    EXPECT_EQ ((int) noSections["activeSectionIndex"], 4);

    auto text = juce::JSON::parse (R"({"activeSectionIndex":"4","sections":[{}]})");
    // A string value is not treated as an index and stays the string "4".
    fitActiveSectionIndex (text);
    EXPECT_EQ (text["activeSectionIndex"].toString(), "4");
}
