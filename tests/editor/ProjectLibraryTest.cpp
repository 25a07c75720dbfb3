/*
 * Tests the project file rules in ProjectFiles and the ProjectLibrary that saves, lists, loads and
 * deletes JSON project files in one folder. ProjectFiles wraps a song in an envelope with a fixed
 * key order and checks envelopes in a fixed order. It also maps user-typed names to file names
 * inside the folder. ProjectLibrary reaches the song only through the four Song callbacks, asks
 * before overwriting through onConfirmOverwrite and reports outcomes through onReport. It also
 * runs beforeLoad and afterLoad around a load. LibraryRig gives each test a fresh temporary folder
 * and a song held in a member, so a test can change what the next save writes and count how often
 * a load applied data.
 */
#include "editor/ProjectLibrary.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ProjectFiles;

namespace
{
    /** A library over a fresh folder with a song held in the test. */
    struct LibraryRig
    {
        // The uuid makes the root unique for each rig; the projects folder inside it is not
        // created here, so tests that need it before a save call createDirectory.
        LibraryRig()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("projects-" + juce::Uuid().toString())),
              folder (root.getChildFile ("projects")),
              library (folder, makeSong())
        {
            library.onReport = [this] (const ProjectLibrary::Report& r) { reports.push_back (r); };
            // The write callback is stored rather than run, so a test can inspect the file before
            // the overwrite and then run pendingWrite itself.
            library.onConfirmOverwrite = [this] (const juce::String& name, const juce::String& replaced, std::function<void()> write)
            {
                confirmations.add (name + " <- " + replaced);
                pendingWrite = std::move (write);
            };
        }

        // Deleting the whole root also removes the folders and link targets that some tests create
        // beside the projects folder.
        ~LibraryRig() { root.deleteRecursively(); }

        ProjectLibrary::Song makeSong()
        {
            // These callbacks give back the held song, accept only an object with a sections
            // property (failing with "no sections" otherwise), store applied data while counting
            // it in applies, and report the follower flag.
            return { [this] { return currentSong; },
                     [] (const juce::var& v) { return v.isObject() && v.hasProperty ("sections") ? juce::Result::ok() : juce::Result::fail ("no sections"); },
                     [this] (const juce::var& v) { currentSong = v; ++applies; return juce::Result::ok(); },
                     [this] { return follower; } };
        }

        // A one-entry sections list holding the title, enough to pass the rig's check and to read
        // back as ["sections"][0].
        static juce::var songNamed (const juce::String& title)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty ("sections", juce::Array<juce::var> { title });
            return juce::var (o);
        }

        // Gives an empty string before any report, so checks never index an empty vector.
        juce::String lastStatus() const { return reports.empty() ? juce::String() : reports.back().status; }
        juce::var readBack (const juce::File& f) const { return juce::JSON::parse (f.loadFileAsString()); }

        juce::File root, folder;
        juce::var currentSong = songNamed ("first");
        bool follower = false;
        int applies = 0;
        std::vector<ProjectLibrary::Report> reports;
        juce::StringArray confirmations;
        std::function<void()> pendingWrite;
        // Declared last, so every field the Song callbacks read through this is constructed before
        // the library is.
        ProjectLibrary library;
    };
}

TEST (ProjectFiles, EnvelopeKeysFormAndIds)
{
    LibraryRig rig;
    // Surrounding spaces in the name and the description are trimmed, and the trimmed name gives
    // the file name.
    rig.library.saveProject ("  My Song ", " first take ");
    const auto file = rig.folder.getChildFile ("My Song.json");
    ASSERT_TRUE (file.existsAsFile()) << rig.lastStatus();
    EXPECT_EQ (rig.lastStatus(), "Status: Project saved - My Song");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const juce::String text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // The envelope is written as a single line of JSON.
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_NE ((unsigned char) text[0], 0xEF);   // no byte-order mark

    const auto envelope = juce::JSON::parse (text);
    juce::StringArray keys;
    for (const auto& p : envelope.getDynamicObject()->getProperties())
        keys.add (p.name.toString());
    // The keys must come in this order, so they are read from the parsed object's properties as
    // they stand.
    EXPECT_EQ (keys.joinIntoString (","), "format,version,projectId,plugin,name,description,savedAt,project");
    EXPECT_EQ (envelope["name"].toString(), "My Song");
    EXPECT_EQ (envelope["description"].toString(), "first take");
    EXPECT_TRUE (isValidProjectId (envelope["projectId"]));
    // Ids are written in lower case, while validation still accepts upper case, as the next test
    // shows.
    EXPECT_EQ (envelope["projectId"].toString(), envelope["projectId"].toString().toLowerCase());
    EXPECT_TRUE (validateProjectEnvelope (envelope).wasOk());

    const auto savedAt = envelope["savedAt"].toString();
    // savedAt is checked only for its shape: a dash at index 4, T between date and time at index
    // 10, a fraction after the seconds at index 19, then Z or a signed offset.
    EXPECT_EQ (savedAt[4], '-');
    EXPECT_EQ (savedAt[10], 'T');
    EXPECT_EQ (savedAt[19], '.');
    EXPECT_TRUE (savedAt.endsWith ("Z") || savedAt.fromLastOccurrenceOf (".", false, false).containsAnyOf ("+-"));
}

TEST (ProjectFiles, EnvelopeChecksRunInOrder)
{
    // A valid envelope built around a fixed upper-case id; each case below edits a fresh copy of
    // it.
    const auto good = makeProjectEnvelope ("6F9619FF-8B86-D011-B42D-00C04FC964FF", "Song", "", LibraryRig::songNamed ("x"));
    ASSERT_TRUE (validateProjectEnvelope (good).wasOk());   // an upper-case id passes

    using Edit = void (*) (juce::DynamicObject&);
    struct Case { const char* message; Edit edit; };
    // The version must be the integer 2, so 2.0, 3 and "2" all fail; an id without dashes fails,
    // and a blank name fails; the empty description of good passes, but a missing one fails.
    const Case cases[] {
        { "Not an TAVRIN project",            [] (juce::DynamicObject& o) { o.setProperty ("format", "Tavrin-plugin-project"); } },
        { "Not an TAVRIN project",            [] (juce::DynamicObject& o) { o.removeProperty ("format"); } },
        { "Unsupported project version",      [] (juce::DynamicObject& o) { o.setProperty ("version", 2.0); } },
        { "Unsupported project version",      [] (juce::DynamicObject& o) { o.setProperty ("version", 3); } },
        { "Unsupported project version",      [] (juce::DynamicObject& o) { o.setProperty ("version", "2"); } },
        { "Project belongs to another plugin", [] (juce::DynamicObject& o) { o.setProperty ("plugin", "veltrane"); } },
        { "Project ID is missing or invalid", [] (juce::DynamicObject& o) { o.setProperty ("projectId", "6f9619ff8b86d011b42d00c04fc964ff"); } },
        { "Project ID is missing or invalid", [] (juce::DynamicObject& o) { o.setProperty ("projectId", 7); } },
        { "Project name is missing",          [] (juce::DynamicObject& o) { o.setProperty ("name", "   "); } },
        { "Project description is invalid",   [] (juce::DynamicObject& o) { o.removeProperty ("description"); } },
        { "Project timestamp is missing",     [] (juce::DynamicObject& o) { o.setProperty ("savedAt", 5); } },
        { "Project data is missing",          [] (juce::DynamicObject& o) { o.setProperty ("project", juce::Array<juce::var>()); } },
        // The first failing check wins.
        { "Unsupported project version",      [] (juce::DynamicObject& o) { o.setProperty ("version", 1); o.removeProperty ("name"); } },
    };

    for (const auto& c : cases)
    {
        // Printing and parsing again gives a deep copy, so an edit never reaches good or the next
        // case.
        auto copy = juce::JSON::parse (juce::JSON::toString (good));
        c.edit (*copy.getDynamicObject());
        EXPECT_EQ (validateProjectEnvelope (copy).getErrorMessage(), juce::String (c.message));
    }

    // Anything that is not an object fails before any field check, with the same message for text
    // and for void.
    EXPECT_EQ (validateProjectEnvelope (juce::var ("text")).getErrorMessage(), "Invalid project file");
    EXPECT_EQ (validateProjectEnvelope ({}).getErrorMessage(), "Invalid project file");
}

TEST (ProjectFiles, NamesBecomeFilesInsideTheFolderOnly)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("names");
    // nullptr marks the long name, which is checked against limits instead of an exact file name.
    struct Case { juce::String name; const char* file; };   // file "" = name required
    // Characters not allowed in file names are dropped and a dotted suffix is cut, so "Song.alt"
    // and "a/b:c" give Song.json and abc.json. Names that end up empty or start with a dot give no
    // file, as do reserved device names such as CON or com9 (with or without an extension) and
    // names holding a control character; COM10 is not reserved.
    const Case cases[] {
        { "My Song", "My Song.json" },
        { "Song.alt", "Song.json" },
        { "a/b:c", "abc.json" },
        { "???", "" },
        { ".", "" },
        { "..", "" },
        { ".?.", "" },
        { ".hidden", "" },
        { "CON", "" },
        { "lpt1.x", "" },
        { "com9", "" },
        { "COM10", "COM10.json" },
        { juce::String ("bell") + juce::String::charToString (7), "" },
        { juce::String::repeatedString ("x", 200), nullptr },
    };

    for (const auto& c : cases)
    {
        const auto file = fileForName (folder, c.name);
        if (c.file == nullptr)
        {
            ASSERT_NE (file, juce::File()) << "long name";
            EXPECT_EQ (file.getParentDirectory(), folder);
            // A 200-character name is shortened to a file name of at most 133 characters that
            // still sits directly in the folder.
            EXPECT_LE (file.getFileName().length(), 133);
        }
        else if (juce::String (c.file).isEmpty())
            EXPECT_EQ (file, juce::File()) << c.name;
        else
            EXPECT_EQ (file, folder.getChildFile (c.file)) << c.name;
    }

    // The description is trimmed, keeps its tab and newline, and loses control character 7, so
    // "c", 7, "d" becomes "cd".
    EXPECT_EQ (cleanDescription (juce::String (" a\tb\nc") + juce::String::charToString (7) + "d "), "a\tb\ncd");
}

TEST (ProjectLibrary, SavingANameThatMatchesASavedProjectGoesToItsFile)
{
    LibraryRig rig;
    // The file takes the name without its suffix, but the row keeps the name as typed.
    rig.library.saveProject ("Song.alt", "");
    const auto file = rig.folder.getChildFile ("Song.json");
    ASSERT_TRUE (file.existsAsFile());
    const auto firstId = rig.readBack (file)["projectId"].toString();
    EXPECT_EQ (rig.library.rows().front().name, "Song.alt");

    // Same name in other case: asks, keeps the id, stores the new spelling.
    rig.currentSong = LibraryRig::songNamed ("second");
    // A name equal apart from case reaches the same file, so the library asks first and names the
    // project it would replace.
    rig.library.saveProject ("song.ALT", "");
    ASSERT_EQ (rig.confirmations, juce::StringArray { "song.ALT <- Song.alt" });
    EXPECT_EQ (rig.readBack (file)["project"]["sections"][0].toString(), "first");   // nothing written yet
    // Running the held write keeps the first id and stores the new spelling and the new song.
    rig.pendingWrite();
    EXPECT_EQ (rig.lastStatus(), "Status: Project overwritten - song.ALT");
    EXPECT_EQ (rig.readBack (file)["projectId"].toString(), firstId);
    EXPECT_EQ (rig.readBack (file)["name"].toString(), "song.ALT");
    EXPECT_EQ (rig.readBack (file)["project"]["sections"][0].toString(), "second");

    // Another name that lands on the same file names the project it replaces.
    rig.library.saveProject ("Song.beta", "");
    EXPECT_EQ (rig.confirmations[1], "Song.beta <- song.ALT");
}

TEST (ProjectLibrary, OverwritingAForeignFileGivesItANewId)
{
    LibraryRig rig;
    rig.folder.createDirectory();
    const auto file = rig.folder.getChildFile ("Other.json");
    // The existing file has another plugin, another version and its own id; the save must not
    // carry that id over.
    file.replaceWithText (R"({"format":"tavrin-plugin-project","version":2,"plugin":"Elsewhere","projectId":"6f9619ff-8b86-d011-b42d-00c04fc964ff"})");

    rig.library.confirmAndSaveProject ("Other", "", file, false);
    const auto id = rig.readBack (file)["projectId"].toString();
    EXPECT_TRUE (isValidProjectId (id));
    EXPECT_NE (id, "6f9619ff-8b86-d011-b42d-00c04fc964ff");
}

TEST (ProjectLibrary, ChangesMadeOutsideStopTheSave)
{
    struct Case { const char* name; void (*outside) (const juce::File&); const char* status; };
    // Each case starts from a project the library saved itself, then edits or deletes the file
    // before the next save to it.
    const Case cases[] {
        { "edited",   [] (const juce::File& f) { f.replaceWithText ("{}"); },  "Status: Project changed outside Veltrane" },
        { "deleted",  [] (const juce::File& f) { f.deleteFile(); },            "Status: Project was deleted outside Veltrane" },
    };

    for (const auto& c : cases)
    {
        LibraryRig rig;
        rig.library.saveProject ("Song", "");
        const auto file = rig.folder.getChildFile ("Song.json");
        c.outside (file);
        // before holds the file as it is after the outside change, so the last check shows the
        // save wrote nothing.
        const auto before = file.exists() ? file.loadFileAsString() : juce::String();

        rig.library.confirmAndSaveProject ("Song", "", file, false);
        EXPECT_EQ (rig.lastStatus(), c.status) << c.name;
        EXPECT_EQ (rig.reports.back().holdMs, 4000) << c.name;
        EXPECT_EQ (rig.reports.back().tone, ProjectLibrary::Tone::warning) << c.name;
        EXPECT_EQ (file.exists() ? file.loadFileAsString() : juce::String(), before) << c.name;
    }

    // A file that appears between Save and the confirmation is not overwritten.
    LibraryRig rig;
    const auto file = rig.folder.getChildFile ("New.json");
    // The first save makes the file; deleting it and then writing "{}" makes a file appear after
    // the pending save was prepared.
    rig.library.confirmAndSaveProject ("New", "", file, false);   // creates the folder and the file
    ASSERT_TRUE (file.deleteFile());
    ProjectLibrary::PendingSave save { file, LibraryRig::songNamed ("x"), "New", "", false };
    file.replaceWithText ("{}");
    // A second library over the same folder performs the prepared write; its reports reach the
    // rig's list through the copied onReport.
    ProjectLibrary other (rig.folder, rig.makeSong());
    other.onReport = rig.library.onReport;
    other.writeProjectFile (save);
    EXPECT_EQ (rig.lastStatus(), "Status: Project file appeared outside Veltrane");
    EXPECT_EQ (file.loadFileAsString(), "{}");
}

TEST (ProjectLibrary, AFailedWriteKeepsTheOldFile)
{
    LibraryRig rig;
    rig.library.saveProject ("Song", "");
    const auto file = rig.folder.getChildFile ("Song.json");
    const auto before = file.loadFileAsString();

    ReadOnlyFolder readOnly (rig.folder);
    // Where the folder stays writable the failure cannot be produced, so the test is skipped.
    if (! readOnly.isEffective())
        GTEST_SKIP() << "The folder could not be made read-only here.";

    rig.currentSong = LibraryRig::songNamed ("second");
    rig.library.confirmAndSaveProject ("Song", "", file, false);
    EXPECT_EQ (rig.lastStatus(), "Status: Could not save project");
    // The failure is also flagged for the overlay, and the earlier file content is still in place.
    EXPECT_TRUE (rig.reports.back().overlayError);
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST (ProjectLibrary, LoadIsOneStepAroundTheEditorsHooks)
{
    LibraryRig rig;
    rig.library.saveProject ("Song", "");
    const auto file = rig.folder.getChildFile ("Song.json");
    rig.currentSong = LibraryRig::songNamed ("edited since");

    juce::StringArray order;
    // The hooks and the report log the song's first section, so one joined string shows that
    // beforeLoad saw the edited song, the data was applied, afterLoad saw the loaded one and the
    // report came last.
    rig.library.beforeLoad = [&] { order.add ("baseline " + rig.currentSong["sections"][0].toString()); };
    rig.library.afterLoad = [&] { order.add ("after " + rig.currentSong["sections"][0].toString()); };
    rig.library.onReport = [&] (const ProjectLibrary::Report& r) { order.add (r.status); };

    ASSERT_TRUE (rig.library.loadProjectFile (file));
    EXPECT_EQ (order.joinIntoString (" | "), "baseline edited since | after first | Status: Project loaded - Song");
    EXPECT_EQ (rig.library.getLastProjectFile(), file);
    // After a load the library remembers the file and a hash of its content.
    EXPECT_EQ (rig.library.getLastProjectHash(), fileContentHash (file));

    // A follower loads nothing.
    rig.follower = true;
    // A follower is refused before anything is applied, so applies stays at the 1 from the load
    // above.
    EXPECT_FALSE (rig.library.loadProjectFile (file));
    EXPECT_EQ (rig.applies, 1);
}

TEST (ProjectLibrary, BadFilesLoadNothingAndSayWhy)
{
    LibraryRig rig;
    rig.folder.createDirectory();
    auto write = [&] (const char* name, const juce::String& text)
    {
        auto f = rig.folder.getChildFile (name);
        f.replaceWithText (text);
        return f;
    };

    const auto good = makeProjectEnvelope ("6f9619ff-8b86-d011-b42d-00c04fc964ff", "Good", "", LibraryRig::songNamed ("x"));
    auto badData = juce::JSON::parse (juce::JSON::toString (good));
    // An object without sections passes the envelope checks but fails the rig's song check.
    badData.getDynamicObject()->setProperty ("project", new juce::DynamicObject());

    struct Case { juce::File file; const char* status; };
    // Empty files and files over 5 MiB cannot be read, while malformed, non-object or deeply
    // nested text is invalid; a path outside the folder, never created, cannot be read either.
    const Case cases[] {
        { write ("empty.json", ""), "Status: Could not read project file" },
        { write ("list.json", "[1,2]"), "Status: Invalid project file" },
        { write ("broken.json", "{\"format\":"), "Status: Invalid project file" },
        { write ("deep.json", juce::String::repeatedString ("[", 100000)), "Status: Invalid project file" },
        { write ("big.json", "{\"name\":\"" + juce::String::repeatedString ("x", 5 * 1024 * 1024) + "\"}"), "Status: Could not read project file" },
        { write ("v2float.json", juce::JSON::toString (good).replace ("\"version\": 2", "\"version\": 2.0")), "Status: Unsupported project version" },
        { write ("data.json", juce::JSON::toString (badData)), "Status: Project data is invalid" },
        { rig.root.getChildFile ("outside.json"), "Status: Could not read project file" },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (rig.library.loadProjectFile (c.file)) << c.file.getFileName();
        EXPECT_EQ (rig.lastStatus(), c.status) << c.file.getFileName();
    }
    // None of the failures reach the song's apply callback.
    EXPECT_EQ (rig.applies, 0);

    // The oversized file is still listed, under its file name.
    bool listedBig = false;
    // The rows are searched for the name big, the oversized file's name without its extension.
    for (const auto& row : rig.library.rows())
        listedBig = listedBig || row.name == "big";
    EXPECT_TRUE (listedBig);

    // A pipe never blocks the read.
    const auto fifo = rig.folder.getChildFile ("x.json");
    // mkfifo creates a named pipe; opening one for reading ordinarily waits for a writer, so
    // reaching the status check shows the load returned without one.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (rig.library.loadProjectFile (fifo));
    EXPECT_EQ (rig.lastStatus(), "Status: Could not read project file");
}

TEST (ProjectLibrary, ALinkedProjectIsListedAndLoads)
{
    LibraryRig rig;
    rig.library.saveProject ("Real", "");
    const auto real = rig.folder.getChildFile ("Real.json");
    const auto link = rig.folder.getChildFile ("Linked.json");
    // The link sits in the folder with a .json name, so listing finds it as a second row.
    ASSERT_TRUE (real.createSymbolicLink (link, true));

    const auto rows = rig.library.rows();
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].name, "Real");
    // Both rows show the name stored inside the file, not the link's own file name.
    EXPECT_EQ (rows[1].name, "Real");
    EXPECT_TRUE (rig.library.loadProjectFile (link));
}

TEST (ProjectLibrary, ListingDeletingAndTheSupportSnapshot)
{
    LibraryRig rig;
    EXPECT_TRUE (rig.library.rows().empty());   // no folder yet

    // No last file: the snapshot has the stand-in name and a fresh id each time.
    const auto snapshot = juce::JSON::parse (rig.library.makeSupportSnapshot());
    EXPECT_EQ (snapshot["name"].toString(), "Veltrane Support Snapshot");
    EXPECT_EQ (snapshot["description"].toString(), "");
    // Without a last file, each snapshot gets a new id.
    EXPECT_NE (juce::JSON::parse (rig.library.makeSupportSnapshot())["projectId"], snapshot["projectId"]);

    for (auto* name : { "song 10", "Song 9", "alpha" })
        rig.library.saveProject (name, juce::String ("about ") + name);

    juce::StringArray names;
    for (const auto& row : rig.library.rows())
        names.add (row.name + "/" + row.description);
    // Rows are ordered by name without regard to case and with numbers compared by value, so Song
    // 9 comes before song 10.
    EXPECT_EQ (names.joinIntoString (","), "alpha/about alpha,Song 9/about Song 9,song 10/about song 10");

    // The last file saved names the snapshot.
    EXPECT_EQ (juce::JSON::parse (rig.library.makeSupportSnapshot())["name"].toString(), "alpha");

    // The sentinel row shows that onDeleted really ran with an empty list, not that it never ran.
    std::vector<ProjectEntry> afterDelete { { "sentinel", {}, {} } };
    rig.library.onDeleted = [&] (const std::vector<ProjectEntry>& rows) { afterDelete = rows; };
    for (auto* name : { "alpha", "Song 9", "song 10" })
    {
        rig.library.deleteProjectFile (rig.folder.getChildFile (juce::String (name) + ".json"));
        EXPECT_EQ (rig.lastStatus(), juce::String ("Status: Project deleted - ") + name);
    }
    EXPECT_TRUE (afterDelete.empty());
    // Deleting the last saved file also clears the library's last file.
    EXPECT_EQ (rig.library.getLastProjectFile(), juce::File());

    // An invalid song gives no snapshot and refuses saves.
    rig.currentSong = juce::var ("not a project");
    EXPECT_TRUE (rig.library.makeSupportSnapshot().isEmpty());
    rig.library.saveProject ("Song", "");
    EXPECT_EQ (rig.lastStatus(), "Status: Current project is invalid");
    EXPECT_EQ (rig.reports.back().overlayMessage, "Current project is invalid: no sections");
}

// A link in the projects folder is saved through only while its target stays in the folder: a save to a link
// pointing elsewhere writes nothing outside and says why.
TEST (ProjectLibrary, ASaveNeverFollowsALinkOutOfTheFolder)
{
    LibraryRig rig;
    rig.library.saveProject ("Inside", "");
    // A folder beside the projects folder, holding one file that must stay unchanged.
    const auto outsideFolder = rig.root.getChildFile ("elsewhere");
    ASSERT_TRUE (outsideFolder.createDirectory().wasOk());
    const auto outside = outsideFolder.getChildFile ("notes.json");
    ASSERT_TRUE (outside.replaceWithText ("the user's own file"));

    struct Case { const char* linkName; juce::File linkTarget; };
    const Case cases[] {
        { "Away.json", outside },                                  // an existing file outside
        { "Fresh.json", outsideFolder.getChildFile ("new.json") },  // a dangling link: would create a file outside
    };

    for (const auto& c : cases)
    {
        const auto link = rig.folder.getChildFile (c.linkName);
        // createSymbolicLink is called on the target and makes the link inside the projects
        // folder.
        ASSERT_TRUE (c.linkTarget.createSymbolicLink (link, true)) << c.linkName;

        rig.library.confirmAndSaveProject ("Away", "", link, false);
        EXPECT_EQ (rig.lastStatus(), "Status: Project file links outside the projects folder") << c.linkName;
        EXPECT_EQ (rig.reports.back().overlayMessage, "This project's file links outside the projects folder. Save with a new name.");
        // The refusal leaves the link in place instead of replacing it with a plain file.
        EXPECT_TRUE (link.isSymbolicLink()) << c.linkName;
    }

    EXPECT_EQ (outside.loadFileAsString(), "the user's own file");
    // Still one entry, so the dangling link did not create new.json.
    EXPECT_EQ (outsideFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A link to a project inside the folder is still written at its target.
    const auto inside = rig.folder.getChildFile ("Inside.json");
    const auto link = rig.folder.getChildFile ("Alias.json");
    ASSERT_TRUE (inside.createSymbolicLink (link, true));
    // A link whose target is inside the folder is saved through, and the link stays a link.
    rig.library.confirmAndSaveProject ("Inside", "second", link, false);
    EXPECT_EQ (rig.lastStatus(), "Status: Project overwritten - Inside");
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (rig.readBack (inside)["description"].toString(), "second");
}
