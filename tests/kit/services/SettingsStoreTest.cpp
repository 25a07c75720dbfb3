/*
 * Tests a settings store that keeps named JSON sections for one product folder in a single
 * settings.json under an application-data root, guarded by a named lock. Each test gets a fixture
 * with a fresh sandboxed home, a store rooted inside it, and the exact file path the store should
 * resolve to. The store's behaviour is checked only through its public calls and the file's bytes
 * on disk. Covered areas are path and lock-name rules, a disabled store, reads and defaults,
 * whole-file rewrites that keep key order, and setting aside unreadable files. Contention is
 * checked against a second lock holder, peer processes and racing threads.
 */
#include "kit/platform/NamedProcessLock.h"
#include "kit/services/SettingsStore.h"
#include "kit/services/KitTestSupport.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Section name that most tests read and write; the sandboxed file is fresh per test, so no
    // test sees another's data.
    const juce::Identifier ui ("ui");

    // Members initialise in declaration order: home must exist before root is taken from it, and
    // root before the store and the expected file path.
    class SettingsStoreTest : public ::testing::Test
    {
    protected:
        // Fresh sandboxed home per test; everything the tests create lives under its root and goes
        // away with it.
        ScopedTempHome home;
        juce::File root = home.getRoot().getChildFile ("root");
        // Constructing the store creates nothing on disk; later tests check that root is still
        // missing until the first write.
        tavrin::SettingsStore store { "TAVRIN/Veltrane", root };
        // Expected resolution: root, then one folder per segment of the product path, then
        // settings.json.
        juce::File file = root.getChildFile ("TAVRIN").getChildFile ("Veltrane").getChildFile ("settings.json");

        // The ASSERTs here end only this helper on failure, not the calling test, which then goes
        // on to check against whatever is on disk.
        void writeFile (const juce::String& text)
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithText (text));
        }

        // A missing file reads as empty text, which later polling tests rely on to skip reads made
        // before the first write.
        juce::String fileText() const { return file.loadFileAsString(); }
    };

    /** The next line a second process prints (without its line break); empty when it ends first. */
    juce::String readLineFrom (juce::ChildProcess& process)
    {
        // Accumulates bytes until a newline; reading one byte at a time consumes nothing past that
        // newline, so the next call still sees the following line.
        juce::String line;
        char c = 0;

        while (process.readProcessOutput (&c, 1) == 1)
        {
            // trimEnd drops a carriage return left by a CRLF line ending.
            if (c == '\n')
                return line.trimEnd();

            line << c;
        }

        return line;
    }

    // The hash spelled out: start at 0, then hash * 101 + code point for every character, wrapping at 64 bits.
    juce::String lockNameByHand (const juce::String& path)
    {
        std::uint64_t hash = 0;

        // getAndAdvance yields whole code points, so a non-ASCII character adds one term, not one
        // per UTF-8 byte; the unsigned multiply and add wrap modulo 2^64.
        for (auto p = path.getCharPointer(); ! p.isEmpty();)
            hash = hash * 101u + (std::uint64_t) p.getAndAdvance();

        char hex[32];
        // PRIx64 prints lowercase hex without leading zeros; at most 16 digits, so 32 bytes is
        // enough.
        std::snprintf (hex, sizeof (hex), "%" PRIx64, hash);
        return "tavrin-settings-" + juce::String (hex);
    }
}

// The store maps its product path onto nested folders under root and ends at settings.json.
TEST_F (SettingsStoreTest, FileSitsInTheProductFolderUnderTheApplicationDataFolder)
{
    EXPECT_EQ (store.settingsFileFor(), file);

    // Without an override the user's application-data folder (here the sandboxed HOME's) is the root.
    const tavrin::SettingsStore plain ("TAVRIN/Veltrane", {});
    // An empty override root falls back to the sandboxed application-data folder.
    EXPECT_EQ (plain.settingsFileFor(),
               ScopedTempHome::appData().getChildFile ("TAVRIN").getChildFile ("Veltrane").getChildFile ("settings.json"));
    // Proves the default location stays inside the sandbox rather than the real user folder.
    EXPECT_TRUE (plain.settingsFileFor().isAChildOf (home.getHome()));

    // Either separator, doubled or leading separators: one file, one lock.
    for (const auto* variant : { "TAVRIN\\Veltrane", "/TAVRIN//Veltrane/", "\\TAVRIN\\\\Veltrane" })
    {
        const tavrin::SettingsStore other (variant, root);
        EXPECT_EQ (other.settingsFileFor(), file) << variant;
        EXPECT_EQ (tavrin::SettingsStore::lockNameFor (other.settingsFileFor()),
                   tavrin::SettingsStore::lockNameFor (file)) << variant;
    }
}

TEST_F (SettingsStoreTest, LockNameIsThePathHashInHexadecimal)
{
    // "/a": 47 * 101 + 97 = 4844 = 0x12ec; the product hashes the platform's spelling of the path.
    EXPECT_EQ (lockNameByHand ("/a"), "tavrin-settings-12ec");
    // absolutePath gives the platform's absolute spelling of "/a"; comparing the product against
    // the hand hash of that same string keeps the check valid on every platform.
    EXPECT_EQ (tavrin::SettingsStore::lockNameFor (juce::File (absolutePath ("/a"))), lockNameByHand (absolutePath ("/a")));

    // A long path wraps the hash past 64 bits; the text is the unsigned value without leading zeros.
    EXPECT_EQ (tavrin::SettingsStore::lockNameFor (file), lockNameByHand (file.getFullPathName()));

    // A different product folder changes the path, so its lock name must differ and the two
    // products never block each other.
    const tavrin::SettingsStore otherProduct ("TAVRIN/Other", root);
    EXPECT_NE (tavrin::SettingsStore::lockNameFor (otherProduct.settingsFileFor()), tavrin::SettingsStore::lockNameFor (file));
}

// Folder strings that hold no segment once separators are stripped give a disabled store.
TEST_F (SettingsStoreTest, DisabledStoreDoesNothing)
{
    for (const auto* folder : { "", "/", "\\//" })
    {
        const tavrin::SettingsStore disabled (folder, root);
        // A disabled store reports an empty file path, and every read is void or returns the given
        // default. Every write returns false.
        EXPECT_EQ (disabled.settingsFileFor(), juce::File()) << folder;
        EXPECT_TRUE (disabled.readSettingsSection (ui).isVoid());
        EXPECT_TRUE (disabled.getValue (ui, "scale").isVoid());
        EXPECT_EQ (disabled.getDouble (ui, "scale", 7.5), 7.5);
        EXPECT_FALSE (disabled.updateSettingsSection (ui, "scale", 1.25));
        // The new object is handed to a reference-counted var, which owns it from then on.
        EXPECT_FALSE (disabled.replaceSettingsSection (ui, new juce::DynamicObject()));
        EXPECT_FALSE (disabled.modifySettingsSection (ui, [] (juce::DynamicObject& o) { o.setProperty ("a", 1); }));
    }

    // Nothing at all was created, neither root nor any visible entry in the sandboxed home.
    EXPECT_FALSE (root.exists());
    EXPECT_EQ (home.getHome().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
}

// Reading a product whose file is missing gives void or the default and leaves the folder tree
// uncreated.
TEST_F (SettingsStoreTest, ReadingAMissingProductCreatesNothing)
{
    EXPECT_TRUE (store.readSettingsSection (ui).isVoid());
    EXPECT_EQ (store.getDouble (ui, "scale", 1.0), 1.0);
    EXPECT_FALSE (root.exists());
}

TEST_F (SettingsStoreTest, FirstChangeCreatesTheFolderAndAOneLineFile)
{
    // The first successful write creates every missing folder; the schema key is added after the
    // sections.
    ASSERT_TRUE (store.updateSettingsSection (ui, "scale", 1.25));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), R"({"ui": {"scale": 1.25}, "schema": 1})"); // no byte-order mark, no line break
    EXPECT_EQ (store.getDouble (ui, "scale", 0.0), 1.25);
}

// Each case overwrites the file, applies one change and compares the exact text written.
TEST_F (SettingsStoreTest, ChangesRewriteTheWholeObjectKeepingKeyOrderAndUnknownKeys)
{
    struct Case
    {
        const char* name;
        const char* before;
        std::function<bool (const tavrin::SettingsStore&)> change;
        const char* after;
    };

    const auto setTheme = [] (const tavrin::SettingsStore& s) { return s.updateSettingsSection (ui, "theme", "latte"); };

    // Traced from the cases: an existing schema key stays where it was but is written as 1, and a
    // missing one is appended last. A root that is not an object, or is not JSON, is replaced
    // entirely.
    const Case cases[] {
        { "schema 2 is written back as 1 in its place", R"({"schema": 2, "ui": {"theme": "mocha"}})",
          [] (const tavrin::SettingsStore& s) { return s.updateSettingsSection (ui, "scale", 1.5); },
          R"({"schema": 1, "ui": {"theme": "mocha", "scale": 1.5}})" },
        { "changed key keeps its place", R"({"ui": {"theme": "mocha", "scale": 2}, "schema": 1})", setTheme,
          R"({"ui": {"theme": "latte", "scale": 2}, "schema": 1})" },
        { "array file is replaced", "[1, 2, 3]", setTheme, R"({"ui": {"theme": "latte"}, "schema": 1})" },
        { "text that is not JSON is replaced", "not json {", setTheme, R"({"ui": {"theme": "latte"}, "schema": 1})" },
        { "empty file is replaced", "", setTheme, R"({"ui": {"theme": "latte"}, "schema": 1})" },
        { "non-object section becomes an object, unknown keys survive",
          R"({"ui": 3, "other": {"k": true}, "extra": [1, "x"]})", setTheme,
          R"({"ui": {"theme": "latte"}, "other": {"k": true}, "extra": [1, "x"], "schema": 1})" },
        { "replace swaps the section whole", R"({"updates": {"old": 1}, "ui": {"x": 1}})",
          [] (const tavrin::SettingsStore& s)
          {
              // replaceSettingsSection drops the old section's keys ("old") and keeps the section
              // in its original position.
              auto* o = new juce::DynamicObject();
              o->setProperty ("new", "v");
              return s.replaceSettingsSection ("updates", o);
          },
          R"({"updates": {"new": "v"}, "ui": {"x": 1}, "schema": 1})" },
        { "modify edits in place and appends new keys", R"({"telemetry": {"a": 1, "b": 2}, "ui": {}})",
          [] (const tavrin::SettingsStore& s)
          {
              // Existing keys keep their position even when their value changes type, as "a"
              // becomes a string; new keys like "c" go at the end.
              return s.modifySettingsSection ("telemetry", [] (juce::DynamicObject& o)
              {
                  o.setProperty ("c", 3);
                  o.setProperty ("a", "one");
              });
          },
          R"({"telemetry": {"a": "one", "b": 2, "c": 3}, "ui": {}, "schema": 1})" },
        { "modify makes a missing section", R"({"ui": {}})",
          [] (const tavrin::SettingsStore& s)
          {
              return s.modifySettingsSection ("telemetry", [] (juce::DynamicObject& o) { o.setProperty ("x", 0.5); });
          },
          R"({"ui": {}, "telemetry": {"x": 0.5}, "schema": 1})" },
    };

    // writeFile resets the file for every case, so a case's result never depends on the one before
    // it.
    for (const auto& c : cases)
    {
        writeFile (c.before);
        EXPECT_TRUE (c.change (store)) << c.name;
        EXPECT_EQ (fileText(), c.after) << c.name;
    }
}

// getDouble returns the stored value only for numbers and the default otherwise; getValue returns
// void for a missing or non-object section.
TEST_F (SettingsStoreTest, ReadsGiveVoidOrTheDefaultForWhatIsNotThere)
{
    writeFile (R"({"ui": {"two": 2, "text": "2", "flag": true, "half": 0.5, "big": 5000000000, "list": [1]}, "bad": 3})");

    struct Case { const char* key; double expected; };
    // Only numbers convert: the string "2", the boolean and the array give the default -1.
    // 5000000000 exceeds 32 bits yet comes back exactly.
    const Case cases[] { { "two", 2.0 }, { "text", -1.0 }, { "flag", -1.0 }, { "half", 0.5 },
                         { "big", 5000000000.0 }, { "list", -1.0 }, { "missing", -1.0 } };

    for (const auto& c : cases)
        EXPECT_EQ (store.getDouble (ui, c.key, -1.0), c.expected) << c.key;

    // "bad" holds 3, not an object, so both the section and any key in it read as void.
    EXPECT_TRUE (store.readSettingsSection ("bad").isVoid());
    EXPECT_TRUE (store.getValue ("bad", "x").isVoid());
    EXPECT_TRUE (store.getValue ("nothing", "x").isVoid());
    EXPECT_EQ (store.getValue (ui, "text").toString(), "2");

    // A read is a copy: changing it changes nothing on disk.
    const auto before = fileText();
    // The returned section is a separate object: editing it touches neither the file nor later
    // reads.
    store.readSettingsSection (ui).getDynamicObject()->setProperty ("two", 3);
    EXPECT_EQ (fileText(), before);
    EXPECT_EQ (store.getDouble (ui, "two", 0.0), 2.0);
}

TEST_F (SettingsStoreTest, OversizedFileReadsAsEmpty)
{
    // The padding alone is maxFileBytes characters, so the file is over the limit even though it
    // is valid JSON.
    writeFile (R"({"ui": {"scale": 2, "pad": ")" + juce::String::repeatedString ("x", (int) tavrin::SettingsStore::maxFileBytes) + "\"}}");
    EXPECT_TRUE (store.readSettingsSection (ui).isVoid());
}

// Each rejected call returns false before anything is written. This covers a non-object or void
// replacement, a null callback, and a callback that throws after editing.
TEST_F (SettingsStoreTest, RejectedChangesLeaveTheFileAlone)
{
    writeFile (R"({"ui": {"scale": 2}})");

    EXPECT_FALSE (store.replaceSettingsSection (ui, juce::var (juce::Array<juce::var> { 1, 2 })));
    EXPECT_FALSE (store.replaceSettingsSection (ui, juce::var()));
    EXPECT_FALSE (store.modifySettingsSection (ui, nullptr));
    // The throwing callback's edit of scale to 3 is discarded, and the exception does not escape
    // the call, since EXPECT_FALSE receives a result.
    EXPECT_FALSE (store.modifySettingsSection (ui, [] (juce::DynamicObject& o)
    {
        o.setProperty ("scale", 3);
        throw std::runtime_error ("callback failed");
    }));

    EXPECT_EQ (fileText(), R"({"ui": {"scale": 2}})");
}

// The three old per-feature files are deleted only after the new settings file is written
// successfully.
TEST_F (SettingsStoreTest, LegacyFilesGoOnlyWithASuccessfulWrite)
{
    writeFile (R"({"ui": {"scale": 2}})");
    const auto folder = file.getParentDirectory();
    const char* legacy[] { "telemetry.json", "update-check.json", "ui_scale.json" };

    for (const auto* name : legacy)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("{}"));

    {
        // The folder is read-only only inside this block; leaving the block restores it before the
        // second write.
        const ReadOnlyFolder readOnly (folder);

        // Where folder permissions cannot be enforced, the failing write cannot be provoked, so
        // the test skips.
        if (! readOnly.isEffective())
            GTEST_SKIP() << "cannot make a folder read-only here";

        // The write fails, and the checks below show that neither the settings file nor the legacy
        // files were touched.
        EXPECT_FALSE (store.updateSettingsSection (ui, "scale", 3));
    }

    EXPECT_EQ (fileText(), R"({"ui": {"scale": 2}})");

    for (const auto* name : legacy)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;

    // With the folder writable again the same change succeeds, and only now are the legacy files
    // removed.
    EXPECT_TRUE (store.updateSettingsSection (ui, "scale", 3));

    for (const auto* name : legacy)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;

    // No temporary file is left beside the target.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.json").size(), 1);
}

// A callback reaches the same file through a store built from a different spelling of the path,
// and so under the same lock name. It also reaches a second product under its own lock. Neither
// call may deadlock on the lock the outer modify already holds.
TEST_F (SettingsStoreTest, NestedAccessFromAModifyCallbackDoesNotWaitForItself)
{
    writeFile (R"({"ui": {"scale": 2}})");
    const tavrin::SettingsStore sameFile ("TAVRIN\\Veltrane", root);
    const tavrin::SettingsStore otherFile ("TAVRIN/Other", root);
    juce::var seen;

    EXPECT_TRUE (store.modifySettingsSection (ui, [&] (juce::DynamicObject& o)
    {
        seen = sameFile.getValue (ui, "scale");
        EXPECT_TRUE (otherFile.updateSettingsSection (ui, "theme", "frappe"));
        o.setProperty ("scale", 4);
    }));

    // The nested read returns what is on disk, 2, because the outer change is not written until
    // the callback returns.
    EXPECT_EQ ((int) seen, 2);
    EXPECT_EQ (store.getDouble (ui, "scale", 0.0), 4.0);
    EXPECT_EQ (otherFile.getValue (ui, "theme").toString(), "frappe");
}

// While another holder owns the named lock, the store's write gives up and returns false instead
// of writing unguarded.
TEST_F (SettingsStoreTest, AccessFailsClosedWhileAnotherHolderKeepsTheNamedLock)
{
    writeFile (R"({"ui": {"scale": 2}})");

    // A second lock object of the same name stands for another process (the lock excludes both).
    tavrin::NamedProcessLock other (tavrin::SettingsStore::lockNameFor (file), file.getParentDirectory());
    // Zero timeout: the lock must be free at once, since nothing else holds it yet.
    ASSERT_TRUE (other.enter (0));

    EXPECT_FALSE (store.updateSettingsSection (ui, "scale", 3));
    other.exit();

    EXPECT_EQ (fileText(), R"({"ui": {"scale": 2}})");
    // Once the other holder exits, the same write succeeds.
    EXPECT_TRUE (store.updateSettingsSection (ui, "scale", 3));
}

// The lock's name is shared with the maker's other plug-ins, which take it through juce::InterProcessLock.
TEST_F (SettingsStoreTest, APeerHoldingTheLockThroughJuceBlocksTheWriteUntilItLetsGo)
{
    if (! namedLocksAreJuces())
        GTEST_SKIP() << "the product's named locks are JUCE's only on Windows";

    writeFile (R"({"ui": {"scale": 2}})");
    const auto release = home.getRoot().getChildFile ("release");
    juce::ChildProcess peer;
    // The test expects the peer to print "held" once it owns the lock and "released" after the
    // release file appears.
    ASSERT_TRUE (peer.start (juce::StringArray { VELTRANE_SETTINGS_PEER, "hold-juce-lock",
                                                 tavrin::SettingsStore::lockNameFor (file), release.getFullPathName() }));
    ASSERT_EQ (readLineFrom (peer), "held");

    // The store's bounded wait runs out while the peer holds the lock: nothing is written.
    EXPECT_FALSE (store.updateSettingsSection (ui, "scale", 3));
    EXPECT_EQ (fileText(), R"({"ui": {"scale": 2}})");

    // A write that starts while the peer holds the lock goes through once the peer lets go.
    std::atomic<int> written { -1 };
    juce::WaitableEvent finished;
    // The write is started before the release file exists, so it begins waiting while the peer
    // still holds the lock.
    juce::Thread::launch ([&]
    {
        written = store.updateSettingsSection (ui, "scale", 4) ? 1 : 0;
        finished.signal();
    });

    // The outcome is stored and asserted only after the wait, so the test does not return while
    // the thread still uses these locals.
    const auto releasing = release.create().wasOk();
    ASSERT_TRUE (finished.wait (20000));
    ASSERT_TRUE (releasing);
    EXPECT_EQ (readLineFrom (peer), "released");
    EXPECT_EQ (written.load(), 1);
    EXPECT_EQ (store.getDouble (ui, "scale", 0.0), 4.0);
    EXPECT_TRUE (peer.waitForProcessToFinish (20000));
}

//==============================================================================
// Two real processes change different keys of one file at the same time while this one keeps reading it.
TEST_F (SettingsStoreTest, ProcessesSharingOneFileLoseNoChangeAndNeverSeeAPartialFile)
{
    // Each peer process writes keys prefix0 to prefix149, each with its own index as value, into
    // the "peer" section.
    constexpr int changesPerPeer = 150;
    juce::OwnedArray<juce::ChildProcess> peers;

    for (const auto* prefix : { "a", "b" })
    {
        auto* peer = peers.add (new juce::ChildProcess());
        // Arguments: the root, the product path, this peer's key prefix and how many changes to
        // make.
        ASSERT_TRUE (peer->start (juce::StringArray { VELTRANE_SETTINGS_PEER, root.getFullPathName(), "TAVRIN/Veltrane",
                                                      prefix, juce::String (changesPerPeer) }));
    }

    int reads = 0;

    // Polls the file while either peer runs. Every non-empty read must parse as a whole JSON
    // object, so a replaced file is never seen half-written.
    while (peers[0]->isRunning() || peers[1]->isRunning())
    {
        const auto text = fileText();

        if (text.isNotEmpty())
        {
            ++reads;
            ASSERT_TRUE (juce::JSON::parse (text).isObject()) << text;
        }
    }

    for (auto* peer : peers)
    {
        // Each peer must print "done" and exit with code 0.
        EXPECT_EQ (peer->readAllProcessOutput().trim(), "done");
        EXPECT_EQ (peer->getExitCode(), 0u);
    }

    const auto section = store.readSettingsSection ("peer");
    ASSERT_TRUE (section.isObject());
    // 2 × 150 = 300 distinct keys: every change from both peers survived the other's rewrites.
    EXPECT_EQ (section.getDynamicObject()->getProperties().size(), 2 * changesPerPeer);

    for (const auto* prefix : { "a", "b" })
        for (int i = 0; i < changesPerPeer; ++i)
            EXPECT_EQ ((int) section.getProperty (prefix + juce::String (i), -1), i) << prefix << i;

    // At least one read overlapped the writers, so the partial-file check was really exercised.
    EXPECT_GT (reads, 0);
}

// Plug-ins starting at once all create the missing folders of one settings file: none may fail for it.
TEST_F (SettingsStoreTest, StoresCreatingTheSameMissingFoldersAtOnceAllSucceed)
{
    // Each round uses a fresh roundRoot, so all six writers find the whole folder chain missing.
    constexpr int rounds = 40, writers = 6;

    for (int round = 0; round < rounds; ++round)
    {
        const auto roundRoot = home.getRoot().getChildFile ("race").getChildFile (juce::String (round));
        std::atomic<int> waiting { writers }, failures { 0 };
        std::vector<std::thread> threads;

        for (int w = 0; w < writers; ++w)
            threads.emplace_back ([&, w]
            {
                const tavrin::SettingsStore own { "TAVRIN/Veltrane", roundRoot };
                // Spin barrier: each thread counts itself in once its store exists, then yields
                // until all six have, so the updates start close together.
                --waiting;

                while (waiting.load() > 0)
                    std::this_thread::yield();

                // Distinct keys per writer; any write that returns false counts as a failure for
                // the round.
                if (! own.updateSettingsSection ("peer", "w" + juce::String (w), w))
                    ++failures;
            });

        for (auto& t : threads)
            t.join();

        ASSERT_EQ (failures.load(), 0) << "round " << round;
    }
}

TEST_F (SettingsStoreTest, UnreadableFilesSurviveAsideByteForByteAndTheNewestThreeAreKept)
{
    const auto bytesOf = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    const char invalidUtf8[] { '{', '"', 'u', 'i', '"', ':', '"', '\xc3', '\x28', '"', '}' };
    const auto rawBytes = [] (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); };

    struct Case { const char* name; juce::MemoryBlock bytes; };
    const Case cases[] {
        { "valid but over the size limit",
          bytesOf (R"({"ui": {"scale": 2, "pad": ")" + juce::String::repeatedString ("x", (int) tavrin::SettingsStore::maxFileBytes) + "\"}}") },
        { "cut short", bytesOf (R"({"ui": {"theme": "mocha")") },
        { "100 000 nested arrays", bytesOf (juce::String::repeatedString ("[", 100000)) },
        { "invalid UTF-8", juce::MemoryBlock (invalidUtf8, sizeof (invalidUtf8)) },
        { "UTF-8 cut off at the very end", rawBytes ("{\"ui\": {\"theme\": \"mocha\"}}\xe2\x82") },
        { "an overlong UTF-8 form", rawBytes ("{\"ui\": {\"theme\": \"\xc0\xaf\"}}") },
        { "a lone surrogate", rawBytes ("{\"ui\": {\"theme\": \"\xed\xa0\x80\"}}") },
        { "U+FFFF", rawBytes ("{\"ui\": {\"theme\": \"\xef\xbf\xbf\"}}") },
        { "an array, not an object", bytesOf ("[1, 2]") },
    };

    // Sorted by file name; the test relies on name order matching the order in which the files
    // were set aside, so the last is the newest.
    const auto asideFiles = [this]
    {
        auto files = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "settings.json.unreadable-*");
        std::sort (files.begin(), files.end(), [] (const auto& a, const auto& b) { return a.getFileName() < b.getFileName(); });
        return files;
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << c.name;

        // Read as empty, but reading never moves or changes it.
        EXPECT_TRUE (store.readSettingsSection (ui).isVoid()) << c.name;
        juce::var read;
        EXPECT_EQ (store.readSettingsFile (read), tavrin::SettingsStore::FileState::unreadable) << c.name;
        juce::MemoryBlock still;
        ASSERT_TRUE (file.loadFileAsData (still));
        EXPECT_EQ (still, c.bytes) << c.name;

        // The first change keeps the old file aside, byte for byte, then writes the new one.
        EXPECT_TRUE (store.updateSettingsSection (ui, "theme", "latte")) << c.name;
        EXPECT_EQ (fileText(), R"({"ui": {"theme": "latte"}, "schema": 1})") << c.name;

        const auto aside = asideFiles();
        ASSERT_FALSE (aside.isEmpty()) << c.name;
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.getLast().loadFileAsData (kept));
        EXPECT_EQ (kept, c.bytes) << c.name;
    }

    // Only the newest three stay: the last three cases' files.
    const auto aside = asideFiles();
    // Nine cases each set one file aside, but only keptUnreadableFiles of them remain.
    ASSERT_EQ (aside.size(), tavrin::SettingsStore::keptUnreadableFiles);

    for (int i = 0; i < aside.size(); ++i)
    {
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside[i].loadFileAsData (kept));
        // With nine cases, aside[0] holds case 6's bytes and aside[2] holds case 8's, the last
        // three in order.
        EXPECT_EQ (kept, cases[std::size (cases) - 3 + (size_t) i].bytes) << aside[i].getFileName();
    }

    // A readable file is written over in place, with nothing set aside.
    EXPECT_TRUE (store.updateSettingsSection (ui, "scale", 2));
    // The main file is readable now, so this write sets nothing aside and the count is unchanged.
    EXPECT_EQ (asideFiles().size(), tavrin::SettingsStore::keptUnreadableFiles);
}

// With leaveAlone the change is applied only when the current file can be read. Missing or
// unreadable files are left as they are.
TEST_F (SettingsStoreTest, LeaveAloneWritesOnlyIntoAFileItCouldRead)
{
    const auto change = [this]
    {
        return store.modifySettingsSection (ui, [] (juce::DynamicObject& o) { o.setProperty ("theme", "latte"); },
                                            tavrin::SettingsStore::WhenUnreadable::leaveAlone);
    };

    EXPECT_FALSE (change());   // missing: nothing to read
    EXPECT_FALSE (file.exists());

    writeFile (R"({"ui": {"theme": "mocha")");
    // An unreadable file is neither rewritten nor set aside, and the call returns false.
    EXPECT_FALSE (change());
    EXPECT_EQ (fileText(), R"({"ui": {"theme": "mocha")");
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.unreadable-*"), 0);

    writeFile (R"({"ui": {"theme": "mocha"}})");
    // A readable file is changed normally, with the schema key added.
    EXPECT_TRUE (change());
    EXPECT_EQ (fileText(), R"({"ui": {"theme": "latte"}, "schema": 1})");
}

// parseSettings accepts only a strict JSON object spanning all the given bytes.
TEST (SettingsParsing, OnlyStrictJsonObjectsAreSettings)
{
    struct Case { juce::String text; bool accepted; };
    // Traced from the cases: non-object roots, single quotes and trailing text are rejected. So is
    // nesting 100 000 levels deep, for arrays and objects alike. A raw U+0007 inside a string is
    // accepted.
    const Case cases[] {
        { R"({"ui": {}})", true }, { "{}", true }, { "[]", false }, { "3", false }, { "{'ui': 1}", false },
        { R"({"a": 1} x)", false }, { juce::String::repeatedString ("[", 100000), false },
        { R"({"ui": {"name": "bell \a"}})", true },   // JUCE 7's own writer wrote U+0007 so
        { juce::String::repeatedString ("{\"a\":", 100000), false },
    };

    for (const auto& c : cases)
    {
        juce::var parsed;
        // The length passed is in UTF-8 bytes; the message shows only the first 40 characters so
        // the deep-nesting cases stay readable.
        EXPECT_EQ (tavrin::SettingsStore::parseSettings (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8(), parsed).wasOk(), c.accepted)
            << c.text.substring (0, 40);
    }
}
