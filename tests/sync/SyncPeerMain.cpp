// A console program that runs one coordinator and one state publisher, driven by a timed script,
// so tests can link instances that live in separate processes. It prints one JSON line per event.

#include "PeerMain.h"
#include "kit/platform/NamedProcessLock.h"
#include "sync/InstanceSyncCoordinator.h"
#include "sync/SharedStatePublisher.h"

#include <unistd.h>

namespace
{
    using namespace InstanceSync;

    // Holds one coordinator and one publisher built from command-line options. Both share the
    // snapshot member and a clock that may be offset. Script actions change the snapshot or the
    // mode, and each outcome is printed as an event with the peer's time.
    class SyncPeer
    {
    public:
        explicit SyncPeer (std::map<juce::String, juce::String> argumentsToUse)
            : arguments (std::move (argumentsToUse)),
              clockOffset (get ("clock-offset", "0").getLargeIntValue())
        {
            InstanceSyncCoordinator::Config config;
            config.leaderFile = juce::File (get ("leader-file"));
            config.lockName = get ("lock");
            config.leaseMs = get ("lease", "1000").getIntValue();
            config.leaderIntervalMs = get ("interval", "200").getIntValue();
            config.followerPollMs = get ("poll", "100").getIntValue();
            config.lockTimeoutMs = get ("lock-timeout", "80").getIntValue();
            // Coordinator and publisher both read time through now(), so a clock-offset option
            // shifts this whole peer's view of time.
            config.clock = [this] { return now(); };
            // Kept for the hold action, which places its lock in the leader file's folder.
            leaderFile = config.leaderFile;

            snapshot.activeSectionIndex = 0;
            snapshot.payload = makePayload ("");

            coordinator = std::make_unique<InstanceSyncCoordinator> (config, get ("key"));
            // Both providers return the same snapshot member, so whatever run changes reaches both
            // components.
            coordinator->snapshotProvider = [this] { return snapshot; };
            coordinator->onModeChanged = [this] (Mode mode) { print ("mode", { { "mode", modeName (mode) } }); };
            // whole is true when the fill string's length equals the fillBytes the writer
            // recorded. For payloads without fill, both values are 0.
            coordinator->onSnapshot = [this] (const SharedSnapshot& received)
            {
                print ("snapshot", { { "index", received.activeSectionIndex },
                                     { "text", received.payload.getProperty ("text", {}) },
                                     { "whole", received.payload["fill"].toString().length() == (int) received.payload.getProperty ("fillBytes", 0) } });
            };

            SharedStatePublisher::Config publisherConfig;
            // An empty state-folder option gives an empty File, and a publisher given an empty
            // folder writes nothing.
            publisherConfig.folder = get ("state-folder").isNotEmpty() ? juce::File (get ("state-folder")) : juce::File();
            publisherConfig.publishIntervalMs = get ("publish-interval", "200").getIntValue();
            // The publisher's lease is the coordinator's lease, both taken from the lease option.
            publisherConfig.leaseMs = config.leaseMs;
            publisherConfig.staleGraceMs = get ("stale-grace", "60000").getIntValue();
            publisherConfig.clock = config.clock;

            publisher = std::make_unique<SharedStatePublisher> (publisherConfig, get ("key"));
            publisher->snapshotProvider = [this] { return snapshot; };
            // The publisher's getMode reads the coordinator, so the coordinator must outlive the
            // publisher.
            publisher->getMode = [this] { return coordinator->mode(); };

            publisher->startPublishing();
            // The started event carries the state file path, so tests can watch for this peer's
            // file and check that it gets deleted.
            print ("started", { { "pid", (int) getpid() }, { "stateFile", publisher->getStateFile().getFullPathName() } });

            PeerMain::schedule (get ("script"), [this] (const juce::String& action) { run (action); });
        }

        bool isFinished() const noexcept { return finished; }

    private:
        juce::String get (const juce::String& name, const juce::String& fallback = {}) const
        {
            // An option missing from the map yields the given fallback, which is empty unless one
            // is passed.
            const auto found = arguments.find (name);
            return found != arguments.end() ? found->second : fallback;
        }

        juce::int64 now() const { return juce::Time::currentTimeMillis() + clockOffset; }

        static juce::var makePayload (const juce::String& text, int fillBytes = 0, int serial = 0)
        {
            auto* object = new juce::DynamicObject();
            juce::var payload (object);
            object->setProperty ("text", text);

            // fill is fillBytes one-byte characters, so a reader can check that the payload
            // arrived whole. serial makes each burst payload differ from the others.
            if (fillBytes > 0)
            {
                object->setProperty ("serial", serial);
                object->setProperty ("fillBytes", fillBytes);
                object->setProperty ("fill", juce::String::repeatedString ("x", fillBytes));
            }

            return payload;
        }

        void print (const juce::String& event, std::initializer_list<std::pair<const char*, juce::var>> fields)
        {
            PeerMain::print (event, now(), fields);
        }

        void publish()
        {
            // Both components get the snapshot, but only the coordinator's result is printed as
            // ok.
            const auto ok = coordinator->publishSnapshot (snapshot);
            publisher->publishSnapshot (snapshot);
            print ("published", { { "ok", ok }, { "text", snapshot.payload.getProperty ("text", {}) } });
        }

        void run (const juce::String& action)
        {
            // A script action is "name:argument". Everything after the first colon is the
            // argument, which may contain further colons, as burst's does.
            const auto name = action.upToFirstOccurrenceOf (":", false, false);
            const auto argument = action.fromFirstOccurrenceOf (":", false, false);

            if (name == "leader" || name == "follower" || name == "off")
            {
                // Maps the name to the mode number setMode takes: 1 for leader, 2 for follower, 0
                // for off.
                const auto requested = name == "leader" ? 1 : (name == "follower" ? 2 : 0);
                // tBefore is taken before the call, so tests can bound when an attempt started as
                // well as when it was reported.
                const auto before = now();
                const auto ok = coordinator->setMode (requested);
                print ("setMode", { { "requested", name }, { "ok", ok }, { "mode", modeName (coordinator->mode()) }, { "tBefore", before } });
            }
            else if (name == "takeover")
            {
                const auto before = now();
                const auto ok = coordinator->takeOverLeadership();
                print ("takeover", { { "ok", ok }, { "mode", modeName (coordinator->mode()) }, { "tBefore", before } });
            }
            else if (name == "payload")
            {
                snapshot.payload = makePayload (argument);
                publish();
            }
            else if (name == "section")
            {
                snapshot.activeSectionIndex = argument.getIntValue();
                publish();
            }
            else if (name == "burst")
            {
                // Many writes of payloads of varying size, up to the given number of bytes.
                const auto count = argument.upToFirstOccurrenceOf (":", false, false).getIntValue();
                const auto maxBytes = argument.fromFirstOccurrenceOf (":", false, false).getIntValue();
                int written = 0;

                for (int i = 0; i < count; ++i)
                {
                    // Sizes are 1 + maxBytes × k / count, where k runs over 1 to count in a
                    // scrambled order. With count 60 and maxBytes 2500000: i = 0 gives k = 1,
                    // which is 41667 bytes, and i = 1 gives k = 60, which is 2500001 bytes. Large
                    // and small writes therefore alternate.
                    snapshot.payload = makePayload ("burst", 1 + (int) ((juce::int64) maxBytes * ((i * 7919) % count + 1) / count), i);
                    snapshot.payloadText = {};
                    // Only the coordinator's writes count toward written, and the publisher is not
                    // called during a burst.
                    written += coordinator->publishSnapshot (snapshot) ? 1 : 0;
                }

                print ("burstDone", { { "count", count }, { "written", written } });
            }
            else if (name == "hold")
            {
                // Takes the same named lock the coordinator uses, falling back to the default
                // name, in the leader file's folder.
                heldLock = std::make_unique<tavrin::NamedProcessLock> (get ("lock").isNotEmpty() ? get ("lock") : juce::String (InstanceSyncCoordinator::defaultLockName),
                                                                     leaderFile.getParentDirectory());

                // Waits up to 5000 ms for the lock before reporting failure.
                if (! heldLock->enter (5000))
                {
                    print ("lockFailed", {});
                    return;
                }

                print ("lockHeld", {});
                // Releases the lock after the argument's milliseconds. A peer killed before then
                // never calls exit.
                juce::Timer::callAfterDelay (argument.getIntValue(), [this]
                {
                    heldLock->exit();
                    print ("lockReleased", {});
                });
            }
            else if (name == "exit")
            {
                // The publisher goes first because its getMode callback reads the coordinator. Its
                // destruction also removes its state file.
                publisher.reset();
                coordinator.reset();
                print ("exit", {});
                finished = true;
            }
        }

        const std::map<juce::String, juce::String> arguments;
        const juce::int64 clockOffset;
        juce::File leaderFile;
        SharedSnapshot snapshot;
        std::unique_ptr<tavrin::NamedProcessLock> heldLock;
        // Declared before publisher, so default destruction also tears down the publisher first.
        std::unique_ptr<InstanceSyncCoordinator> coordinator;
        std::unique_ptr<SharedStatePublisher> publisher;
        bool finished = false;
    };
}

int main (int argc, char** argv)
{
    return PeerMain::run<SyncPeer> (argc, argv);
}
