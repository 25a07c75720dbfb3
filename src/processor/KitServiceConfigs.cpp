/*
 * Builds the update checker's and the telemetry client's configurations from one shared set of
 * product constants and one service base URL. Both endpoints come from makerServiceEndpoint, so a
 * build without a service URL gives both services an empty endpoint. The telemetry config also
 * carries a host-name callback that captures the wrapper type and a reference to the host context.
 */
#include "processor/KitServiceConfigs.h"

// The build sets the service's address (https://host); without one the services stay idle.
#ifndef VELTRANE_SERVICE_URL
 #define VELTRANE_SERVICE_URL ""
#endif

namespace
{
    const char* const productId = "veltrane";
    const char* const productName = "Veltrane";
    const char* const productVersion = "1.3.7";
    const char* const settingsFolder = "TAVRIN/Veltrane";
}

juce::String makerServiceEndpoint (const juce::String& path)
{
    const juce::String base (VELTRANE_SERVICE_URL);
    // Empty base gives an empty endpoint, not just the path. Otherwise all trailing slashes are
    // trimmed before the path is added, so a base ending in one or more "/" joined with
    // "/api/updates/..." has exactly one slash at the join.
    return base.isEmpty() ? juce::String() : base.trimCharactersAtEnd ("/") + path;
}

juce::String pluginFormatFor (int wrapperType)
{
    using W = juce::AudioProcessor::WrapperType;

    // The int is cast straight to the wrapper enum. Any value matching no listed case, including
    // Undefined, falls to "unknown".
    switch ((W) wrapperType)
    {
        case W::wrapperType_VST:          return "vst";
        case W::wrapperType_VST3:         return "vst3";
        case W::wrapperType_AudioUnit:    return "au";
        case W::wrapperType_AudioUnitv3:  return "auv3";
        case W::wrapperType_AAX:          return "aax";
        case W::wrapperType_Standalone:   return "standalone";
        case W::wrapperType_Unity:        return "unity";
        case W::wrapperType_LV2:          return "lv2";
        case W::wrapperType_Undefined:
        default:                          return "unknown";
    }
}

tavrin::UpdateChecker::Config makeUpdateCheckConfig()
{
    tavrin::UpdateChecker::Config config;
    config.productId = productId;
    config.productName = productName;
    config.currentVersion = productVersion;
    config.endpoint = makerServiceEndpoint ("/api/updates/veltrane.json");
    config.settingsFolder = settingsFolder;
    return config;
}

tavrin::TelemetryClient::Config makeTelemetryConfig (int wrapperType, tavrin::TelemetryHostContext& context)
{
    using W = juce::AudioProcessor::WrapperType;

    tavrin::TelemetryClient::Config config;
    config.productId = productId;
    config.productName = productName;
    config.version = productVersion;
    config.endpoint = makerServiceEndpoint ("/api/telemetry/heartbeat");
    config.settingsFolder = settingsFolder;
    config.pluginFormat = pluginFormatFor (wrapperType);
    config.defaultHostName = "Unknown";

    // Runs on the telemetry thread; the context's name is read under its own lock.
    config.hostNameProvider = [wrapperType, &context]() -> juce::String
    {
        // Host name rules in order: standalone always reports "Standalone". A VST3 instance uses
        // the context's name when it is not empty. Every other case, and a VST3 with an empty
        // name, asks JUCE's PluginHostType for its description.
        if (wrapperType == W::wrapperType_Standalone)
            return "Standalone";

        if (wrapperType == W::wrapperType_VST3)
        {
            const auto name = context.getHostName();

            if (name.isNotEmpty())
                return name;
        }

        return juce::PluginHostType().getHostDescription();
    };

    config.consentVersion = "2026-07-10";
    config.welcomeVersion = "2026-08-26";
    config.internalBuild = false;
    config.startDelayMs = 15000;
    config.timeoutMs = 10000;
    return config;
}
