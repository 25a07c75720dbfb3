#include "editor/EditorTestSupport.h"

#include "editor/ChordMenu.h"

#include "harmony/ProgressionTokens.h"
#include "processor/ProcessorTestSupport.h"

#include <set>

namespace
{

class ChordEditingOnScreen : public EditorOnScreenFixture
{
protected:
    void SetUp() override
    {
        EditorOnScreenFixture::SetUp();

        if (HasFatalFailure() || editor == nullptr)
            return;

        dismissWelcome();

        // Status texts are transient; a stopped clock keeps them readable however slowly the test runs.
        editor->setClocksForTests ([] { return (juce::uint32) 1000; }, nullptr);

        // The chord menu is answered by hand: its rows are read here, its choice given when a test says.
        editor->chordMenuPresenter = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                             std::function<void (int)> onResult)
        {
            shownMenu = {};

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                shownMenu.rows.add (it.getItem().isSeparator ? juce::String ("-") : it.getItem().text);

            shownMenu.choose = std::move (onResult);
        };

        installVerseAndChorus (0);
    }

    /** Replaces the song with a Verse and a Chorus, selects one, and shows it once its bank is installed;
        an unguarded re-read starts the history afresh. */
    void installVerseAndChorus (int selected)
    {
        SectionList sections;
        auto first = processor->getWorkspaceSection();
        first.name = "Verse";
        first.progression = "C:1 Am:1 F:1 G:1";
        auto second = first;
        second.name = "Chorus";
        second.progression = "F:1 G:1 C:1";
        sections.add (first);
        sections.add (second);
        processor->replaceSections (sections, selected, true);
        editor->syncControlsFromProcessor (true);
        showCompiledSection();
    }

    /** The roll draws the compiled bank, which the generation thread installs later: wait for the bank of
        the newest change, then tick so the roll shows its columns. */
    void showCompiledSection()
    {
        ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
        tick();
        ComponentHarness::pump (20);
    }

    /** A point inside chord `index` of the roll, in the roll's coordinates. */
    juce::Point<float> chordPoint (int index)
    {
        auto& roll = editor->pianoRoll;

        for (int x = 0; x < roll.getWidth(); x += 4)
            if (roll.chordIndexAt ({ x, 120 }) == index)
                return { (float) x + 10.0f, 120.0f };

        ADD_FAILURE() << "no column for chord " << index;
        return {};
    }

    juce::StringArray storedProgressions() const
    {
        juce::StringArray texts;

        for (const auto& section : processor->getSections())
            texts.add (section.progression);

        return texts;
    }

    juce::String chordAt (int section, int chord) const
    {
        const auto tokens = tokenizeProgression (processor->getSections()[section].progression);
        return juce::isPositiveAndBelow (chord, (int) tokens.size()) ? tokenText (tokens[(size_t) chord]) : juce::String();
    }

    void tap (int index)
    {
        showCompiledSection();
        harness->click (chordPoint (index), &editor->pianoRoll);
        harness->separateGestures();
        ComponentHarness::pump (20);
    }

    /** Picks a quick chord whose text differs from the one open, so the draft changes. */
    juce::String changeOpenChord()
    {
        auto& popover = editor->chordEditPopover;
        const auto before = popover.getChordText();

        for (int i = 0; i < (int) popover.getQuickChoices().size(); ++i)
        {
            popover.applyQuickChord (i);

            if (popover.getChordText() != before)
                return popover.getChordText();
        }

        ADD_FAILURE() << "no quick chord differs from " << before;
        return {};
    }

    /** What a few audio blocks send on the preview's channels 2 to 4: the notes started and how many ended. */
    struct PreviewOutput
    {
        std::set<int> started;
        int ended = 0;
    };

    PreviewOutput runPreviewBlocks()
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        PreviewOutput output;

        for (int block = 0; block < 4; ++block)
        {
            midi.clear();
            processor->processBlock (audio, midi);

            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();

                if (message.getChannel() < 2 || message.getChannel() > 4)
                    continue;

                if (message.isNoteOn())
                    output.started.insert (message.getNoteNumber());
                else if (message.isNoteOff())
                    ++output.ended;
            }
        }

        return output;
    }

    static std::set<int> notesOf (const PreviewStep& step)
    {
        std::set<int> notes (step.bass.begin(), step.bass.end());
        notes.insert (step.body.begin(), step.body.end());
        notes.insert (step.shimmer.begin(), step.shimmer.end());
        return notes;
    }

    /** Right-clicks the roll: on chord `index`, or in its header band, beside every chord, for -1. */
    void rightClickRoll (int index)
    {
        shownMenu = {};
        showCompiledSection();
        const auto at = index >= 0 ? chordPoint (index) : juce::Point<float> (40.0f, 1.0f);
        harness->rightClick (at, &editor->pianoRoll);
        harness->separateGestures();
    }

    struct ShownMenu
    {
        juce::StringArray rows;
        std::function<void (int)> choose;
    };

    ShownMenu shownMenu;
    PlayingHead head;
};

TEST_F (ChordEditingOnScreen, TapHoldEditApplyUndoRedoAndDeleteThroughTheRoll)
{
    const juce::StringArray stored { "C:1 Am:1 F:1 G:1", "F:1 G:1 C:1" };
    ASSERT_EQ (storedProgressions(), stored);
    ASSERT_EQ (chordAt (0, 1), "Am");

    // Hold: a press kept 250 ms plays the chord, and its release opens nothing.
    showCompiledSection();
    harness->press (chordPoint (2), &editor->pianoRoll);
    editor->timerCallback (VeltraneEditor::holdTimer);
    EXPECT_TRUE (editor->isHoldPreviewing());
    EXPECT_FALSE (runPreviewBlocks().started.empty());
    harness->release (chordPoint (2), &editor->pianoRoll);
    harness->separateGestures();
    EXPECT_FALSE (editor->isHoldPreviewing());
    EXPECT_FALSE (editor->chordEditPopover.isVisible());
    EXPECT_FALSE (editor->isDraftActive());

    // A press moved more than 5 px before the hold neither plays nor opens.
    harness->press (chordPoint (2), &editor->pianoRoll);
    harness->dragTo (chordPoint (2).translated (8.0f, 0.0f), &editor->pianoRoll);
    editor->timerCallback (VeltraneEditor::holdTimer);
    EXPECT_FALSE (editor->isHoldPreviewing());
    harness->release (chordPoint (2).translated (8.0f, 0.0f), &editor->pianoRoll);
    harness->separateGestures();
    EXPECT_FALSE (editor->chordEditPopover.isVisible());

    // Tap: the popover opens on the chord with a draft; a change shows in the roll at once, not in the song.
    tap (1);
    ASSERT_TRUE (editor->chordEditPopover.isVisible());
    ASSERT_TRUE (editor->isDraftActive());
    EXPECT_EQ (editor->chordEditPopover.getChordIndex(), 1);
    const auto changed = changeOpenChord();
    EXPECT_EQ (editor->pianoRoll.getSelectedIndex(), 1);
    EXPECT_TRUE (editor->pianoRoll.hasDraftNotes());
    EXPECT_EQ (storedProgressions(), stored);
    savePng (*editor, "chord-editing/popover-open");

    // Apply writes the draft as one step.
    harness->clickOn (editor->chordEditPopover.applyButton);
    harness->separateGestures();
    EXPECT_FALSE (editor->chordEditPopover.isVisible());
    EXPECT_FALSE (editor->isDraftActive());
    EXPECT_EQ (chordAt (0, 1), tokenText (parseProgressionToken (changed)));
    EXPECT_EQ (processor->getSections()[1].progression, stored[1]);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord updated");
    const auto applied = storedProgressions();

    // Ctrl+Z and Ctrl+Shift+Z step the section list.
    EXPECT_TRUE (undoKey (false));
    EXPECT_EQ (chordAt (0, 1), "Am");
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Progression undone");
    EXPECT_TRUE (undoKey (true));
    EXPECT_EQ (storedProgressions(), applied);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Progression redone");

    // Remove a chord in the popover, Apply: the section loses it.
    tap (3);
    ASSERT_TRUE (editor->chordEditPopover.isVisible());
    editor->chordEditPopover.onRemove (3);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord removed from draft");
    EXPECT_EQ (editor->getDraftTokens().size(), 3u);
    harness->clickOn (editor->chordEditPopover.applyButton);
    harness->separateGestures();
    EXPECT_EQ (tokenizeProgression (processor->getSections()[0].progression).size(), 3u);
    EXPECT_EQ (processor->getSections()[1].progression, stored[1]);
}

TEST_F (ChordEditingOnScreen, DraftUndoCancelAndTheUnchangedApply)
{
    const auto stored = storedProgressions();

    // Ctrl+Z while the popover edits steps the draft, not the song.
    tap (0);
    ASSERT_TRUE (editor->chordEditPopover.isVisible());
    const auto open = editor->chordEditPopover.getChordText();
    changeOpenChord();
    EXPECT_EQ (editor->getChordDraftHistory().getUndoStack().size(), 1u);
    EXPECT_TRUE (undoKey (false));
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord edit undone");
    EXPECT_EQ (editor->chordEditPopover.getChordText(), open);
    EXPECT_EQ (storedProgressions(), stored);

    // Cancel drops the draft; the song never changed.
    harness->clickOn (editor->chordEditPopover.cancelButton);
    harness->separateGestures();
    EXPECT_FALSE (editor->isDraftActive());
    EXPECT_FALSE (editor->chordEditPopover.isVisible());
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord edit cancelled");
    EXPECT_EQ (storedProgressions(), stored);

    // Apply with nothing changed still commits, but records no undo step.
    const auto steps = editor->getProgressionHistory().getUndoStack().size();
    tap (2);
    ASSERT_TRUE (editor->chordEditPopover.isVisible());
    harness->clickOn (editor->chordEditPopover.applyButton);
    harness->separateGestures();
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord updated");
    EXPECT_EQ (editor->getProgressionHistory().getUndoStack().size(), steps);
    EXPECT_EQ (storedProgressions(), stored);

    // Nothing left to undo: the key is still taken, and no status is set.
    editor->syncControlsFromProcessor (false);
    editor->setStatusLine ({ "-", StatusColour::neutral }, false);
    EXPECT_TRUE (undoKey (false));
    EXPECT_EQ (editor->statusLabel.getText(), "-");
}

TEST_F (ChordEditingOnScreen, ChordMenuRowsAndWhatEachChoiceDoes)
{
    const auto stored = storedProgressions();
    const juce::StringArray onChordInDraft { "Add chord before", "Add chord after", "Edit chord", "Delete chord", "-",
                                             "Remove all chords" };
    juce::String changed;

    auto applyAndCount = [this]
    {
        harness->clickOn (editor->chordEditPopover.applyButton);
        harness->separateGestures();
        return (int) tokenizeProgression (processor->getSections()[0].progression).size();
    };

    enum Draft { none, changedChord1, emptied };

    struct Case
    {
        const char* name;
        Draft draft;
        int clicked;
        juce::StringArray rows;
        int choice;
        std::function<void()> check;
    };

    const Case cases[] {
        { "edit a chord", none, 2, { "Edit chord", "Edit progression" }, ChordMenu::editChord, [&]
          {
              EXPECT_TRUE (editor->chordEditPopover.isVisible());
              EXPECT_EQ (editor->chordEditPopover.getChordIndex(), 2);
          } },
        { "edit the progression from a chord", none, 2, { "Edit chord", "Edit progression" }, ChordMenu::editProgression, [&]
          {
              EXPECT_TRUE (editor->progressionPanel.isVisible());
              EXPECT_FALSE (editor->chordEditPopover.isVisible());
              EXPECT_EQ (editor->progressionEditor.getText(), stored[0]);
          } },
        { "edit the progression beside the chords", none, -1, { "Edit progression" }, ChordMenu::editProgression, [&]
          {
              EXPECT_TRUE (editor->progressionPanel.isVisible());
          } },
        { "add before", changedChord1, 0, onChordInDraft, ChordMenu::addBefore, [&]
          {
              ASSERT_TRUE (editor->chordEditPopover.isVisible());
              EXPECT_EQ (applyAndCount(), 5);
              EXPECT_EQ (chordAt (0, 2), changed);   // the pending chord was merged first, then shifted
          } },
        { "add after", changedChord1, 3, onChordInDraft, ChordMenu::addAfter, [&]
          {
              ASSERT_TRUE (editor->chordEditPopover.isVisible());
              EXPECT_EQ (applyAndCount(), 5);
              EXPECT_EQ (chordAt (0, 1), changed);
              EXPECT_EQ (chordAt (0, 3), "G");
          } },
        { "edit another chord", changedChord1, 2, onChordInDraft, ChordMenu::editChord, [&]
          {
              EXPECT_EQ (editor->chordEditPopover.getChordIndex(), 2);
              EXPECT_EQ (tokenText (editor->getDraftTokens()[1]), changed);
              EXPECT_EQ (storedProgressions(), stored);
          } },
        { "delete", changedChord1, 2, onChordInDraft, ChordMenu::deleteChord, [&]
          {
              EXPECT_EQ (editor->getDraftTokens().size(), 3u);
              EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord removed from draft");
              EXPECT_EQ (applyAndCount(), 3);
              EXPECT_EQ (chordAt (0, 1), changed);
              EXPECT_EQ (chordAt (0, 2), "G");
          } },
        { "remove all", changedChord1, -1, { "Add chord", "-", "Remove all chords" }, ChordMenu::removeAll, [&]
          {
              EXPECT_TRUE (editor->isDraftActive());
              EXPECT_TRUE (editor->getDraftTokens().empty());
              EXPECT_EQ (editor->statusLabel.getText(), "Status: All chords removed from draft");
              EXPECT_EQ (storedProgressions(), stored);
          } },
        { "add to an emptied draft", emptied, -1, { "Add chord" }, ChordMenu::addChord, [&]
          {
              EXPECT_TRUE (editor->chordEditPopover.isVisible());
              EXPECT_EQ (editor->chordEditPopover.getChordIndex(), 0);
              EXPECT_EQ (applyAndCount(), 1);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->cancelChordEditing();
        processor->replaceSections ([&]
        {
            SectionList sections;
            for (const auto& section : processor->getSections())
                sections.add (section);
            sections.getReference (0).progression = stored[0];
            return sections;
        }(), 0, true);
        editor->syncControlsFromProcessor (true);

        if (c.draft != none)
        {
            tap (1);
            ASSERT_TRUE (editor->isDraftActive());
            changed = tokenText (parseProgressionToken (changeOpenChord()));

            if (c.draft == emptied)
                editor->removeAllChordsFromDraft();
        }

        rightClickRoll (c.clicked);
        EXPECT_EQ (shownMenu.rows, c.rows);
        ASSERT_TRUE (shownMenu.choose != nullptr);
        shownMenu.choose (c.choice);
        c.check();
        EXPECT_EQ (processor->getSections()[1].progression, stored[1]);
    }
}

TEST_F (ChordEditingOnScreen, AChordMenuChoiceArrivingLateActsOnTheStateItFinds)
{
    // Applied elsewhere while the menu was open: "Delete chord" then finds no draft and does nothing.
    tap (1);
    changeOpenChord();
    rightClickRoll (2);
    ASSERT_EQ (shownMenu.rows.size(), 6);
    auto choose = shownMenu.choose;
    harness->clickOn (editor->chordEditPopover.applyButton);
    harness->separateGestures();
    const auto applied = storedProgressions();
    choose (ChordMenu::deleteChord);
    EXPECT_FALSE (editor->isDraftActive());
    EXPECT_EQ (storedProgressions(), applied);

    // The editor closed while the menu was open: the choice reaches nothing.
    rightClickRoll (1);
    choose = shownMenu.choose;
    ASSERT_TRUE (choose != nullptr);
    closeEditor();
    choose (ChordMenu::editChord);
    EXPECT_EQ (storedProgressions(), applied);
}

TEST_F (ChordEditingOnScreen, TypedProgressionIsCommittedOnceInCanonicalForm)
{
    editor->typingCommitDelayMs = 60 * 60 * 1000;   // the test fires the typing timer itself
    auto& field = editor->progressionEditor;
    const auto stored = storedProgressions();

    editor->openProgressionTextEditor();
    ASSERT_TRUE (editor->progressionPanel.isVisible());
    ASSERT_TRUE (harness->focus (field));
    field.selectAll();
    const auto steps = editor->getProgressionHistory().getUndoStack().size();

    // Typing is not committed yet; two spaces and a lower-case tick length come out canonical.
    harness->typeText ("C:T128  G:t128");
    ASSERT_TRUE (waitUntil ([&] { return editor->statusLabel.getText() == "Status: Typing..."; }));
    EXPECT_TRUE (editor->isTimerRunning (VeltraneEditor::typingTimer));
    EXPECT_EQ (storedProgressions(), stored);

    // Return commits at once; the typing timer firing later commits the same text and records no step.
    harness->key (juce::KeyPress::returnKey);
    ASSERT_TRUE (waitUntil ([&] { return processor->getProgression() == "C:T128 G:T128"; }));
    EXPECT_EQ (field.getText(), "C:T128 G:T128");
    EXPECT_EQ (processor->getSections()[0].progression, "C:T128 G:T128");
    EXPECT_EQ (processor->getSections()[1].progression, stored[1]);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Progression generated");
    EXPECT_EQ (editor->getProgressionHistory().getUndoStack().size(), steps + 1);
    editor->timerCallback (VeltraneEditor::typingTimer);
    EXPECT_EQ (editor->getProgressionHistory().getUndoStack().size(), steps + 1);

    // The timer commits what was typed since.
    // Typing goes on in the field (focused again, as a click would: under a bare X server the window may
    // have handed its focus back to the editor meanwhile, and a space there goes to the host's transport).
    ASSERT_TRUE (harness->focus (field));
    field.moveCaretToEnd();
    harness->typeText (" Am");
    ASSERT_TRUE (waitUntil ([&] { return editor->statusLabel.getText() == "Status: Typing..."; }));
    EXPECT_EQ (processor->getProgression(), "C:T128 G:T128");
    editor->timerCallback (VeltraneEditor::typingTimer);
    EXPECT_EQ (processor->getProgression(), "C:T128 G:T128 Am");
    EXPECT_EQ (editor->getProgressionHistory().getUndoStack().size(), steps + 2);
    showCompiledSection();
    savePng (*editor, "chord-editing/progression-panel");

    // Close commits too, and leaves no timer to write later.
    ASSERT_TRUE (harness->focus (field));
    field.moveCaretToEnd();
    harness->typeText (" F");
    ASSERT_TRUE (waitUntil ([&] { return editor->statusLabel.getText() == "Status: Typing..."; }));
    harness->clickOn (editor->closeProgressionButton);
    EXPECT_FALSE (editor->progressionPanel.isVisible());
    EXPECT_FALSE (editor->isTimerRunning (VeltraneEditor::typingTimer));
    EXPECT_EQ (processor->getSections()[0].progression, "C:T128 G:T128 Am F");

    // Ctrl+Z steps back through the typed commits.
    EXPECT_TRUE (undoKey (false));
    EXPECT_EQ (processor->getSections()[0].progression, "C:T128 G:T128 Am");
}

TEST_F (ChordEditingOnScreen, InContextPreviewPlaysNeighboursInTurnAndStops)
{
    // A middle chord: the chord before (800 ms), the chord (1500 ms), the chord after (800 ms).
    tap (1);
    ASSERT_TRUE (editor->isDraftActive());
    editor->chordEditPopover.onPreview (1, editor->chordEditPopover.getChordText());
    const auto steps = editor->getPreviewSteps();
    ASSERT_EQ (steps.size(), 3u);
    EXPECT_EQ (steps[0].durationMs, 800);
    EXPECT_EQ (steps[1].durationMs, 1500);
    EXPECT_EQ (steps[2].durationMs, 800);
    EXPECT_TRUE (editor->isTimerRunning (VeltraneEditor::previewStepTimer));

    // One audition per step, each replacing the last; the end of the last step stops the preview.
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (editor->getPreviewStepIndex(), (int) i);
        EXPECT_EQ (runPreviewBlocks().started, notesOf (steps[i]));
        editor->timerCallback (VeltraneEditor::previewStepTimer);
    }

    EXPECT_TRUE (editor->getPreviewSteps().empty());
    EXPECT_FALSE (editor->isTimerRunning (VeltraneEditor::previewStepTimer));
    auto last = runPreviewBlocks();
    EXPECT_TRUE (last.started.empty());
    EXPECT_GT (last.ended, 0);

    // The first chord has no chord before it.
    editor->chordEditPopover.onPreview (0, "C");
    ASSERT_EQ (editor->getPreviewSteps().size(), 2u);
    EXPECT_EQ (editor->getPreviewSteps()[0].durationMs, 1500);
    EXPECT_EQ (editor->getPreviewSteps()[1].durationMs, 800);
    runPreviewBlocks();

    // A chord that cannot be placed plays nothing and stops the sequence that runs.
    editor->chordEditPopover.onPreview (99, "C");
    EXPECT_TRUE (editor->getPreviewSteps().empty());
    last = runPreviewBlocks();
    EXPECT_TRUE (last.started.empty());
    EXPECT_GT (last.ended, 0);

    // Closing the editor mid-sequence stops the preview.
    editor->chordEditPopover.onPreview (1, editor->chordEditPopover.getChordText());
    ASSERT_EQ (editor->getPreviewSteps().size(), 3u);
    runPreviewBlocks();
    closeEditor();
    last = runPreviewBlocks();
    EXPECT_TRUE (last.started.empty());
    EXPECT_GT (last.ended, 0);
}

TEST_F (ChordEditingOnScreen, AVoicingChangeRecompilesTheOpenDraft)
{
    tap (1);
    ASSERT_TRUE (editor->isDraftActive());
    changeOpenChord();
    const auto before = editor->getDraftPreview().layers;
    ASSERT_FALSE (before.empty());

    // Another body voicing: the draft's body notes are voiced anew, its bass stays.
    editor->bodyVoicingCombo.setSelectedId (7, juce::sendNotificationSync);
    const auto& after = editor->getDraftPreview().layers;
    ASSERT_EQ (after.size(), before.size());
    EXPECT_TRUE (editor->isDraftActive());

    std::vector<std::vector<int>> bodiesBefore, bodiesAfter, bassesBefore, bassesAfter;

    for (size_t i = 0; i < after.size(); ++i)
    {
        bodiesBefore.push_back (before[i].body);
        bodiesAfter.push_back (after[i].body);
        bassesBefore.push_back (before[i].bass);
        bassesAfter.push_back (after[i].bass);
    }

    EXPECT_NE (bodiesAfter, bodiesBefore);
    EXPECT_EQ (bassesAfter, bassesBefore);
}

TEST_F (ChordEditingOnScreen, AnEditNeverLandsInAnotherSection)
{
    const auto stored = storedProgressions();
    editor->typingCommitDelayMs = 60 * 60 * 1000;   // typed text waits for the test

    // An open draft (Apply writes it) or text typed in the panel (Return, Close or the timer write it);
    // the song moves to the next section as auto-advance does, or a project arrives from outside; the tick
    // notices first, or the write comes first.
    for (const auto panel : { false, true })
        for (const auto outsideProject : { false, true })
            for (const auto writeFirst : { false, true })
            {
                SCOPED_TRACE (juce::String (panel ? "panel" : "draft") + (outsideProject ? ", project" : ", next section")
                              + (writeFirst ? ", write" : ", tick"));
                processor->selectSection (0);
                editor->syncControlsFromProcessor (true);
                showCompiledSection();

                if (panel)
                {
                    editor->openProgressionTextEditor();
                    editor->progressionEditor.setText ("Dm:1 G:1", true);
                    ASSERT_TRUE (waitUntil ([&] { return editor->statusLabel.getText() == "Status: Typing..."; }));
                }
                else
                {
                    tap (1);
                    ASSERT_TRUE (editor->isDraftActive());
                    changeOpenChord();
                }

                if (outsideProject)
                    ASSERT_TRUE (processor->applyPortableProjectResult (processor->getPortableProject()).wasOk());
                else
                    processor->selectSection (1);

                if (! writeFirst)
                    tick();
                else if (panel)
                    editor->commitTypedProgression();
                else
                    harness->clickOn (editor->chordEditPopover.applyButton);

                harness->separateGestures();
                EXPECT_FALSE (editor->isDraftActive());
                EXPECT_FALSE (editor->chordEditPopover.isVisible());
                EXPECT_FALSE (editor->progressionPanel.isVisible());
                EXPECT_FALSE (editor->isTimerRunning (VeltraneEditor::typingTimer));
                EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord edit cancelled");
                EXPECT_EQ (storedProgressions(), stored);
            }
}

TEST_F (ChordEditingOnScreen, TheAutoAdvanceFollowDropsTheOpenDraft)
{
    const auto stored = storedProgressions();
    processor->setSectionPlaybackMode (1);
    processor->setPlayHead (&head);

    // A chord of the Verse changed in the popover; then the host plays.
    tap (1);
    ASSERT_TRUE (editor->isDraftActive());
    changeOpenChord();
    head.playBlocks (*processor, 1);
    tick();
    ASSERT_TRUE (editor->autoAdvanceButton.getToggleState());
    ASSERT_TRUE (editor->isDraftActive()) << "the Verse still plays";

    // Four bars of the Verse at 120 BPM take eight seconds: play on until the Chorus sounds.
    for (int i = 0; i < 3000 && processor->getDisplayedSectionIndex() != 1; ++i)
        head.playBlocks (*processor, 1);

    ASSERT_EQ (processor->getDisplayedSectionIndex(), 1);

    // The tick follows the playing section; the Verse's draft is dropped, never written into the Chorus.
    tick();
    EXPECT_EQ (processor->getSelectedSectionIndex(), 1);
    EXPECT_FALSE (editor->isDraftActive());
    EXPECT_FALSE (editor->chordEditPopover.isVisible());
    EXPECT_FALSE (editor->pianoRoll.hasDraftNotes());
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord edit cancelled");
    EXPECT_EQ (storedProgressions(), stored);

    tick();
    EXPECT_EQ (editor->sectionRow.getSelectedIndex(), 1);
    EXPECT_EQ (storedProgressions(), stored);
    processor->setPlayHead (nullptr);
}

TEST_F (ChordEditingOnScreen, CtrlZUndoesASectionDeleteAndAProjectLoad)
{
    const auto before = storedProgressions();
    {
        SectionList other;
        auto only = processor->getWorkspaceSection();
        only.name = "Bridge";
        only.progression = "Dm:1 G:1 C:1";
        other.add (only);
        processor->replaceSections (other, 0, true);
        editor->syncControlsFromProcessor (true);
        editor->projectLibraryService->saveProject ("Other song", {});
    }
    ASSERT_TRUE (ProjectFiles::projectsFolder().getChildFile ("Other song.json").existsAsFile());

    struct Case
    {
        const char* name;
        std::function<void()> change;
        juce::StringArray after;
    };

    const Case cases[] {
        { "delete", [this]
          {
              editor->confirmDeleteSection (1);
              harness->clickOn (editor->confirmationDialog.confirmButton);
          },
          { "C:1 Am:1 F:1 G:1" } },
        { "load", [this]
          {
              harness->clickOn (editor->projectsButton);
              ASSERT_TRUE (editor->projectLibrary.isVisible());
              harness->clickOn (*editor->projectLibrary.getRowButton (0));
              harness->clickOn (editor->projectLibrary.loadButton);
          },
          { "Dm:1 G:1 C:1" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The song the load replaces differs from the saved one; an unguarded re-read starts the history.
        installVerseAndChorus (1);
        ASSERT_EQ (storedProgressions(), before);

        c.change();
        harness->separateGestures();
        EXPECT_EQ (storedProgressions(), c.after);

        EXPECT_TRUE (undoKey (false));
        EXPECT_EQ (storedProgressions(), before);
        EXPECT_EQ (processor->getSelectedSectionIndex(), 1);
        EXPECT_EQ (editor->statusLabel.getText(), "Status: Progression undone");

        EXPECT_TRUE (undoKey (true));
        EXPECT_EQ (storedProgressions(), c.after);
        EXPECT_EQ (editor->statusLabel.getText(), "Status: Progression redone");
    }
}

// Undo gives back the sections and the selection, and leaves the song's key, scale and playback mode as the user
// set them; so a change of those alone is no step: after it and an action that changes no section, Ctrl+Z
// still undoes the last edit of the music.
TEST_F (ChordEditingOnScreen, CtrlZAfterAChangeOfTheSongAloneUndoesTheLastEdit)
{
    editor->typingCommitDelayMs = 60 * 60 * 1000;   // the test fires the typing timer itself

    // The box picks its next item and tells the editor, as a choice from its popup does.
    const auto pickNextItem = [] (juce::ComboBox& box)
    {
        box.setSelectedItemIndex (box.getSelectedItemIndex() + 1, juce::sendNotificationSync);
    };

    struct SongChange
    {
        const char* name;
        bool ownScales;   // every section has its own scale: the song's key reaches none of them
        std::function<void()> change;
    };

    const SongChange songChanges[] {
        { "Auto-Advance switched on", false, [this] { harness->clickOn (editor->autoAdvanceButton); } },
        { "song key, every section with its own scale", true, [&] { pickNextItem (editor->keyCombo); } },
        { "song scale, every section with its own scale", true, [&] { pickNextItem (editor->scaleCombo); } },
        { "song key, the sections following it", false, [&] { pickNextItem (editor->keyCombo); } },
    };

    struct UnchangedCommit
    {
        const char* name;
        std::function<void()> commit;
    };

    const UnchangedCommit unchangedCommits[] {
        { "a chord applied unchanged", [this]
          {
              tap (2);
              ASSERT_TRUE (editor->chordEditPopover.isVisible());
              harness->clickOn (editor->chordEditPopover.applyButton);
              harness->separateGestures();
          } },
        { "a space typed after the progression", [this]
          {
              editor->openProgressionTextEditor();
              ASSERT_TRUE (harness->focus (editor->progressionEditor));
              editor->progressionEditor.moveCaretToEnd();
              harness->typeText (" ");
              ASSERT_TRUE (waitUntil ([&] { return editor->statusLabel.getText() == "Status: Typing..."; }));
              editor->timerCallback (VeltraneEditor::typingTimer);
              harness->clickOn (editor->closeProgressionButton);
              harness->separateGestures();
          } },
    };

    const auto progressions = [this] { return storedProgressions().joinIntoString (" | "); };
    const auto songSettings = [this]
    {
        return processor->getSongRootKey() + " " + processor->getSongScaleName() + " mode "
             + juce::String (processor->getSectionPlaybackMode());
    };

    for (const auto& songChange : songChanges)
    {
        for (const auto& unchanged : unchangedCommits)
        {
            SCOPED_TRACE (juce::String (songChange.name) + ", then " + unchanged.name);
            processor->setSongScale ("C", "Major");
            processor->setSectionPlaybackMode (0);
            installVerseAndChorus (0);

            for (int i = 0; i < 2; ++i)
                processor->setSectionScale (i, songChange.ownScales, "C", "Major");

            editor->syncControlsFromProcessor (true);
            const auto before = progressions();

            // The last edit of the music: a chord changed and applied.
            tap (1);
            changeOpenChord();
            harness->clickOn (editor->chordEditPopover.applyButton);
            harness->separateGestures();
            const auto edited = progressions();
            ASSERT_NE (edited, before);

            const auto settings = songSettings();
            songChange.change();
            const auto changedSettings = songSettings();
            ASSERT_NE (changedSettings, settings);

            unchanged.commit();
            ASSERT_EQ (progressions(), edited);

            EXPECT_TRUE (undoKey (false));
            EXPECT_EQ (progressions(), before);
            EXPECT_EQ (editor->statusLabel.getText(), "Status: Progression undone");
            EXPECT_EQ (songSettings(), changedSettings) << "an ordinary step leaves the song's settings alone";

            EXPECT_TRUE (undoKey (true));
            EXPECT_EQ (progressions(), edited);
        }
    }
}

TEST_F (ChordEditingOnScreen, ProjectsAsksBeforeAbandoningAnOpenDraft)
{
    const auto stored = storedProgressions();
    tap (1);
    ASSERT_TRUE (editor->isDraftActive());
    changeOpenChord();

    harness->clickOn (editor->projectsButton);
    ASSERT_TRUE (editor->confirmationDialog.isVisible());
    EXPECT_EQ (editor->confirmationDialog.getMessage(), "Opening this dialog will abandon your current chord editor changes.");
    EXPECT_EQ (editor->confirmationDialog.confirmButton.getButtonText(), "Abandon");
    EXPECT_FALSE (editor->projectLibrary.isVisible());

    harness->clickOn (editor->confirmationDialog.confirmButton);
    EXPECT_FALSE (editor->isDraftActive());
    EXPECT_FALSE (editor->chordEditPopover.isVisible());
    EXPECT_TRUE (editor->projectLibrary.isVisible());
    EXPECT_EQ (storedProgressions(), stored);
}

TEST_F (ChordEditingOnScreen, AFollowerEditsNothing)
{
    // Becoming a follower drops an open draft unwritten, and the roll lets go of the chord it pointed at.
    const auto stored = storedProgressions();
    auto& roll = editor->pianoRoll;

    const struct
    {
        const char* name;
        std::function<void()> point;
    } pointedAt[] {
        { "a chord under the pointer", [&] { harness->move (chordPoint (2), &roll); } },
        { "a chord edited in a draft", [&]
          {
              tap (1);
              ASSERT_TRUE (editor->isDraftActive());
              changeOpenChord();
          } },
    };

    for (const auto& c : pointedAt)
    {
        processor->setSyncMode (0);
        editor->syncControlsFromProcessor (false);
        showCompiledSection();
        c.point();
        ASSERT_TRUE (roll.getHoveredIndex() >= 0 || roll.getSelectedIndex() >= 0) << c.name;

        processor->setSyncMode (2);
        editor->syncControlsFromProcessor (false);
        EXPECT_EQ (roll.getHoveredIndex(), -1) << c.name;
        EXPECT_EQ (roll.getSelectedIndex(), -1) << c.name;
    }

    EXPECT_FALSE (editor->isDraftActive());
    EXPECT_FALSE (editor->chordEditPopover.isVisible());
    showCompiledSection();
    EXPECT_EQ (storedProgressions(), stored);

    harness->click (chordPoint (1), &editor->pianoRoll);
    harness->separateGestures();
    EXPECT_FALSE (editor->chordEditPopover.isVisible());
    EXPECT_FALSE (editor->isDraftActive());
    EXPECT_TRUE (undoKey (false));
    EXPECT_EQ (storedProgressions(), stored);

    // No menu, no text panel, no in-context preview; the panel's Close is disabled.
    rightClickRoll (1);
    EXPECT_TRUE (shownMenu.rows.isEmpty());
    editor->openProgressionTextEditor();
    EXPECT_FALSE (editor->progressionPanel.isVisible());
    EXPECT_FALSE (editor->closeProgressionButton.isEnabled());
    editor->chordEditPopover.onPreview (1, "C");
    EXPECT_TRUE (editor->getPreviewSteps().empty());
    EXPECT_EQ (storedProgressions(), stored);
}

} // namespace
