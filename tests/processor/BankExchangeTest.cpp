/*
 * Tests the exchange that passes compiled section banks from a generation thread to readers.
 * requestGeneration raises the latest request number, install publishes a bank, and a request
 * stays pending until a bank whose generation matches the newest request is installed. A replaced
 * bank stays in a pool while the audio thread has it pinned or a reader holds a copy, and only a
 * later install frees it. The audio pin runs under an AudioThreadGuard that must report no
 * violations, and a race test installs thousands of banks while the audio thread reads.
 */
#include <gtest/gtest.h>

#include "processor/BankExchange.h"
#include "support/AudioThreadGuard.h"

namespace
{
    // Builds an otherwise empty bank stamped with the given generation, so only that number tells
    // the banks apart.
    CompiledSectionBankPtr bankFor (juce::int64 generation)
    {
        auto bank = std::make_shared<CompiledSectionBank>();
        bank->generation = generation;
        return bank;
    }
}

TEST (BankExchange, PendingClearsOnlyForTheNewestRequest)
{
    BankExchange banks;
    EXPECT_FALSE (banks.isGenerationPending());
    EXPECT_EQ (banks.load(), nullptr);

    // Each step makes some requests, then installs a bank of the given generation. For example,
    // after step two the counter is 3 but generation 2 is installed, so the newest request is
    // still open.
    struct Step { int requests; juce::int64 installGeneration; bool pendingAfter; };
    const Step steps[] {
        { 1, 1, false },   // answered at once
        { 2, 2, true },    // two requests, the older answered: still pending
        { 0, 3, false },   // the newer answered
        { 1, 3, true },    // a request landed between the run's last check and its install
        { 0, 4, false },
    };

    for (const auto& s : steps)
    {
        for (int i = 0; i < s.requests; ++i)
        {
            banks.requestGeneration();
            EXPECT_TRUE (banks.isGenerationPending());
        }

        banks.install (bankFor (s.installGeneration));
        EXPECT_EQ (banks.isGenerationPending(), s.pendingAfter) << s.installGeneration;
        EXPECT_EQ (banks.load()->generation, s.installGeneration);
    }

    // The table makes 1 + 2 + 0 + 1 + 0 = 4 requests, numbered 1 to 4, so the newest is 4.
    EXPECT_EQ (banks.latestRequest(), 4);
}

TEST (BankExchange, RetiredBanksGoOnlyWhenNobodyReadsThem)
{
    BankExchange banks;
    auto first = bankFor (0);
    // Weak pointers watch each bank's lifetime without keeping it alive, so expired() shows the
    // moment the last owner lets go.
    std::weak_ptr<const CompiledSectionBank> firstAlive = first, secondAlive, thirdAlive;
    banks.install (std::move (first));

    // The audio thread pins the first bank, and another reader holds the second.
    const auto* pinned = banks.pinForAudio();
    ASSERT_EQ (pinned->generation, 0);

    auto second = bankFor (1);
    secondAlive = second;
    banks.install (std::move (second));
    auto readerCopy = banks.load();
    EXPECT_EQ (readerCopy->generation, 1);

    auto third = bankFor (2);
    thirdAlive = third;
    banks.install (std::move (third));
    EXPECT_FALSE (firstAlive.expired());     // pinned
    EXPECT_FALSE (secondAlive.expired());    // held by a reader
    // The pool holds three banks: the current one plus the two that are still in use.
    EXPECT_EQ (banks.poolSize(), 3);

    // Releasing frees nothing on the releasing thread: the pool still owns both.
    AudioThreadGuard guard;
    // Both releases run under the guard. The pool still owns these banks, so neither release may
    // free one on the releasing thread.
    guard.run ([&] { banks.unpinForAudio(); });
    guard.run ([&] { readerCopy.reset(); });
    EXPECT_EQ (guard.violations(), 0u);
    EXPECT_FALSE (firstAlive.expired());
    EXPECT_FALSE (secondAlive.expired());

    // The next install sweeps the pool. Nobody reads the first two banks any more and the third is
    // replaced, so all three go and only the new bank remains.
    banks.install (bankFor (3));
    EXPECT_TRUE (firstAlive.expired());
    EXPECT_TRUE (secondAlive.expired());
    EXPECT_TRUE (thirdAlive.expired());
    EXPECT_EQ (banks.poolSize(), 1);
    EXPECT_EQ (banks.load()->generation, 3);
}

TEST (BankExchange, AudioPinAllocatesNothingAndTakesNoLock)
{
    BankExchange banks;
    AudioThreadGuard guard;

    // Before any install the pin yields null, and unpinning that empty pin must still pass the
    // guard.
    guard.run ([&] { EXPECT_EQ (banks.pinForAudio(), nullptr); banks.unpinForAudio(); });
    banks.install (bankFor (0));

    for (int i = 0; i < 4; ++i)
        guard.run ([&] { ScopedAudioBank pin (banks); EXPECT_NE (pin.get(), nullptr); });

    EXPECT_EQ (guard.violations(), 0u);
}

TEST (BankExchange, ReadersNeverSeeAFreedBankWhileInstallsRace)
{
    BankExchange banks;
    banks.install (bankFor (0));
    std::atomic<bool> done { false };
    std::atomic<int> bad { 0 };

    // Each bank's sections hold its own generation; a freed bank would show garbage or crash.
    const auto makeBank = [] (juce::int64 generation)
    {
        auto bank = std::make_shared<CompiledSectionBank>();
        bank->generation = generation;
        // All eight results carry the bank's own generation as status, so a mismatch means the
        // reader saw memory that no longer belongs to this bank.
        bank->sectionResults.assign (8, CompileResult { (int) generation, {} });
        return bank;
    };

    // The reader pins, reads and releases in a tight loop, so its pins overlap installs in every
    // order.
    std::thread audio ([&]
    {
        while (! done.load())
        {
            ScopedAudioBank pin (banks);
            if (const auto* bank = pin.get())
                for (const auto& r : bank->sectionResults)
                    if (r.status != (int) bank->generation)
                        ++bad;
        }
    });

    for (juce::int64 g = 1; g <= 2000; ++g)
        banks.install (makeBank (g));

    done = true;
    audio.join();
    EXPECT_EQ (bad.load(), 0);
    // At most two banks may remain: the newest, and perhaps one the reader still had pinned during
    // the last install.
    EXPECT_LE (banks.poolSize(), 2);
}
