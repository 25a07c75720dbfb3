/*
 * Tests the telemetry client's consent storage, its daily heartbeat posts and the guards that stop
 * a post. The fixture builds a Config whose host-name provider and clock are lambdas reading the
 * fixture's hostName and clockTime. Tests move to another host or another day by changing those
 * fields between calls. The client keeps its state in the telemetry section of a SettingsStore
 * under a temporary home. Tests read that section through section() and sometimes edit it directly
 * to stage stored states. startDelayMs is 0, so triggerSend starts posting at once, and finishes
 * polls isSending until the background send is over.
 */
#include "kit/platform/PlatformIdentity.h"
#include "kit/services/KitTestSupport.h"
#include "kit/services/SettingsStore.h"
#include "kit/services/TelemetryClient.h"
#include "support/AudioThreadGuard.h"
#include "support/ElapsedTime.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
    using tavrin::TelemetryClient;

    const juce::String heartbeatPath ("/api/telemetry/heartbeat");
    // juce::Time counts months from zero, so 11 is the twelfth month. The final true makes it
    // local time.
    const juce::Time noon (2026, 11, 15, 12, 0, 0, 0, true); // 15 December 2026, local time

    class TelemetryClientTest : public ::testing::Test
    {
    protected:
        // home is declared first, so it is set up before the store and server and torn down after
        // them.
        ScopedTempHome home;
        LoopbackHttpServer server;
        // The store uses the same folder as config.settingsFolder, so the tests read exactly what
        // the client wrote.
        tavrin::SettingsStore store { "TAVRIN/Veltrane" };
        juce::String hostName { "Reaper" };
        juce::Time clockTime { noon };

        TelemetryClient::Config makeConfig()
        {
            TelemetryClient::Config config;
            config.productId = "veltrane";
            config.productName = "Veltrane";
            config.version = "1.3.7";
            config.endpoint = server.url (heartbeatPath);
            config.settingsFolder = "TAVRIN/Veltrane";
            config.pluginFormat = "vst3";
            config.defaultHostName = "Unknown";
            // The lambda captures this and reads hostName on each call, so a later change to
            // hostName is seen by the running client.
            config.hostNameProvider = [this] { return hostName; };
            config.consentVersion = "2026-07-10";
            config.welcomeVersion = "2026-08-26";
            config.startDelayMs = 0;
            config.timeoutMs = 10000;
            // The clock is read on each call as well. Advancing clockTime is how the tests reach
            // the next day.
            config.clock = [this] { return clockTime; };
            return config;
        }

        std::unique_ptr<TelemetryClient> makeClient() { return std::make_unique<TelemetryClient> (makeConfig()); }

        juce::var section() const { return store.readSettingsSection ("telemetry"); }

        static bool finishes (const TelemetryClient& client)
        {
            // Returns false if the client is still sending when waitUntil gives up, and the
            // callers ASSERT on that.
            return waitUntil ([&] { return ! client.isSending(); });
        }
    };
}

TEST (TelemetryOsVersion, TakesTheMajorVersionAfterAKnownPrefix)
{
    struct Case { const char* name; const char* expected; };
    // The prefix must match exactly, including case, and only the part before the first dot is
    // kept: 8.1 gives 8, and 14.2.1 gives 14. 0 and 12345 are rejected. A missing number, a word
    // instead of a number, or text after the number gives Unknown.
    const Case cases[] { { "Windows 10", "10" }, { "Windows 8.1", "8" }, { "Windows 11", "11" }, { "Mac OSX 14.2.1", "14" },
                         { "iOS 17.0", "17" }, { "Windows 0.1", "Unknown" }, { "Windows 12345", "Unknown" }, { "Windows Vista", "Unknown" },
                         { "Windows ", "Unknown" }, { "Linux", "Unknown" }, { "windows 10", "Unknown" }, { "Windows 7 SP1", "Unknown" } };

    for (const auto& c : cases)
        EXPECT_EQ (TelemetryClient::osMajorVersion (c.name), c.expected) << c.name;
}

TEST_F (TelemetryClientTest, ConsentIsStoredPerConsentVersionWithOneInstallId)
{
    auto client = makeClient();
    // On an empty store, telemetry is off and the welcome is due.
    EXPECT_FALSE (client->isTelemetryEnabled());
    EXPECT_TRUE (client->shouldShowWelcome());

    client->setTelemetryEnabled (true);
    EXPECT_TRUE (client->isTelemetryEnabled());

    const auto stored = section();
    const auto installId = stored.getProperty ("install_id", {}).toString();
    // The id is lowercase hex in the 8-4-4-4-12 grouping.
    EXPECT_TRUE (std::regex_match (installId.toStdString(), std::regex ("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"))) << installId;
    // The whole section is compared, key order included. first_seen_at_utc comes from the injected
    // clock, and the per-host date list stays null until a post succeeds.
    EXPECT_EQ (juce::JSON::toString (stored, true),
               R"({"schema": 1, "install_id": ")" + installId + R"(", "first_seen_at_utc": ")" + noon.toISO8601 (true)
                 + R"(", "telemetry_enabled": true, "consent_version": "2026-07-10", "internal_build": false, "welcome_version": "", "last_ping_date": "", "last_ping_dates_by_host": null})");

    // Switching off keeps the id; switching on again does not make a new one.
    client->setTelemetryEnabled (false);
    EXPECT_FALSE (client->isTelemetryEnabled());
    client->setTelemetryEnabled (true);
    // The second enable finds the stored id and keeps it.
    EXPECT_EQ (section().getProperty ("install_id", {}).toString(), installId);

    client->markWelcomeSeen();
    EXPECT_FALSE (client->shouldShowWelcome());
    // markWelcomeSeen stores the Config's welcomeVersion, which is what shouldShowWelcome compares
    // against.
    EXPECT_EQ (section().getProperty ("welcome_version", {}).toString(), "2026-08-26");

    // Consent given under another text does not hold; with no consent version any stored one does.
    store.modifySettingsSection ("telemetry", [] (juce::DynamicObject& o) { o.setProperty ("consent_version", "2025-01-01"); });
    EXPECT_FALSE (client->isTelemetryEnabled());

    // An empty consentVersion accepts any stored consent, and an empty welcomeVersion means no
    // welcome is shown.
    auto anyVersion = makeConfig();
    anyVersion.consentVersion = {};
    anyVersion.welcomeVersion = {};
    TelemetryClient lenient (std::move (anyVersion));
    EXPECT_TRUE (lenient.isTelemetryEnabled());
    EXPECT_FALSE (lenient.shouldShowWelcome());

    // With no settings folder the client reads nothing and reports telemetry off. Its
    // setTelemetryEnabled(false) leaves the fixture's stored true untouched.
    auto noFolder = makeConfig();
    noFolder.settingsFolder = {};
    TelemetryClient disabled (std::move (noFolder));
    EXPECT_FALSE (disabled.isTelemetryEnabled());
    disabled.setTelemetryEnabled (false);
    EXPECT_TRUE ((bool) section().getProperty ("telemetry_enabled", false));
}

TEST_F (TelemetryClientTest, HeartbeatIsPostedOncePerDayAndHost)
{
    auto client = makeClient();
    client->setTelemetryEnabled (true);
    const auto installId = section().getProperty ("install_id", {}).toString();

    // With a zero start delay and consent given, this posts once.
    client->triggerSend();
    ASSERT_TRUE (finishes (*client));
    ASSERT_EQ (server.getRequests().size(), 1u);

    const auto request = server.getRequests()[0];
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.path, heartbeatPath);
    EXPECT_EQ (request.header ("Accept"), "application/json");
    EXPECT_EQ (request.header ("Content-Type"), "application/json");

    // JUCE writes the multi-line form with CR LF line ends.
    const auto expected = "{\r\n  \"schema\": 1,\r\n  \"product\": \"veltrane\",\r\n  \"version\": \"1.3.7\",\r\n  \"install_id\": \"" + installId
                        + "\",\r\n  \"first_seen_at\": \"" + noon.toISO8601 (true) + "\",\r\n  \"platform\": \"" + tavrin::platformName()
                        + "\",\r\n  \"os_major_version\": \"" + TelemetryClient::osMajorVersion (juce::SystemStats::getOperatingSystemName())
                        + "\",\r\n  \"arch\": \"" + tavrin::architectureName() + "\",\r\n  \"format\": \"vst3\",\r\n  \"daw\": \"Reaper\""
                        + ",\r\n  \"consent_version\": \"2026-07-10\",\r\n  \"internal_build\": false,\r\n  \"event_type\": \"daily_heartbeat\""
                        + ",\r\n  \"event_at\": \"" + noon.toISO8601 (true) + "\"\r\n}";
    EXPECT_EQ (request.body, expected);

    // The first 10 characters of the ISO 8601 text are the date part, which is what the client
    // stores.
    const auto today = noon.toISO8601 (true).substring (0, 10);
    EXPECT_EQ (section().getProperty ("last_ping_date", {}).toString(), today);
    // Dates per host are keyed as format, colon, host name, so each plug-in format and host pair
    // has its own daily post.
    EXPECT_EQ (section().getProperty ("last_ping_dates_by_host", {}).getProperty ("vst3:Reaper", {}).toString(), today);

    // The same day and host again: nothing, unless forced.
    client->triggerSend();
    ASSERT_TRUE (finishes (*client));
    EXPECT_EQ (server.getRequests().size(), 1u);

    // triggerSendNow skips the once-a-day check, although it still records the dates.
    client->triggerSendNow();
    ASSERT_TRUE (finishes (*client));
    EXPECT_EQ (server.getRequests().size(), 2u);

    // Another host on the same day has its own key.
    hostName = "  Bitwig Studio ";
    client->triggerSend();
    ASSERT_TRUE (finishes (*client));
    ASSERT_EQ (server.getRequests().size(), 3u);
    EXPECT_TRUE (server.getRequests()[2].body.contains ("\"daw\": \"Bitwig Studio\""));
    EXPECT_EQ (section().getProperty ("last_ping_dates_by_host", {}).getProperty ("vst3:Bitwig Studio", {}).toString(), today);

    // The next day the first host is due again.
    hostName = "Reaper";
    // Moving the clock one day on makes the stored date for this host older than today.
    clockTime = noon + juce::RelativeTime::days (1);
    client->triggerSend();
    ASSERT_TRUE (finishes (*client));
    EXPECT_EQ (server.getRequests().size(), 4u);
}

TEST_F (TelemetryClientTest, NothingIsSentWithoutConsentOrWithAnUnsafeEndpoint)
{
    {
        auto client = makeClient();
        // No consent has been given in this store yet, so nothing is posted.
        client->triggerSendNow();
        ASSERT_TRUE (finishes (*client));

        // Stored consent under an older consent version counts as none.
        store.modifySettingsSection ("telemetry", [] (juce::DynamicObject& o)
        {
            o.setProperty ("telemetry_enabled", true);
            o.setProperty ("consent_version", "2025-01-01");
        });
        client->triggerSendNow();
        ASSERT_TRUE (finishes (*client));
    }

    // A plain-http address, a file address and an empty endpoint are refused before any thread
    // starts: isSending is false straight after triggerSendNow.
    for (const auto* endpoint : { "http://tavrin.test/api/telemetry/heartbeat", "file:///tmp/x", "" })
    {
        auto config = makeConfig();
        config.endpoint = endpoint;
        TelemetryClient client (std::move (config));
        client.setTelemetryEnabled (true);
        client.triggerSendNow();
        EXPECT_FALSE (client.isSending()) << endpoint;
    }

    auto config = makeConfig();
    // Without a product id, sending is refused in the same way.
    config.productId = {};
    TelemetryClient noProduct (std::move (config));
    noProduct.triggerSendNow();
    EXPECT_FALSE (noProduct.isSending());

    // Across every case above, the server received nothing.
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (TelemetryClientTest, ConsentWithdrawnWhileASendIsUnderWayStopsThePost)
{
    // The host's name is asked for after the send started: withdrawing consent there is the latest
    // moment before the post, and must still keep the post from going out.
    auto config = makeConfig();
    // The provider withdraws consent when it is called, which shows the client checks stored
    // consent again after asking for the host name.
    config.hostNameProvider = [this]
    {
        store.updateSettingsSection ("telemetry", "telemetry_enabled", false);
        return hostName;
    };

    TelemetryClient client (std::move (config));
    client.setTelemetryEnabled (true);
    client.triggerSendNow();
    ASSERT_TRUE (finishes (client));
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (TelemetryClientTest, NoWelcomeWithoutASettingsFolder)
{
    // "Seen" could never be stored: the card would come back with every editor.
    auto config = makeConfig();
    config.settingsFolder = {};
    TelemetryClient client (std::move (config));
    EXPECT_FALSE (client.shouldShowWelcome());
    client.markWelcomeSeen();
    EXPECT_FALSE (client.shouldShowWelcome());
}

TEST_F (TelemetryClientTest, FailedPostLeavesTheDatesAndANonObjectDateListIsReplacedOnSuccess)
{
    // The stored date list is a number, not an object, and an unknown key sits beside it.
    store.replaceSettingsSection ("telemetry", juce::JSON::parse (R"({"telemetry_enabled": true, "consent_version": "2026-07-10",
                                                                      "last_ping_dates_by_host": 5, "extra": "dropped"})"));
    // The 503 reply makes the post fail.
    server.respondWith (503, "{}");

    auto client = makeClient();
    client->triggerSend();
    ASSERT_TRUE (finishes (*client));
    ASSERT_EQ (server.getRequests().size(), 1u);

    // The id was made and kept before the post; the dates did not move.
    EXPECT_TRUE (section().getProperty ("install_id", {}).toString().isNotEmpty());
    EXPECT_EQ (section().getProperty ("last_ping_date", {}).toString(), "");
    // On failure the odd date list is left as it was, but the unknown key is gone: rewriting the
    // section keeps only the client's own keys.
    EXPECT_EQ ((int) section().getProperty ("last_ping_dates_by_host", {}), 5);
    EXPECT_FALSE (section().hasProperty ("extra"));

    // A 204 with no body counts as success, and the number is replaced by an object of dates.
    server.respondWith (204, {});
    client->triggerSend();
    ASSERT_TRUE (finishes (*client));
    EXPECT_EQ (server.getRequests().size(), 2u);
    EXPECT_TRUE (section().getProperty ("last_ping_dates_by_host", {}).getDynamicObject() != nullptr);
}

TEST_F (TelemetryClientTest, FiveSecondsOfPlayingTriggerOneImmediateSendPerDay)
{
    auto config = makeConfig();
    // The ten-minute delay would stop the test from seeing a post at all if the use trigger waited
    // for it.
    config.startDelayMs = 10 * 60 * 1000; // the use trigger must skip it
    TelemetryClient client (std::move (config));
    client.setTelemetryEnabled (true);
    // At 44100 Hz, five seconds is 220500 samples.
    client.prepareToPlay (44100.0);

    // countPlayedSamples runs inside the guard, and the guard counts any audio-thread rule it sees
    // broken, which must stay zero.
    AudioThreadGuard guard;
    guard.run ([&]
    {
        // 409600 samples with the transport stopped add nothing.
        for (int i = 0; i < 100; ++i)
            client.countPlayedSamples (4096, false); // stopped transport counts nothing

        // 220 × 1000 + 499 = 220499 samples, one short of five seconds.
        for (int i = 0; i < 220; ++i)
            client.countPlayedSamples (1000, true);

        client.countPlayedSamples (499, true);
    });
    EXPECT_EQ (guard.violations(), 0);

    // The timer callback on the message side acts on the count and starts the send.
    client.timerCallback();
    EXPECT_FALSE (client.isSending()); // 220499 samples: not yet

    // One more sample reaches 220500, so the next timer callback sends.
    guard.run ([&] { client.countPlayedSamples (1, true); });
    client.timerCallback();
    ASSERT_TRUE (finishes (client));
    EXPECT_EQ (server.getRequests().size(), 1u);

    // A second crossing on the same day does nothing; the next day it fires again.
    client.countPlayedSamples (220500, true);
    client.timerCallback();
    EXPECT_FALSE (client.isSending());

    clockTime = noon + juce::RelativeTime::days (1);
    client.countPlayedSamples (220500, true);
    client.timerCallback();
    ASSERT_TRUE (finishes (client));
    EXPECT_EQ (server.getRequests().size(), 2u);

    // No rate, no trigger.
    client.prepareToPlay (0.0);
    client.countPlayedSamples (1 << 30, true);
    clockTime = noon + juce::RelativeTime::days (2);
    client.timerCallback();
    EXPECT_FALSE (client.isSending());
}

TEST_F (TelemetryClientTest, DestroyingTheClientDuringTheStartDelayOrAPostIsClean)
{
    {
        auto config = makeConfig();
        config.startDelayMs = 10 * 60 * 1000;
        auto client = std::make_unique<TelemetryClient> (std::move (config));
        client->setTelemetryEnabled (true);
        client->triggerSend();
        // isSending is already true while the start delay runs.
        EXPECT_TRUE (client->isSending());
        EXPECT_LT (millisecondsToRun ([&] { client.reset(); }), 1000.0) << "the start delay is cut short";
    }

    // Against a service that never answers, destruction cancels the post instead of sitting out its time-out.
    server.setHandler ([] (const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response { 0, {}, true }; });

    {
        auto config = makeConfig();
        // No setTelemetryEnabled call is made here, because the consent stored by the first block
        // is still in this fixture's store.
        config.timeoutMs = 30000;
        auto client = std::make_unique<TelemetryClient> (std::move (config));
        client->triggerSend();
        ASSERT_TRUE (server.waitForRequests (1));
        // Destruction must end the held post well within the 30000 ms time-out.
        EXPECT_LT (millisecondsToRun ([&] { client.reset(); }), 1000.0);
    }

    // Neither destroyed send recorded a ping date.
    EXPECT_EQ (section().getProperty ("last_ping_date", {}).toString(), "");
}

TEST (TelemetryDawName, FallsBackToTheDefaultThenUnknown)
{
    // A default Config has no host-name provider, so the trimmed default name is used.
    TelemetryClient::Config config;
    config.defaultHostName = " Cubase ";
    EXPECT_EQ (TelemetryClient (std::move (config)).getDawName(), "Cubase");

    TelemetryClient::Config blank;
    // A blank provider and no default name both fall back to Unknown.
    blank.hostNameProvider = [] { return juce::String ("   "); };
    EXPECT_EQ (TelemetryClient (std::move (blank)).getDawName(), "Unknown");
    EXPECT_TRUE (TelemetryClient::getConsentText().startsWith ("Send anonymous system information"));
}
