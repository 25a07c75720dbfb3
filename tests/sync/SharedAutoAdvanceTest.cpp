/*
 * Tests a watcher that publishes an auto-advance switch, an optional section index and the song's
 * section names as one JSON line in a shared file, and that polls the file to apply messages from
 * other watchers. Each test uses a fresh temp folder and a fake clock read through a lambda. Most
 * tests stop the watcher's timer, call poll and publish by hand, and record every applied message
 * in a list. The cases cover the written format, the parsing of foreign or hostile files, which
 * messages count as new, how names are matched and how stamps stay ahead of everything seen.
 */
#include <gtest/gtest.h>

#include "support/ReadOnlyFolder.h"
#include "sync/SharedAutoAdvance.h"

using tavrin::SharedAutoAdvance;

namespace
{
    // The fake clock starts here. Tests move it by changing now, which the watcher reads through
    // the lambda given in makeWatcher.
    constexpr juce::int64 startMs = 1700000000000;

    struct Applied
    {
        // Set to -1 for calls of onAutoAdvance, which carry no section.
        int section;
        bool autoAdvance;
        bool operator== (const Applied& other) const { return section == other.section && autoAdvance == other.autoAdvance; }
    };

    std::ostream& operator<< (std::ostream& os, const Applied& a)
    {
        return os << "{section " << a.section << ", autoAdvance " << a.autoAdvance << "}";
    }

    // extra is pasted just before the closing brace, so it must start with a comma, as namesField
    // does.
    juce::String message (bool autoAdvance, juce::int64 stamp, const juce::String& source,
                          const juce::String& extra = {})
    {
        return "{\"autoAdvance\": " + juce::String (autoAdvance ? "true" : "false")
             + ", \"changedAtMs\": " + juce::String (stamp) + ", \"source\": \"" + source + "\"" + extra + "}";
    }

    class SharedAutoAdvanceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("auto-advance-test-" + juce::Uuid().toString()); // unique across parallel test processes
            ASSERT_TRUE (folder.createDirectory().wasOk());
            // The Shared folder is not created here, so publishing must create it.
            file = folder.getChildFile ("Shared").getChildFile ("auto-advance.json");
        }

        void TearDown() override { folder.deleteRecursively(); }

        std::unique_ptr<SharedAutoAdvance> makeWatcher (juce::StringArray names, bool withNames = true)
        {
            auto watcher = std::make_unique<SharedAutoAdvance> (file, [this] { return now; });
            // The constructor starts a polling timer when it is given a path. Stopping it keeps
            // every poll under the test's control.
            watcher->stopTimer(); // tests poll by hand

            // Leaving getSectionNames unset makes the watcher apply messages whatever names they
            // carry, as WithoutNameProviderEveryNewMessageApplies shows.
            if (withNames)
                watcher->getSectionNames = [names] { return names; };

            watcher->onAutoAdvance = [this] (bool on) { applied.push_back ({ -1, on }); };
            watcher->onAutoAdvanceForSection = [this] (int section, bool on) { applied.push_back ({ section, on }); };
            return watcher;
        }

        void writeFile (const juce::String& text)
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
        }

        // Reads the bytes as stored, so a trailing newline would show up in the comparison.
        juce::String fileBytes() const
        {
            juce::MemoryBlock data;
            file.loadFileAsData (data);
            return data.toString();
        }

        juce::File folder, file;
        juce::int64 now = startMs;
        std::vector<Applied> applied;
    };

    const juce::StringArray songNames { "Intro", "Verse", "Chorus" };
    const juce::String namesField = ", \"sections\": [\"Intro\", \"Verse\", \"Chorus\"]";
}

TEST_F (SharedAutoAdvanceTest, WritesOneLineInTheSharedFormat)
{
    struct Case
    {
        const char* name;
        bool withNames;
        juce::StringArray names;
        bool autoAdvance;
        int section;
        juce::String tail;
    };

    // Keys are written in a fixed order and names exactly as given, not normalised. The section is
    // written only when it is 0 or more, and there is no trailing newline.
    const Case cases[] {
        { "no names, no section", false, {}, true, -1, "" },
        { "names, no section", true, { "Intro", "Verse" }, false, -1, ", \"sections\": [\"Intro\", \"Verse\"]" },
        { "names kept as given", true, { " intro ", "Verse" }, true, 2, ", \"sections\": [\" intro \", \"Verse\"], \"section\": 2" },
        { "section zero", false, {}, false, 0, ", \"section\": 0" },
    };

    for (const auto& c : cases)
    {
        // Each case starts with no file, and now rises by one per case, so every watcher writes
        // its own clock time.
        file.deleteFile();
        auto watcher = makeWatcher (c.names, c.withNames);
        watcher->publish (c.autoAdvance, c.section);

        const auto expected = "{\"autoAdvance\": " + juce::String (c.autoAdvance ? "true" : "false")
                            + ", \"changedAtMs\": " + juce::String (now) + ", \"source\": \""
                            + watcher->getOwnSource() + "\"" + c.tail + "}";
        EXPECT_EQ (fileBytes(), expected) << c.name;
        EXPECT_EQ (watcher->getLastText(), expected) << c.name;
        EXPECT_EQ (watcher->getLastSeenChangedAtMs(), now) << c.name;
        ++now;
    }
}

TEST_F (SharedAutoAdvanceTest, EachWatcherHasItsOwnHexSource)
{
    auto a = makeWatcher (songNames);
    auto b = makeWatcher (songNames);
    EXPECT_NE (a->getOwnSource(), b->getOwnSource());

    for (const auto* w : { a.get(), b.get() })
    {
        // The source is 32 lowercase hex characters, and two watchers made in the same millisecond
        // still get different ones.
        EXPECT_EQ (w->getOwnSource().length(), 32);
        EXPECT_TRUE (w->getOwnSource().containsOnly ("0123456789abcdef")) << w->getOwnSource();
    }
}

TEST_F (SharedAutoAdvanceTest, ParsesFilesWrittenByOtherProducts)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool valid, autoAdvance, hasSections;
        int section;
        juce::int64 changedAtMs;
        juce::String source;
        juce::StringArray sections;
    };

    // A message is valid only if it has both autoAdvance and changedAtMs. A missing section reads
    // as -1, a sections field that is not a list leaves hasSections false, a double stamp is
    // truncated to an integer, and out-of-range numbers are clamped, not rejected.
    const Case cases[] {
        { "full", "{\"autoAdvance\": true, \"changedAtMs\": 1700000000123, \"source\": \"abc\", \"sections\": [\"A\", \" b \"], \"section\": 3}",
          true, true, true, 3, 1700000000123, "abc", { "A", " b " } },
        { "compact, other order", "{\"section\":1,\"changedAtMs\":5,\"autoAdvance\":false}\r\n",
          true, false, false, 1, 5, "", {} },
        { "no section", "{\"autoAdvance\": true, \"changedAtMs\": 7, \"source\": \"x\", \"sections\": []}",
          true, true, true, -1, 7, "x", {} },
        { "sections not a list", "{\"autoAdvance\": true, \"changedAtMs\": 7, \"sections\": \"A\"}",
          true, true, false, -1, 7, "", {} },
        { "stamp as a double", "{\"autoAdvance\": true, \"changedAtMs\": 1.7e12}",
          true, true, false, -1, 1700000000000, "", {} },
        { "huge stamp is clamped", "{\"autoAdvance\": true, \"changedAtMs\": 1e300, \"section\": 1e20}",
          true, true, false, std::numeric_limits<int>::max(), 9200000000000000000, "", {} },
        { "no stamp", "{\"autoAdvance\": true, \"source\": \"x\"}", false, false, false, -1, 0, "", {} },
        { "no switch", "{\"changedAtMs\": 9}", false, false, false, -1, 0, "", {} },
        { "a list", "[1, 2]", false, false, false, -1, 0, "", {} },
        { "torn", "{\"autoAdvance\": true, \"changedAtMs\": 9", false, false, false, -1, 0, "", {} },
        { "empty", "", false, false, false, -1, 0, "", {} },
        { "brackets inside names", "{\"autoAdvance\": true, \"changedAtMs\": 3, \"sections\": [\"" + juce::String::repeatedString ("[{", 40) + "\"]}",
          true, true, true, -1, 3, "", { juce::String::repeatedString ("[{", 40) } },
        { "nested too deeply", "{\"autoAdvance\": true, \"changedAtMs\": 3, \"x\": " + juce::String::repeatedString ("[", 200000)
                                   + juce::String::repeatedString ("]", 200000) + "}",
          false, false, false, -1, 0, "", {} },
    };

    for (const auto& c : cases)
    {
        const auto s = SharedAutoAdvance::parseAutoAdvanceFile (c.text);
        EXPECT_EQ (s.valid, c.valid) << c.name;
        EXPECT_EQ (s.autoAdvance, c.autoAdvance) << c.name;
        EXPECT_EQ (s.hasSections, c.hasSections) << c.name;
        EXPECT_EQ (s.section, c.section) << c.name;
        EXPECT_EQ (s.changedAtMs, c.changedAtMs) << c.name;
        EXPECT_EQ (s.source, c.source) << c.name;
        EXPECT_EQ (s.sections, c.sections) << c.name;
    }
}

TEST_F (SharedAutoAdvanceTest, NormalisesNamesKeepingOrderAndCount)
{
    // Each name is trimmed at both ends and lower-cased. Empty names and duplicates are kept, so
    // positions still line up.
    EXPECT_EQ (SharedAutoAdvance::normaliseSectionNames ({ "  Intro", "VERSE \t", "", "Verse" }),
               juce::StringArray ({ "intro", "verse", "", "verse" }));
}

TEST_F (SharedAutoAdvanceTest, AppliesOnlyNewMessagesFromOthers)
{
    writeFile (message (true, 100, "other", namesField));
    auto watcher = makeWatcher (songNames);

    watcher->poll();
    EXPECT_TRUE (applied.empty()) << "a message already in the file at start is never applied";

    writeFile (message (false, 101, "other", namesField + ", \"section\": 2"));
    watcher->poll();
    writeFile (message (true, 101, "other", namesField));
    watcher->poll();
    writeFile (message (true, 99, "other", namesField));
    watcher->poll();
    writeFile (message (true, 102, watcher->getOwnSource(), namesField));
    watcher->poll();
    writeFile (message (true, 102, "other", namesField));
    watcher->poll();
    writeFile (message (true, 103, "other", namesField));
    watcher->poll();
    watcher->poll();

    // Trace: the first 101 applies with section 2. The second 101 and the 99 are not above 101.
    // The own 102 is skipped but still raises the last seen stamp, which is why the other
    // watcher's 102 is skipped too. 103 applies without a section, and the repeated poll adds
    // nothing.
    EXPECT_EQ (applied, (std::vector<Applied> { { 2, false }, { -1, true } }))
        << "own messages and stamps not above the last seen are ignored";
    EXPECT_EQ (watcher->getLastSeenChangedAtMs(), 103);
}

TEST_F (SharedAutoAdvanceTest, MatchesSectionNamesIgnoringCaseAndEndBlanks)
{
    struct Case
    {
        const char* name;
        juce::String sectionsField;
        bool accepted;
    };

    // Names match only after normalising, in the same order and number. Inner blanks must be
    // equal, and a reader that has names refuses a message without any.
    const Case cases[] {
        { "same names", namesField, true },
        { "case and end blanks", ", \"sections\": [\" INTRO\", \"verse \", \"\\tChorus\"]", true },
        { "another order", ", \"sections\": [\"Verse\", \"Intro\", \"Chorus\"]", false },
        { "fewer names", ", \"sections\": [\"Intro\", \"Verse\"]", false },
        { "more names", ", \"sections\": [\"Intro\", \"Verse\", \"Chorus\", \"Outro\"]", false },
        { "inner blank differs", ", \"sections\": [\"In tro\", \"Verse\", \"Chorus\"]", false },
        { "no names", "", false },
    };

    auto watcher = makeWatcher (songNames);
    juce::int64 stamp = startMs;

    for (const auto& c : cases)
    {
        applied.clear();
        // Each case uses a new, higher stamp, so only the names decide whether the message
        // applies.
        writeFile (message (true, ++stamp, "other", c.sectionsField));
        watcher->poll();
        EXPECT_EQ (applied.size(), c.accepted ? 1u : 0u) << c.name;
    }
}

TEST_F (SharedAutoAdvanceTest, RejectedMessagesCountAsSeen)
{
    auto watcher = makeWatcher (songNames);
    writeFile (message (true, 500, "other", ", \"sections\": [\"Other\"]"));
    watcher->poll();
    // The refused message at 500 was still recorded as seen, so the same stamp is not applied
    // again even with matching names.
    writeFile (message (true, 500, "other", namesField));
    watcher->poll();
    EXPECT_TRUE (applied.empty());
    EXPECT_EQ (watcher->getLastSeenChangedAtMs(), 500);
}

TEST_F (SharedAutoAdvanceTest, ReaderWithoutNamesIgnoresEverything)
{
    // An empty name list from the provider matches nothing, unlike having no provider at all.
    auto watcher = makeWatcher ({});
    writeFile (message (true, 500, "other", namesField));
    watcher->poll();
    EXPECT_TRUE (applied.empty());
}

TEST_F (SharedAutoAdvanceTest, WithoutNameProviderEveryNewMessageApplies)
{
    auto watcher = makeWatcher ({}, false);
    writeFile (message (true, 500, "other"));
    watcher->poll();
    writeFile (message (false, 501, "other", ", \"sections\": [\"Anything\"], \"section\": 4"));
    watcher->poll();
    EXPECT_EQ (applied, (std::vector<Applied> { { -1, true }, { 4, false } }));
}

TEST_F (SharedAutoAdvanceTest, StampsStayAheadOfEverythingSeen)
{
    auto watcher = makeWatcher (songNames);

    // A stamp is at least one above the newest seen or written, so the second publish at startMs
    // becomes startMs + 1.
    watcher->publish (true, -1);
    watcher->publish (false, -1);
    EXPECT_EQ (SharedAutoAdvance::parseAutoAdvanceFile (fileBytes()).changedAtMs, startMs + 1)
        << "two publishes within one millisecond";

    const auto future = startMs + 3600000;
    writeFile (message (true, future, "other", namesField));
    watcher->publish (true, 1);
    // A stamp an hour ahead in the file wins over the clock, so the next write is future + 1.
    EXPECT_EQ (SharedAutoAdvance::parseAutoAdvanceFile (fileBytes()).changedAtMs, future + 1)
        << "a file stamped ahead of the clock";

    file.deleteFile();
    watcher->publish (true, 1);
    // With the file gone, the watcher's own newest write, future + 1, still sets the floor, giving
    // future + 2.
    EXPECT_EQ (SharedAutoAdvance::parseAutoAdvanceFile (fileBytes()).changedAtMs, future + 2)
        << "the newest stamp written still counts when the file is gone";

    now = future + 10000;
    watcher->publish (true, 1);
    // Once the clock, at future + 10000, is above everything seen, its value is used as it is.
    EXPECT_EQ (SharedAutoAdvance::parseAutoAdvanceFile (fileBytes()).changedAtMs, now);

    writeFile (message (true, std::numeric_limits<juce::int64>::max(), "other", namesField));
    watcher->publish (true, 1);
    // The largest 64-bit stamp is kept as it is, not increased past it.
    EXPECT_EQ (SharedAutoAdvance::parseAutoAdvanceFile (fileBytes()).changedAtMs, std::numeric_limits<juce::int64>::max())
        << "the largest stamp does not wrap around";
}

TEST_F (SharedAutoAdvanceTest, OwnWriteIsNotSeenAsAChange)
{
    auto writer = makeWatcher (songNames);
    // Both watchers record into the same applied list, so the list shows whether either one
    // applied the message.
    auto reader = makeWatcher (songNames);

    writer->publish (true, 1);
    // The writer's own poll sees its own source and stamp and applies nothing.
    writer->poll();
    EXPECT_TRUE (applied.empty());

    reader->poll();
    EXPECT_EQ (applied, (std::vector<Applied> { { 1, true } }));
}

TEST_F (SharedAutoAdvanceTest, WritesNothingWhenItCannot)
{
    struct Case
    {
        const char* name;
        std::function<juce::File (const juce::File&)> target;
        bool withNames;
        juce::StringArray names;
    };

    // The three ways to fail are an empty path, a provider that gives no names, and a path blocked
    // by an ordinary file named blocker next to Shared, so the directory cannot be made.
    const Case cases[] {
        { "empty path", [] (const juce::File&) { return juce::File(); }, true, songNames },
        { "provider gives no names", [] (const juce::File& f) { return f; }, true, {} },
        { "folder cannot be created", [] (const juce::File& f)
          {
              f.getParentDirectory().getParentDirectory().getChildFile ("blocker").create();
              return f.getParentDirectory().getParentDirectory().getChildFile ("blocker").getChildFile ("auto-advance.json");
          },
          false, {} },
    };

    for (const auto& c : cases)
    {
        const auto target = c.target (file);
        SharedAutoAdvance watcher (target, [this] { return now; });

        if (c.withNames)
            watcher.getSectionNames = [&c] { return c.names; };

        // The watchers made here keep their timer, so this shows that one is started only for a
        // non-empty path.
        EXPECT_EQ (watcher.isTimerRunning(), target != juce::File()) << c.name;
        watcher.publish (true, 1);
        EXPECT_TRUE (watcher.getLastText().isEmpty()) << c.name;
        // A publish that writes nothing leaves both the last text and the last seen stamp
        // untouched.
        EXPECT_EQ (watcher.getLastSeenChangedAtMs(), 0) << c.name;

        EXPECT_FALSE (target.existsAsFile()) << c.name;
    }
}

TEST_F (SharedAutoAdvanceTest, FailedWriteKeepsThePreviousMessage)
{
    auto watcher = makeWatcher (songNames);
    watcher->publish (true, 1);
    const auto before = fileBytes();
    const auto lastSeen = watcher->getLastSeenChangedAtMs();

    {
        // The scope ends before the checks below, so the ReadOnlyFolder object lives only around
        // the failing publish.
        ReadOnlyFolder readOnly (file.getParentDirectory());

        // When the folder still accepts writes from this user, the failure cannot be produced, so
        // the test is skipped.
        if (! readOnly.isEffective())
            GTEST_SKIP() << "this user can write into a read-only folder";

        ++now;
        watcher->publish (false, 2);
    }

    EXPECT_EQ (fileBytes(), before);
    EXPECT_EQ (watcher->getLastText(), before);
    EXPECT_EQ (watcher->getLastSeenChangedAtMs(), lastSeen);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
}

TEST_F (SharedAutoAdvanceTest, MissingInvalidAndOversizedFilesReadAsEmpty)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
    };

    // Pads the message with spaces before "source" until it is exactly bytes long. The JSON stays
    // valid and the stamp stays the same.
    const auto padded = [] (int bytes)
    {
        const auto m = message (true, startMs + 5000, "other", namesField);
        return m.replace (", \"source\"", juce::String::repeatedString (" ", bytes - m.length()) + ", \"source\"");
    };

    // In the oversized case, a message one byte over maxFileBytes is refused even though its JSON
    // is valid.
    const Case cases[] {
        { "missing", [this] { file.deleteFile(); } },
        { "invalid", [this] { writeFile ("{\"autoAdvance\": true, \"changedAtMs\": "); } },
        { "a folder", [this] { file.deleteFile(); file.createDirectory(); } },
        { "oversized", [this, padded] { writeFile (padded ((int) SharedAutoAdvance::maxFileBytes + 1)); } },
    };

    for (const auto& c : cases)
    {
        // deleteRecursively also clears the folder that the previous case may have left.
        file.deleteRecursively();
        c.prepare();
        applied.clear();
        auto watcher = makeWatcher (songNames);
        EXPECT_EQ (watcher->getLastSeenChangedAtMs(), 0) << c.name;
        watcher->poll();
        EXPECT_TRUE (applied.empty()) << c.name;

        // A writer counts the file's stamp as 0, so its clock decides.
        if (! file.isDirectory())
        {
            watcher->publish (true, -1);
            EXPECT_EQ (SharedAutoAdvance::parseAutoAdvanceFile (fileBytes()).changedAtMs, now) << c.name;
        }
    }

    // Right at the limit the same padded message still applies.
    file.deleteFile();
    auto watcher = makeWatcher (songNames);
    applied.clear();
    // At exactly maxFileBytes the message, stamped 5000 ms after startMs, is accepted and applied.
    writeFile (padded ((int) SharedAutoAdvance::maxFileBytes));
    watcher->poll();
    EXPECT_EQ (applied.size(), 1u);
}

TEST_F (SharedAutoAdvanceTest, HostileBytesAreUnreadableAndTheLastMessageStays)
{
    auto watcher = makeWatcher (songNames);
    // This first valid message at startMs + 10 sets the last seen stamp, which the hostile files
    // must not move.
    writeFile (message (true, startMs + 10, "other", namesField + ", \"section\": 1"));
    watcher->poll();
    ASSERT_EQ (applied, (std::vector<Applied> { { 1, true } }));

    // Newer stamps each time, in bytes no String may be made of, or numbers JUCE's reader overflows on.
    const std::string before = "{\"autoAdvance\": false, \"changedAtMs\": ";
    struct Case { const char* name; std::string bytes; };
    // Each case carries a newer stamp, so only the unreadable content stops it from applying.
    const Case cases[] {
        { "truncated at the very end", before + "1700000000100, \"source\": \"x\"}\xe2\x82" },
        { "overlong form",             before + "1700000000200, \"source\": \"\xc0\xaf\"}" },
        { "lone surrogate",            before + "1700000000300, \"source\": \"\xed\xa0\x80\"}" },
        { "U+FFFF",                    before + "1700000000400, \"source\": \"\xef\xbf\xbf\"}" },
        { "nested 100 000 deep",       before + "1700000000500, \"source\": " + std::string (100000, '[') + std::string (100000, ']') + "}" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size())) << c.name;
        watcher->poll();
        EXPECT_EQ (applied.size(), 1u) << c.name;
        // Unreadable content must neither apply nor raise the last seen stamp.
        EXPECT_EQ (watcher->getLastSeenChangedAtMs(), startMs + 10) << c.name;
    }

    // Numbers of any size are read without undefined behaviour; the bell escape JUCE 7 wrote is read.
    const auto huge = SharedAutoAdvance::parseAutoAdvanceFile ("{\"autoAdvance\":true,\"changedAtMs\":85000000000000000000,\"section\":1e300}");
    EXPECT_TRUE (huge.valid);
    EXPECT_GT (huge.changedAtMs, startMs);
    EXPECT_EQ (huge.section, std::numeric_limits<int>::max());
    // An exponent this large is refused instead of being clamped.
    EXPECT_FALSE (SharedAutoAdvance::parseAutoAdvanceFile ("{\"autoAdvance\":true,\"changedAtMs\":3e3333333333}").valid);
    EXPECT_EQ (SharedAutoAdvance::parseAutoAdvanceFile ("{\"autoAdvance\":true,\"changedAtMs\":5,\"source\":\"\\a\"}").source, "\a");
}

TEST_F (SharedAutoAdvanceTest, TimerAppliesAnotherWatchersMessage)
{
    // These watchers keep their own timers and the real clock, so polling happens through the
    // message loop.
    SharedAutoAdvance writer (file);
    SharedAutoAdvance reader (file);
    writer.getSectionNames = reader.getSectionNames = [] { return songNames; };

    bool received = false;
    reader.onAutoAdvanceForSection = [&] (int section, bool on) { received = (section == 1 && on); };
    // The writer shares the file, so its timer also reads this message, and applying it would fail
    // the test.
    writer.onAutoAdvanceForSection = [] (int, bool) { ADD_FAILURE() << "own message applied"; };

    writer.publish (true, 1);

    // Pumping the message loop for up to 20 seconds lets the reader's timer poll the file.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    while (! received && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_TRUE (received);
}
