// A request file an AI client writes into the instance's folder: strict JSON, then the request checks.

#include "FuzzInput.h"
#include "kit/juce7/StrictJson.h"
#include "kit/services/McpRequest.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::var document;

    if (tavrin::StrictJson::parse (reinterpret_cast<const char*> (data), size, document).failed())
        document = juce::var();

    tavrin::McpRequest request;
    request.requestId = "fuzz";
    request.instanceId = "11111111-2222-3333-4444-555555555555";
    tavrin::parseMcpRequest (document, "fuzz.json", "fuzz", request.instanceId, 1700000000000, request);

    juce::var normalised;
    tavrin::StrictJson::normalise (document, normalised);
    return 0;
}
