/*
 * These tests check that a VeltraneProcessor watches a shared auto-advance JSON file in the user's
 * application data folder, and that it applies messages other plug-ins write there. Each test gets
 * a fresh temporary home through ScopedUserHome. writeForeign writes a message with a stamp that
 * rises on every call, and judged waits until the processor's watcher reports that stamp as seen.
 * The tests then read the playback mode, the selected section, the state revision and the count of
 * editor refreshes.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "kit/services/ApplicationDataFolder.h"
#include "support/TestPlatform.h"

using namespace ProcessorTestSupport;

namespace
{
    /** Gives one test user folders of its own, so the processor's shared file is the test's own. */
    class SharedAutoAdvanceWiringTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A Uuid in the directory name gives each test its own home, so no two runs share the
            // watched file.
            home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("auto-advance-wiring-" + juce::Uuid().toString());
            ASSERT_TRUE (home.createDirectory().wasOk());
            // The redirected home must exist before any processor is made, because the first test
            // expects the processor's watched file to equal the path built on the next line.
            userHome = std::make_unique<ScopedUserHome> (home);
            file = userHome->applicationData().getChildFile ("TAVRIN/Shared/auto-advance.json");
        }

        void TearDown() override
        {
            // The redirect is dropped before its directory is deleted.
            userHome.reset();
            home.deleteRecursively();
        }

        std::unique_ptr<VeltraneProcessor> makeProcessor()
        {
            auto p = std::make_unique<VeltraneProcessor>();
            // Three sections, so that index 2 is "Chorus" with progression "F G", which a later
            // test checks.
            p->resetPersistentState (modelWithSections ({ { "Intro", "C" }, { "Verse", "Am" }, { "Chorus", "F G" } }), false);
            // The callback captures the fixture, so every processor must be destroyed before the
            // fixture is; in these tests each processor is local to a test body.
            p->onSharedAutoAdvanceApplied = [this] { ++editorRefreshes; };
            return p;
        }

        /** Writes a message as another plug-in would, and returns its stamp. */
        juce::int64 writeForeign (bool autoAdvance, int section, const juce::String& names = "[\"intro\", \" VERSE\", \"Chorus \"]")
        {
            // Stamps start at the current time and rise by one per message, so each message is
            // newer than the one before; judged waits for a last-seen stamp of at least this one.
            const auto stamp = ++lastStamp;
            // The default names differ from Intro, Verse and Chorus only in case and surrounding
            // spaces, and the tests still treat them as the same song.
            auto text = "{\"autoAdvance\": " + juce::String (autoAdvance ? "true" : "false") + ", \"changedAtMs\": "
                      + juce::String (stamp) + ", \"source\": \"0123456789abcdef0123456789abcdef\", \"sections\": " + names;

            // A negative section leaves out the "section" key, so the message only carries the
            // auto-advance flag.
            if (section >= 0)
                text << ", \"section\": " << section;

            text << "}";
            file.getParentDirectory().createDirectory();
            // The text goes to a temporary file that then replaces the target whole, so the
            // watcher does not read a half-written message.
            juce::TemporaryFile temporary (file);
            EXPECT_TRUE (temporary.getFile().replaceWithText (text));
            EXPECT_TRUE (temporary.overwriteTargetFileWithTemporary());
            return stamp;
        }

        /** Runs the message loop until the processor's watcher has judged the message. */
        static bool judged (VeltraneProcessor& p, juce::int64 stamp)
        {
            // The result is waitUntil's answer; callers assert on it, so a message that is never
            // judged fails the test.
            return waitUntil ([&] { return p.getSharedAutoAdvance().getLastSeenChangedAtMs() >= stamp; });
        }

        juce::File home, file;
        std::unique_ptr<ScopedUserHome> userHome;
        juce::int64 lastStamp = juce::Time::currentTimeMillis();
        int editorRefreshes = 0;
    };
}

TEST_F (SharedAutoAdvanceWiringTest, WatchesTheMakersSharedFile)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getSharedAutoAdvance().getFile(), file);
    EXPECT_TRUE (p->getSharedAutoAdvance().isTimerRunning());

    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    struct Case { const char* path; juce::File expected; };
    // Doubled separators and backslashes resolve to the same folder as the plain path, and an
    // empty path gives the application data folder itself.
    const Case cases[] { { "TAVRIN/Shared", base.getChildFile ("TAVRIN").getChildFile ("Shared") },
                         { "//TAVRIN\\\\Shared/", base.getChildFile ("TAVRIN").getChildFile ("Shared") },
                         { "", base } };

    for (const auto& c : cases)
        EXPECT_EQ (tavrin::applicationDataFolder (c.path), c.expected) << c.path;
}

TEST_F (SharedAutoAdvanceWiringTest, ForeignMessagesSwitchPlaybackAndSelectSections)
{
    auto p = makeProcessor();

    // A message without a section turns auto-advance on (playback mode 1) and does not refresh the
    // editor.
    ASSERT_TRUE (judged (*p, writeForeign (true, -1)));
    EXPECT_TRUE (p->isAutoAdvanceSelected());
    EXPECT_EQ (p->getSectionPlaybackMode(), 1);
    EXPECT_EQ (editorRefreshes, 0) << "only a section message refreshes the editor";

    // Section 2 selects Chorus, loads its "F G" progression and refreshes the editor once.
    ASSERT_TRUE (judged (*p, writeForeign (true, 2)));
    EXPECT_EQ (p->getSelectedSectionIndex(), 2);
    EXPECT_EQ (p->getProgression(), "F G");
    EXPECT_TRUE (p->isAutoAdvanceSelected());
    EXPECT_EQ (editorRefreshes, 1);

    // Turning auto-advance off sets mode 0, and section 0 still selects Intro and refreshes again.
    ASSERT_TRUE (judged (*p, writeForeign (false, 0)));
    EXPECT_FALSE (p->isAutoAdvanceSelected());
    EXPECT_EQ (p->getSectionPlaybackMode(), 0);
    EXPECT_EQ (p->getSelectedSectionIndex(), 0);
    EXPECT_EQ (editorRefreshes, 2);
}

TEST_F (SharedAutoAdvanceWiringTest, MessagesThatChangeNothingLeaveTheSongAlone)
{
    auto p = makeProcessor();
    // Auto-advance is on before the cases run, so each case can show that nothing changed.
    ASSERT_TRUE (judged (*p, writeForeign (true, -1)));
    ASSERT_TRUE (p->isAutoAdvanceSelected());

    struct Case
    {
        const char* name;
        bool autoAdvance;
        int section;
        juce::String names;
    };

    // The cases repeat a state already held, point past the three sections, and list the same
    // names in another order; each must leave the revision, the auto-advance flag and the refresh
    // count unchanged.
    const Case cases[] {
        { "Auto-Advance already on", true, -1, "[\"Intro\", \"Verse\", \"Chorus\"]" },
        { "section index past the end", false, 3, "[\"Intro\", \"Verse\", \"Chorus\"]" },
        { "another song", false, 1, "[\"Intro\", \"Chorus\", \"Verse\"]" },
    };

    for (const auto& c : cases)
    {
        // The revision is read again on each pass, so each case is judged on its own.
        const auto revision = p->getStateRevision();
        ASSERT_TRUE (judged (*p, writeForeign (c.autoAdvance, c.section, c.names))) << c.name;
        EXPECT_EQ (p->getStateRevision(), revision) << c.name;
        EXPECT_TRUE (p->isAutoAdvanceSelected()) << c.name;
        EXPECT_EQ (editorRefreshes, 0) << c.name;
    }
}

TEST_F (SharedAutoAdvanceWiringTest, DestroyingAProcessorWhileItWatchesIsClean)
{
    auto survivor = makeProcessor();
    auto doomed = makeProcessor();

    // Both processors watch the file when the message lands, and one is destroyed before either
    // has judged it; the survivor must still apply section 1.
    const auto stamp = writeForeign (true, 1);
    doomed.reset();

    ASSERT_TRUE (judged (*survivor, stamp));
    EXPECT_EQ (survivor->getSelectedSectionIndex(), 1);
}
