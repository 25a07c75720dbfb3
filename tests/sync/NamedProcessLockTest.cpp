#include <gtest/gtest.h>

#include "kit/platform/NamedProcessLock.h"
#include "SyncTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

TEST (NamedProcessLock, TwoObjectsOfOneNameExcludeEachOtherInOneProcess)
{
    SyncTest::TempFolder temp;
    const auto name = SyncTest::uniqueLockName();
    tavrin::NamedProcessLock first (name, temp.get()), second (name, temp.get()), other ("other." + name, temp.get());

    ASSERT_TRUE (first.enter (0));
    EXPECT_TRUE (first.getLockFile().existsAsFile());
    EXPECT_EQ (first.getLockFile().getParentDirectory(), temp.get());

    EXPECT_FALSE (second.enter (0));
    EXPECT_FALSE (second.enter (30)); // the time-out ends the wait with a failure
    EXPECT_TRUE (other.enter (0));    // another name is another lock

    // Enters nest on one object: the lock goes only with the last exit.
    EXPECT_TRUE (first.enter (0));
    first.exit();
    EXPECT_FALSE (second.enter (0));
    first.exit();
    EXPECT_FALSE (first.isHeld());

    EXPECT_TRUE (second.enter (0));
    second.exit();
    other.exit();
}

TEST (NamedProcessLock, CreatesItsFolderAndAWaiterGetsTheLockOnceReleased)
{
    SyncTest::TempFolder temp;
    const auto name = SyncTest::uniqueLockName();
    const auto folder = (temp / "a").getChildFile ("b");
    tavrin::NamedProcessLock holder (name, folder), waiter (name, folder);

    ASSERT_TRUE (holder.enter (0));
    EXPECT_TRUE (folder.isDirectory());

    juce::WaitableEvent waiting, finished;
    std::atomic<bool> entered { false };
    juce::Thread::launch ([&]
    {
        waiting.signal();
        entered = waiter.enter (-1);

        if (entered)
            waiter.exit();

        finished.signal();
    });

    ASSERT_TRUE (waiting.wait (20000));
    holder.exit();

    ASSERT_TRUE (finished.wait (20000));
    EXPECT_TRUE (entered);
}

TEST (NamedProcessLock, FailsClosedWhenItsFileCannotBeMade)
{
    SyncTest::TempFolder temp;
    const auto name = SyncTest::uniqueLockName();

    // A folder below a plain file cannot be created.
    const auto plainFile = temp / "plain";
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    tavrin::NamedProcessLock underFile (name, plainFile.getChildFile ("sub"));
    EXPECT_FALSE (underFile.enter (0));
    EXPECT_FALSE (underFile.isHeld());

    // A folder standing where the lock file should be cannot be opened as the lock.
    tavrin::NamedProcessLock blocked (name, temp.get());
    ASSERT_TRUE (blocked.getLockFile().createDirectory());
    EXPECT_FALSE (blocked.enter (20));

    tavrin::NamedProcessLock noFolder (name, juce::File());
    EXPECT_FALSE (noFolder.enter (0));
}

// Plug-ins starting at once each take their lock in the same missing folders: none may fail for it.
TEST (NamedProcessLock, LocksCreatingTheSameMissingFoldersAtOnceAllEnter)
{
    SyncTest::TempFolder temp;
    constexpr int rounds = 40, lockers = 6;

    for (int round = 0; round < rounds; ++round)
    {
        const auto folder = (temp / juce::String (round)).getChildFile ("TAVRIN").getChildFile ("locks");
        std::atomic<int> waiting { lockers }, failures { 0 };
        std::vector<std::thread> threads;

        for (int l = 0; l < lockers; ++l)
            threads.emplace_back ([&]
            {
                tavrin::NamedProcessLock lock (SyncTest::uniqueLockName(), folder);
                --waiting;

                while (waiting.load() > 0)
                    std::this_thread::yield();

                if (lock.enter (0))
                    lock.exit();
                else
                    ++failures;
            });

        for (auto& t : threads)
            t.join();

        ASSERT_EQ (failures.load(), 0) << "round " << round;
    }
}
