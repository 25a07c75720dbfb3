#include "processor/VeltraneProcessor.h"
#include "processor/model/PortableProject.h"

// The processor's side of the MCP bridge: the callbacks it hands the bridge and the description
// of this instance. All of it runs on the message thread, driven by the bridge's timer.

tavrin::McpPluginBridge::Config VeltraneProcessor::makeMcpBridgeConfig()
{
    // The callbacks hold a plain pointer: the destructor deletes the bridge before anything else.
    tavrin::McpPluginBridge::Config config;
    config.exportJson = [this] { return getPortableProject(); };
    config.validateJson = [this] (const juce::var& json) { return validatePortableProjectResult (json); };
    config.applyJson = [this] (const juce::var& json) { return applyPortableProjectResult (json); };
    config.prepare = [this] (const juce::var& json, juce::var& result) { return convertPortableProjectResult (json, result); };
    config.describe = [this] { return describeForMcp(); };
    config.ignoredKeys = { PortableProjectKeys::activeSectionIndex };
    config.fitKeptKeys = [] (juce::var& project) { fitActiveSectionIndex (project); };
    return config;
}

tavrin::McpPluginBridge::Description VeltraneProcessor::describeForMcp() const
{
    const auto copy = copyPersistentState();

    tavrin::McpPluginBridge::Description description;
    description.product = "Veltrane";
    description.pluginVersion = "1.3.7";
    description.sectionCount = copy.sections.size();

    if (juce::isPositiveAndBelow (copy.selectedSectionViewIndex, copy.sections.size()))
        description.activeSectionName = copy.sections.getReference (copy.selectedSectionViewIndex).name;

    const bool follower = getSyncMode() == 2;
    description.writable = ! follower;
    description.readOnlyReason = follower ? "INSTANCE_READ_ONLY_SYNC_FOLLOWER" : "";
    return description;
}

juce::String VeltraneProcessor::getMcpInstanceId() const
{
    return mcpBridge != nullptr ? mcpBridge->getInstanceId() : juce::String();
}
