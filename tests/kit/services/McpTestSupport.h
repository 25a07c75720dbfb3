#pragma once

#include "kit/services/McpPluginBridge.h"

#include <gtest/gtest.h>

#include <memory>

/** A bridge in a temporary root over a small in-memory project, with a hand-moved clock and
    helpers that write request files, tick the bridge and read the answers. */
class McpBridgeFixture : public ::testing::Test
{
protected:
    static constexpr juce::int64 startMs = 1700000000000;

    juce::TemporaryFile rootHolder { "mcp-root" };
    juce::File root;
    juce::int64 clockMs = startMs;

    // The product's side: the installed document and hooks to make its callbacks misbehave.
    juce::var installed;
    bool writable = true;
    juce::String readOnlyReason;
    juce::String activeSection;
    int applyCalls = 0, exportCalls = 0;
    std::function<juce::Result (const juce::var&)> applyOverride;
    std::function<juce::var()> exportOverride;
    juce::StringArray changes;

    std::unique_ptr<tavrin::McpPluginBridge> bridge;

    void SetUp() override;
    void TearDown() override;

    tavrin::McpPluginBridge::Config makeConfig();
    void createBridge() { bridge = std::make_unique<tavrin::McpPluginBridge> (makeConfig()); }

    static juce::var parse (const juce::String& json);
    static juce::var project (const juce::String& title, int activeSectionIndex = 0);

    juce::File requests() const   { return bridge->getInstanceFolder().getChildFile ("requests"); }
    juce::File responses() const  { return bridge->getInstanceFolder().getChildFile ("responses"); }

    /** A valid request object for this instance, created now and expiring in a minute. */
    juce::var request (const juce::String& id, const juce::String& operation) const;

    void writeRequestText (const juce::String& fileName, const juce::String& text) const;
    void writeRequest (const juce::var& requestObject) const;
    juce::var readResponse (const juce::String& id) const;

    /** Writes the request, runs one tick and returns its answer (void when none was written). */
    juce::var run (const juce::var& requestObject);

    /** get_json's revision, for requests that need expectedRevision. */
    juce::int64 currentRevision();

    /** set_json of a project with the current revision. */
    juce::var setJson (const juce::String& id, const juce::var& newProject);

    /** A request for a transaction operation. */
    juce::var transactionRequest (const juce::String& id, const juce::String& operation, const juce::String& transactionId,
                                  const juce::String& changeId = {});
};
