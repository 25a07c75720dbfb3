/*
 * Real-time checks on the processor's audio path. AudioThreadGuard counts allocations and frees
 * inside processBlock across a scripted run of transport moves, section requests, automation,
 * previews and bank installs. A holder thread keeps the model and pool locks while blocks run,
 * showing blocks never wait on them. Stress runs on Worker threads show that compiled banks are
 * destroyed off the audio thread and that previews and playhead snapshots arrive whole. The last
 * run keeps loads, saves, automation and previews going beside the audio loop for ThreadSanitizer.
 */
#include <gtest/gtest.h>

#include "PlaybackProcessorRig.h"
#include "support/AudioThreadGuard.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace PlaybackTestSupport;

namespace
{
    constexpr double blockBeats = 512.0 * 120.0 / (48000.0 * 60.0);

    // Keeps the first count of sections A, B and C; count 0 gives a song without sections.
    PersistentState song (const char* firstProgression = "C Am F G", int count = 2)
    {
        auto m = songOf ({ { "A", firstProgression }, { "B", "Dm7 G7 Cmaj7" }, { "C", "Em:0.5 A7:0.5 Dm" } });
        m.sections.resize (count);
        return m;
    }

    /** Runs a function on its own thread; joins at the latest on destruction. */
    struct Worker
    {
        explicit Worker (std::function<void()> f) : thread (std::move (f)) {}
        // Joining here means a failed ASSERT that leaves the test early never destroys a joinable
        // std::thread, which would call std::terminate.
        ~Worker() { join(); }

        void join()
        {
            if (thread.joinable())
                thread.join();
        }

        std::thread thread;
    };

    /** Counts deletions of compiled objects, and those that happened on the audio thread. */
    struct DeletionLog
    {
        // Set by the audio worker and read by deleters on whatever thread drops the last
        // reference, hence atomic.
        std::atomic<std::thread::id> audioThread {};
        std::atomic<int> deleted { 0 }, onAudioThread { 0 };

        template <typename T>
        std::shared_ptr<const T> track (std::unique_ptr<T> object)
        {
            // Ownership moves into a shared_ptr whose deleter counts the deletion, notes whether
            // the audio thread ran it, and then deletes the object normally.
            return std::shared_ptr<const T> (object.release(), [this] (const T* p)
            {
                ++deleted;
                if (std::this_thread::get_id() == audioThread.load())
                    ++onAudioThread;
                std::default_delete<const T>() (p);
            });
        }
    };

    /** A bank of one section whose chords change every beat, each object tracked. */
    CompiledSectionBankPtr trackedBank (DeletionLog& log, int variant, juce::int64 generation)
    {
        // At 128 ticks per beat, chord i starts on beat i and lasts one beat. variant % 12 shifts
        // the channel 1 note, so successive banks differ.
        auto section = std::make_unique<CompiledSnapshot>();
        for (int i = 0; i < 4; ++i)
            section->chords.push_back (chordOf (128.0 * i, 128.0, { { 1, 48 + i + variant % 12, false }, { 3, 60 + i, true } }));
        section->lengthBeats = 4.0;

        auto bank = std::make_unique<CompiledSectionBank>();
        // The workspace, the section and the bank itself are all tracked, so each bank adds three
        // counted deletions.
        bank->workspace = log.track (std::make_unique<CompiledSnapshot>());
        bank->sections.push_back (log.track (std::move (section)));
        bank->sectionResults.resize (1);
        bank->generation = generation;
        return log.track (std::move (bank));
    }
}

TEST (ProcessorRealTime, NoBlockAllocatesOrFreesAcrossTheScenarios)
{
    PlaybackRig rig (song());
    ASSERT_TRUE (rig.installed);
    auto& transport = rig.processor.getSectionTransportForTests();
    auto* layer = rig.processor.getParameterTree().getParameter ("outputLayerMode");
    double ppq = 0.0;

    // The bank must be compiled and current before the step's blocks run, so those blocks play the
    // new bank.
    const auto install = [&] (const PersistentState& m)
    {
        rig.processor.resetPersistentState (m, false);
        ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (rig.processor));
    };

    struct Step { const char* name; std::function<void()> before; bool playing = true; double ppqJump = 0.0; bool bypass = false; };
    // playing false stops the host. ppqJump moves the position (−8 for a count-in, +8 back, +16 a
    // relocation, 6.99 across a boundary), and bypass routes the blocks to processBlockBypassed.
    const Step steps[] {
        { "start", [] {} },
        { "steady", [] {} },
        { "stop", [] {}, false },
        { "start again", [] {} },
        { "count-in", [] {}, true, -8.0 },
        { "after the count-in", [] {}, true, 8.0 },
        { "relocation", [] {}, true, 16.0 },
        { "jump request", [&] { transport.jumpRequest = 1; rig.setSectionStep (1); } },
        { "queue request", [&] { transport.queueRequest = 0; rig.setSectionStep (0); } },
        { "advance request", [&] { transport.advanceRequest = 1; } },
        { "Section automation", [&] { rig.setSectionStep (1); } },
        { "Auto-Advance", [&] { rig.setSectionStep (2); } },
        { "Auto-Advance across a boundary", [] {}, true, 6.99 },
        { "output layer", [&] { layer->setValueNotifyingHost (layer->convertTo0to1 (4.0f)); rig.processor.applyPendingParameterValues(); } },
        { "preview", [&] { rig.processor.postPreview ({ { 1, 60 }, { 2, 64 }, { 16, 127 } }, 90, false); } },
        { "preview again", [&] { rig.processor.postPreview ({ { 1, 61 } }, 90, false); } },
        { "preview stop", [&] { rig.processor.stopPreview(); } },
        { "bank install", [&] { install (song ("F C G Am")); } },
        { "sections added", [&] { install (song ("F C G Am", 3)); } },
        { "sections removed", [&] { install (song ("F C G Am", 1)); } },
        { "no sections", [&] { install (song ("C", 0)); } },
        { "sections back", [&] { install (song()); } },
        { "prepareToPlay while notes sound", [&] { rig.processor.postPreview ({ { 5, 50 } }, 90, false); rig.block (ppq);
                                                   rig.processor.prepareToPlay (48000.0, 512); } },
        { "releaseResources while notes sound", [&] { rig.processor.releaseResources(); } },
        { "bypass", [] {}, true, 0.0, true },
        { "still bypassed", [] {}, true, 0.0, true },
        { "after the bypass", [] {} },
    };

    for (const auto& step : steps)
    {
        // before() runs outside the guard, so only the four blocks below count, including the
        // first blocks after a prepareToPlay or an install.
        step.before();
        ppq += step.ppqJump;
        rig.head.ppq = ppq;
        rig.head.playing = step.playing;
        rig.midi.clear();

        AudioThreadGuard guard;
        guard.run ([&]
        {
            for (int i = 0; i < 4; ++i)
            {
                if (step.bypass)
                    rig.processor.processBlockBypassed (rig.audio, rig.midi);
                else
                    rig.processor.processBlock (rig.audio, rig.midi);

                rig.head.ppq += blockBeats;
            }
        });

        // The next step continues from where these four blocks left the playhead.
        ppq = rig.head.ppq;
        EXPECT_EQ (guard.allocations(), 0u) << step.name;
        EXPECT_EQ (guard.frees(), 0u) << step.name;
    }
}

// Another thread holds the model lock and the release pool lock, while a compile waits to install;
// every block still finishes before the holder lets go.
TEST (ProcessorRealTime, BlocksNeverWaitForTheModelOrThePoolLock)
{
    PlaybackRig rig (song());
    juce::WaitableEvent held, blocksDone;
    std::atomic<bool> heldUntilDone { false };

    Worker holder ([&]
    {
        // The pool lock is taken first, then the model lock; both stay held until the blocks are
        // done or 60 s pass.
        const juce::ScopedLock pool (rig.processor.getBankExchange().getPoolLockForTests());
        const juce::ScopedLock model (rig.processor.getModelLockForTests());
        held.signal();
        // wait returns false on timeout, so false here means the 200 blocks took longer than the
        // deadline.
        heldUntilDone = blocksDone.wait (60000);   // a guard deadline, not a timing
    });

    ASSERT_TRUE (held.wait (60000));
    // The request is made while both locks are held, so the compile cannot read the model or
    // install.
    rig.processor.requestRegeneration();   // the generation thread now waits for the model lock

    // Every block also receives a fresh preview post, and all 200 must finish while the locks are
    // held.
    for (int i = 0; i < 200; ++i)
    {
        rig.processor.postPreview ({ { 1, 60 + i % 12 } }, 100, false);
        rig.block (i * blockBeats);
    }

    blocksDone.signal();
    holder.join();
    EXPECT_TRUE (heldUntilDone.load());
}

TEST (ProcessorRealTimeStress, NothingCompiledIsFreedOnTheAudioThread)
{
    // The log outlives the rig, so deletions during the rig's teardown are counted too.
    DeletionLog log;
    {
        PlaybackRig rig (song());
        std::atomic<bool> done { false };
        std::atomic<int> blocks { 0 };
        rig.processor.installSectionBank (trackedBank (log, 0, rig.processor.getBankExchange().latestRequest()));

        Worker audio ([&]
        {
            log.audioThread = std::this_thread::get_id();
            for (int i = 0; ! done.load(); ++i)
            {
                rig.block (i * blockBeats);
                ++blocks;
            }
        });

        // 3000 installs add 9000 tracked objects; more than 3000 deletions shows replaced banks
        // really are released.
        for (int i = 1; i <= 3000; ++i)
            rig.processor.installSectionBank (trackedBank (log, i, rig.processor.getBankExchange().latestRequest()));

        // Keep installing until the audio thread has played through many of them.
        for (int i = 3001; blocks.load() < 200; ++i)
            rig.processor.installSectionBank (trackedBank (log, i, rig.processor.getBankExchange().latestRequest()));

        done = true;
    }

    // All deletions, including those after the audio thread stopped, must have run on other
    // threads.
    EXPECT_GT (log.deleted.load(), 3000);
    EXPECT_EQ (log.onAudioThread.load(), 0);
}

// Preview requests whose notes all encode their sequence number, and playheads whose fields derive from
// one counter: everything the audio thread and the playhead reader consume is whole.
TEST (ProcessorRealTimeStress, PreviewsAndPlayheadsAreNeverTorn)
{
    PlaybackRig rig (song());
    auto bank = std::make_shared<CompiledSectionBank>();
    bank->workspace = std::make_shared<CompiledSnapshot>();
    // One section 1e9 beats long with a single channel 2 chord, so the position stays in section 0
    // and the reader knows the section's length exactly.
    bank->sections.push_back (snapshotOf ({ chordOf (0.0, 128.0 * 1.0e9, { { 2, 40, true } }) }, 1.0e9));
    bank->sectionResults.resize (1);
    bank->generation = rig.processor.getBankExchange().latestRequest();
    rig.processor.installSectionBank (bank);
    // With one section, step 1 is the last step, Auto-Advance.
    rig.setSectionStep (1);   // Auto-Advance: the position alone places the section, starting at ppq 0

    std::atomic<bool> done { false };
    std::atomic<int> tornPreviews { 0 }, previewsSeen { 0 }, tornPlayheads { 0 }, playheadsSeen { 0 };

    Worker audio ([&]
    {
        // The loop keeps going after done until at least one preview was seen, so the count check
        // below cannot pass empty.
        for (int n = 0; ! done.load() || previewsSeen.load() == 0; ++n)
        {
            // ppq n at (1 + n % 1000) beats per second.
            rig.head.bpm = 60.0 * (1 + n % 1000);
            const auto events = rig.block ((double) n);

            int code = -1, count = 0;
            bool whole = true;
            for (const auto& e : events)
            {
                // Only channel 1 note-ons belong to the preview; the chord sounds on channel 2.
                if (! e.on || e.channel != 1)
                    continue;
                if (code < 0)
                    code = e.velocity;
                // A whole preview has every velocity equal to its code and notes code, code + 1, …
                // in order.
                whole = whole && e.velocity == code && e.note == code + count;
                ++count;
            }

            if (count > 0)
            {
                ++previewsSeen;
                if (! whole || count != 1 + code % 32)
                    ++tornPreviews;
            }
        }
    });

    Worker reader ([&]
    {
        while (! done.load())
        {
            TransportSnapshot::Values v;
            if (! rig.processor.getTransportSnapshot().read (v) || v.sectionIndex < 0)
                continue;

            ++playheadsSeen;
            // A whole snapshot has an integral position n and a beats-per-second value of 1 + n %
            // 1000 from the same n.
            const auto n = (juce::int64) v.positionBeats;
            if ((double) n != v.positionBeats || v.beatsPerSecond != (double) (1 + n % 1000) || v.sectionLengthBeats != 1.0e9)
                ++tornPlayheads;
        }
    });

    for (int sequence = 1; sequence <= 20000; ++sequence)
    {
        // The code runs from 1 to 90 and is used as the velocity. The notes run from code to code
        // + code % 32, so the highest is 90 + 26 = 116.
        const auto code = 1 + sequence % 90;
        std::vector<std::pair<int, int>> pairs;
        for (int i = 0; i < 1 + code % 32; ++i)
            pairs.emplace_back (1, code + i);
        rig.processor.postPreview (pairs, code, false);
    }

    done = true;
    audio.join();
    reader.join();

    EXPECT_GT (previewsSeen.load(), 0);
    EXPECT_EQ (tornPreviews.load(), 0);
    EXPECT_EQ (tornPlayheads.load(), 0);
}

// Everything at once, for ThreadSanitizer: the audio loop with automation, state loads and preview posts
// from this thread, state saves from a third, and the generation thread compiling behind them.
TEST (ProcessorRealTimeStress, AudioLoopBesideLoadsSavesAutomationAndPreviews)
{
    PlaybackRig rig (song());
    // Two states to alternate between: the rig's own song and a three-section song made on a
    // separate processor.
    juce::MemoryBlock states[2];
    rig.processor.getStateInformation (states[0]);
    {
        VeltraneProcessor other;
        other.resetPersistentState (song ("Dm G C", 3), false);
        other.getStateInformation (states[1]);
    }

    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 };
    auto* voicing = rig.processor.getParameterTree().getParameter ("bodyVoicing");
    auto* layer = rig.processor.getParameterTree().getParameter ("outputLayerMode");

    Worker audio ([&]
    {
        for (int n = 0; ! done.load(); ++n)
        {
            // Host automation arrives on the audio thread, before the block.
            if (n % 16 == 0)
                voicing->setValueNotifyingHost (voicing->convertTo0to1 ((float) (n / 16 % 7)));
            if (n % 24 == 0)
                layer->setValueNotifyingHost (layer->convertTo0to1 ((float) (n / 24 % 7)));

            // The host plays for 280 of every 300 blocks, so stops and restarts happen too.
            rig.block (n * blockBeats, n % 300 < 280);
        }
    });

    Worker saver ([&]
    {
        while (! done.load())
        {
            juce::MemoryBlock block;
            rig.processor.getStateInformation (block);
            ++saves;
        }
    });

    for (int i = 0; i < 60; ++i)
    {
        rig.processor.setStateInformation (states[i % 2].getData(), (int) states[i % 2].getSize());
        // Every third preview post passes true for the last argument.
        rig.processor.postPreview ({ { 1, 60 + i % 12 }, { 4, 70 } }, 100, i % 3 == 2);
        rig.processor.previewChord (i % 3, 80);
        rig.processor.applyPendingParameterValues();
        // Runs the message loop for a millisecond so work posted to the message thread can run
        // between loads.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // After the last load the bank must match the model before the threads stop.
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (rig.processor));
    done = true;
    audio.join();
    saver.join();
    EXPECT_GT (saves.load(), 0);
}
