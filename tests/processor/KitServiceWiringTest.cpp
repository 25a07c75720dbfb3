/*
 * Checks the builders that give update checks and telemetry the plugin's identity, settings folder
 * and format name, and checks how the telemetry host name is chosen for each wrapper. Test builds
 * carry no service address. That lets the last test enable telemetry on a real processor, start it
 * and play past the use trigger, and still see nothing sent. The last test also checks that the
 * processor exposes the VST3 client extensions and hands the host it receives to its telemetry
 * context.
 */
#include "kit/services/FakeVst3Host.h"
#include "kit/services/KitTestSupport.h"
#include "processor/KitServiceConfigs.h"
#include "processor/VeltraneProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using W = juce::AudioProcessor::WrapperType;
}

TEST (KitServiceWiring, ConfigurationsCarryThePluginsIdentity)
{
    // The update and telemetry configurations are built by separate functions, so identity and
    // settings folder are checked on both to keep them in step.
    const auto update = makeUpdateCheckConfig();
    EXPECT_EQ (update.productId, "veltrane");
    EXPECT_EQ (update.productName, "Veltrane");
    EXPECT_EQ (update.currentVersion, "1.3.7");
    EXPECT_EQ (update.settingsFolder, "TAVRIN/Veltrane");

    tavrin::TelemetryHostContext context;
    const auto telemetry = makeTelemetryConfig (W::wrapperType_VST3, context);
    EXPECT_EQ (telemetry.productId, "veltrane");
    EXPECT_EQ (telemetry.productName, "Veltrane");
    EXPECT_EQ (telemetry.version, "1.3.7");
    EXPECT_EQ (telemetry.settingsFolder, "TAVRIN/Veltrane");
    EXPECT_EQ (telemetry.pluginFormat, "vst3");
    EXPECT_EQ (telemetry.defaultHostName, "Unknown");
    EXPECT_EQ (telemetry.consentVersion, "2026-07-10");
    EXPECT_EQ (telemetry.welcomeVersion, "2026-08-26");
    EXPECT_FALSE (telemetry.internalBuild);
    EXPECT_EQ (telemetry.startDelayMs, 15000);
    EXPECT_EQ (telemetry.timeoutMs, 10000);

    // Test builds name no service, so no test ever reaches beyond this machine.
    EXPECT_EQ (makerServiceEndpoint ("/api/telemetry/heartbeat"), juce::String());
    EXPECT_EQ (update.endpoint, juce::String());
    EXPECT_EQ (telemetry.endpoint, juce::String());

    // Each listed wrapper type maps to its own lowercase format string, and Undefined maps to
    // "unknown".
    struct Case { W wrapper; const char* format; };
    const Case cases[] { { W::wrapperType_VST, "vst" }, { W::wrapperType_VST3, "vst3" }, { W::wrapperType_AudioUnit, "au" },
                         { W::wrapperType_AudioUnitv3, "auv3" }, { W::wrapperType_AAX, "aax" },
                         { W::wrapperType_Standalone, "standalone" }, { W::wrapperType_Unity, "unity" },
                         { W::wrapperType_LV2, "lv2" }, { W::wrapperType_Undefined, "unknown" } };

    for (const auto& c : cases)
        EXPECT_EQ (pluginFormatFor (c.wrapper), c.format) << c.format;
}

TEST (KitServiceWiring, HostNameComesFromTheWrapperTheContextOrJuce)
{
    tavrin::TelemetryHostContext context;
    // A fake host stands in for the host application interface, so the context has a name to
    // report.
    kittest::FakeHost host (u"Bitwig Studio 5");
    context.setIHostApplication (&host);

    const auto nameFor = [&] (W wrapper) { return makeTelemetryConfig (wrapper, context).hostNameProvider(); };
    const auto juceDescription = juce::String (juce::PluginHostType().getHostDescription());

    // Standalone gets a fixed name, a VST3 wrapper takes the name the host reports through the
    // context, and other wrappers use JUCE's host description.
    EXPECT_EQ (nameFor (W::wrapperType_Standalone), "Standalone");
    EXPECT_EQ (nameFor (W::wrapperType_VST3), "Bitwig Studio 5");
    EXPECT_EQ (nameFor (W::wrapperType_AudioUnit), juceDescription);

    context.setIHostApplication (nullptr);
    // Without a host interface the VST3 case also falls back to JUCE's description, while
    // Standalone keeps its fixed name.
    EXPECT_EQ (nameFor (W::wrapperType_VST3), juceDescription);
    EXPECT_EQ (nameFor (W::wrapperType_Standalone), "Standalone");
}

TEST (KitServiceWiring, ProcessorHandsTheHostToItsContextAndHostsIdleServices)
{
    // A temporary home keeps the processor's settings and shared files away from the user's real
    // folders.
    ScopedTempHome home;
    VeltraneProcessor processor;

    // JUCE 7's VST3 wrapper reaches the extensions by casting the processor.
    auto* extensions = dynamic_cast<juce::VST3ClientExtensions*> (static_cast<juce::AudioProcessor*> (&processor));
    ASSERT_NE (extensions, nullptr);
    kittest::FakeHost host (u"Cubase Pro 13");
    extensions->setIHostApplication (&host);
    // The host set through the extensions must reach the telemetry context the processor owns.
    EXPECT_EQ (processor.getTelemetryHostName(), "Cubase Pro 13");

    // Without a service address nothing is fetched or sent, even with consent.
    EXPECT_EQ (processor.getUpdateChecker().getState(), tavrin::UpdateChecker::Idle);
    processor.getTelemetryClient().setTelemetryEnabled (true);
    EXPECT_TRUE (processor.getTelemetryClient().isTelemetryEnabled());
    // Both the delayed start and the immediate start are tried, so neither path can send without
    // an address.
    processor.startTelemetry();
    processor.startTelemetryNow();
    EXPECT_FALSE (processor.getTelemetryClient().isSending());

    // Five seconds of playing crosses the use trigger; without an address that sends nothing either.
    processor.prepareToPlay (48000.0, 512);
    // 5 * 48000 samples at 48 kHz is five seconds. The timer callback is called directly to run
    // the check that would otherwise send.
    processor.getTelemetryClient().countPlayedSamples (5 * 48000, true);
    processor.getTelemetryClient().timerCallback();
    EXPECT_FALSE (processor.getTelemetryClient().isSending());
    // Balances the prepareToPlay above.
    processor.releaseResources();
}
