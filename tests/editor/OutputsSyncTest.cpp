/*
 * Drives real editor windows through a pointer harness and checks what reaches the status line,
 * the disk, the clipboard and the processor. The first fixture builds one editor on a two-section
 * song and points TMPDIR and XDG_CACHE_HOME into folders the test owns, so exportFolders can count
 * the per-clip folders the editor makes under either root. Clip menu choices go through
 * chooseFromClipMenu, which first proves the popup opened and then hands the item id to the
 * editor's handler. The second fixture adds another processor and editor in the same process; sync
 * state reaches one from the other asynchronously, so tests poll with waitUntil and then tick the
 * editor before reading its controls. TearDown sets both sync modes to 0 before the processors are
 * released.
 */
#include "editor/EditorDrawing.h"
#include "editor/EditorTestSupport.h"
#include "kit/services/FileClipboard.h"
#include "kit/services/FileServicesTestSupport.h"
#include "processor/ProcessorTestSupport.h"
#include "sync/InstanceSyncCoordinator.h"
#include "sync/PeerProcess.h"

#include <map>
#include <set>

/*  The editor's clip chips (copy and save), the arrangement panel's routing help, and the sync controls of two
    linked instances, each with its editor in a real window. */

namespace
{
    /** A song of named sections with progressions; the first one selected. */
    SectionList sectionsOf (std::initializer_list<std::pair<const char*, const char*>> namesAndProgressions)
    {
        // Each pair becomes one section through sectionWithChords, in the order given; an empty
        // list gives an empty SectionList.
        SectionList sections;

        for (const auto& [name, progression] : namesAndProgressions)
            sections.add (sectionWithChords (name, progression));

        return sections;
    }

    /** A save dialog that picks `target` without asking (or cancels when target is empty). */
    tavrin::MidiFileSaveController::Backend savesTo (const juce::File& target)
    {
        tavrin::MidiFileSaveController::Backend backend;
        // The chooser ignores the parent, start folder and pattern and reports target at once,
        // inside the call, so the save flow goes on synchronously; target is captured by value
        // because the lambda outlives this function.
        backend.chooseFile = [target] (juce::Component&, const juce::File&, const juce::String&,
                                       tavrin::MidiFileSaveController::FileCallback onChosen) { onChosen (target); };
        // Every overwrite question is answered yes, so a file left by an earlier case never stops
        // a later save.
        backend.confirmReplace = [] (juce::Component&, const juce::File&, std::function<void (bool)> onAnswer) { onAnswer (true); };
        // Nothing to close, since no real dialog is ever opened.
        backend.closeDialogs = [] {};
        return backend;
    }

    // What readClip gathers: the channels that carry note-ons, the note numbers heard on each
    // channel, and every track name meta-event in file order.
    struct ClipContent
    {
        std::set<int> channels;
        std::map<int, std::set<int>> notesByChannel;
        juce::StringArray trackNames;
    };

    ClipContent readClip (const juce::File& file)
    {
        ClipContent content;
        juce::FileInputStream in (file);
        juce::MidiFile midi;

        // A file that cannot be opened or parsed gives empty content, so the caller's comparison
        // fails on the channel set instead of on a crash.
        if (! in.openedOk() || ! midi.readFrom (in))
            return content;

        // Every track is scanned, so notes count however the file spreads its layers over tracks;
        // note-offs and other events are skipped.
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* holder : *midi.getTrack (t))
            {
                const auto& m = holder->message;

                if (m.isNoteOn())
                {
                    // Channels are 1-based as juce::MidiMessage reports them, matching the 1 to 4
                    // the cases expect.
                    content.channels.insert (m.getChannel());
                    content.notesByChannel[m.getChannel()].insert (m.getNoteNumber());
                }
                else if (m.isTrackNameEvent())
                    content.trackNames.add (m.getTextFromTextMetaEvent());
            }

        return content;
    }
}

//==============================================================================
/** One editor on a song with chords in every layer; exports go to a temporary folder of the test's own. */
class OutputsOnScreen : public EditorOnScreenFixture
{
protected:
    void SetUp() override
    {
        EditorOnScreenFixture::SetUp();
        dismissWelcome();
        // Verse is selected (index 0); the bank must be current before any clip is made, and tick
        // lets the editor catch up with the new song.
        processor->replaceSections (sectionsOf ({ { "Verse", "C G Am F" }, { "Chorus", "F G C" } }), 0, true);
        ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
        tick();
    }

    juce::String status() const { return editor->statusLabel.getText(); }

    /** The export folders made so far (each holds one clip). */
    juce::Array<juce::File> exportFolders() const
    {
        juce::Array<juce::File> folders;

        // Counts clip folders under both redirected roots: each root's exports folder holds label
        // folders, and each label folder holds one folder per clip, hence the two levels of
        // non-recursive search.
        for (const auto& root : { temp.get(), home.getHome().getChildFile (".cache") })
            for (const auto& label : root.getChildFile ("Tavrin MIDI Exports").findChildFiles (juce::File::findDirectories, false))
                folders.addArray (label.findChildFiles (juce::File::findDirectories, false));

        return folders;
    }

    /** Right-clicks the chip: its menu must open there. The choice then arrives as the menu's result. */
    void chooseFromClipMenu (juce::Component& chip, int id)
    {
        // The right-click lands on the chip's own centre; the pump gives the popup time to appear
        // before it is checked.
        harness->rightClick (chip.getLocalBounds().getCentre().toFloat(), &chip);
        ComponentHarness::pump (50);
        // Dismissing returns true only if a menu was up, which is how the test proves it opened;
        // the chosen item is then applied through handleClipMenuResult, since picking from the
        // popup on screen is not simulated.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the clip menu did not open";
        ComponentHarness::pump (20);
        harness->separateGestures();
        editor->handleClipMenuResult (&chip, id);
    }

    // Advances the fixture's PlayingHead by count audio blocks through the processor.
    void playBlocks (int count) { head.playBlocks (*processor, count); }

    // Members initialise in declaration order: temp must exist before tmpDir reads its path, and
    // cacheMade creates the .cache folder before cacheHome points XDG_CACHE_HOME at it.
    ScopedTempFolder temp;
    ScopedEnvironmentVariable tmpDir { "TMPDIR", temp.get().getFullPathName().toRawUTF8() };
    bool cacheMade = home.getHome().getChildFile (".cache").createDirectory().wasOk();
    ScopedEnvironmentVariable cacheHome { "XDG_CACHE_HOME", home.getHome().getChildFile (".cache").getFullPathName().toRawUTF8() };
    // Shared by playBlocks and by the auto-advance test, which hands it to the processor as its
    // play head.
    PlayingHead head;
};

TEST_F (OutputsOnScreen, EachChipSavesItsClipFromAFreshExportFolder)
{
    const struct
    {
        juce::DrawableButton* chip;
        juce::String label;
        std::set<int> channels;
        juce::String trackName;
        int outputModeAfter;   // made while the mode is Bass: the whole-arrangement chip switches it to All first
    } cases[] {
        { editor->dragMidiButton.get(), "All", { 1, 2, 3, 4 }, {}, 0 },
        { editor->bassChip.get(), "Bass", { 2 }, "Bass", 1 },
        { editor->bodyChip.get(), "Body", { 3 }, "Body", 1 },
        { editor->shimmerChip.get(), "Shimmer", { 4 }, "Shimmer", 1 },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.chip, nullptr) << c.label;
        ASSERT_TRUE (c.chip->isEnabled()) << c.label;

        // Each case starts from Bass (mode 1): the All case comes first and leaves mode 0, so Bass
        // is clicked again before the Bass case; the layer chips leave the mode at 1, so later
        // cases skip the click.
        if (processor->getOutputLayerMode() != 1)
            harness->clickOn (editor->outputBassPill);

        harness->separateGestures();
        ASSERT_EQ (processor->getOutputLayerMode(), 1) << c.label;

        // Taken before the save, so each case proves exactly one new folder for its own clip.
        const auto before = exportFolders().size();
        // For example the Bass case writes Bass.mid into the temporary folder.
        const auto target = temp.get().getChildFile (c.label + ".mid");
        editor->midiFileSaveController.setBackend (savesTo (target));

        // Item 2 is the save choice: the status it leads to reads "saved to".
        chooseFromClipMenu (*c.chip, 2);

        // The file may appear after the menu call returns, so the test polls; on timeout the
        // status line explains what happened.
        ASSERT_TRUE (waitUntil ([&] { return target.existsAsFile(); })) << c.label << ": " << status();
        EXPECT_EQ (status(), "Status: " + c.label + " MIDI saved to " + target.getFullPathName());
        EXPECT_EQ (exportFolders().size(), before + 1) << c.label << ": one fresh folder per clip";

        const auto clip = readClip (target);
        EXPECT_EQ (clip.channels, c.channels) << c.label;
        // Only the All chip changes the mode, and the processor, the piano roll and the All pill
        // must agree on it.
        EXPECT_EQ (processor->getOutputLayerMode(), c.outputModeAfter) << c.label;
        EXPECT_EQ (editor->pianoRoll.getOutputLayerMode(), c.outputModeAfter) << c.label;
        EXPECT_EQ (editor->outputAllPill.getToggleState(), c.outputModeAfter == 0) << c.label;

        // For the All clip, channel 1 must hold exactly the union of channels 2 to 4; with Bass on
        // 36, Body on 60 64 67 and Shimmer on 72, channel 1 must hold all five, whereas with the
        // mode still at Bass it would hold 36 alone.
        if (c.outputModeAfter == 0)
        {
            // A copy, because operator[] inserts missing channels and clip is const.
            auto notes = clip.notesByChannel;
            std::set<int> layers;
            for (auto channel : { 2, 3, 4 })
                layers.insert (notes[channel].begin(), notes[channel].end());
            EXPECT_EQ (notes[1], layers) << c.label << ": channel 1 carries every layer, so the mode was All before the write";
        }

        // The All case has no track name, so only the layer clips are checked for one.
        if (c.trackName.isNotEmpty())
        {
            EXPECT_TRUE (clip.trackNames.contains (c.trackName)) << c.label << ": " << clip.trackNames.joinIntoString (",");
        }
    }

    // A cancelled save says nothing.
    const auto shown = status();
    // An empty target stands for a cancelled dialog; the status captured above must survive the
    // pump unchanged.
    editor->midiFileSaveController.setBackend (savesTo ({}));
    chooseFromClipMenu (*editor->bassChip, 2);
    ComponentHarness::pump (50);
    EXPECT_EQ (status(), shown);
}

TEST_F (OutputsOnScreen, CopyReportsTheClipboardsOutcome)
{
    // The success text comes from the same FileClipboard message function, fed a result whose
    // first field is true, so the test tracks its wording; refusal is matched by prefix only
    // because the reason after it varies.
    const auto copied = "Status: " + tavrin::FileClipboard::clipboardMessage ({ true, {}, {} }, "Body");
    const auto refused = "Status: Could not copy Body MIDI file. ";
    const auto shown = status();

    chooseFromClipMenu (*editor->bodyChip, 1);

    // The clipboard answers later, on the message thread; what it answers depends on the desktop's clipboard.
    ASSERT_TRUE (waitUntil ([&] { return status() != shown; }));
    // Either outcome passes, since the desktop's clipboard decides; what matters is that one of
    // the two messages appears.
    EXPECT_TRUE (status() == copied || status().startsWith (refused)) << status();
    // A copy still writes its clip, and this is the fixture's first clip, so exactly one folder
    // exists.
    EXPECT_EQ (exportFolders().size(), 1);
}

TEST_F (OutputsOnScreen, ClipsThatCannotBeMadeOrReadSayWhy)
{
    // No export folder can be made below a file.
    temp.write ("Tavrin MIDI Exports", "in the way");
    home.getHome().getChildFile (".cache/Tavrin MIDI Exports").create();

    // Copy (1) and save (2) both fail at the same step with the same message.
    for (auto id : { 1, 2 })
    {
        // Cleared first so a message left by the previous round cannot satisfy the check.
        editor->statusLabel.setText ({}, juce::dontSendNotification);
        chooseFromClipMenu (*editor->bassChip, id);
        EXPECT_EQ (status(), "Status: Could not create MIDI file.") << id;
    }

    // Called directly with a file that was never written; the status names the layer that was
    // passed in.
    editor->saveClipToDisk (temp.get().getChildFile ("vanished.mid"), "Bass");
    EXPECT_EQ (status(), "Status: Could not prepare Bass MIDI clip for saving.");
}

TEST_F (OutputsOnScreen, AChipDragLetGoOverNothingEndsCleanlyAndARightDragStartsNone)
{
    // A spot of the screen with no window on it.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // Four pixels in from the primary display's bottom-right corner, asserted to lie outside the
    // editor, so a release there drops onto nothing of this test's.
    const auto nowhere = screen.getBottomRight() - juce::Point<int> (4, 4);
    ASSERT_FALSE (editor->getScreenBounds().contains (nowhere)) << editor->getScreenBounds().toString();

    // Known text on the clipboard proves later that an abandoned drag copies nothing.
    juce::SystemClipboard::copyTextToClipboard ("kept");
    const auto mode = processor->getOutputLayerMode();
    const auto folders = exportFolders().size();

    const struct { juce::DrawableButton* chip; const char* label; } drags[] {
        { editor->bassChip.get(), "Bass" },
        { editor->bodyChip.get(), "Body" },   // a second drag starts: the first one really ended
    };

    for (const auto& d : drags)
    {
        SCOPED_TRACE (d.label);
        auto& chip = *d.chip;
        const auto centre = chip.getLocalBounds().getCentre().toFloat();

        // The musician's pointer is where the window system finds it when the drag begins.
        harness->movePointerOnScreen (nowhere);
        harness->press (centre, &chip);
        // A 30-pixel move upward is enough to turn the press into a drag.
        harness->dragTo (centre.translated (0.0f, -30.0f), &chip);
        ASSERT_EQ (status(), juce::String ("Status: ") + d.label + " MIDI drag started");
        EXPECT_FALSE (ComponentHarness::isPointerFree()) << "the system's drag holds the pointer";

        // Let go over nothing: no drop, the pointer is free, the chip is back to normal, nothing copied.
        harness->releaseNativeDrag (nowhere);
        harness->separateGestures();
        EXPECT_TRUE (ComponentHarness::isPointerFree());
        EXPECT_EQ (chip.getState(), juce::Button::buttonNormal);
        EXPECT_FALSE (juce::Desktop::getInstance().getMainMouseSource().isDragging());
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "kept");
        // The status still shows the drag start: letting go over nothing writes no further
        // message.
        EXPECT_EQ (status(), juce::String ("Status: ") + d.label + " MIDI drag started");
        EXPECT_EQ (processor->getOutputLayerMode(), mode);
    }

    // Each drag writes its clip into a new folder even though nothing receives it, so two drags
    // add two.
    EXPECT_EQ (exportFolders().size(), folders + 2) << "one clip file for each drag";

    // A right-button drag starts none: the right press opens the clip menu instead.
    auto& chip = *editor->bassChip;
    const auto centre = chip.getLocalBounds().getCentre().toFloat();
    const auto shown = status();
    // The same 30-pixel move as the left-button drags, but with the right button held; the pump
    // lets the menu open first.
    harness->press (centre, &chip, juce::ModifierKeys::rightButtonModifier);
    ComponentHarness::pump (50);
    harness->dragTo (centre.translated (0.0f, -30.0f), &chip);
    EXPECT_TRUE (ComponentHarness::isPointerFree());
    EXPECT_EQ (status(), shown);
    EXPECT_EQ (exportFolders().size(), folders + 2) << "no clip file made";
    // Proves the right press opened the menu; the release after it ends the gesture so the next
    // test starts clean.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the clip menu did not open";
    ComponentHarness::pump (20);
    harness->release (centre.translated (0.0f, -30.0f), &chip);
    harness->separateGestures();
}

TEST_F (OutputsOnScreen, HoveringAChipNamesItsClip)
{
    const struct { juce::DrawableButton* chip; const char* tip; } cases[] {
        { editor->dragMidiButton.get(), "Drag All MIDI clip | Right-click: copy or save" },
        { editor->bassChip.get(), "Drag Bass MIDI clip | Right-click: copy or save" },
        { editor->bodyChip.get(), "Drag Body MIDI clip | Right-click: copy or save" },
        { editor->shimmerChip.get(), "Drag Shimmer MIDI clip | Right-click: copy or save" },
    };

    for (const auto& c : cases)
    {
        // Hovering fills the dock tip and the tooltip with the same text; leaving clears the dock
        // tip.
        harness->move (c.chip->getLocalBounds().getCentre().toFloat(), c.chip);
        EXPECT_EQ (editor->dockTipLabel.getText(), c.tip);
        EXPECT_EQ (c.chip->getTooltip(), c.tip);
        harness->exit();
        EXPECT_EQ (editor->dockTipLabel.getText(), "");
    }

    // Without Shimmer notes the Shimmer chip says why it is off.
    auto plain = sectionsOf ({ { "Verse", "C G" } });
    // A two-chord song with the top note turned off has no Shimmer notes, which the assertion
    // below confirms before the chip is checked.
    plain.getReference (0).arrangeShimmerTopNoteEnabled = false;
    processor->replaceSections (plain, 0, true);
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
    tick();
    ASSERT_FALSE (editor->hasShimmerNotes());
    auto& shimmer = *editor->shimmerChip;
    EXPECT_FALSE (shimmer.isEnabled());
    // The disabled chip is drawn at 0.3 alpha.
    EXPECT_NEAR (shimmer.getAlpha(), 0.3f, 0.01f);
    harness->move (shimmer.getLocalBounds().getCentre().toFloat(), &shimmer);
    EXPECT_EQ (editor->dockTipLabel.getText(), "Shimmer MIDI clip is unavailable for this progression");
    EXPECT_EQ (shimmer.getTooltip(), "Shimmer MIDI clip is unavailable for this progression");

    // A disabled chip opens no menu.
    harness->rightClick (shimmer.getLocalBounds().getCentre().toFloat(), &shimmer);
    ComponentHarness::pump (50);
    // False means no menu was up to dismiss.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (OutputsOnScreen, TheRoutingHelpOpensFromTheArrangementPanelAndClosesAgain)
{
    auto& button = editor->arrangementHelpButton;
    ASSERT_TRUE (button.isShowing());
    EXPECT_EQ (button.getTooltip(), "MIDI routing help");
    // The panel rectangle comes from the wrapper's painted layout; the help button must sit wholly
    // inside it.
    const auto panel = editor->contentWrapper.getPainted().arrangementPanel;
    EXPECT_TRUE (panel.contains (button.getBounds())) << button.getBounds().toString() << " in " << panel.toString();

    harness->clickOn (button);
    harness->separateGestures();
    ASSERT_TRUE (editor->arrangementHelp.isVisible());
    savePng (*editor, "sync/arrangement-help");

    // Escape closes it; so does a click beside it, and its own Close button.
    ASSERT_TRUE (harness->focus (*editor));
    EXPECT_TRUE (harness->key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (editor->arrangementHelp.isVisible());

    harness->clickOn (button);
    harness->separateGestures();
    ASSERT_TRUE (editor->arrangementHelp.isVisible());
    // A click on the content wrapper away from the help closes it.
    harness->click ({ 20.0f, 840.0f }, &editor->contentWrapper);
    harness->separateGestures();
    EXPECT_FALSE (editor->arrangementHelp.isVisible());

    harness->clickOn (button);
    harness->separateGestures();
    harness->clickOn (editor->arrangementHelp.getCloseButton());
    harness->separateGestures();
    EXPECT_FALSE (editor->arrangementHelp.isVisible());
}

TEST_F (OutputsOnScreen, ControlsShowTheSectionAndKeepTheirRanges)
{
    // Octave ids are octave plus 5 after clamping, so 0 gives 5, 9 clamps to 4 and gives 9, and -7
    // clamps to -4 and gives 1; the knob shows id minus 5.
    const struct { const char* voicing; int octave; int voicingId, octaveId; } cases[] {
        { "Smooth", 0, 3, 5 },
        { "no such style", 9, 3, 9 },  // an unknown name shows "Smooth"; octaves are clamped to -4..4
        { "GUITARIST", -7, 4, 1 },     // names are found ignoring case
    };

    for (const auto& c : cases)
    {
        auto sections = sectionsOf ({ { "Verse", "C G Am F" } });
        auto& section = sections.getReference (0);
        section.bodyVoicing = c.voicing;
        section.shimmerVoicing = c.voicing;
        section.bassOctave = section.bodyOctave = section.shimmerOctave = c.octave;
        processor->replaceSections (sections, 0, true);
        // True makes the editor refresh its controls from the new sections at once.
        editor->syncControlsFromProcessor (true);

        EXPECT_EQ (editor->bodyVoicingCombo.getSelectedId(), c.voicingId) << c.voicing;
        EXPECT_EQ (editor->shimmerVoicingCombo.getSelectedId(), c.voicingId) << c.voicing;

        for (auto* box : { &editor->bassOctaveCombo, &editor->bodyOctaveCombo, &editor->shimmerOctaveCombo })
            EXPECT_EQ (box->getSelectedId(), c.octaveId) << c.octave;

        EXPECT_EQ ((int) editor->bodyVoicingKnob.getValue(), c.voicingId);
        EXPECT_EQ ((int) editor->bassOctaveKnob.getValue(), c.octaveId - 5);
    }
}

TEST_F (OutputsOnScreen, HostAutomationReachesTheToggleAndTheSelectedSection)
{
    tick();
    ASSERT_EQ (editor->getSelectedVoiceTab(), 1);
    ASSERT_TRUE (editor->legatoToggle.getToggleState());
    ASSERT_TRUE (processor->getSections()[0].arrangeBodyLegato);

    auto* parameter = processor->getParameterTree().getParameter ("bodyLegato");
    ASSERT_NE (parameter, nullptr);
    // 0.0 turns the boolean parameter off; the processor picks it up asynchronously, hence the
    // wait before ticking the editor.
    parameter->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (waitUntil ([&] { return ! processor->getBodyLegato(); }));
    tick();

    EXPECT_FALSE (editor->legatoToggle.getToggleState());
    // Only the selected section takes the automated value; the second section keeps its own.
    EXPECT_FALSE (processor->getSections()[0].arrangeBodyLegato) << "the selected section keeps the automated value";
    EXPECT_TRUE (processor->getSections()[1].arrangeBodyLegato);

    // A voicing from the host as well.
    auto* voicing = dynamic_cast<juce::AudioParameterChoice*> (processor->getParameterTree().getParameter ("bodyVoicing"));
    ASSERT_NE (voicing, nullptr);
    // Choice index 5 is sent as its normalised value; the combo shows it as id 6, one above the
    // index.
    voicing->setValueNotifyingHost (voicing->convertTo0to1 (5.0f));
    ASSERT_TRUE (waitUntil ([&] { return processor->getBodyVoicing() == 5; }));
    tick();
    EXPECT_EQ (editor->bodyVoicingCombo.getSelectedId(), 6);
    // The selected section and the workspace agree after the host change.
    EXPECT_EQ (processor->getSections()[0].bodyVoicing, processor->getWorkspaceSection().bodyVoicing);
}

TEST_F (OutputsOnScreen, AutoAdvanceSelectsThePlayingSection)
{
    processor->replaceSections (sectionsOf ({ { "A", "C" }, { "B", "G" } }), 0, true);
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
    // Mode 1 is the playback mode that the auto-advance button shows as on.
    processor->setSectionPlaybackMode (1);
    processor->setPlayHead (&head);
    tick();
    ASSERT_TRUE (editor->autoAdvanceButton.getToggleState());
    ASSERT_EQ (processor->getSelectedSectionIndex(), 0);

    // One bar of A at 120 BPM is two seconds: play on until B sounds.
    for (int i = 0; i < 400 && processor->getDisplayedSectionIndex() != 1; ++i)
        playBlocks (1);

    ASSERT_EQ (processor->getDisplayedSectionIndex(), 1);
    // The first tick moves the selection to the section now playing; the second updates the
    // section row.
    tick();
    EXPECT_EQ (processor->getSelectedSectionIndex(), 1);
    tick();
    EXPECT_EQ (editor->sectionRow.getSelectedIndex(), 1);

    // Chosen by hand while B plays on, A stays selected: only a new playing section is followed.
    processor->selectSection (0);
    tick();
    tick();
    EXPECT_EQ (processor->getSelectedSectionIndex(), 0);
}

//==============================================================================
/** Two instances in one process, linked through the sandboxed HOME, each with its editor on screen. */
class SyncControlsOnScreen : public EditorOnScreenFixture
{
protected:
    void SetUp() override
    {
        EditorOnScreenFixture::SetUp();
        dismissWelcome();
        other = std::make_unique<VeltraneProcessor>();
        other->prepareToPlay (48000.0, 512);
        // The holder owns the editor; otherEditor is a non-owning view of the same object, cast to
        // reach its controls.
        otherHolder.reset (other->createEditorIfNeeded());
        otherEditor = dynamic_cast<VeltraneEditor*> (otherHolder.get());
        ASSERT_NE (otherEditor, nullptr);
        otherEditor->setTopLeftPosition (640, 0);

        // Two OpenGL contexts on the test display's software renderer can wait on each other as a window
        // closes; this test is about sync, so both windows draw in software.
        for (auto* e : { editor, otherEditor })
            e->openGLRendering->setOpenGLEnabled (false, false);

        // A second harness drives the other window; it is reset first in TearDown because it
        // refers to that editor.
        otherHarness = std::make_unique<ComponentHarness> (*otherEditor);
        ComponentHarness::pump (50);
        tick();
    }

    void TearDown() override
    {
        // Order matters: harness, then the editor (after telling its processor it is going), then
        // sync off and release, then the processor itself.
        otherHarness.reset();

        if (otherHolder != nullptr)
            other->editorBeingDeleted (otherHolder.get());

        otherHolder.reset();

        if (other != nullptr)
        {
            // Leaving sync before release drops any lease or following this instance still has.
            other->setSyncMode (0);
            other->releaseResources();
        }

        other.reset();

        if (processor != nullptr)
            processor->setSyncMode (0);

        EditorOnScreenFixture::TearDown();
    }

    void click (ComponentHarness& h, juce::Component& target)
    {
        h.clickOn (target);
        h.separateGestures();
    }

    std::unique_ptr<VeltraneProcessor> other;
    std::unique_ptr<juce::AudioProcessorEditor> otherHolder;
    VeltraneEditor* otherEditor = nullptr;
    std::unique_ptr<ComponentHarness> otherHarness;
};

TEST_F (SyncControlsOnScreen, TakingOverAsksFirstAndTheOldLeaderFallsBackWithinOneTick)
{
    // The other instance leads (its welcome card is still up: the buttons work through the editor's own code).
    otherEditor->setSyncModeFromUi (1, false);
    ASSERT_EQ (other->getSyncMode(), 1);
    EXPECT_EQ (otherEditor->statusLabel.getText(), "Status: Sync Leader");
    // The lease reaches this processor asynchronously, so the test polls before ticking the editor
    // for the new tooltip.
    ASSERT_TRUE (waitUntil ([&] { return processor->isLeaderLeaseHeldByOther(); }));
    tick();
    EXPECT_EQ (editor->syncLeaderButton.getTooltip(), "Another Veltrane leader is already active. Click to take over.");

    // Leader asks first; Cancel changes nothing.
    click (*harness, editor->syncLeaderButton);
    ASSERT_TRUE (editor->confirmationDialog.isVisible());
    EXPECT_EQ (editor->confirmationDialog.getPanelTitle(), "Take Over Leader");
    EXPECT_EQ (editor->confirmationDialog.getMessage(),
               "Another Veltrane leader is already active. Kick it off and make this instance the leader?");
    EXPECT_EQ (editor->confirmationDialog.confirmButton.getButtonText(), "Kick Off");
    EXPECT_EQ (processor->getSyncMode(), 0);

    // The tick keeps the question open.
    tick();
    EXPECT_TRUE (editor->confirmationDialog.isVisible());
    savePng (*editor, "sync/take-over-dialog");

    click (*harness, editor->confirmationDialog.cancelButton);
    EXPECT_FALSE (editor->confirmationDialog.isVisible());
    EXPECT_EQ (processor->getSyncMode(), 0);
    EXPECT_EQ (other->getSyncMode(), 1);

    // Kick Off takes the lease.
    click (*harness, editor->syncLeaderButton);
    ASSERT_TRUE (editor->confirmationDialog.isVisible());
    // Confirming claims the lease at once, so the mode is 1 right after the click.
    click (*harness, editor->confirmationDialog.confirmButton);
    EXPECT_FALSE (editor->confirmationDialog.isVisible());
    EXPECT_EQ (processor->getSyncMode(), 1);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Sync Leader");
    EXPECT_TRUE (editor->syncLeaderButton.getToggleState());
    EXPECT_EQ (editor->syncLeaderButton.getTooltip(), "Publish progression, key, scale, BPM, and sections to followers.");

    // The old leader learns it lost the lease and drops to Off on its next tick.
    ASSERT_TRUE (waitUntil ([&] { return other->isLeaderLeaseHeldByOther(); }));
    otherEditor->timerCallback (VeltraneEditor::refreshTimer);
    EXPECT_EQ (other->getSyncMode(), 0);
    EXPECT_EQ (otherEditor->statusLabel.getText(), "Status: Sync leadership was taken over");
    EXPECT_TRUE (otherEditor->syncOffButton.getToggleState());
    EXPECT_FALSE (otherEditor->syncLeaderButton.getToggleState());
}

TEST_F (SyncControlsOnScreen, AClaimBeatenByAnotherInstanceSaysAnotherLeaderIsActive)
{
    // Another process of the user is claiming the lease: it holds the leader file's lock, as an instance
    // does while it writes its claim. No live lease shows yet, so Leader asks nothing, and its claim fails.
    const auto config = InstanceSync::makeCoordinatorConfig();
    // A separate peer process holds the leader file's lock per its script; the test waits for its
    // lockHeld report before clicking.
    PeerProcess claimer ({ VELTRANE_SYNC_PEER, "--leader-file", config.leaderFile.getFullPathName(),
                           "--lock", config.lockName, "--key", "claimer",
                           "--state-folder", home.getRoot().getChildFile ("claimer").getFullPathName(),
                           "--home", home.getHome().getFullPathName(), "--script", "0:hold:600000" });
    ASSERT_TRUE (claimer.isStarted());
    ASSERT_TRUE (claimer.waitFor ("lockHeld").isObject());
    ASSERT_FALSE (processor->isLeaderLeaseHeldByOther());

    // No live lease shows, so Leader asks nothing; the claim fails on the held lock and the editor
    // stays Off with a warning-coloured status.
    click (*harness, editor->syncLeaderButton);
    EXPECT_FALSE (editor->confirmationDialog.isVisible());
    EXPECT_EQ (processor->getSyncMode(), 0);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Another Veltrane leader is already active somewhere");
    EXPECT_EQ (editor->statusLabel.findColour (juce::Label::textColourId), EditorDrawing::statusColour (StatusColour::warning));
    EXPECT_TRUE (editor->statusLabel.isVisible()) << "dock tip: " << editor->dockTipLabel.getText();
    EXPECT_TRUE (editor->syncOffButton.getToggleState());
    EXPECT_FALSE (editor->syncLeaderButton.getToggleState());

    // The tick keeps it Off, with nothing to take over.
    tick();
    EXPECT_EQ (processor->getSyncMode(), 0);
    EXPECT_TRUE (editor->syncOffButton.getToggleState());

    // Once that process is gone, Leader claims the lease.
    claimer.kill();
    click (*harness, editor->syncLeaderButton);
    EXPECT_EQ (processor->getSyncMode(), 1);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Sync Leader");
    EXPECT_TRUE (editor->syncLeaderButton.getToggleState());
}

TEST_F (SyncControlsOnScreen, AFollowersEditorIsLockedUntilItLeaves)
{
    other->replaceSections (sectionsOf ({ { "Intro", "C G" }, { "Verse", "Am F" } }), 0, true);
    otherEditor->setSyncModeFromUi (1, false);
    ASSERT_EQ (other->getSyncMode(), 1);

    // Following copies the leader's two sections in a later snapshot, which the test waits for
    // before ticking.
    click (*harness, editor->syncFollowerButton);
    ASSERT_EQ (processor->getSyncMode(), 2);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Sync Follower");
    ASSERT_TRUE (waitUntil ([&] { return processor->getSections().size() == 2; }));
    tick();
    EXPECT_TRUE (editor->syncFollowerButton.getToggleState());

    // Song, section, library and clip controls are all disabled while following.
    juce::Component* locked[] {
        &editor->keyCombo, &editor->scaleCombo, &editor->bassTab, &editor->bodyTab, &editor->shimmerTab,
        &editor->legatoToggle, &editor->bodyVoicingKnob, &editor->bodyOctaveKnob, &editor->moodGeneratorButton,
        &editor->chordPresetButton, &editor->projectsButton, editor->dragMidiButton.get(), editor->bassChip.get(),
        editor->bodyChip.get(), editor->shimmerChip.get(), &editor->sectionRow, &editor->keyLabel, &editor->sectionsLabel,
    };

    for (auto* c : locked)
        EXPECT_FALSE (c->isEnabled()) << editor->nameOf (c);

    // The sync buttons stay enabled so the follower can leave.
    for (auto* sync : { &editor->syncOffButton, &editor->syncLeaderButton, &editor->syncFollowerButton })
        EXPECT_TRUE (sync->isEnabled()) << editor->nameOf (sync);

    // The locked section row is dimmed to 0.55 alpha.
    EXPECT_NEAR (editor->sectionRow.getAlpha(), 0.55f, 0.01f);
    savePng (*editor, "sync/follower-locked");

    // Clicks on the locked controls change nothing.
    const auto legato = processor->getBodyLegato();
    click (*harness, editor->legatoToggle);
    EXPECT_EQ (processor->getBodyLegato(), legato);
    // Clicking the second section chip selects nothing while locked: the selection stays at 0 in
    // both processor and row.
    harness->click (editor->sectionRow.getChipBounds (1).getCentre().toFloat(), &editor->sectionRow);
    harness->separateGestures();
    tick();
    EXPECT_EQ (processor->getSelectedSectionIndex(), 0);
    EXPECT_EQ (editor->sectionRow.getSelectedIndex(), 0);

    // The leader's next selection shows here.
    other->selectSection (1);
    ASSERT_TRUE (waitUntil ([&] { return processor->getSelectedSectionIndex() == 1; }));
    tick();
    EXPECT_EQ (editor->sectionRow.getSelectedIndex(), 1);

    // Off unlocks.
    click (*harness, editor->syncOffButton);
    EXPECT_EQ (processor->getSyncMode(), 0);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Sync Off");

    // Off re-enables song controls, the output pill and the section row, and restores full alpha.
    for (juce::Component* c : { (juce::Component*) &editor->keyCombo, (juce::Component*) &editor->bassTab,
                                (juce::Component*) &editor->outputAllPill, (juce::Component*) &editor->projectsButton,
                                (juce::Component*) &editor->sectionRow })
        EXPECT_TRUE (c->isEnabled()) << editor->nameOf (c);

    EXPECT_NEAR (editor->sectionRow.getAlpha(), 1.0f, 0.01f);
}

TEST_F (SyncControlsOnScreen, BecomingAFollowerClosesEveryEditingSurface)
{
    other->replaceSections (sectionsOf ({ { "Intro", "C G" } }), 0, true);
    otherEditor->setSyncModeFromUi (1, false);
    processor->replaceSections (sectionsOf ({ { "Mine", "E B" }, { "Also", "A" } }), 0, true);
    tick();

    const struct { const char* name; std::function<void()> open; juce::Component* surface; } cases[] {
        { "project library", [this] { editor->openProjectLibrary(); }, &editor->projectLibrary },
        { "rename dialog", [this] { editor->handleSectionMenuResult (0, 1); }, &editor->sectionRenameDialog },
        { "scale popover", [this] { editor->openSectionScalePopover (0); }, &editor->sectionScalePopover },
        { "delete question", [this] { editor->confirmDeleteSection (1); }, &editor->confirmationDialog },
    };

    for (const auto& c : cases)
    {
        // Each round starts Off on the same two sections so the surface can open, then becoming a
        // follower must close it together with the modal scrim.
        processor->setSyncMode (0);
        processor->replaceSections (sectionsOf ({ { "Mine", "E B" }, { "Also", "A" } }), 0, true);
        editor->syncControlsFromProcessor (true);
        c.open();
        ASSERT_TRUE (c.surface->isVisible()) << c.name;

        editor->setSyncModeFromUi (2, false);
        ASSERT_EQ (processor->getSyncMode(), 2) << c.name;
        EXPECT_FALSE (c.surface->isVisible()) << c.name;
        EXPECT_FALSE (editor->modalScrim.isVisible()) << c.name;
    }

    // The closed scale popover keeps no section, reporting -1.
    EXPECT_EQ (editor->sectionScalePopover.getSectionIndex(), -1);
}

TEST_F (SyncControlsOnScreen, AFollowerChoosesItsOwnOutputButEditsNoMusic)
{
    other->replaceSections (sectionsOf ({ { "Intro", "C G Am F" } }), 0, true);
    otherEditor->setSyncModeFromUi (1, false);
    ASSERT_EQ (other->getSyncMode(), 1);

    click (*harness, editor->syncFollowerButton);
    ASSERT_EQ (processor->getSyncMode(), 2);
    // The progression arrives asynchronously; the bank must then be current before notes are
    // played.
    ASSERT_TRUE (waitUntil ([&] { return processor->getProgression() == "C G Am F"; }));
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
    tick();

    // "Choose Output on each Follower": the pills answer a follower, and its roll shows its own choice.
    for (auto* pill : { &editor->outputAllPill, &editor->outputBassPill, &editor->outputBodyPill, &editor->outputShimmerPill })
        EXPECT_TRUE (pill->isEnabled()) << editor->nameOf (pill);

    click (*harness, editor->outputBassPill);
    EXPECT_EQ (processor->getOutputLayerMode(), 1);
    EXPECT_EQ (editor->pianoRoll.getOutputLayerMode(), 1);
    EXPECT_TRUE (editor->outputBassPill.getToggleState());
    // The Output Layer parameter index follows the pill, here 1 for Bass.
    auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (processor->getParameterTree().getParameter ("outputLayerMode"));
    ASSERT_NE (parameter, nullptr);
    EXPECT_EQ (parameter->getIndex(), 1) << "the Output Layer parameter follows the pill";

    // The leader keeps its own routing, also after the next snapshot arrives.
    other->setProgression ("C G Am F C");
    otherEditor->storeWorkspaceIntoSelectedSection();
    ASSERT_TRUE (waitUntil ([&] { return processor->getProgression() == "C G Am F C"; }));
    tick();
    otherEditor->timerCallback (VeltraneEditor::refreshTimer);
    EXPECT_EQ (processor->getOutputLayerMode(), 1);
    EXPECT_EQ (other->getOutputLayerMode(), 0);
    EXPECT_EQ (otherEditor->pianoRoll.getOutputLayerMode(), 0);

    // Channel 1 of the follower carries its Bass layer alone; the leader's carries every layer.
    const auto notesByChannel = [] (VeltraneProcessor& p)
    {
        std::map<int, std::set<int>> notes;
        PlayingHead head;
        p.setPlayHead (&head);

        for (int i = 0; i < 400; ++i)
        {
            head.playBlocks (p, 1);

            for (const auto metadata : head.midi)
                if (metadata.getMessage().isNoteOn())
                    notes[metadata.getMessage().getChannel()].insert (metadata.getMessage().getNoteNumber());
        }

        p.setPlayHead (nullptr);
        return notes;
    };

    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
    auto follower = notesByChannel (*processor);
    ASSERT_FALSE (follower[2].empty());
    // Channel 2 is the Bass layer, so a follower in Bass mode carries the same notes on channel 1.
    EXPECT_EQ (follower[1], follower[2]) << "the follower's channel 1 is its Bass layer";
    auto leader = notesByChannel (*other);
    // The leader's channel 1 still carries every layer, so it holds more distinct notes than its
    // Bass channel alone.
    EXPECT_GT (leader[1].size(), leader[2].size()) << "the leader's channel 1 is still All";

    // The song stays locked.
    for (juce::Component* c : { (juce::Component*) &editor->legatoToggle, (juce::Component*) &editor->keyCombo,
                                (juce::Component*) &editor->bodyVoicingKnob, (juce::Component*) &editor->sectionRow,
                                (juce::Component*) editor->bassChip.get() })
        EXPECT_FALSE (c->isEnabled()) << editor->nameOf (c);

    // The piano roll takes no edits while following, and clicking the locked legato toggle leaves
    // the value unchanged.
    EXPECT_FALSE (editor->pianoRoll.isInteractive());
    const auto legato = processor->getBodyLegato();
    click (*harness, editor->legatoToggle);
    EXPECT_EQ (processor->getBodyLegato(), legato);
    savePng (*editor, "sync/follower-own-output");
}
