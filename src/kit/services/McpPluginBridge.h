#pragma once

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <memory>

namespace tavrin
{

class McpProjectStore;
class McpOperationRunner;
struct McpRequest;

/** Lets outside AI clients ("Tavrin MCP") read, check and replace this instance's project document
    through files: the bridge owns one folder under the user's application-data folder, announces
    itself in presence.json, answers request files from `requests` with response files in
    `responses`, and deletes its folder when it is destroyed.

    It reaches the project only through the callbacks of its Config, so it knows nothing of the
    product. Everything runs on the message thread, driven by a 100 ms timer; the owner deletes
    the bridge before anything its callbacks use. */
class McpPluginBridge : public juce::Timer
{
public:
    /** How the instance presents itself to clients; produced by Config::describe. */
    struct Description
    {
        juce::String product, pluginVersion, displayName, instanceName, roleId, instrumentId, activeSectionName;
        int sectionCount = 0;
        bool writable = true;
        juce::String readOnlyReason;
    };

    /** What a product-resource handler gives back besides its result. */
    struct ProductResourceReply
    {
        juce::var payload;
        juce::String errorCode;
        bool contentChanged = false;
    };

    struct Config
    {
        /** The current project document (required). */
        std::function<juce::var()> exportJson;
        /** Checks a candidate document without changing anything (required). */
        std::function<juce::Result (const juce::var&)> validateJson;
        /** Installs a document (required). */
        std::function<juce::Result (const juce::var&)> applyJson;
        /** Rewrites a candidate into the product's normal form before it is checked (optional). */
        std::function<juce::Result (const juce::var&, juce::var&)> prepare;
        /** Describes the instance (required). */
        std::function<Description()> describe;
        /** Told the change id after every change the bridge made to the project (optional). */
        std::function<void (const juce::String&)> onChange;
        /** Serves the product-resource operations: operation name, payload, reply (optional). */
        std::function<juce::Result (const juce::String&, const juce::var&, ProductResourceReply&)> productResource;
        /** Top-level keys that do not count as content. */
        juce::StringArray ignoredKeys;
        /** Fits the ignored keys that a restore (undo, rollback) keeps from the current project to the
            earlier project it returns to, for example a selected index beyond the earlier project's
            items (optional). Changes the object it is given. */
        std::function<void (juce::var&)> fitKeptKeys;
        /** The folder holding the instance folders; empty selects TAVRIN/MCP/bridge/v1/instances
            in the user's application-data folder. */
        juce::String rootFolder;
        /** Epoch milliseconds; empty uses juce::Time::currentTimeMillis. A seam for tests. */
        std::function<juce::int64()> clock;
    };

    /** Takes the configuration, picks a new instance id and, when called on the message thread,
        tries to start at once; a failed or deferred start is retried by the timer every second.
        Starts the 100 ms timer. Never throws. */
    explicit McpPluginBridge (Config&& config);

    /** Stops the timer and deletes this instance's folder (never following symbolic links). */
    ~McpPluginBridge() override;

    /** One tick: start-up retry, transaction time-outs, up to 32 requests, presence renewal.
        Message thread. */
    void timerCallback() override;

    /** The instance id: a lower-case dashed UUID, fixed for the bridge's lifetime. Any thread. */
    const juce::String& getInstanceId() const noexcept { return instanceId; }

    /** The folder holding presence.json, `requests` and `responses`. */
    const juce::File& getInstanceFolder() const noexcept { return instanceFolder; }

    /** True once a start-up attempt succeeded. Message thread. */
    bool isStarted() const noexcept { return started; }

    /** The last failure of start-up, presence or response writing; empty after a success.
        For diagnosis only. Any thread. */
    juce::String getLastError() const;

private:
    juce::int64 now() const;
    void tick();
    juce::Result attemptStart();
    juce::Result startBridge();
    void publishPresence();
    Description describeInstance() const;
    void processRequestFile (const juce::File& file);
    void setLastError (const juce::String& message);
    bool writeResponse (const juce::File& target, const juce::var& response);

    Config config;
    const juce::String instanceId;
    const juce::File rootFolder, instanceFolder, requestsFolder, responsesFolder, presenceFile;

    std::unique_ptr<McpProjectStore> store;
    std::unique_ptr<McpOperationRunner> runner;

    bool started = false;
    juce::int64 retryAtMs = 0, nextPresenceAtMs = 0;
    struct CachedResponse
    {
        juce::String id;
        juce::var response;
        size_t bytes = 0;   // size of its JSON text
    };

    std::deque<CachedResponse> recentResponses;   // oldest first
    size_t recentResponseBytes = 0;               // sum of their bytes

    mutable juce::SpinLock lastErrorLock;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (McpPluginBridge)
};

} // namespace tavrin
