/*
 * Runs the file-based MCP bridge for one instance. The constructor wires a project store and an
 * operation runner to the Config callbacks, then tries a start-up that prepares the folders, takes
 * a first snapshot and publishes presence. Each 100 ms tick retries a failed start once a second,
 * lets the runner retire finalised transactions and end expired leases, answers up to 32 request
 * files in file-name order, and renews presence every 5 seconds. Each request file is answered by
 * a response file named after it, and answers are cached by id, so a request id seen again gets
 * the stored answer instead of running twice. The last failure is kept under a spin lock so any
 * thread can read it.
 */
#include "kit/services/McpPluginBridge.h"

#include "kit/juce7/StrictJson.h"
#include "kit/platform/SafeFiles.h"
#include "kit/services/ApplicationDataFolder.h"
#include "kit/services/McpFiles.h"
#include "kit/services/McpOperationRunner.h"
#include "kit/services/McpProjectStore.h"
#include "kit/services/McpRequest.h"

namespace tavrin
{
namespace
{
// The request limit, 4 MiB, passed to the file reader; the "4 MB" error message reports this
// value.
constexpr juce::int64 maxRequestBytes = 4194304;
// Answers whose JSON text is larger than this 8 MiB are replaced by a MESSAGE_TOO_LARGE error
// before being written.
constexpr size_t maxResponseBytes = 8388608;
constexpr size_t maxPresenceBytes = 4194304;
// Bounds the work done in one tick; further files wait for later ticks, 100 ms apart.
constexpr int maxRequestsPerTick = 32;
// The answer cache is bounded both in entries and in total JSON bytes; the oldest entries go
// first.
constexpr size_t maxRecentResponses = 256;
constexpr size_t maxRecentResponseBytes = 64 * 1024 * 1024;

juce::File defaultRoot()
{
    return applicationDataFolder ("TAVRIN/MCP/bridge/v1/instances");
}

juce::File rootFrom (const juce::String& configured)
{
    // An empty configured root selects the default folder.
    return configured.isEmpty() ? defaultRoot() : juce::File (configured);
}

bool onMessageThread()
{
    // Without a MessageManager this returns false, so the constructor defers start-up to the timer
    // instead of calling the callbacks.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace

McpPluginBridge::McpPluginBridge (Config&& configToUse)
    : config (std::move (configToUse)),
      instanceId (newBridgeUuid()),
      rootFolder (rootFrom (config.rootFolder)),
      instanceFolder (rootFolder.getChildFile (instanceId)),
      requestsFolder (instanceFolder.getChildFile ("requests")),
      responsesFolder (instanceFolder.getChildFile ("responses")),
      presenceFile (instanceFolder.getChildFile ("presence.json"))
{
    // The store takes only the export, apply, prepare and ignored-key callbacks; validateJson,
    // onChange and productResource go to the runner, and describe stays with the bridge.
    store = std::make_unique<McpProjectStore> (McpProjectStore::Callbacks { config.exportJson, config.applyJson,
                                                                            config.prepare, config.ignoredKeys,
                                                                            config.fitKeptKeys });

    McpOperationRunner::Host host;
    host.validateJson = config.validateJson;
    host.onChange = config.onChange;
    host.productResource = config.productResource;
    // These route the runner's presence, description and error reporting through the bridge, so
    // presence writing and lastError stay in one place.
    host.describeInstance = [this] { return describeInstance(); };
    host.publishPresence = [this] { publishPresence(); };
    host.reportError = [this] (const juce::String& message) { setLastError (message); };
    host.clock = [this] { return now(); };
    runner = std::make_unique<McpOperationRunner> (*store, std::move (host), instanceId);

    // Off the message thread retryAtMs stays 0, so the first tick makes the start-up attempt.
    if (onMessageThread())
    {
        const auto result = attemptStart();

        if (result.wasOk())
        {
            started = true;
            setLastError ({});
        }
        else
        {
            setLastError (result.getErrorMessage());
            // A failed start is retried by tick after one second.
            retryAtMs = now() + 1000;
        }
    }

    // The timer runs whether or not start-up succeeded; tick does the retrying.
    startTimer (100);
}

McpPluginBridge::~McpPluginBridge()
{
    // Stops ticks first, so no request can be answered into the folder while it is being deleted.
    stopTimer();

    // Only our own folder: a root or id that somehow changed must never widen the deletion.
    if (instanceFolder.getParentDirectory() == rootFolder && instanceFolder.getFileName() == instanceId)
        McpFiles::deleteFolderTree (instanceFolder);
}

juce::int64 McpPluginBridge::now() const
{
    // A configured clock replaces wall time everywhere in the bridge and, through host.clock, in
    // the runner.
    return config.clock != nullptr ? config.clock() : juce::Time::currentTimeMillis();
}

juce::String McpPluginBridge::getLastError() const
{
    const juce::SpinLock::ScopedLockType lock (lastErrorLock);
    return lastError;
}

void McpPluginBridge::setLastError (const juce::String& message)
{
    const juce::SpinLock::ScopedLockType lock (lastErrorLock);
    lastError = message;
}

juce::Result McpPluginBridge::attemptStart()
{
    // Any exception from the callbacks or file code becomes a failed Result, so neither the
    // constructor nor tick lets one escape.
    try
    {
        return startBridge();
    }
    catch (...)
    {
        return juce::Result::fail ("MCP bridge start-up failed");
    }
}

juce::Result McpPluginBridge::startBridge()
{
    // The required callbacks are checked on each attempt; a missing one fails start-up and is
    // retried every second.
    if (config.exportJson == nullptr)   return juce::Result::fail ("Missing MCP exportJson callback");
    if (config.validateJson == nullptr) return juce::Result::fail ("Missing MCP validateJson callback");
    if (config.applyJson == nullptr)    return juce::Result::fail ("Missing MCP applyJson callback");
    if (config.describe == nullptr)     return juce::Result::fail ("Missing MCP describe callback");

    // Parent before child: the root comes first, then the instance folder and its two subfolders.
    for (const auto& folder : { rootFolder, instanceFolder, requestsFolder, responsesFolder })
    {
        const auto prepared = McpFiles::prepareFolder (folder);

        if (prepared.failed())
            return prepared;
    }

    // The first successful refresh gives the store revision 1 before any presence or request uses
    // it.
    const auto refreshed = store->refresh();

    if (refreshed.failed())
        return refreshed;

    // publishPresence reports only through lastError, so start-up reads the error back to learn
    // whether the write worked.
    publishPresence();
    const auto error = getLastError();

    if (error.isNotEmpty())
        return juce::Result::fail (error);

    if (! presenceFile.existsAsFile())
        return juce::Result::fail ("Could not publish MCP instance presence");

    return juce::Result::ok();
}

McpPluginBridge::Description McpPluginBridge::describeInstance() const
{
    auto description = config.describe();
    // A negative section count from describe is published as 0.
    description.sectionCount = juce::jmax (0, description.sectionCount);

    // A blank display name is built from product, active section and the first 8 characters of the
    // id: product "Synth", section "Lead" and an id beginning "0a1b2c3d" give "Synth - Lead -
    // 0a1b2c3d"; an empty product and section give "Plugin - 0a1b2c3d".
    if (description.displayName.trim().isEmpty())
    {
        auto name = description.product.trim();

        if (name.isEmpty())
            name = "Plugin";

        const auto section = description.activeSectionName.trim();

        if (section.isNotEmpty())
            name << " - " << section;

        name << " - " << instanceId.substring (0, 8);
        description.displayName = name;
    }

    // A writable instance never publishes a reason; a read-only one without a reason gets
    // "INSTANCE_READ_ONLY".
    if (description.writable)
        description.readOnlyReason = {};
    else if (description.readOnlyReason.isEmpty())
        description.readOnlyReason = "INSTANCE_READ_ONLY";

    return description;
}

void McpPluginBridge::publishPresence()
{
    // Refreshes first so the published revisions match the project; on failure nextPresenceAtMs is
    // left unchanged, so the next tick tries again.
    const auto refreshed = store->refresh();

    if (refreshed.failed())
    {
        setLastError (refreshed.getErrorMessage());
        return;
    }

    const auto description = describeInstance();
    const auto nowMs = now();

    juce::DynamicObject::Ptr presence (new juce::DynamicObject());
    presence->setProperty ("format", "tavrin-mcp-instance");
    presence->setProperty ("version", 1);
    presence->setProperty ("instanceId", instanceId);
    presence->setProperty ("product", description.product);
    presence->setProperty ("pluginVersion", description.pluginVersion);
    presence->setProperty ("displayName", description.displayName);
    presence->setProperty ("instanceName", description.instanceName);
    presence->setProperty ("roleId", description.roleId);
    presence->setProperty ("instrumentId", description.instrumentId);
    presence->setProperty ("activeSectionName", description.activeSectionName);
    presence->setProperty ("sectionCount", description.sectionCount);
    presence->setProperty ("writable", description.writable);
    presence->setProperty ("readOnlyReason", description.readOnlyReason);
    presence->setProperty ("revision", store->current().revision);
    presence->setProperty ("contentRevision", store->current().contentRevision);
    presence->setProperty ("updatedAtMs", nowMs);
    // The lease runs 15 s ahead while renewal comes every 5 s.
    presence->setProperty ("leaseUntilMs", nowMs + 15000);

    const auto written = McpFiles::writeJsonFileAtomically (presenceFile, juce::var (presence.get()), maxPresenceBytes);
    // Each presence write sets lastError, clearing it after a success.
    setLastError (written.failed() ? written.getErrorMessage() : juce::String());
    // Rescheduled even after a failed write, so a failing write is retried every 5 s rather than
    // every tick.
    nextPresenceAtMs = nowMs + 5000;
}

void McpPluginBridge::timerCallback()
{
    // No exception from a callback may reach the host's message loop.
    try
    {
        tick();
    }
    catch (const std::exception& e)
    {
        setLastError ("MCP bridge tick failed: " + juce::String (e.what()));
    }
    catch (...)
    {
        setLastError ("MCP bridge tick failed");
    }
}

void McpPluginBridge::tick()
{
    const auto nowMs = now();

    if (! started)
    {
        // While not started, attempts are spaced by retryAtMs, one second apart.
        if (nowMs < retryAtMs)
            return;

        const auto result = attemptStart();

        if (result.failed())
        {
            setLastError (result.getErrorMessage());
            retryAtMs = nowMs + 1000;
            return;
        }

        started = true;
        setLastError ({});
    }

    // Time-outs run before requests, so a lease that expired before this tick is ended before any
    // request in it is handled.
    runner->retireFinalisedTransactions (nowMs);
    runner->expireTransactionLease (nowMs);

    // Only top-level .json files; sorting by name gives a fixed order, so the same 32 are taken
    // first in each tick.
    auto files = requestsFolder.findChildFiles (juce::File::findFiles, false, "*.json");
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName().compare (b.getFileName()) < 0; });

    for (int i = 0; i < juce::jmin (maxRequestsPerTick, files.size()); ++i)
        processRequestFile (files.getReference (i));

    // Presence is renewed after requests, so its revisions include changes made in this tick.
    if (nowMs >= nextPresenceAtMs)
        publishPresence();
}

bool McpPluginBridge::writeResponse (const juce::File& target, const juce::var& response)
{
    const auto written = McpFiles::writeJsonFileAtomically (target, response, maxResponseBytes);
    // Each response write sets lastError, clearing it after a success.
    setLastError (written.failed() ? written.getErrorMessage() : juce::String());
    return written.wasOk();
}

void McpPluginBridge::processRequestFile (const juce::File& file)
{
    // Each request sees a snapshot refreshed just before it, including edits made outside the
    // bridge.
    store->refresh();

    const auto fileName = file.getFileNameWithoutExtension();
    // A name that is not a valid id gets a fresh UUID, so its answer gets a new file name and the
    // cache can never match it later.
    const auto nameIsId = isValidBridgeId (fileName);
    const auto fileId = nameIsId ? fileName : newBridgeUuid();

    McpRequest request;
    request.requestId = fileId;
    request.instanceId = instanceId;

    // Checked before reading, so a link is answered with an error and deleted without its target
    // being read.
    if (file.isSymbolicLink())
    {
        const auto response = runner->makeErrorResponse (request, {}, "INVALID_REQUEST", "Request files cannot be symbolic links");

        if (writeResponse (responsesFolder.getChildFile (fileId + ".json"), response))
            file.deleteFile();   // removes the link itself, never its target

        return;
    }

    // A response already exists for this id, so the request is treated as a repeat: the file is
    // deleted and the existing answer is left as it is.
    if (nameIsId && responsesFolder.getChildFile (fileId + ".json").existsAsFile())
    {
        file.deleteFile();
        return;
    }

    // A cached id gets its stored answer rewritten without running the operation again, so a
    // repeated id changes the project at most once.
    for (const auto& cached : recentResponses)
    {
        if (cached.id == fileId)
        {
            if (writeResponse (responsesFolder.getChildFile (fileId + ".json"), cached.response))
                file.deleteFile();

            return;
        }
    }

    juce::var response;
    juce::MemoryBlock bytes;

    // The reader enforces the 4 MiB limit; the empty and unreadable cases get the same error.
    switch (SafeFiles::readRegularFile (file, maxRequestBytes, bytes))
    {
        case SafeFiles::ReadStatus::empty:
        case SafeFiles::ReadStatus::unreadable:
            response = runner->makeErrorResponse (request, {}, "INVALID_REQUEST", "Request file is empty");
            break;

        case SafeFiles::ReadStatus::tooLarge:
            response = runner->makeErrorResponse (request, {}, "MESSAGE_TOO_LARGE", "Request exceeds the 4 MB limit");
            break;

        case SafeFiles::ReadStatus::ok:
        {
            juce::var document;

            // Text that is not strict JSON reads as no object at all and fails the first check.
            if (StrictJson::parse (static_cast<const char*> (bytes.getData()), bytes.getSize(), document).failed())
                document = juce::var();

            const auto check = parseMcpRequest (document, fileName, fileId, instanceId, now(), request);

            if (! check.passed())
            {
                // Puts this bridge's id back into request in case the parse wrote another, so the
                // error answer names this instance.
                request.instanceId = instanceId;
                response = runner->makeErrorResponse (request, {}, check.code, check.message);
            }
            else
            {
                response = runner->dispatch (request);
            }

            break;
        }
    }

    // Only ids that passed isValidBridgeId (or fresh UUIDs) ever become file names here.
    // The file's own id names the answer: a request that names another id in its body never
    // writes over that request's response.
    request.requestId = fileId;
    // The answer is always named by the file's id, never by an id from the body.
    const auto target = responsesFolder.getChildFile (fileId + ".json");

    // An answer above the size limit could never be written, and its request would be retried
    // forever: it is answered with the limit's error instead, keeping what it says about changes.
    auto responseBytes = StrictJson::utf8Size (StrictJson::toText (response));

    // Keeps contentChanged and changeId from the oversized answer so the client still learns about
    // any change; the operation is kept only when it is a known name.
    if (responseBytes > maxResponseBytes)
    {
        const auto operation = McpOperationNames::isKnown (request.operation) ? request.operation : juce::String();
        response = runner->makeResponse (request.requestId, operation, false, (bool) response["contentChanged"],
                                         response["changeId"].toString(), {}, {}, "MESSAGE_TOO_LARGE",
                                         "MCP JSON output exceeds the 8 MB limit");
    }

    // An id already in the cache is not added a second time.
    const bool cached = std::any_of (recentResponses.begin(), recentResponses.end(),
                                     [&fileId] (const auto& entry) { return entry.id == fileId; });

    if (! cached)
    {
        // Measured again because the answer may have been replaced by the size error above.
        responseBytes = StrictJson::utf8Size (StrictJson::toText (response));
        recentResponses.push_back ({ fileId, response, responseBytes });
        recentResponseBytes += responseBytes;

        // Bounded in count and in bytes: a client sending large answers cannot grow the cache past 64 MiB.
        while (recentResponses.size() > maxRecentResponses
               || (recentResponseBytes > maxRecentResponseBytes && recentResponses.size() > 1))
        {
            // Evicts oldest first until at most 256 entries and 64 MiB remain, but always keeps
            // the newest entry even when it alone is over the byte limit.
            recentResponseBytes -= recentResponses.front().bytes;
            recentResponses.pop_front();
        }
    }

    // The request is deleted only after its answer is written; a failed write leaves it for the
    // next tick, which finds the cached answer and writes it without running the operation again.
    if (writeResponse (target, response))
        file.deleteFile();
}

} // namespace tavrin
