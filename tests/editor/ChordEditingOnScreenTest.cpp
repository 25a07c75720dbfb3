#include "editor/EditorTestSupport.h"

#include "harmony/ProgressionTokens.h"
#include "processor/ProcessorTestSupport.h"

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

        SectionList sections;
        auto first = processor->getWorkspaceSection();
        first.name = "Verse";
        first.progression = "C:1 Am:1 F:1 G:1";
        auto second = first;
        second.name = "Chorus";
        second.progression = "F:1 G:1 C:1";
        sections.add (first);
        sections.add (second);
        processor->replaceSections (sections, 0, true);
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

    int countNoteOnsOnChannels (int low, int high)
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        int count = 0;

        for (int block = 0; block < 4; ++block)
        {
            midi.clear();
            processor->processBlock (audio, midi);

            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();

                if (message.isNoteOn() && message.getChannel() >= low && message.getChannel() <= high)
                    ++count;
            }
        }

        return count;
    }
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
    EXPECT_GT (countNoteOnsOnChannels (2, 4), 0);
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

TEST_F (ChordEditingOnScreen, ADraftNeverLandsInAnotherSection)
{
    const auto stored = storedProgressions();

    struct Case { const char* name; bool applyAfterwards; };

    for (const auto c : { Case { "tick", false }, Case { "apply", true } })
    {
        SCOPED_TRACE (c.name);
        processor->selectSection (0);
        editor->syncControlsFromProcessor (true);
        tick();

        tap (1);
        ASSERT_TRUE (editor->isDraftActive());
        changeOpenChord();

        // The song moves on to the next section under the open draft, as auto-advance does.
        processor->selectSection (1);

        if (c.applyAfterwards)
            harness->clickOn (editor->chordEditPopover.applyButton);
        else
            tick();

        harness->separateGestures();
        EXPECT_FALSE (editor->isDraftActive());
        EXPECT_FALSE (editor->chordEditPopover.isVisible());
        EXPECT_EQ (editor->statusLabel.getText(), "Status: Chord edit cancelled");
        EXPECT_EQ (storedProgressions(), stored);
    }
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
        SectionList sections;
        auto first = processor->getWorkspaceSection();
        first.name = "Verse";
        first.progression = "C:1 Am:1 F:1 G:1";
        auto second = first;
        second.name = "Chorus";
        second.progression = "F:1 G:1 C:1";
        sections.add (first);
        sections.add (second);
        processor->replaceSections (sections, 1, true);
        editor->syncControlsFromProcessor (true);
        showCompiledSection();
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
    processor->setSyncMode (2);
    editor->syncControlsFromProcessor (false);
    showCompiledSection();
    const auto stored = storedProgressions();

    harness->click (chordPoint (1), &editor->pianoRoll);
    harness->separateGestures();
    EXPECT_FALSE (editor->chordEditPopover.isVisible());
    EXPECT_FALSE (editor->isDraftActive());
    EXPECT_TRUE (undoKey (false));
    EXPECT_EQ (storedProgressions(), stored);
}

} // namespace
