#pragma once

#include "kit/services/TelemetryClient.h"
#include "kit/services/TelemetryHostContext.h"
#include "kit/services/UpdateChecker.h"

/** The update checker's configuration for this plug-in. */
tavrin::UpdateChecker::Config makeUpdateCheckConfig();

/** The telemetry client's configuration for this plug-in under a JUCE wrapper type. Its host-name
    provider reads `context`, which must outlive the client. */
tavrin::TelemetryClient::Config makeTelemetryConfig (int wrapperType, tavrin::TelemetryHostContext& context);

/** The heartbeat's plug-in format for a JUCE wrapper type ("vst3", "standalone", ... or "unknown"). */
juce::String pluginFormatFor (int wrapperType);

/** The full URL of a path on the maker's web service, or empty when this build names no service:
    the services then stay idle, and test builds never reach beyond this machine. */
juce::String makerServiceEndpoint (const juce::String& path);
