#pragma once

#include "processor/compile/CompiledTypes.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

using CompiledSectionBankPtr = std::shared_ptr<const CompiledSectionBank>;

/** Hands compiled banks from the generation thread to their readers, and counts regeneration requests.

    The current bank is an atomic raw pointer; the release pool owns every bank (the current one
    included) by shared pointer. The audio thread pins the bank it reads in a hazard slot and takes no
    lock; other readers copy a shared pointer under the pool lock. Only install prunes the pool, and it
    keeps the current bank, the pinned bank and any bank another reader still holds, so no bank is ever
    freed on the audio thread.

    requestGeneration may be called on any thread; install on one thread at a time (the generation thread,
    or the constructor before that thread starts). */
class BankExchange
{
public:
    BankExchange();
    ~BankExchange();

    //==============================================================================
    /** Counts a new request and marks a regeneration pending. Returns the new request number. Any thread. */
    juce::int64 requestGeneration() noexcept;

    /** The newest request number. Any thread. */
    juce::int64 latestRequest() const noexcept;

    /** True from a request until a bank of the newest request is installed. Any thread; may be stale. */
    bool isGenerationPending() const noexcept;

    //==============================================================================
    /** Makes the bank current and prunes retired banks nobody reads any more (they are freed here, on the
        installing thread). Clears the pending flag only when the bank answers the newest request. */
    void install (CompiledSectionBankPtr bank);

    /** The current bank, null before the first install. Any thread but the audio thread (takes the pool lock). */
    CompiledSectionBankPtr load() const;

    /** Audio thread only: pins the current bank until unpinForAudio; null before the first install.
        Lock-free, allocates nothing. One pin at a time. */
    const CompiledSectionBank* pinForAudio() noexcept;
    void unpinForAudio() noexcept;

    /** Banks the pool still owns, the current one included (for tests). */
    int poolSize() const;

    /** For tests that hold the pool lock while the audio thread plays: it must never wait for it. */
    juce::CriticalSection& getPoolLockForTests() noexcept { return releasePoolLock; }

private:
    std::atomic<const CompiledSectionBank*> current { nullptr };
    std::atomic<const CompiledSectionBank*> hazard { nullptr };
    std::vector<CompiledSectionBankPtr> releasePool;
    juce::CriticalSection releasePoolLock;

    std::atomic<juce::int64> generationRequest { 0 };
    std::atomic<bool> generationPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankExchange)
};

/** Pins the current bank for one audio block. Audio thread only. */
class ScopedAudioBank
{
public:
    explicit ScopedAudioBank (BankExchange& exchange) noexcept : banks (exchange), bank (exchange.pinForAudio()) {}
    ~ScopedAudioBank() noexcept { banks.unpinForAudio(); }

    const CompiledSectionBank* get() const noexcept { return bank; }

private:
    BankExchange& banks;
    const CompiledSectionBank* bank;

    JUCE_DECLARE_NON_COPYABLE (ScopedAudioBank)
};
