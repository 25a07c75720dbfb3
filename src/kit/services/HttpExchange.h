#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** One HTTP exchange of the kit's web services, run on the service's own thread.

    It sends only to an allowed endpoint (HTTPS, or plain HTTP to this machine for local test services),
    follows no redirect with a body, reads at most a capped answer, and can be cancelled from another
    thread so an owner's destructor never waits out a silent server. */
class HttpExchange
{
public:
    struct Request
    {
        juce::String url;
        juce::String postBody;         // sent as a POST when not empty, else a GET
        juce::String extraHeaders;     // "Name: value\r\n" lines
        int connectionTimeoutMs = 10000;
        int maxAnswerBytes = 64 * 1024;
    };

    struct Answer
    {
        bool opened = false;      // the service answered with a status
        int status = 0;           // as the HTTP layer reports it; 0 without an answer
        juce::String body;        // empty when it was larger than the cap
        bool tooLarge = false;
        bool cancelled = false;   // cancel() or the calling thread's exit request stopped it
    };

    HttpExchange() = default;

    /** Runs the exchange on the calling thread. When `thread` is given, its exit request aborts the
        exchange as cancel() does. */
    Answer perform (const Request& request, juce::Thread* thread = nullptr);

    /** Aborts a running exchange (and the next one, until reset()). Any thread. */
    void cancel();

    /** Clears an earlier cancel(). */
    void reset();

    /** True for "https://" URLs with a host, and "http://" URLs whose host is this machine
        ("localhost", "::1" or an address in 127.0.0.0/8): nothing identifying travels unencrypted. */
    static bool isAllowedEndpoint (const juce::String& url);

    /** True when the URL's host, in lower case, is exactly "localhost", "127.0.0.1" or "::1": the
        local test service that the update checker always asks. */
    static bool isLoopbackEndpoint (const juce::String& url);

private:
    bool shouldStop (juce::Thread* thread) const;

    juce::CriticalSection lock;
    juce::WebInputStream* active = nullptr;   // guarded by lock
    bool cancelled = false;                   // guarded by lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HttpExchange)
};

} // namespace tavrin
