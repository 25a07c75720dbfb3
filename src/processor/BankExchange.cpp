#include "processor/BankExchange.h"

#include <algorithm>

BankExchange::BankExchange() = default;
BankExchange::~BankExchange() = default;

juce::int64 BankExchange::requestGeneration() noexcept
{
    const auto request = generationRequest.fetch_add (1) + 1;
    generationPending.store (true);
    return request;
}

juce::int64 BankExchange::latestRequest() const noexcept
{
    return generationRequest.load();
}

bool BankExchange::isGenerationPending() const noexcept
{
    return generationPending.load (std::memory_order_relaxed);
}

void BankExchange::install (CompiledSectionBankPtr bank)
{
    if (bank == nullptr)
        return;

    const auto* raw = bank.get();
    const juce::ScopedLock lock (releasePoolLock);
    releasePool.push_back (std::move (bank));
    current.store (raw);

    // Clear first, then look: a request that lands in between is seen here, or sets the flag again
    // after this store. Either way a newer request never ends up not pending.
    generationPending.store (false);
    if (generationRequest.load() != raw->generation)
        generationPending.store (true);

    // A bank goes when it is not current, not pinned by the audio thread and held by the pool alone.
    // The audio thread re-checks `current` after publishing its pin, so it never reads a bank pruned here.
    const auto* pinned = hazard.load();
    releasePool.erase (std::remove_if (releasePool.begin(), releasePool.end(),
                                       [&] (const CompiledSectionBankPtr& b)
                                       {
                                           return b.get() != raw && b.get() != pinned && b.use_count() == 1;
                                       }),
                       releasePool.end());
}

CompiledSectionBankPtr BankExchange::load() const
{
    const juce::ScopedLock lock (releasePoolLock);
    const auto* raw = current.load();

    for (const auto& b : releasePool)
        if (b.get() == raw)
            return b;

    return {};
}

const CompiledSectionBank* BankExchange::pinForAudio() noexcept
{
    for (;;)
    {
        const auto* bank = current.load();
        hazard.store (bank);

        if (current.load() == bank)
            return bank;
    }
}

void BankExchange::unpinForAudio() noexcept
{
    hazard.store (nullptr, std::memory_order_release);
}

int BankExchange::poolSize() const
{
    const juce::ScopedLock lock (releasePoolLock);
    return (int) releasePool.size();
}
