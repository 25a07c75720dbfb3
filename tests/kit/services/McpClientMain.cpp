// A stand-in MCP client in its own process: it finds the instance through its presence file,
// asks for the project, writes it back changed with the revision it was given, and prints each
// response as one JSON line. It writes requests as clients should: a hidden file, then a rename.

#include <juce_core/juce_core.h>

#include <cstdio>

namespace
{
// Wall-clock time in milliseconds after which every wait gives up; main sets it once.
juce::int64 deadline = 0;

bool timedOut()   { return juce::Time::currentTimeMillis() > deadline; }

// Writes one JSON object on a single line and flushes it, so the parent process can split the
// output into exactly one line per step.
void printLine (const juce::String& step, const juce::var& value)
{
    juce::DynamicObject::Ptr line (new juce::DynamicObject());
    line->setProperty ("step", step);
    line->setProperty ("value", value);
    std::printf ("%s\n", juce::JSON::toString (juce::var (line.get()), true).toRawUTF8());
    std::fflush (stdout);
}

// Polls the root every 10 ms for a subfolder whose presence.json has the expected format and
// product, and returns the first match along with its id. On timeout it returns an empty File and
// leaves instanceId unchanged, which main treats as no instance.
juce::File findInstance (const juce::File& root, juce::String& instanceId)
{
    while (! timedOut())
    {
        for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false))
        {
            const auto presence = juce::JSON::parse (folder.getChildFile ("presence.json"));

            if (presence["format"].toString() == "tavrin-mcp-instance" && presence["product"].toString() == "Veltrane")
            {
                instanceId = presence["instanceId"].toString();
                return folder;
            }
        }

        juce::Thread::sleep (10);
    }

    return {};
}

// Writes the request to a hidden .tmp name and then renames it to <id>.json, so a reader never
// sees a half-written request. It then polls for the response with the same id and deletes that
// file once it has been read. Returns a void var if writing fails or the deadline passes.
juce::var exchange (const juce::File& instance, const juce::var& request)
{
    const auto id = request["requestId"].toString();
    const auto staged = instance.getChildFile ("requests").getChildFile ("." + id + ".tmp");

    if (! staged.replaceWithText (juce::JSON::toString (request)) || ! staged.moveFileTo (staged.getSiblingFile (id + ".json")))
        return {};

    const auto answer = instance.getChildFile ("responses").getChildFile (id + ".json");

    while (! timedOut())
    {
        if (answer.existsAsFile())
        {
            const auto response = juce::JSON::parse (answer);
            answer.deleteFile();
            return response;
        }

        juce::Thread::sleep (10);
    }

    return {};
}

// Builds the shared request envelope; each request expires 60000 ms after it is created.
juce::var makeRequest (const juce::String& id, const juce::String& instanceId, const juce::String& operation)
{
    juce::DynamicObject::Ptr request (new juce::DynamicObject());
    const auto now = juce::Time::currentTimeMillis();
    request->setProperty ("format", "tavrin-mcp-request");
    request->setProperty ("version", 1);
    request->setProperty ("requestId", id);
    request->setProperty ("instanceId", instanceId);
    request->setProperty ("operation", operation);
    request->setProperty ("createdAtMs", now);
    request->setProperty ("expiresAtMs", now + 60000);
    return juce::var (request.get());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: mcp_client <root folder> <title to set> [guard ms]\n");
        return 1;
    }

    const juce::File root (juce::String::fromUTF8 (argv[1]));
    const auto title = juce::String::fromUTF8 (argv[2]);
    // The optional third argument replaces the 30000 ms default wait.
    deadline = juce::Time::currentTimeMillis() + (argc > 3 ? juce::String (argv[3]).getLargeIntValue() : 30000);

    juce::String instanceId;
    const auto instance = findInstance (root, instanceId);

    if (instanceId.isEmpty())
    {
        printLine ("error", "no instance");
        return 2;
    }

    const auto got = exchange (instance, makeRequest ("client-get", instanceId, "get_json"));
    printLine ("get", got);

    // A void or failed response stops the run with exit code 2.
    if (! (bool) got["ok"])
        return 2;

    auto project = got["project"].clone();
    project.getDynamicObject()->setProperty ("title", title);

    auto set = makeRequest ("client-set", instanceId, "set_json");
    // Sends back the revision just read, so the bridge can refuse the write if the project changed
    // in between.
    set.getDynamicObject()->setProperty ("expectedRevision", got["revision"]);
    set.getDynamicObject()->setProperty ("changeId", "client-change");
    set.getDynamicObject()->setProperty ("project", project);
    const auto answered = exchange (instance, set);
    printLine ("set", answered);

    // Exits with 0 only when set_json succeeded; 1 means a usage error and 2 means any other
    // failure.
    return (bool) answered["ok"] ? 0 : 2;
}
