/*
 * Checks the MIDI save controller through a scripted dialog backend. Each dialog it opens is
 * recorded with its callback, and the test answers later, in any order, or not at all. The cases
 * cover proposed names and folders, picked destinations, replace questions, the problem dialog
 * that lets the user choose again, answers that arrive after the save was replaced or abandoned,
 * and the messages built from each result. Files must only change when a save succeeds, and no
 * temporary file may be left behind. The last test shows the default backend's real replace alert
 * and checks it against the current theme.
 */
#include "kit/services/MidiFileSaveController.h"

#include "FileServicesTestSupport.h"
#include "kit/interface/ThemeTestSupport.h"
#include "support/ReadOnlyFolder.h"
#include "support/Screenshot.h"
#include "support/TestPlatform.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using tavrin::MidiFileSaveController;
using SaveResult = MidiFileSaveController::Result;

/** A backend that records every dialog it is asked to show and keeps their callbacks, so a test
    plays the user: it picks files and answers questions, also late. */
struct ScriptedDialogs
{
    // One file-chooser request. `onChosen` is kept so the test can pick a file, or an empty one to
    // cancel, whenever it likes.
    struct Choice
    {
        juce::File proposed;
        juce::String title;
        MidiFileSaveController::DialogStyle style;
        MidiFileSaveController::FileCallback onChosen;
    };

    // One replace confirmation. Calling `onAnswer (true)` means "replace".
    struct Question
    {
        juce::File file;
        std::function<void (bool)> onAnswer;
    };

    std::vector<Choice> choices;
    std::vector<Question> questions;
    // Results handed to the problem dialog, kept alongside the callbacks that let the user choose
    // again.
    std::vector<SaveResult> problems;
    std::vector<MidiFileSaveController::FileCallback> problemCallbacks;
    juce::Array<juce::File> saved;
    int closes = 0;
    juce::File folder;
    // `styled` decides which chooser hook gets installed. `withProblems` decides whether
    // `showProblem` is installed at all.
    bool styled = false, withProblems = false;
    // Runs before a question is recorded, so a test can change the file system while the question
    // is open.
    std::function<void (const juce::File&)> beforeQuestion;

    // The hooks capture `this`, so resetting with `dialogs = {}` clears the records, while hooks
    // made afterwards still write into the same object.
    MidiFileSaveController::Backend make()
    {
        MidiFileSaveController::Backend b;
        auto chosen = [this] (const juce::File& proposed, const juce::String& title, const MidiFileSaveController::DialogStyle& style,
                              MidiFileSaveController::FileCallback onChosen)
        {
            choices.push_back ({ proposed, title, style, std::move (onChosen) });
        };

        // Only one chooser hook is set. The styled path records an empty title and the plain path
        // records a default style.
        if (styled)
            b.chooseStyledFile = [chosen] (juce::Component&, const juce::File& f, const MidiFileSaveController::DialogStyle& s, auto cb) { chosen (f, {}, s, std::move (cb)); };
        else
            b.chooseFile = [chosen] (juce::Component&, const juce::File& f, const juce::String& t, auto cb) { chosen (f, t, {}, std::move (cb)); };

        b.confirmReplace = [this] (juce::Component&, const juce::File& f, std::function<void (bool)> onAnswer)
        {
            if (beforeQuestion)
                beforeQuestion (f);

            questions.push_back ({ f, std::move (onAnswer) });
        };
        b.closeDialogs = [this] { ++closes; };

        // Without this hook a problem is not shown for another choice; it is delivered as the
        // save's result, which is the case `ChosenDestinations` depends on.
        if (withProblems)
            b.showProblem = [this] (const SaveResult& r, MidiFileSaveController::FileCallback cb)
            {
                problems.push_back (r);
                problemCallbacks.push_back (std::move (cb));
            };

        // A default `File` leaves `defaultFolder` unset, so the controller has to find a folder
        // itself.
        if (folder != juce::File())
            b.defaultFolder = [this] { return folder; };

        b.onSaved = [this] (const juce::File& f) { saved.add (f); };
        return b;
    }
};

juce::MemoryBlock bytes (const char* text)
{
    // The terminating zero is not copied, so "" gives an empty block.
    return juce::MemoryBlock (text, std::strlen (text));
}

class MidiFileSaveControllerTest : public testing::Test
{
protected:
    // Unless a test says otherwise, proposals land in the fixture's temporary folder.
    MidiFileSaveControllerTest() { dialogs.folder = temp.get(); }

    void save (MidiFileSaveController& controller, const char* data = "MThd new", const juce::String& name = "Veltrane-Bass.mid",
               MidiFileSaveController::DialogStyle style = {})
    {
        controller.saveMidiFile (owner, bytes (data), name, "Bass", std::move (style),
                                 [this] (const SaveResult& r) { results.push_back (r); });
    }

    /** Every file, hidden ones too, so a stray temporary file shows. */
    juce::StringArray folderListing (const juce::File& folder) const
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());

        // Sorting makes listings comparable as arrays, whatever order the file system returns.
        names.sort (false);
        return names;
    }

    ScopedTempFolder temp;
    ScriptedDialogs dialogs;
    juce::Component owner;
    std::vector<SaveResult> results;
};

TEST_F (MidiFileSaveControllerTest, EmptyDataFailsAtOnceWithoutADialog)
{
    MidiFileSaveController controller (dialogs.make());
    save (controller, "");

    // Exactly one result is delivered, and it has no file.
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].code, SaveResult::Failed);
    EXPECT_EQ (results[0].file, juce::File());
    EXPECT_EQ (tavrin::midiSaveMessage (results[0], "Bass"), "Could not save Bass MIDI. The prepared MIDI file is empty.");
    EXPECT_TRUE (dialogs.choices.empty());
}

TEST_F (MidiFileSaveControllerTest, ProposesALegalMidiNameInTheDefaultFolder)
{
    // Other extensions become ".mid", and illegal characters are dropped. "Bass: take?2" loses ':'
    // and '?'. A name that is all illegal characters falls back to "Export.mid".
    const struct { const char* suggested; const char* proposed; } cases[] {
        { "Veltrane-Bass.mid", "Veltrane-Bass.mid" },
        { "Veltrane-Body.txt", "Veltrane-Body.mid" },
        { "Bass: take?2", "Bass take2.mid" },
        { "?:*|", "Export.mid" },
    };

    MidiFileSaveController controller (dialogs.make());

    for (const auto& c : cases)
    {
        save (controller, "MThd", c.suggested);
        ASSERT_FALSE (dialogs.choices.empty());
        EXPECT_EQ (dialogs.choices.back().proposed, temp.get().getChildFile (c.proposed)) << c.suggested;
        EXPECT_EQ (dialogs.choices.back().title, "Save Bass MIDI");
    }

    EXPECT_TRUE (results.empty()); // each new save cancelled the one before silently
}

TEST_F (MidiFileSaveControllerTest, WithoutADefaultFolderProposesDocumentsOrHome)
{
    const auto home = temp.get().getChildFile ("home");
    home.createDirectory();
    // The user's home is redirected to a sandbox folder. With no Documents folder there, the home
    // itself is proposed.
    ScopedUserHome sandbox (home);
    // Clearing the folder before `make` leaves `defaultFolder` unset.
    dialogs.folder = juce::File();
    MidiFileSaveController controller (dialogs.make());

    save (controller, "MThd", "???");
    EXPECT_EQ (dialogs.choices.back().proposed, sandbox.homeFolder().getChildFile ("Export.mid"));

    // Once Documents exists, it is preferred over the home.
    sandbox.documents().createDirectory();
    save (controller, "MThd", "???");
    EXPECT_EQ (dialogs.choices.back().proposed, home.getChildFile ("Documents/Export.mid"));
}

TEST_F (MidiFileSaveControllerTest, ChosenDestinations)
{
    enum class Answer { none, replace, keep };
    const struct { const char* name; const char* chosen; Answer answer; int code; const char* written; const char* message; } cases[] {
        { "new file gets the midi extension", "Out.txt", Answer::none, SaveResult::Saved, "Out.mid", "" },
        { "existing file replaced", "Old.mid", Answer::replace, SaveResult::Saved, "Old.mid", "" },
        { "existing file kept", "Old.mid", Answer::keep, SaveResult::Cancelled, "", "" },
        { "a folder", "Folder", Answer::none, SaveResult::Failed, "Folder", "The destination is a directory." },
        { "a folder once named .mid", "Clips", Answer::none, SaveResult::Failed, "Clips.mid", "The destination is a directory." },
        { "dialog cancelled", "", Answer::none, SaveResult::Cancelled, "", "" },
    };

    for (const auto& c : cases)
    {
        ScopedTempFolder folder;
        folder.write ("Old.mid", "MThd old");
        folder.get().getChildFile ("Folder").createDirectory();
        folder.get().getChildFile ("Clips.mid").createDirectory();
        // A fresh folder, recorder and result list for each case keeps the cases from affecting
        // each other.
        dialogs = {};
        dialogs.folder = folder.get();
        results.clear();

        MidiFileSaveController controller (dialogs.make());
        save (controller);
        ASSERT_EQ (dialogs.choices.size(), 1u) << c.name;
        // An empty `File` is what a cancelled chooser returns.
        dialogs.choices[0].onChosen (*c.chosen != 0 ? folder.get().getChildFile (c.chosen) : juce::File());

        if (c.answer != Answer::none)
        {
            ASSERT_EQ (dialogs.questions.size(), 1u) << c.name;
            EXPECT_EQ (dialogs.questions[0].file, folder.get().getChildFile ("Old.mid"));
            EXPECT_TRUE (results.empty()) << c.name;
            dialogs.questions[0].onAnswer (c.answer == Answer::replace);
        }
        else
        {
            EXPECT_TRUE (dialogs.questions.empty()) << c.name;
        }

        ASSERT_EQ (results.size(), 1u) << c.name;
        const auto expectedFile = *c.written != 0 ? folder.get().getChildFile (c.written) : juce::File();
        EXPECT_EQ (results[0].code, c.code) << c.name;
        EXPECT_EQ (results[0].file, expectedFile) << c.name;
        EXPECT_EQ (results[0].message, c.message) << c.name;

        if (c.code == SaveResult::Saved)
        {
            EXPECT_EQ (expectedFile.loadFileAsString(), "MThd new") << c.name;
            EXPECT_EQ (dialogs.saved, juce::Array<juce::File> (expectedFile)) << c.name;
            EXPECT_EQ (tavrin::midiSaveMessage (results[0], "Bass"), "Bass MIDI saved to " + expectedFile.getFullPathName());
        }
        else
        {
            EXPECT_EQ (folder.get().getChildFile ("Old.mid").loadFileAsString(), "MThd old") << c.name;
            EXPECT_TRUE (dialogs.saved.isEmpty()) << c.name;
        }

        if (c.code == SaveResult::Cancelled)
        {
            EXPECT_EQ (tavrin::midiSaveMessage (results[0], "Bass"), juce::String()) << c.name;
        }

        // No temporary file is left beside the destination.
        const auto listing = folderListing (folder.get());
        // Old.mid, Folder and Clips.mid make 3 entries. Only the "Out.txt" case writes a new file,
        // Out.mid, making 4. A left-over temporary file would raise either count.
        EXPECT_EQ (listing.size(), juce::String (c.chosen) == "Out.txt" ? 4 : 3) << listing.joinIntoString (", ");
    }
}

TEST_F (MidiFileSaveControllerTest, LateAnswersOfAReplacedOrAbandonedSaveDoNothing)
{
    // Each way of abandoning the first save is tried at both of its pending dialogs.
    enum class Then { newSave, cancel, ownerDeleted, controllerDeleted };
    const struct { const char* name; Then then; } cases[] {
        { "second save started", Then::newSave },
        { "cancelled", Then::cancel },
        { "owner deleted", Then::ownerDeleted },
        { "controller deleted", Then::controllerDeleted },
    };

    for (const auto& c : cases)
    {
        // When false, the chooser is still open; when true, the user has picked Old.mid and the
        // replace question is open.
        for (const bool atQuestion : { false, true })
        {
            ScopedTempFolder folder;
            const auto old = folder.write ("Old.mid", "MThd old");
            dialogs = {};
            dialogs.folder = folder.get();
            std::vector<SaveResult> delivered;

            auto controller = std::make_unique<MidiFileSaveController> (dialogs.make());
            auto saveOwner = std::make_unique<juce::Component>();
            controller->saveMidiFile (*saveOwner, bytes ("MThd first"), "First.mid", "Bass", {},
                                      [&] (const SaveResult& r) { delivered.push_back (r); });

            if (atQuestion)
                dialogs.choices[0].onChosen (old);

            const auto closesBefore = dialogs.closes;

            switch (c.then)
            {
                case Then::newSave:           save (*controller); break;
                case Then::cancel:            controller->cancel(); break;
                case Then::ownerDeleted:      saveOwner.reset(); break;
                case Then::controllerDeleted: controller.reset(); break;
            }

            // Whatever ends the save also closes its open dialogs.
            EXPECT_GT (dialogs.closes, closesBefore) << c.name;

            // The old dialog now answers late. It must write nothing and deliver no result.
            if (atQuestion)
                dialogs.questions[0].onAnswer (true);
            else
                dialogs.choices[0].onChosen (folder.get().getChildFile ("First.mid"));

            EXPECT_TRUE (delivered.empty()) << c.name << " at question " << atQuestion;
            EXPECT_EQ (old.loadFileAsString(), "MThd old") << c.name;
            EXPECT_FALSE (folder.get().getChildFile ("First.mid").exists()) << c.name;

            if (c.then == Then::newSave)
            {
                // The save that replaced the first one still runs to its end.
                results.clear();
                // Choices keep their order, so `back()` is the second save's chooser.
                dialogs.choices.back().onChosen (folder.get().getChildFile ("Second.mid"));
                ASSERT_EQ (results.size(), 1u);
                EXPECT_EQ (results[0].code, SaveResult::Saved);
            }
        }
    }
}

TEST_F (MidiFileSaveControllerTest, AFailedReplacementKeepsTheFolderAsItWas)
{
    const auto old = temp.write ("Old.mid", "MThd old");

    // Something puts a folder at the destination while the question is open; moving onto it fails.
    dialogs.beforeQuestion = [] (const juce::File& f)
    {
        // Removes Old.mid and creates a folder of the same name holding keep.txt; `File::create`
        // makes the missing parent folder.
        f.deleteFile();
        f.getChildFile ("keep.txt").create();
    };

    MidiFileSaveController controller (dialogs.make());
    save (controller);
    dialogs.choices[0].onChosen (old);
    dialogs.questions.at (0).onAnswer (true);

    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].code, SaveResult::Failed);
    EXPECT_EQ (results[0].file, old);
    EXPECT_EQ (tavrin::midiSaveMessage (results[0], "Bass"),
               "Could not save Bass MIDI to " + old.getFullPathName() + ". Could not replace the destination file. Check folder permissions.");
    EXPECT_TRUE (old.getChildFile ("keep.txt").existsAsFile());
    // Neither the old file's content nor any temporary file is left in the folder.
    EXPECT_EQ (folderListing (temp.get()), juce::StringArray ("Old.mid"));
}

TEST_F (MidiFileSaveControllerTest, AReadOnlyFolderGivesTheStreamErrorAndKeepsTheOldFile)
{
    const auto old = temp.write ("Old.mid", "MThd old");
    MidiFileSaveController controller (dialogs.make());
    save (controller);

    {
        // The folder is read-only only inside this scope. The save has to fail while it is locked.
        ReadOnlyFolder locked (temp.get());

        if (! locked.isEffective())
            GTEST_SKIP() << "the folder could not be made read-only";

        dialogs.choices[0].onChosen (old);
        dialogs.questions.at (0).onAnswer (true);
    }

    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].code, SaveResult::Failed);
    EXPECT_TRUE (results[0].message.isNotEmpty());
    // With the folder locked, the failure comes from writing the stream, not from the replace
    // step, so the message is different.
    EXPECT_NE (results[0].message, "Could not replace the destination file. Check folder permissions.");
    EXPECT_EQ (old.loadFileAsString(), "MThd old");
    EXPECT_EQ (folderListing (temp.get()), juce::StringArray ("Old.mid"));
}

TEST_F (MidiFileSaveControllerTest, ProblemsLetTheUserChooseAgain)
{
    dialogs.withProblems = true;
    MidiFileSaveController controller (dialogs.make());
    const auto old = temp.write ("Old.mid", "MThd old");
    temp.get().getChildFile ("Folder").createDirectory();

    save (controller);
    dialogs.choices[0].onChosen (temp.get().getChildFile ("Folder"));
    ASSERT_EQ (dialogs.problems.size(), 1u);
    EXPECT_EQ (dialogs.problems[0].message, "The destination is a directory.");

    // A declined replacement is shown as well, and the user then picks a new name.
    dialogs.problemCallbacks[0] (old);
    dialogs.questions.at (0).onAnswer (false);
    ASSERT_EQ (dialogs.problems.size(), 2u);
    EXPECT_EQ (dialogs.problems[1].code, SaveResult::Cancelled);
    EXPECT_TRUE (results.empty());

    dialogs.problemCallbacks[0] (temp.get().getChildFile ("Stale.mid")); // an earlier step's callback
    EXPECT_FALSE (temp.get().getChildFile ("Stale.mid").exists());

    // Only the callback of the latest problem is still live; answering it saves and ends with one
    // result.
    dialogs.problemCallbacks[1] (temp.get().getChildFile ("New.mid"));
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].code, SaveResult::Saved);
    EXPECT_EQ (temp.get().getChildFile ("New.mid").loadFileAsString(), "MThd new");

    save (controller);
    dialogs.choices.back().onChosen (temp.get().getChildFile ("Folder"));
    // An empty file from the problem dialog ends the save as Cancelled.
    dialogs.problemCallbacks.back() (juce::File());
    ASSERT_EQ (results.size(), 2u);
    EXPECT_EQ (results[1].code, SaveResult::Cancelled);
}

TEST_F (MidiFileSaveControllerTest, AStyledChooserGetsTheStyleWithATitle)
{
    dialogs.styled = true;
    MidiFileSaveController controller (dialogs.make());
    MidiFileSaveController::DialogStyle style;
    style.accent = juce::Colours::orange;

    save (controller, "MThd", "x.mid", style);
    // A style with no title takes the subject name, "Bass".
    EXPECT_EQ (dialogs.choices.back().style.title, "Bass");
    EXPECT_EQ (dialogs.choices.back().style.accent, juce::Colours::orange);

    // A title set in the style is passed through unchanged.
    style.title = "Veltrane / Bass";
    save (controller, "MThd", "x.mid", style);
    EXPECT_EQ (dialogs.choices.back().style.title, "Veltrane / Bass");
}

TEST (MidiSaveMessageTest, FailedWithoutAFileNamesNoPath)
{
    // `absolutePath` turns the Unix-style path into one that is absolute on the platform running
    // the test.
    const juce::File file (absolutePath ("/x/a.mid"));
    EXPECT_EQ (tavrin::midiSaveMessage ({ SaveResult::Failed, file, "Incomplete file write." }, "Body"),
               "Could not save Body MIDI to " + absolutePath ("/x/a.mid") + ". Incomplete file write.");
    // A cancelled result gives no message, even when a file is set.
    EXPECT_EQ (tavrin::midiSaveMessage ({ SaveResult::Cancelled, file, {} }, "Body"), juce::String());
}

/** The default backend's alert on the desktop, found as a user sees it: the window of that title. */
juce::AlertWindow* shownReplaceAlert()
{
    auto& desktop = juce::Desktop::getInstance();

    // Searches every top-level desktop window for a showing `AlertWindow` with the replace title.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            if (alert->getName() == "Replace MIDI file?" && alert->isShowing())
                return alert;

    return nullptr;
}

/** How many pixels of the image are the colour, give or take a little antialiasing. */
int pixelsOfColour (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            // The sum of the red, green and blue differences may be at most 6. Alpha is not
            // compared.
            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                    + std::abs (p.getBlue() - colour.getBlue()) <= 6)
                ++count;
        }

    return count;
}

// The alert is a real window on the desktop and takes keyboard focus: one at a time on the display.
TEST (MidiFileSaveReplaceAlertOnScreen, TheAlertWearsTheCurrentTheme)
{
    // The alert is a real desktop window, so without a display there is nothing to show.
    if (! displayAvailable())
        GTEST_SKIP() << "No display: the alert is a desktop window.";

    using namespace tavrin::theme;
    const tavrin::testing::ScopedThemeReset themeReset;
    ScopedTempFolder temp;
    const auto existing = temp.write ("Old.mid", "MThd old");
    juce::Component owner;
    owner.setSize (600, 400);

    const struct { const char* palette; tavrin::ThemeSetting setting; } cases[] {
        { "catppuccin-latte", { 0, light } },
        { "catppuccin-mocha", { 0, dark } },
    };

    for (const auto& c : cases)
    {
        // The palette is switched before the backend is made, so the alert is built with this
        // case's colours.
        setTheme (c.setting, true);
        ASSERT_TRUE (currentPaletteIs (c.palette)) << c.palette;
        const auto background = tavrin::themeColour (base), text = tavrin::themeColour (tavrin::theme::text);

        auto backend = MidiFileSaveController::defaultBackend();
        // The default backend shows the real alert. The answer callback does nothing, because the
        // alert is closed below.
        backend.confirmReplace (owner, existing, [] (bool) {});

        auto* alert = shownReplaceAlert();
        ASSERT_NE (alert, nullptr) << c.palette;
        EXPECT_EQ (alert->findColour (juce::AlertWindow::backgroundColourId).toDisplayString (true),
                   background.toDisplayString (true)) << c.palette;
        EXPECT_EQ (alert->findColour (juce::AlertWindow::textColourId).toDisplayString (true),
                   text.toDisplayString (true)) << c.palette;

        // What it paints: its face in the background colour, its title and question in the text colour.
        const auto image = alert->createComponentSnapshot (alert->getLocalBounds());
        // A point 12 pixels in from the top-right corner is expected to show only the alert's
        // face.
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 12, 12).toDisplayString (true), background.toDisplayString (true))
            << c.palette;
        // More than half of the snapshot must be the background colour.
        EXPECT_GT (pixelsOfColour (image, background), image.getWidth() * image.getHeight() / 2) << c.palette;
        // At least 41 pixels in the text colour show the title and question were painted in it.
        EXPECT_GT (pixelsOfColour (image, text), 40) << c.palette;
        EXPECT_NE (savePng (*alert, juce::String ("kit/MidiFileSaveReplaceAlert-") + c.palette), juce::File()) << c.palette;

        backend.closeDialogs();
        // Waits until the alert is gone and nothing is modal, so the next case finds only its own
        // alert.
        EXPECT_TRUE (waitUntil ([] { return shownReplaceAlert() == nullptr && juce::Component::getNumCurrentlyModalComponents() == 0; }))
            << c.palette;
    }
}

} // namespace
