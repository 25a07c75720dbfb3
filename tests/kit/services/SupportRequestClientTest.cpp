/*
 * Tests the support-request client against a loopback HTTP server. Every test builds a client from
 * an endpoint and a time-out in milliseconds, sends a form through sendAndWait, then checks both
 * the SupportResponse handed to the callback and the requests the server recorded. sendAndWait
 * waits for the client to go idle, sends, and waits until the callback has stored a response, so
 * the tests can run one after another on the same client. The cases cover how status codes and
 * bodies become ok, message and request id, the exact JSON posted, unreachable endpoints, one
 * request at a time with cancellation and destruction, and version-text cleaning.
 */
#include "kit/services/KitTestSupport.h"
#include "kit/services/SupportRequestClient.h"
#include "support/ElapsedTime.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestProgramIdentity.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    using tavrin::SupportRequestClient;
    using tavrin::SupportResponse;

    // The same path is given to server.url and is compared with the recorded request path in
    // PostsTheFormAsOneJsonDocument.
    const juce::String supportPath ("/api/plugin-support");

    // Several fields are padded with spaces or newlines, or written in mixed case, so that the
    // body check can show the trimming and lowercasing applied before posting.
    SupportRequestClient::Request sampleRequest()
    {
        SupportRequestClient::Request r;
        r.replyEmail = "  player@example.test ";
        r.message = "\nThe chords stop after bar 8.\n";
        r.product = " Veltrane ";
        r.productName = "Veltrane";
        r.version = "1.3.7 ";
        r.platform = "Windows";
        r.format = "VST3";
        r.daw = " Reaper ";
        r.dawVersion = "7.1";
        // This is JSON text, and it is posted as one escaped string value rather than as a nested
        // object.
        r.projectJson = R"({"sections": []})";
        return r;
    }

    // Sends one request and runs the message loop until its response arrives.
    std::optional<SupportResponse> sendAndWait (SupportRequestClient& client, SupportRequestClient::Request request = sampleRequest())
    {
        std::optional<SupportResponse> received;
        bool onMessageThread = false;

        // The previous answer reaches the message thread a moment before its worker thread has ended, and
        // the client takes one request at a time.
        if (! waitUntil ([&] { return ! client.isRunning(); }))
            return std::nullopt;

        // send returns false when it refuses a request, as with a null callback or while busy. The
        // caller then gets nullopt and its ASSERT fails.
        if (! client.send (std::move (request), [&] (const SupportResponse& r)
            {
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                received = r;
            }))
            return std::nullopt;

        // If no response arrives within waitUntil's limit, the result is nullopt and no stale
        // value is returned.
        if (! waitUntil ([&] { return received.has_value(); }))
            return std::nullopt;

        EXPECT_TRUE (onMessageThread);
        return received;
    }
}

TEST (SupportRequestClient, AnswersBecomeResponsesWithTheServiceMessageFirst)
{
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isListening());
    // The Config holds the endpoint and a 10000 ms time-out. The server outlives the client
    // because it is declared first.
    SupportRequestClient client ({ server.url (supportPath), 10000 });

    struct Case
    {
        int status;
        juce::String body;
        bool ok;
        const char* message;
        const char* requestId;
    };

    // The expected values show the mapping. A 200 reply with ok true and a padded requestId gives
    // the default success text and the trimmed id. A 201 reply also counts as success, and a
    // message from the body replaces the default once trimmed. A body without ok, or one that is
    // not JSON, fails with the generic text. A 500 reply fails even when the body says ok true,
    // but its message still comes first. An empty 429 or 503 reply gets its own fixed text.
    const Case cases[] {
        { 200, R"({"ok": true, "requestId": "  SR-1042 "})", true, "Message sent.", "SR-1042" },
        { 200, R"({"ok": false, "message": "Please give a reply address."})", false, "Please give a reply address.", "" },
        { 201, R"({"ok": true, "message": "  Thanks!  "})", true, "Thanks!", "" },
        { 200, "{}", false, "The support request could not be sent.", "" },
        { 200, "accepted", false, "The support request could not be sent.", "" },
        { 429, "", false, "Too many support requests. Please wait a minute and try again.", "" },
        { 503, "", false, "TAVRIN support is temporarily unavailable. Please try again.", "" },
        { 500, R"({"ok": true, "message": "Maintenance until noon."})", false, "Maintenance until noon.", "" },
        { 404, "", false, "The support request could not be sent.", "" },
        { 200, R"({"ok": true, "message": ")" + juce::String::repeatedString ("x", 70000) + "\"}", false,
          "The support request could not be sent.", "" },
        { 200, juce::String::repeatedString ("[", 32000) + juce::String::repeatedString ("]", 32000), false,
          "The support request could not be sent.", "" },
    };

    // One server serves every case. respondWith replaces the reply for the next request, and
    // sendAndWait waits for the previous worker to end before it sends.
    for (const auto& c : cases)
    {
        server.respondWith (c.status, c.body);
        const auto response = sendAndWait (client);
        // Only the first 60 characters of the body go into failure output, which keeps the huge
        // cases readable.
        ASSERT_TRUE (response.has_value()) << c.status << " " << c.body.substring (0, 60);
        EXPECT_EQ (response->ok, c.ok) << c.body.substring (0, 60);
        // The HTTP status is passed through unchanged, even when ok is false.
        EXPECT_EQ (response->status, c.status);
        EXPECT_EQ (response->message, juce::String (c.message)) << c.body.substring (0, 60);
        EXPECT_EQ (response->requestId, juce::String (c.requestId));
    }
}

TEST (SupportRequestClient, PostsTheFormAsOneJsonDocument)
{
    LoopbackHttpServer server;
    SupportRequestClient client ({ server.url (supportPath), 10000 });
    server.respondWith (200, R"({"ok": true})");

    ASSERT_TRUE (sendAndWait (client).has_value());

    auto sparse = sampleRequest();
    sparse.daw = "  ";
    sparse.dawVersion = {};
    sparse.projectJson = {};
    ASSERT_TRUE (sendAndWait (client, sparse).has_value());

    // The server records requests in arrival order, so index 0 is the full form and index 1 is the
    // sparse one.
    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, supportPath);
    EXPECT_EQ (requests[0].header ("Accept"), "application/json");
    EXPECT_EQ (requests[0].header ("Content-Type"), "application/json");
    // Besides the JSON content headers, the client names itself with a fixed client header.
    EXPECT_EQ (requests[0].header ("X-Tavrin-Client"), "plugin-support/1");

    // JUCE writes the multi-line form with CR LF line ends.
    const juce::String head = "{\r\n  \"schema\": 1,\r\n  \"reply_email\": \"player@example.test\",\r\n"
                              "  \"message\": \"The chords stop after bar 8.\",\r\n  \"product\": \"veltrane\",\r\n"
                              "  \"product_name\": \"Veltrane\",\r\n  \"version\": \"1.3.7\",\r\n  \"platform\": \"windows\",\r\n"
                              "  \"format\": \"vst3\"";
    // daw is trimmed, and the project JSON's inner quotes are escaped with backslashes.
    EXPECT_EQ (requests[0].body, head + ",\r\n  \"daw\": \"Reaper\",\r\n  \"daw_version\": \"7.1\",\r\n"
                                        "  \"project_json\": \"{\\\"sections\\\": []}\"\r\n}");
    EXPECT_EQ (requests[1].body, head + "\r\n}");
    // Parsing the posted body gives back the original project text, which confirms it travelled as
    // a string.
    EXPECT_EQ (juce::JSON::parse (requests[0].body).getProperty ("project_json", {}).toString(), R"({"sections": []})");
}

TEST (SupportRequestClient, UnreachableOrUnsafeServiceGivesTheConnectionMessage)
{
    // The server lives only inside the inner block, so once it is destroyed, closedPort names a
    // port nothing listens on.
    juce::String closedPort;

    {
        LoopbackHttpServer gone;
        closedPort = gone.url (supportPath);
    }

    // A closed local port, a plain-http address and an empty endpoint all end the same way: status
    // 0, not ok, and the connection message.
    for (const auto& endpoint : { closedPort, juce::String ("http://tavrin.test/api/plugin-support"), juce::String() })
    {
        SupportRequestClient client ({ endpoint, 10000 });
        const auto response = sendAndWait (client);
        ASSERT_TRUE (response.has_value()) << endpoint;
        EXPECT_FALSE (response->ok);
        EXPECT_EQ (response->status, 0);
        EXPECT_EQ (response->message, "Could not reach TAVRIN support. Check your connection and try again.");
    }
}

TEST (SupportRequestClient, OneRequestAtATimeAndStoppedRequestsDeliverNothing)
{
    LoopbackHttpServer server;
    // The handler returns a held response, so each request waits unanswered and only cancellation
    // or destruction can end it.
    server.setHandler ([] (const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response { 0, {}, true }; });
    int delivered = 0;
    const auto count = [&] (const SupportResponse&) { ++delivered; };

    {
        // The 30000 ms time-out makes the sub-second destruction check at the end possible only
        // through cancellation.
        auto owned = std::make_unique<SupportRequestClient> (SupportRequestClient::Config { server.url (supportPath), 30000 });
        auto& client = *owned;
        // A null callback is refused before anything is sent.
        EXPECT_FALSE (client.send (sampleRequest(), nullptr));
        ASSERT_TRUE (client.send (sampleRequest(), count));
        EXPECT_FALSE (client.send (sampleRequest(), count)); // busy
        // The server must have the first request before cancel is called, so the cancellation hits
        // a request that is really in flight.
        ASSERT_TRUE (server.waitForRequests (1));

        // Cancelled while waiting for the service: nothing arrives, and the client takes a new request.
        client.cancel();
        // send is retried because, after cancel, the worker may still be ending for a moment and
        // the client still counts as busy.
        ASSERT_TRUE (waitUntil ([&] { return client.send (sampleRequest(), count); }));
        ASSERT_TRUE (server.waitForRequests (2));

        // Destroyed while the second request waits: cancelled at once, not after the 30 s time-out.
        EXPECT_LT (millisecondsToRun ([&] { owned.reset(); }), 1000.0);
    }

    // Running the dispatch loop gives any response that was posted the chance to reach count
    // before the check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // drain anything already posted
    // Neither the cancelled request nor the destroyed one may call its callback.
    EXPECT_EQ (delivered, 0);
}

TEST (SupportRequestClient, HostVersionIsCleanedLikeTheHostName)
{
    struct Case { const char* raw; const char* expected; };
    // The expected values show the rules. Surrounding spaces and leading dots are trimmed, line
    // breaks are removed without leaving a gap, and the text is cut to 32 characters. In the last
    // non-empty case the x lies past that cut, and the spaces left before it are trimmed away.
    const Case cases[] { { "13.0.51.0", "13.0.51.0" }, { " .7.1 (x64) ", "7.1 (x64)" }, { "v2.0\r\nbuild", "v2.0build" },
                         { "123456789012345678901234567890123456", "12345678901234567890123456789012" },
                         { "1.0                              x", "1.0" }, { "", "" } };

    for (const auto& c : cases)
        EXPECT_EQ (SupportRequestClient::cleanVersionText (c.raw), juce::String (c.expected)) << c.raw;

    // The host is this test program: Linux executables carry no version resource, the Windows one does.
    EXPECT_EQ (SupportRequestClient::hostVersionString(), TestProgramIdentity::version);
    EXPECT_EQ (SupportRequestClient::getPlatformName(), TestProgramIdentity::platform);
}
