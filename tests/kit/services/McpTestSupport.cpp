/*
 * Sets up a real bridge in a temporary root folder over an in-memory project, and drives it the
 * way an outside client would: by writing request files, ticking it once and reading response
 * files. The product callbacks work on the fixture's own fields. Export returns a clone of
 * `installed`, apply replaces it, and both count their calls and can be overridden to misbehave.
 * The clock is `clockMs`, so tests move time by hand. `SetUp` must create the root and the first
 * project before the bridge, and the bridge must exist before `request` is used, because that
 * reads its instance id.
 */
#include "McpTestSupport.h"

void McpBridgeFixture::SetUp()
{
    // `TemporaryFile` only supplies a path that is not on disk yet, so the next line makes it a
    // directory for the bridge's root.
    root = rootHolder.getFile();
    ASSERT_TRUE (root.createDirectory().wasOk());
    // The installed project must exist before the bridge is built, so the first export already
    // returns a titled document.
    installed = project ("first");
    createBridge();
    ASSERT_TRUE (bridge->isStarted()) << bridge->getLastError();
}

void McpBridgeFixture::TearDown()
{
    // The bridge is destroyed first, so its instance folder is not in use when the root is
    // deleted.
    bridge.reset();
    root.deleteRecursively (false);
}

tavrin::McpPluginBridge::Config McpBridgeFixture::makeConfig()
{
    tavrin::McpPluginBridge::Config config;
    // Returning a clone keeps the bridge's copy separate from `installed`, so tests can overwrite
    // `installed` to stand for an edit made outside the bridge.
    config.exportJson = [this]
    {
        ++exportCalls;
        return exportOverride != nullptr ? exportOverride() : installed.clone();
    };
    config.validateJson = [] (const juce::var& candidate)
    {
        // The only rule checked is that a `title` property is present.
        return candidate.hasProperty ("title") ? juce::Result::ok() : juce::Result::fail ("Project needs a title");
    };
    config.applyJson = [this] (const juce::var& document)
    {
        ++applyCalls;

        if (applyOverride != nullptr)
            return applyOverride (document);

        // Replaces the whole document with a clone; `applyOverride`, when set, takes its place and
        // may return a failure.
        installed = document.clone();
        return juce::Result::ok();
    };
    config.describe = [this]
    {
        tavrin::McpPluginBridge::Description description;
        description.product = "Veltrane";
        description.pluginVersion = "1.3.7";
        description.activeSectionName = activeSection;
        description.sectionCount = 2;
        description.writable = writable;
        description.readOnlyReason = readOnlyReason;
        return description;
    };
    config.onChange = [this] (const juce::String& changeId) { changes.add (changeId); };
    config.ignoredKeys = { "activeSectionIndex" };
    config.rootFolder = root.getFullPathName();
    // Time is read from the field, so changing `clockMs` between ticks is all it takes to drive
    // leases and expiries.
    config.clock = [this] { return clockMs; };
    return config;
}

juce::var McpBridgeFixture::parse (const juce::String& json)
{
    return juce::JSON::parse (json);
}

juce::var McpBridgeFixture::project (const juce::String& title, int activeSectionIndex)
{
    // For example, `project ("first")` gives title "first", activeSectionIndex 0, and two
    // sections, A of 4 bars and B of 8 bars.
    return parse (R"({"title":")" + title + R"(","activeSectionIndex":)" + juce::String (activeSectionIndex)
                  + R"(,"sections":[{"name":"A","bars":4},{"name":"B","bars":8}]})");
}

juce::var McpBridgeFixture::request (const juce::String& id, const juce::String& operation) const
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("format", "tavrin-mcp-request");
    object->setProperty ("version", 1);
    object->setProperty ("requestId", id);
    object->setProperty ("instanceId", bridge->getInstanceId());
    object->setProperty ("operation", operation);
    object->setProperty ("createdAtMs", clockMs);
    // Every request is stamped with the current fake time and lapses 60000 ms later.
    object->setProperty ("expiresAtMs", clockMs + 60000);
    return juce::var (object.get());
}

void McpBridgeFixture::writeRequestText (const juce::String& fileName, const juce::String& text) const
{
    ASSERT_TRUE (requests().getChildFile (fileName).replaceWithText (text));
}

void McpBridgeFixture::writeRequest (const juce::var& requestObject) const
{
    writeRequestText (requestObject["requestId"].toString() + ".json", juce::JSON::toString (requestObject));
}

juce::var McpBridgeFixture::readResponse (const juce::String& id) const
{
    const auto file = responses().getChildFile (id + ".json");
    // A void var stands for "no answer was written".
    return file.existsAsFile() ? parse (file.loadFileAsString()) : juce::var();
}

juce::var McpBridgeFixture::run (const juce::var& requestObject)
{
    writeRequest (requestObject);
    // One direct timer tick handles the request file at once, so the answer can be read right
    // after, with no waiting.
    bridge->timerCallback();
    return readResponse (requestObject["requestId"].toString());
}

juce::int64 McpBridgeFixture::currentRevision()
{
    // This counter is static, so it is shared by every fixture in the process, and the probe ids
    // stay distinct across tests (revision-probe-1, -2 and so on).
    static int counter = 0;
    return (juce::int64) run (request ("revision-probe-" + juce::String (++counter), "get_json"))["revision"];
}

juce::var McpBridgeFixture::setJson (const juce::String& id, const juce::var& newProject)
{
    auto r = request (id, "set_json");
    // Reading the revision runs a separate `get_json` tick before this request is written.
    r.getDynamicObject()->setProperty ("expectedRevision", currentRevision());
    r.getDynamicObject()->setProperty ("changeId", "change-" + id);
    r.getDynamicObject()->setProperty ("project", newProject);
    return run (r);
}

juce::var McpBridgeFixture::transactionRequest (const juce::String& id, const juce::String& operation,
                                                const juce::String& transactionId, const juce::String& changeId)
{
    auto r = request (id, operation);
    r.getDynamicObject()->setProperty ("transactionId", transactionId);

    // An empty `changeId` leaves the property out altogether instead of sending an empty string.
    if (changeId.isNotEmpty())
        r.getDynamicObject()->setProperty ("changeId", changeId);

    return r;
}
