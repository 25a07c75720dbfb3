/*
 * Serves one connection at a time on its own thread: run accepts connections and serve reads head
 * and body, records the request under the lock, signals requestArrived and answers with the
 * current handler's response. The lock guards handler and requests, which tests reach from their
 * own thread through setHandler, getRequests and waitForRequests; releaseHeld ends held
 * connections.
 */
#include "support/LoopbackHttpServer.h"

LoopbackHttpServer::LoopbackHttpServer (const juce::String& addressToUse)
    : juce::Thread ("LoopbackHttp"), address (addressToUse)
{
    jassert (address.startsWith ("127."));
    // A handler exists before the thread starts, so early requests get 200 with an empty JSON
    // object.
    respondWith (200, "{}");

    // Port 0 lets the system pick a free port; on failure port stays 0 and no thread starts.
    if (listener.createListener (0, address))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    signalThreadShouldExit();
    // Setting released too lets a held serve leave its loop; the thread then gets up to 10 s to
    // stop.
    released.signal();
    stopThread (10000);
    listener.close();
}

juce::String LoopbackHttpServer::url (const juce::String& path) const
{
    return "http://" + address + ":" + juce::String (port) + path;
}

void LoopbackHttpServer::setHandler (Handler newHandler)
{
    const juce::ScopedLock sl (lock);
    handler = std::move (newHandler);
}

void LoopbackHttpServer::respondWith (int status, const juce::String& body)
{
    setHandler ([status, body] (const Request&) { return Response { status, body, false }; });
}

void LoopbackHttpServer::releaseHeld()
{
    // released is manual-reset, so once signalled it stays set and every later held response ends
    // at once too.
    released.signal();
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

bool LoopbackHttpServer::waitForRequests (size_t count, int guardMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;

    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);

            if (requests.size() >= count)
                return true;
        }

        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            return false;

        // A request that arrives between the check and the wait resets nothing: the event stays set.
        const_cast<juce::WaitableEvent&> (requestArrived).wait ((int) juce::jmin<juce::uint32> (deadline - now, 100));
    }
}

void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        if (client != nullptr)
            serve (*client);
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& client)
{
    juce::MemoryBlock received;
    Request request;
    bool answeredContinue = false;

    // Appends one read of up to 4096 bytes; false on socket error, a closed connection or thread
    // exit, and serve then drops the request unrecorded.
    const auto readMore = [&]
    {
        char buffer[4096];

        while (! threadShouldExit())
        {
            const auto ready = client.waitUntilReady (true, 50);

            if (ready < 0)
                return false;

            if (ready == 1)
            {
                const auto n = client.read (buffer, (int) sizeof (buffer), false);

                if (n <= 0)
                    return false;

                received.append (buffer, (size_t) n);
                return true;
            }
        }

        return false;
    };

    // Head first, then as much body as Content-Length announces.
    int headEnd = -1;

    while ((headEnd = received.toString().indexOf ("\r\n\r\n")) < 0)
        if (! readMore())
            return;

    const auto headText = received.toString().substring (0, headEnd);
    auto lines = juce::StringArray::fromTokens (headText, "\r\n", {});
    lines.removeEmptyStrings();

    if (lines.isEmpty())
        return;

    // A request line such as "POST /v1/items HTTP/1.1" gives method POST and path /v1/items.
    request.method = lines[0].upToFirstOccurrenceOf (" ", false, false);
    request.path = lines[0].fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);

    for (int i = 1; i < lines.size(); ++i)
        request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                             lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    // A missing Content-Length reads as 0, so no body is awaited; bodyStart skips the four bytes
    // of the blank line.
    const auto contentLength = request.header ("Content-Length").getIntValue();
    const auto bodyStart = (size_t) headEnd + 4;

    while (received.getSize() < bodyStart + (size_t) contentLength)
    {
        // A client sending Expect: 100-continue waits for this interim answer before its body; it
        // is sent once.
        if (! answeredContinue && request.header ("Expect").equalsIgnoreCase ("100-continue"))
        {
            const juce::String interim ("HTTP/1.1 100 Continue\r\n\r\n");
            client.write (interim.toRawUTF8(), (int) interim.getNumBytesAsUTF8());
            answeredContinue = true;
        }

        if (! readMore())
            return;
    }

    request.body = juce::String::fromUTF8 (static_cast<const char*> (received.getData()) + bodyStart, contentLength);

    // The handler is copied under the lock and called outside it, so a slow handler never blocks
    // setHandler or getRequests on the test thread.
    Handler current;

    {
        const juce::ScopedLock sl (lock);
        current = handler;
        requests.push_back (request);
    }

    // Signalled after the request is recorded, so a woken waitForRequests finds it counted.
    requestArrived.signal();

    const auto response = current (request);

    if (response.hold)
    {
        // Until released, stopped, or the client gives up (a closed connection reads as ready with no data).
        while (! threadShouldExit() && ! released.wait (0))
        {
            const auto ready = client.waitUntilReady (true, 50);
            char ignored[256];

            if (ready < 0 || (ready == 1 && client.read (ignored, (int) sizeof (ignored), false) <= 0))
                break;
        }

        // No answer is written; the connection closes when run drops the socket.
        return;
    }

    juce::String head;
    // Content-Length counts UTF-8 bytes, not characters, and Connection: close tells the client no
    // second request comes on this socket.
    head << "HTTP/1.1 " << response.status << " Test\r\n"
         << "Content-Type: application/json\r\n"
         << (response.location.isNotEmpty() ? "Location: " + response.location + "\r\n" : juce::String())
         << "Content-Length: " << (int) (response.rawBody.isEmpty() ? response.body.getNumBytesAsUTF8() : response.rawBody.getSize()) << "\r\n"
         << "Connection: close\r\n\r\n";

    juce::MemoryBlock bytes (head.toRawUTF8(), head.getNumBytesAsUTF8());

    if (response.rawBody.isEmpty())
        bytes.append (response.body.toRawUTF8(), response.body.getNumBytesAsUTF8());
    else
        bytes.append (response.rawBody.getData(), response.rawBody.getSize());

    client.write (bytes.getData(), (int) bytes.getSize());
}
