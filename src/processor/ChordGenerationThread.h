#pragma once

#include "processor/BankExchange.h"
#include "processor/model/SongModel.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The background thread "ChordGenerationThread": on each wake it copies the model, compiles it against
    the current bank (reusing unchanged sections) and installs the result, unless a newer request arrived
    meanwhile, in which case it compiles again at once. A run is abandoned between sections as soon as
    it is stale or the thread is asked to exit, so stopping never waits for a whole song to compile. */
class ChordGenerationThread : public juce::Thread
{
public:
    /** Copies the model and its state revision, under the owner's model lock. */
    using ModelCopier = std::function<void (PersistentState& copy, juce::int64& revision)>;

    /** Compiles a model copy for a request number against the previous bank; asks isStale between sections. */
    using BankCompiler = std::function<CompiledSectionBank (const PersistentState& model, juce::int64 generation,
                                                            const CompiledSectionBankPtr& previous,
                                                            const std::function<bool()>& isStale)>;

    /** Constructs the thread, not started. The exchange and the callbacks must outlive the thread. */
    ChordGenerationThread (BankExchange& banks, ModelCopier copyModel, BankCompiler compile);

    /** Stops the thread if it still runs (2000 ms, as stop()). */
    ~ChordGenerationThread() override;

    /** Starts a run soon. Any thread. */
    void wake();

    /** Asks the thread to exit, wakes it and waits up to 2000 ms; JUCE kills a thread that misses that. */
    void stop();

    void run() override;

    /** How long stop() waits for a run to notice the exit request. */
    static constexpr int stopTimeoutMs = 2000;

private:
    /** Compiles and installs until a bank of the newest request is in, or the thread must exit. */
    void compileUntilCurrent();

    BankExchange& banks;
    ModelCopier copyModel;
    BankCompiler compile;
    juce::WaitableEvent wakeEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordGenerationThread)
};
