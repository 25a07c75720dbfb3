/*
 * Performs one guarded HTTP request with JUCE's WebInputStream. perform checks the URL with
 * isAllowedEndpoint, connects without following redirects, and reads the body in chunks up to the
 * request's cap. Cancellation is shared state under one lock: cancel() sets a flag and aborts
 * whichever stream perform has registered as active, while perform and the upload listener poll
 * shouldStop between steps. The flag stays set until reset(), so every exchange started after a
 * cancel returns at once as cancelled.
 */
#include "kit/services/HttpExchange.h"

#include "kit/juce7/StrictUtf8.h"

namespace tavrin
{

namespace
{
    juce::String hostOf (const juce::String& url)
    {
        // Bracketed IPv6 hosts ("[::1]:8080") are not split by juce::URL::getDomain.
        auto rest = url.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
        rest = rest.fromLastOccurrenceOf ("@", false, false);

        if (rest.startsWithChar ('['))
            return rest.substring (1).upToFirstOccurrenceOf ("]", false, false).toLowerCase();

        return rest.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    }

    juce::String schemeOf (const juce::String& url)
    {
        return url.containsIgnoreCase ("://") ? url.upToFirstOccurrenceOf ("://", false, false).trim().toLowerCase()
                                               : juce::String();
    }
}

bool HttpExchange::isLoopbackEndpoint (const juce::String& url)
{
    const auto host = hostOf (url);
    return host == "localhost" || host == "127.0.0.1" || host == "::1";
}

bool HttpExchange::isAllowedEndpoint (const juce::String& url)
{
    const auto scheme = schemeOf (url);
    const auto host = hostOf (url);

    if (host.isEmpty())
        return false;

    if (scheme == "https")
        return true;

    if (scheme != "http")
        return false;

    if (isLoopbackEndpoint (url))
        return true;

    juce::StringArray parts;
    parts.addTokens (host, ".", {});

    if (parts.size() != 4 || parts[0] != "127")
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;

    return true;
}

bool HttpExchange::shouldStop (juce::Thread* thread) const
{
    if (thread != nullptr && thread->threadShouldExit())
        return true;

    const juce::ScopedLock sl (lock);
    return cancelled;
}

void HttpExchange::cancel()
{
    const juce::ScopedLock sl (lock);
    cancelled = true;

    // Aborting the registered stream unblocks a connect or read already waiting on the network;
    // the flag alone is only seen at the next poll.
    if (active != nullptr)
        active->cancel();
}

void HttpExchange::reset()
{
    const juce::ScopedLock sl (lock);
    cancelled = false;
}

HttpExchange::Answer HttpExchange::perform (const Request& request, juce::Thread* thread)
{
    Answer answer;

    if (! isAllowedEndpoint (request.url))
        return answer;

    const auto isPost = request.postBody.isNotEmpty();
    auto url = juce::URL (request.url.trim());

    if (isPost)
        url = url.withPOSTData (request.postBody);

    juce::WebInputStream stream (url, isPost);
    stream.withExtraHeaders (request.extraHeaders)
          .withConnectionTimeout (request.connectionTimeoutMs)
          .withNumRedirectsToFollow (0); // a redirect could lead a GET or a POST (and its body) elsewhere

    {
        const juce::ScopedLock sl (lock);

        // The flag is checked and the stream registered under one lock. A concurrent cancel() is
        // therefore either seen here or finds the stream in active and aborts it.
        if (cancelled || (thread != nullptr && thread->threadShouldExit()))
        {
            answer.cancelled = true;
            return answer;
        }

        active = &stream;
    }

    // It is declared after the stream, so it is destroyed first. On every return path, active is
    // cleared before the stream it points to goes away.
    struct Unregister
    {
        HttpExchange& owner;
        ~Unregister()
        {
            const juce::ScopedLock sl (owner.lock);
            owner.active = nullptr;
        }
    } unregister { *this };

    struct Progress : juce::WebInputStream::Listener
    {
        Progress (const HttpExchange& e, juce::Thread* t) : exchange (e), thread (t) {}

        // Returning false aborts sending the POST body once cancel() or the thread's exit request
        // arrives.
        bool postDataSendProgress (juce::WebInputStream&, int, int) override
        {
            return ! exchange.shouldStop (thread);
        }

        const HttpExchange& exchange;
        juce::Thread* thread;
    } progress (*this, thread);

    const auto connected = stream.connect (&progress);
    answer.status = stream.getStatusCode();

    if (shouldStop (thread))
    {
        answer.cancelled = true;
        return answer;
    }

    if (! connected || stream.isError())
        return answer;

    answer.opened = true;

    juce::MemoryBlock data;
    char buffer[4096];

    while (! stream.isExhausted())
    {
        if (shouldStop (thread))
        {
            answer.cancelled = true;
            return answer;
        }

        const auto n = stream.read (buffer, (int) sizeof (buffer));

        if (n <= 0)
            break;

        data.append (buffer, (size_t) n);

        // The cap is checked after each appended 4096-byte chunk. With the default 65536, a body
        // of exactly 65536 bytes is kept, while 65537 sets tooLarge and leaves body empty.
        if ((int) data.getSize() > request.maxAnswerBytes)
        {
            answer.tooLarge = true;
            return answer;
        }
    }

    if (shouldStop (thread))
    {
        answer.cancelled = true;
        return answer;
    }

    // JUCE's String reads past the end of invalid UTF-8: a body that is not strict UTF-8 is no body.
    if (! StrictUtf8::toString (data, answer.body))
        answer.body = {};

    return answer;
}

} // namespace tavrin
