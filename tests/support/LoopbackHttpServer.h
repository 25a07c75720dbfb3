#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** A small HTTP/1.1 server on a loopback address (127.0.0.1 unless told otherwise) with an ephemeral port, for tests of code that talks to a web
    service. It serves one connection at a time on its own thread, records every request and answers
    with whatever the installed handler returns. Nothing ever leaves the machine. */
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Request
    {
        juce::String method, path, body;
        juce::StringPairArray headers; // names as sent; look-ups ignore case

        juce::String header (const juce::String& name) const { return headers.getValue (name, {}); }
    };

    struct Response
    {
        int status = 200;
        juce::String body;
        bool hold = false; // keep the connection open without answering until released, stopped or closed by the client
        juce::String location; // sent as a Location header when not empty (redirects)
        juce::MemoryBlock rawBody; // sent instead of body when not empty: bytes no String holds
    };

    using Handler = std::function<Response (const Request&)>;

    /** Starts listening on `address`, which must be in 127.0.0.0/8; isListening() tells whether it worked. */
    explicit LoopbackHttpServer (const juce::String& address = "127.0.0.1");
    ~LoopbackHttpServer() override;

    bool isListening() const noexcept { return port > 0; }

    /** "http://<address>:<port>" followed by `path`. */
    juce::String url (const juce::String& path) const;

    /** Sets the answer for later requests. Any thread. */
    void setHandler (Handler newHandler);

    /** Answers every later request with this status and body. */
    void respondWith (int status, const juce::String& body);

    /** Lets held requests go (their connection is closed without an answer). */
    void releaseHeld();

    /** The requests received so far. */
    std::vector<Request> getRequests() const;

    /** Waits (with a guard deadline) until at least `count` requests have been received. */
    bool waitForRequests (size_t count, int guardMs = 30000) const;

private:
    void run() override;
    void serve (juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    juce::String address;
    int port = 0;

    mutable juce::CriticalSection lock;
    Handler handler;
    std::vector<Request> requests;
    juce::WaitableEvent requestArrived, released { true };

    JUCE_DECLARE_NON_COPYABLE (LoopbackHttpServer)
};
