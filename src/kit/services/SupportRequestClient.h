#pragma once

#include "kit/services/HttpExchange.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace tavrin
{

/** The outcome of one support request, delivered on the message thread. */
struct SupportResponse
{
    bool ok = false;          // the service accepted the request
    int status = 0;           // the HTTP status; 0 when no answer arrived
    juce::String message;     // text for the user
    juce::String requestId;   // the service's reference, trimmed; may be empty
};

/** Sends one support request (reply address, message, product and host details, optionally a project
    snapshot) to the maker's web service on the thread "TavrinSupportRequest", one at a time, and
    reports the outcome on the message thread. Owned by the support dialog. */
class SupportRequestClient : private juce::Thread
{
public:
    struct Config
    {
        juce::String endpoint;   // HTTPS, or HTTP to this machine
        int timeoutMs = 10000;   // connection time-out
    };

    struct Request
    {
        juce::String replyEmail, message, product, productName, version, platform, format, daw, dawVersion, projectJson;
    };

    using Completion = std::function<void (const SupportResponse&)>;

    explicit SupportRequestClient (Config config);

    /** Stops the request (no response is delivered), waiting up to the time-out plus 1000 ms, and drops
        the completion, also one already posted but not yet delivered. Message thread. */
    ~SupportRequestClient() override;

    /** Starts sending; false (dropping both) while a request runs or when the completion is empty.
        Message thread. */
    bool send (Request request, Completion completion);

    /** Stops the running request; it delivers nothing unless its answer was already read. Message thread. */
    void cancel();

    /** True while a request's thread runs, also after cancel until it has ended. Any thread. */
    bool isRunning() const { return isThreadRunning(); }

    /** The platform field of the support form. */
    static juce::String getPlatformName();

    /** The host application's version for "daw_version", cleaned; empty where the platform has none. */
    static juce::String hostVersionString();

    /** Keeps letters, digits, space and "._()+-", drops leading punctuation, keeps at most 32 characters. */
    static juce::String cleanVersionText (const juce::String& text);

    /** The request's JSON document. */
    static juce::String buildSupportBody (const Request& request);

private:
    void run() override;
    void complete (const SupportResponse& response);

    const Config config;

    juce::CriticalSection lock;
    Request pending;          // guarded by lock
    Completion completion;    // guarded by lock

    // Cleared by the destructor on the message thread, where posted completions also run.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    HttpExchange exchange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SupportRequestClient)
};

} // namespace tavrin
