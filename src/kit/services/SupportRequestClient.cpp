/*
 * Sends one support request at a time as a JSON POST on a background thread and reports the
 * outcome on the message thread. send stores the request and its completion under the lock, then
 * starts the thread. run copies the request, performs the exchange and turns the status and reply
 * into a SupportResponse, which complete posts. Cancellation, by cancel or by destruction, stops
 * the exchange and suppresses the result. The shared alive flag drops any completion posted before
 * destruction.
 */
#include "kit/services/SupportRequestClient.h"

#include "kit/juce7/JsonText.h"
#include "kit/juce7/StrictJson.h"
#include "kit/platform/PlatformIdentity.h"
#include "kit/services/ServiceFields.h"

namespace tavrin
{

SupportRequestClient::SupportRequestClient (Config configToUse)
    : juce::Thread ("TavrinSupportRequest"), config (std::move (configToUse))
{
}

SupportRequestClient::~SupportRequestClient()
{
    // Signalled and cancelled before stopThread, and stopThread allows the connection timeout plus
    // one second.
    signalThreadShouldExit();
    exchange.cancel();
    stopThread (config.timeoutMs + 1000);
    *alive = false;

    const juce::ScopedLock sl (lock);
    completion = nullptr;
}

juce::String SupportRequestClient::getPlatformName()
{
    return platformName();
}

juce::String SupportRequestClient::cleanVersionText (const juce::String& text)
{
    // Filtered before being cut to 32 characters, then trimmed again because the cut can end on a
    // space.
    return keepPayloadCharacters (text).substring (0, 32).trim();
}

juce::String SupportRequestClient::hostVersionString()
{
    return cleanVersionText (hostExecutableVersion());
}

juce::String SupportRequestClient::buildSupportBody (const Request& request)
{
    auto* body = new juce::DynamicObject();
    const juce::var holder (body);
    body->setProperty ("schema", 1);
    body->setProperty ("reply_email", request.replyEmail.trim());
    body->setProperty ("message", request.message.trim());
    body->setProperty ("product", request.product.trim().toLowerCase());
    body->setProperty ("product_name", request.productName.trim());
    body->setProperty ("version", request.version.trim());
    body->setProperty ("platform", request.platform.trim().toLowerCase());
    body->setProperty ("format", request.format.trim().toLowerCase());

    // Optional fields are left out entirely when blank, rather than sent as empty strings.
    if (request.daw.trim().isNotEmpty())
        body->setProperty ("daw", request.daw.trim());

    if (request.dawVersion.trim().isNotEmpty())
        body->setProperty ("daw_version", request.dawVersion.trim());

    // Sent as a string, not an embedded object: the service stores the user's document as it was.
    if (request.projectJson.isNotEmpty())
        body->setProperty ("project_json", request.projectJson);

    return tavrin::JsonText::toString (holder, false, 15);
}

bool SupportRequestClient::send (Request request, Completion completionToUse)
{
    // One request at a time: a send while the thread runs is refused and keeps the first request's
    // completion.
    if (isThreadRunning() || completionToUse == nullptr)
        return false;

    {
        const juce::ScopedLock sl (lock);
        pending = std::move (request);
        completion = std::move (completionToUse);
    }

    exchange.reset();
    startThread();
    return true;
}

void SupportRequestClient::cancel()
{
    signalThreadShouldExit();
    exchange.cancel();
}

void SupportRequestClient::run()
{
    Request request;

    {
        const juce::ScopedLock sl (lock);
        request = pending;
    }

    HttpExchange::Request exchangeRequest;
    exchangeRequest.url = config.endpoint;
    exchangeRequest.postBody = buildSupportBody (request);
    exchangeRequest.extraHeaders = "Accept: application/json\r\nContent-Type: application/json\r\nX-Tavrin-Client: plugin-support/1\r\n";
    exchangeRequest.connectionTimeoutMs = config.timeoutMs;

    const auto answer = exchange.perform (exchangeRequest, this);

    // A cancelled exchange, or one that finishes after exit was signalled, reports nothing, so a
    // cancelled request never reaches its completion.
    if (answer.cancelled || threadShouldExit())
        return;

    SupportResponse response;
    response.status = answer.status;

    if (! answer.opened)
    {
        response.message = "Could not reach TAVRIN support. Check your connection and try again.";
        complete (response);
        return;
    }

    // Read strictly: JUCE's reader recurses without a limit and overflows on long integers. An answer
    // that is not strict JSON is no reply.
    juce::var reply;
    StrictJson::parse (answer.body, reply);

    // ok comes only from a 2xx status; a 2xx reply that lacks "ok" counts as not sent.
    if (answer.status >= 200 && answer.status <= 299)
        response.ok = (bool) reply.getProperty ("ok", false);

    response.requestId = reply.getProperty ("requestId", {}).toString().trim();

    // The status picks a default text. A non-empty "message" in an object reply replaces it, so a
    // 429 that carries its own message shows the service's words.
    if (answer.status == 429)
        response.message = "Too many support requests. Please wait a minute and try again.";
    else if (answer.status >= 500)
        response.message = "TAVRIN support is temporarily unavailable. Please try again.";
    else
        response.message = response.ok ? "Message sent." : "The support request could not be sent.";

    if (reply.getDynamicObject() != nullptr)
    {
        const auto serviceMessage = reply.getProperty ("message", {}).toString().trim();

        if (serviceMessage.isNotEmpty())
            response.message = serviceMessage;
    }

    complete (response);
}

void SupportRequestClient::complete (const SupportResponse& response)
{
    Completion toCall;

    {
        const juce::ScopedLock sl (lock);
        toCall = completion;
    }

    if (toCall == nullptr)
        return;

    // Delivered on the message thread. The lambda carries its own handle to the alive flag, so a
    // call still queued when the client is destroyed does nothing.
    juce::MessageManager::callAsync ([toCall, response, stillAlive = alive]
    {
        if (*stillAlive)
            toCall (response);
    });
}

} // namespace tavrin
