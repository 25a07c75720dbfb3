/*
 * Tests the update checker. A check GETs a JSON manifest, compares its latest_version with the
 * configured current version, and sets the state to UpToDate or UpdateAvailable, or back to Idle
 * when the fetch or the parse fails. Results are cached in the updates settings section. Against a
 * remote service, a cache younger than a day is applied instead of fetching, while a loopback test
 * service always fetches. Static helpers compare version strings and filter download addresses.
 * finishes polls until the state leaves Checking, and changes are announced through
 * ChangeBroadcaster listeners.
 */
#include "kit/services/KitTestSupport.h"
#include "kit/services/SettingsStore.h"
#include "kit/services/UpdateChecker.h"
#include "support/ElapsedTime.h"
#include "support/LoopbackHttpServer.h"
#include "support/StandInOpener.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
    using tavrin::UpdateChecker;

    const juce::String manifestPath ("/api/updates/veltrane.json");
    // juce::Time counts months from zero, and the final true makes it local time.
    const juce::Time now (2026, 11, 15, 12, 0, 0, 0, true); // 15 December 2026, local time

    juce::String manifest (const juce::String& version, const juce::String& download = "https://tavrin.test/download")
    {
        return R"({"latest_version": ")" + version + R"(", "download_url": ")" + download
             + R"(", "release_notes_url": "https://tavrin.test/notes", "other": 1})";
    }

    // Counts change notifications, so a test can wait for the first and second of them.
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    class UpdateCheckerTest : public ::testing::Test
    {
    protected:
        ScopedTempHome home;
        tavrin::SettingsStore store { "TAVRIN/Veltrane" };

        std::unique_ptr<UpdateChecker> makeChecker (const juce::String& endpoint)
        {
            UpdateChecker::Config config;
            config.productId = "veltrane";
            config.productName = "Veltrane";
            config.currentVersion = "1.3.7";
            config.endpoint = endpoint;
            config.settingsFolder = "TAVRIN/Veltrane";
            config.clock = [] { return now; };
            return std::make_unique<UpdateChecker> (std::move (config));
        }

        void writeCache (const juce::String& latest, const juce::String& download, std::optional<juce::Time> checkedAt)
        {
            // The var holds a reference to the object and frees it when holder leaves scope.
            auto* cache = new juce::DynamicObject();
            const juce::var holder (cache);

            // Leaving last_checked_utc out stages a cache that was never checked.
            if (checkedAt.has_value())
                cache->setProperty ("last_checked_utc", checkedAt->toISO8601 (true));

            cache->setProperty ("latest_version", latest);
            cache->setProperty ("download_url", download);
            cache->setProperty ("release_notes_url", "");
            cache->setProperty ("update_available", true);
            ASSERT_TRUE (store.replaceSettingsSection ("updates", holder));
        }

        static bool finishes (UpdateChecker& checker)
        {
            // A check that never leaves Checking makes this return false when waitUntil gives up.
            return waitUntil ([&] { return checker.getState() != UpdateChecker::Checking; });
        }

        /** One check against the endpoint that must fail: no state learnt, nothing cached. */
        void expectAFailedCheck (const juce::String& endpoint)
        {
            auto checker = makeChecker (endpoint);
            checker->checkForUpdateIfNeeded();
            ASSERT_TRUE (finishes (*checker));

            EXPECT_EQ (checker->getState(), UpdateChecker::Idle);
            EXPECT_FALSE (store.readSettingsSection ("updates").hasProperty ("last_checked_utc"));
        }
    };
}

TEST (UpdateCheckerVersions, ComparesNumericallyAndNeverAnnouncesUnreadableVersions)
{
    struct Case { const char* a; const char* b; int expected; };
    // Parts are compared as numbers, so 1.3.10 is newer than 1.3.7. A leading v or V is ignored,
    // surrounding spaces are trimmed, and missing parts count as zero, so 1.2 equals 1.2.0. If
    // either side cannot be read, the result is 0. That covers a suffix such as -beta, empty or
    // negative parts, a doubled v and a 20-digit number, so no update is ever announced for them.
    const Case cases[] {
        { "1.3.7", "1.3.7", 0 }, { "1.3.10", "1.3.7", 1 }, { "v1.4", "1.3.7", 1 }, { "1.2", "1.2.0", 0 },
        { "v1.10", "1.9", 1 }, { "1.9", "V1.10", -1 }, { " 2 ", "1.99.99", 1 }, { "1.3.8-beta", "1.3.7", 0 },
        { "", "1.0", 0 }, { "v", "1.0", 0 }, { "1..2", "1.0", 0 }, { "1.", "1.0", 0 }, { ".1", "0.0", 0 },
        { "1.-2", "1.0", 0 }, { "vv1", "0.1", 0 }, { "1.0.0.1", "1", 1 }, { "01.2", "1.1", 1 },
        { "99999999999999999999", "1", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST (UpdateCheckerVersions, OnlyWebAddressesAreOpened)
{
    struct Case { const char* url; bool accepted; };
    // Only http or https addresses with a host pass, and the scheme is matched without regard to
    // case.
    const Case cases[] { { "https://tavrin.test/download", true }, { "HTTP://tavrin.test/d", true },
                         { "file:///etc/passwd", false }, { "javascript:alert(1)", false }, { "ftp://tavrin.test/x", false },
                         { "https://", false }, { "/relative/path", false }, { "", false } };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::acceptedDownloadUrl (c.url).isNotEmpty(), c.accepted) << c.url;
}

TEST_F (UpdateCheckerTest, ManifestDecidesTheStateAndIsCached)
{
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isListening());

    struct Case
    {
        const char* name;
        int status;
        juce::String body;
        UpdateChecker::State expected;
        const char* latest;
        bool cached;
    };

    // A newer version without an acceptable download address stays UpToDate but is still cached. A
    // version given as a number caches an empty latest version. A non-200 status, even with a
    // valid manifest, and a body that is not JSON, not an object, over 70000 characters or 32000
    // arrays deep all leave Idle and cache nothing.
    const Case cases[] {
        { "same version", 200, manifest ("1.3.7"), UpdateChecker::UpToDate, "1.3.7", true },
        { "numeric, not text, comparison", 200, manifest ("1.3.10"), UpdateChecker::UpdateAvailable, "1.3.10", true },
        { "leading v", 200, manifest ("v1.4"), UpdateChecker::UpdateAvailable, "v1.4", true },
        { "newer without a download", 200, manifest ("1.4", ""), UpdateChecker::UpToDate, "1.4", true },
        { "newer with a local file to open", 200, manifest ("1.4", "file:///etc/passwd"), UpdateChecker::UpToDate, "1.4", true },
        { "version that is not text", 200, R"({"latest_version": 1.4, "download_url": "https://t.test/d"})", UpdateChecker::UpToDate, "", true },
        { "an error page that is a manifest", 404, manifest ("1.4"), UpdateChecker::Idle, "", false },
        { "a server error", 500, manifest ("1.4"), UpdateChecker::Idle, "", false },
        { "not JSON", 200, "<html>oops</html>", UpdateChecker::Idle, "", false },
        { "an array", 200, "[1, 2]", UpdateChecker::Idle, "", false },
        { "larger than any manifest", 200, manifest ("1.4" + juce::String::repeatedString (" ", 70000)), UpdateChecker::Idle, "", false },
        { "arrays nested 32 000 deep", 200, juce::String::repeatedString ("[", 32000) + juce::String::repeatedString ("]", 32000),
          UpdateChecker::Idle, "", false },
    };

    for (const auto& c : cases)
    {
        store.replaceSettingsSection ("updates", new juce::DynamicObject());
        server.respondWith (c.status, c.body);

        auto checker = makeChecker (server.url (manifestPath));
        checker->checkForUpdateIfNeeded();
        // The state turns to Checking inside the call, before the fetch finishes.
        EXPECT_EQ (checker->getState(), UpdateChecker::Checking) << c.name;
        ASSERT_TRUE (finishes (*checker)) << c.name;

        EXPECT_EQ (checker->getState(), c.expected) << c.name;
        EXPECT_EQ (checker->getLatestVersion(), juce::String (c.latest)) << c.name;
        EXPECT_EQ (checker->isUpdateAvailable(), c.expected == UpdateChecker::UpdateAvailable) << c.name;

        const auto cache = store.readSettingsSection ("updates");
        EXPECT_EQ (cache.hasProperty ("last_checked_utc"), c.cached) << c.name;

        if (c.cached)
        {
            // download_url is whatever the checker accepted, which is empty when the address was
            // rejected. release_notes_url is cached only when a latest version was read.
            EXPECT_EQ (juce::JSON::toString (cache, true),
                       R"({"last_checked_utc": ")" + now.toISO8601 (true) + R"(", "latest_version": ")" + c.latest
                         + R"(", "download_url": ")" + checker->getDownloadUrl()
                         + R"(", "release_notes_url": ")" + (c.cached && juce::String (c.latest).isNotEmpty() ? "https://tavrin.test/notes" : "")
                         + R"(", "update_available": )" + (c.expected == UpdateChecker::UpdateAvailable ? "true" : "false") + "}")
                << c.name;
        }
    }

    const auto requests = server.getRequests();
    // Each case made exactly one GET request.
    ASSERT_EQ (requests.size(), std::size (cases));
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, manifestPath);
    EXPECT_EQ (requests[0].header ("Accept"), "application/json");
}

TEST_F (UpdateCheckerTest, AManifestThatIsNotStrictUtf8IsAFailedCheck)
{
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isListening());

    // The byte \xff inside the version is not valid UTF-8.
    const std::string bytes ("{\"latest_version\": \"1.4\xff\", \"download_url\": \"https://tavrin.test/d\"}");
    server.setHandler ([&bytes] (const LoopbackHttpServer::Request&)
    {
        LoopbackHttpServer::Response response;
        // rawBody sends these bytes as they are, without any text conversion.
        response.rawBody = juce::MemoryBlock (bytes.data(), bytes.size());
        return response;
    });

    expectAFailedCheck (server.url (manifestPath));
}

TEST_F (UpdateCheckerTest, HostileDownloadAddressReachesTheOpenerAsOneArgument)
{
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isListening());
    StandInOpener opener;

    // The address contains shell command syntax. It must reach the opener unchanged, as a single
    // argument.
    const juce::String hostile ("https://x/$(touch ~/owned)");
    server.respondWith (200, manifest ("1.4", hostile));

    auto checker = makeChecker (server.url (manifestPath));
    checker->checkForUpdateIfNeeded();
    ASSERT_TRUE (finishes (*checker));
    ASSERT_EQ (checker->getState(), UpdateChecker::UpdateAvailable);

    checker->openDownloadPage();
    ASSERT_TRUE (opener.waitForStarts (1));
    // The opener recorded one launch, whose argument list is just the address.
    EXPECT_EQ (opener.starts(), (juce::Array<juce::StringArray> { juce::StringArray (hostile) }));
    // No file was created in the temporary home, so the command text was never run.
    EXPECT_FALSE (home.getHome().getChildFile ("owned").exists());
}

TEST_F (UpdateCheckerTest, ARedirectIsNotFollowed)
{
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isListening());
    const auto elsewhere = server.url ("/elsewhere.json");

    // Every path except /elsewhere.json gets a 302 pointing there, and that target serves a newer
    // manifest.
    server.setHandler ([elsewhere] (const LoopbackHttpServer::Request& request)
    {
        LoopbackHttpServer::Response response;

        if (request.path == "/elsewhere.json")
        {
            response.body = manifest ("9.0");
        }
        else
        {
            response.status = 302;
            response.location = elsewhere;
        }

        return response;
    });

    expectAFailedCheck (server.url (manifestPath));
    // Only the original path was requested, so the redirect was not followed and the check failed.
    ASSERT_EQ (server.getRequests().size(), 1u);
    EXPECT_EQ (server.getRequests()[0].path, manifestPath);
}

TEST_F (UpdateCheckerTest, CacheYoungerThanADayStopsTheFetchOnARemoteService)
{
    // 127.0.0.2 is this machine too, but not one of the names that mark a local test service.
    LoopbackHttpServer server ("127.0.0.2");

    if (! server.isListening())
        GTEST_SKIP() << "cannot listen on 127.0.0.2 here";

    server.respondWith (200, manifest ("1.3.7"));

    // A cache 23 hours old is fresh, and one 25 hours old is stale. A check time in the future
    // counts as fresh, and a cache with no time always fetches.
    struct Case { const char* name; std::optional<juce::Time> checkedAt; bool fetches; };
    const Case cases[] {
        { "23 hours ago", now - juce::RelativeTime::hours (23), false },
        { "25 hours ago", now - juce::RelativeTime::hours (25), true },
        { "in the future", now + juce::RelativeTime::hours (50), false },
        { "never", std::nullopt, true },
    };

    size_t expectedRequests = 0;

    for (const auto& c : cases)
    {
        writeCache ("1.3.7", "https://tavrin.test/download", c.checkedAt);
        auto checker = makeChecker (server.url (manifestPath));
        checker->checkForUpdateIfNeeded();
        // A fresh cache stops the fetch, so the state stays Idle, because the cached version
        // equals the current one.
        EXPECT_EQ (checker->getState(), c.fetches ? UpdateChecker::Checking : UpdateChecker::Idle) << c.name;
        ASSERT_TRUE (finishes (*checker)) << c.name;

        // A second call never acts, even when the first one stopped at the cache.
        checker->checkForUpdateIfNeeded();
        EXPECT_NE (checker->getState(), UpdateChecker::Checking) << c.name;

        if (c.fetches)
        {
            ++expectedRequests;
            EXPECT_EQ (checker->getState(), UpdateChecker::UpToDate) << c.name;
        }
    }

    EXPECT_EQ (server.getRequests().size(), expectedRequests);
}

TEST_F (UpdateCheckerTest, CachedNewerVersionShowsAtOnceAndSurvivesAFailedFetch)
{
    LoopbackHttpServer server ("127.0.0.2");

    if (! server.isListening())
        GTEST_SKIP() << "cannot listen on 127.0.0.2 here";

    // Every request is held until releaseHeld, and the reply then has status 0, so the fetch
    // fails.
    server.setHandler ([] (const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response { 0, {}, true }; });
    // The cached newer version is 25 hours old, so it is shown at once and a fetch still follows.
    writeCache ("1.4.0", "https://tavrin.test/download", now - juce::RelativeTime::hours (25));

    auto checker = makeChecker (server.url (manifestPath));
    ChangeCounter changes;
    checker->addChangeListener (&changes);
    checker->checkForUpdateIfNeeded();

    // The cached values are applied inside checkForUpdateIfNeeded, before any fetch finishes.
    EXPECT_EQ (checker->getState(), UpdateChecker::UpdateAvailable);
    EXPECT_EQ (checker->getLatestVersion(), "1.4.0");
    EXPECT_EQ (checker->getDownloadUrl(), "https://tavrin.test/download");

    // The fetch is held by the server until the first notice has been delivered.
    ASSERT_TRUE (server.waitForRequests (1));
    ASSERT_TRUE (waitUntil ([&] { return changes.count == 1; }));
    server.releaseHeld();
    // The failed fetch sends a second notice but keeps the cached update.
    ASSERT_TRUE (waitUntil ([&] { return changes.count == 2; }));

    EXPECT_EQ (checker->getState(), UpdateChecker::UpdateAvailable);
    EXPECT_EQ (checker->getLatestVersion(), "1.4.0");
    checker->removeChangeListener (&changes);
}

TEST_F (UpdateCheckerTest, LocalTestServiceIgnoresTheCacheButStillWritesIt)
{
    LoopbackHttpServer server;
    server.respondWith (200, manifest ("1.3.7"));
    // A one-hour-old cache announcing 9.0 would show an update if it were applied.
    writeCache ("9.0", "https://tavrin.test/download", now - juce::RelativeTime::hours (1));

    auto checker = makeChecker (server.url (manifestPath));
    checker->checkForUpdateIfNeeded();
    EXPECT_EQ (checker->getState(), UpdateChecker::Checking); // the cached 9.0 was not applied
    ASSERT_TRUE (finishes (*checker));

    EXPECT_EQ (checker->getState(), UpdateChecker::UpToDate);
    // The fetched manifest overwrites the cache, even though the cache itself was never read.
    EXPECT_EQ (store.getValue ("updates", "latest_version").toString(), "1.3.7");
    EXPECT_EQ (server.getRequests().size(), 1u);
}

TEST_F (UpdateCheckerTest, UnsafeOrMissingEndpointsAreNeverAsked)
{
    // An empty endpoint, plain http to a remote host, file and ftp are refused without a request,
    // even ftp on 127.0.0.1.
    for (const auto* endpoint : { "", "http://tavrin.test/api/updates/veltrane.json", "file:///etc/hosts", "ftp://127.0.0.1/x" })
    {
        auto checker = makeChecker (endpoint);
        checker->checkForUpdateIfNeeded();
        EXPECT_EQ (checker->getState(), UpdateChecker::Idle) << endpoint;
    }

    LoopbackHttpServer server;
    // Without a current version or product id, the checker does not ask at all.
    UpdateChecker::Config config;
    config.endpoint = server.url (manifestPath);
    config.settingsFolder = "TAVRIN/Veltrane";
    UpdateChecker noVersion (std::move (config));
    noVersion.checkForUpdateIfNeeded();
    EXPECT_EQ (noVersion.getState(), UpdateChecker::Idle);
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (UpdateCheckerTest, DestroyingTheCheckerDuringAFetchIsClean)
{
    LoopbackHttpServer server;
    // Every request is held, so the fetch can end only through cancellation.
    server.setHandler ([] (const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response { 0, {}, true }; });

    auto checker = makeChecker (server.url (manifestPath));
    checker->checkForUpdateIfNeeded();
    ASSERT_TRUE (server.waitForRequests (1));

    // The fetch is cancelled, not waited out: the service never answers and the time-out is ten seconds.
    EXPECT_LT (millisecondsToRun ([&] { checker.reset(); }), 1000.0);

    // Destruction during the fetch leaves the cache unwritten: the section is not even an object.
    EXPECT_FALSE (store.readSettingsSection ("updates").isObject());
}
