/*
 * Drives the real on-screen editor's refresh tick by hand, with its timer stopped and both of its
 * clocks replaced by one counter the test sets, so the status line, its 2000 ms hold and the
 * playhead can be checked at exact times. Each test waits for the processor's background
 * generation to finish before ticking, since the tick reports the compile state it finds. Other
 * cases publish transport snapshots, replace the song's sections while blocks play, and open and
 * close the editor against a running audio thread to check what closing leaves behind.
 */
#include "editor/EditorDrawing.h"
#include "editor/EditorTestSupport.h"
#include "processor/ProcessorTestSupport.h"
#include "support/StandInOpener.h"


#include <atomic>
#include <thread>

/** The editor's 33 ms tick and status line, driven by calling the tick with an injected clock. */
class EditorTickOnScreen : public EditorOnScreenFixture
{
protected:
    void SetUp() override
    {
        EditorOnScreenFixture::SetUp();

        if (editor == nullptr)
            return;

        // Without this stop the editor's own timer would tick between the test's steps and move
        // the status line at times the test does not control.
        editor->stopTimer (VeltraneEditor::refreshTimer);   // the test runs every tick itself
        // The first clock, in whole milliseconds, drives the status hold; the second, as a double,
        // stamps the playhead. Both read the fixture's counter through `this`, so changing `clock`
        // moves both.
        editor->setClocksForTests ([this] { return clock; }, [this] { return (double) clock; });
    }

    juce::Colour statusColour() const { return editor->statusLabel.findColour (juce::Label::textColourId); }

    /** A text set now holds the status line through 1999 ms of ticks; the tick at 2000 ms writes `after`. */
    void expectHeldThen (const juce::String& held, const juce::String& after)
    {
        // 1999 ms is the last tick still inside the hold and the next millisecond ends it.
        clock += 1999;
        tick();
        EXPECT_EQ (editor->statusLabel.getText(), held);
        clock += 1;
        tick();
        EXPECT_EQ (editor->statusLabel.getText(), after);
    }

    // Starts well above zero so that a deadline made from it is never 0.
    juce::uint32 clock = 5000;
};

TEST_F (EditorTickOnScreen, FirstTickReportsCompileStateNotAnUpdate)
{
    // Raising the flag makes the next tick reload the section into the controls; the last check
    // proves the tick also clears it.
    processor->getSectionChangedFlag() = true;
    ASSERT_TRUE (waitUntil ([this] { return ! processor->isGenerationPending(); }, 20000));
    tick();
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Ready");
    EXPECT_EQ (statusColour(), EditorDrawing::statusColour (StatusColour::ok));
    EXPECT_FALSE (processor->getSectionChangedFlag().load()) << "the tick clears the section-changed flag";
    EXPECT_EQ (editor->keyCombo.getText(), "C");
    EXPECT_EQ (editor->scaleCombo.getText(), "Major");
}

TEST_F (EditorTickOnScreen, ProjectReplacementAndTransientHold)
{
    ASSERT_TRUE (waitUntil ([this] { return ! processor->isGenerationPending(); }, 20000));
    tick();

    // An outside replacement of the song (the MCP bridge's road) is announced and holds for 2000 ms.
    auto project = processor->getPortableProject();
    // An empty string from applyPortableProject means the project was accepted; applying the
    // processor's own project replaces the song without changing it.
    ASSERT_EQ (processor->applyPortableProject (project), "");
    tick();
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Updated by Tavrin MCP");
    EXPECT_EQ (statusColour(), EditorDrawing::statusColour (StatusColour::info));

    ASSERT_TRUE (waitUntil ([this] { return ! processor->isGenerationPending(); }, 20000));
    expectHeldThen ("Status: Updated by Tavrin MCP", "Status: Ready");

    // A message set just before the counter wraps still holds across it, and ends on time.
    clock = 0xFFFFFF00u;
    editor->showStatusMessage ("Status: Copied");
    clock = 0x100u;
    tick();
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Copied");
    clock = 0x800u;
    tick();
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Ready");
}

TEST_F (EditorTickOnScreen, CompileStateRowsReachTheStatusLine)
{
    // Hq7 and Zz are chord names the compiler cannot read, so the status row lists them as
    // unrecognized in the warning colour.
    processor->setProgression ("C Hq7 Am Zz");
    editor->storeWorkspaceIntoSelectedSection();
    ASSERT_TRUE (waitUntil ([this] { return ! processor->isGenerationPending(); }, 20000));
    tick();
    EXPECT_TRUE (editor->statusLabel.getText().startsWith ("Status: ")) << editor->statusLabel.getText();
    EXPECT_TRUE (editor->statusLabel.getText().contains ("Unrecognized: ")) << editor->statusLabel.getText();
    EXPECT_EQ (statusColour(), EditorDrawing::statusColour (StatusColour::warning));

    processor->setProgression ("Am F C G");
    editor->storeWorkspaceIntoSelectedSection();
    ASSERT_TRUE (waitUntil ([this] { return ! processor->isGenerationPending(); }, 20000));
    tick();
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Ready");
    // Four chords give four bars, one bar per chord here.
    EXPECT_EQ (editor->pianoRollTitle.getText(), "Piano Roll | 4 bars");
}

TEST_F (EditorTickOnScreen, UpdateNoticeTakesTheIdleStatusLineAndOpensTheDownloadPage)
{
    dismissWelcome();
    ASSERT_TRUE (waitUntil ([this] { return ! processor->isGenerationPending(); }, 20000));
    tick();
    ASSERT_EQ (editor->statusLabel.getText(), "Status: Ready");

    auto& checker = processor->getUpdateChecker();
    // The page keeps its $(id) text so the opener check can show that nothing expanded it on the
    // way.
    const juce::String page ("https://example.com/veltrane/download?from=$(id)");
    checker.setResultForTests (tavrin::UpdateChecker::UpdateAvailable, "1.4.0", page);
    // The update result reaches the editor asynchronously, so the test waits for the help button
    // to change rather than ticking.
    ASSERT_TRUE (waitUntil ([this] { return editor->helpButton.getButtonText() == "!"; }));
    EXPECT_EQ (editor->helpButton.getTooltip(), "Update available - show details");

    // The notice replaces the status line only on a tick, and only while the line is idle on
    // Ready.
    tick();
    EXPECT_EQ (editor->statusLabel.getText(), "Update available: v1.4.0");
    EXPECT_EQ (statusColour(), EditorDrawing::statusColour (StatusColour::info));
    EXPECT_EQ (editor->statusLabel.getTooltip(), "Open Veltrane download page");
    EXPECT_TRUE (editor->statusLabel.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    savePng (*editor, "editor/editor-update-notice");

    // A transient message holds the notice off for 2000 ms.
    editor->showStatusMessage ("Status: Copied");
    expectHeldThen ("Status: Copied", "Update available: v1.4.0");

    // A click on the line opens the page without a shell: the address reaches the opener as one argument.
    {
        StandInOpener opener;
        ASSERT_TRUE (editor->statusLabel.isShowing());
        harness->clickOn (editor->statusLabel);
        ASSERT_TRUE (opener.waitForStarts (1));
        // The opener must see exactly one start with the page as its single argument, unchanged.
        EXPECT_EQ (opener.starts(), (juce::Array<juce::StringArray> { juce::StringArray (page) }));
    }

    // Without an update the help button and the line's cursor return; the next tick writes the compile state.
    checker.setResultForTests (tavrin::UpdateChecker::UpToDate, "1.3.7", {});
    ASSERT_TRUE (waitUntil ([this] { return editor->helpButton.getButtonText() == "?"; }));
    EXPECT_EQ (editor->helpButton.getTooltip(), "Show help, privacy & tips");
    EXPECT_TRUE (editor->statusLabel.getTooltip().isEmpty());
    tick();
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Ready");
}

TEST_F (EditorTickOnScreen, PlayheadFollowsTheSelectedSection)
{
    EXPECT_EQ (editor->pianoRoll.getPlayheadBars(), -1.0);

    TransportSnapshot::Values values;
    values.sectionIndex = processor->getSelectedSectionIndex();
    values.positionBeats = 6.0;
    values.sectionLengthBeats = 16.0;
    values.beatsPerSecond = 2.0;
    values.blockSeconds = 0.01;
    // The timestamp equals the clock, so no time has passed and the playhead shows the snapshot
    // exactly: 6 beats / 4 = 1.5 bars.
    values.timestampMs = clock;
    // The snapshot is reached only through a const accessor, so the test casts the const away to
    // publish as the audio side would.
    const_cast<TransportSnapshot&> (processor->getTransportSnapshot()).publish (values);

    editor->updatePlayheadFromTransport();
    EXPECT_DOUBLE_EQ (editor->pianoRoll.getPlayheadBars(), 1.5);

    // A snapshot for another section leaves the selected section's piano roll with no playhead
    // (-1).
    values.sectionIndex = values.sectionIndex + 1;
    const_cast<TransportSnapshot&> (processor->getTransportSnapshot()).publish (values);
    editor->updatePlayheadFromTransport();
    EXPECT_EQ (editor->pianoRoll.getPlayheadBars(), -1.0);
}

TEST_F (EditorTickOnScreen, ThePlayingSectionStaysInTheRowsRange)
{
    dismissWelcome();
    SectionList sections;

    for (auto* name : { "A", "B", "C" })
    {
        SectionMode::SectionData section;
        section.name = name;
        section.progression = "C G Am F";
        sections.add (section);
    }

    processor->replaceSections (sections, 0, true);
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
    PlayingHead head;
    processor->setPlayHead (&head);
    processor->setSectionPlaybackMode (0);
    tick();
    // Four blocks of 512 samples at 48 kHz move the transport on before the jump; two more let the
    // audio side start section 2 before the tick reads it.
    head.playBlocks (*processor, 4);
    editor->playSectionNowFromRow (2);
    head.playBlocks (*processor, 2);
    tick();
    ASSERT_EQ (editor->sectionRow.getPlayingIndex(), 2);

    // The song shrinks to one section before the audio thread plays on: the row marks the chip it has.
    SectionList one;
    one.add (sections[0]);
    processor->replaceSections (one, 0, true);
    // The transport still reports index 2, which no longer exists in a one-section song; the tick
    // must keep the row's playing mark inside its one chip.
    ASSERT_EQ (processor->getDisplayedSectionIndex(), 2) << "the transport still names the old section";
    tick();
    EXPECT_EQ (editor->sectionRow.getSections().size(), 1);
    EXPECT_EQ (editor->sectionRow.getPlayingIndex(), 0);
    processor->setPlayHead (nullptr);
}

TEST_F (EditorTickOnScreen, ClosingStopsAHeldPreviewAndDetaches)
{
    dismissWelcome();
    // Notes 60 and 64 on channel 1 are held, not timed out, so only closing the editor can end
    // them.
    processor->postPreview ({ { 1, 60 }, { 1, 64 } }, 100, false);

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    processor->processBlock (audio, midi);
    EXPECT_GT (midi.getNumEvents(), 0) << "the preview sounds";

    closeEditor();
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
    // After closing, the processor must hold no editor and no callback into it, or the audio side
    // could call into a deleted window.
    EXPECT_FALSE ((bool) processor->onSharedAutoAdvanceApplied);

    midi.clear();
    processor->processBlock (audio, midi);
    auto offs = 0;

    for (const auto metadata : midi)
        offs += metadata.getMessage().isNoteOff() ? 1 : 0;

    // Exactly the two held notes get a note-off on the first block after closing.
    EXPECT_EQ (offs, 2) << "closing the window ends what it started";
}

TEST_F (EditorTickOnScreen, OpensAndClosesWhileBlocksPlay)
{
    dismissWelcome();
    closeEditor();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // The audio thread runs blocks the whole time the editor is created and destroyed fifty times,
    // so creation and teardown race the processor's block loop.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (running)
        {
            midi.clear();
            processor->processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int i = 0; i < 50; ++i)
    {
        editorHolder.reset (processor->createEditorIfNeeded());
        editor = dynamic_cast<VeltraneEditor*> (editorHolder.get());
        ASSERT_NE (editor, nullptr);
        editor->timerCallback (VeltraneEditor::refreshTimer);
        ComponentHarness::pump (2);
        processor->editorBeingDeleted (editorHolder.get());
        editorHolder.reset();
        editor = nullptr;
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
        EXPECT_FALSE ((bool) processor->onSharedAutoAdvanceApplied);
    }

    const auto played = blocks.load();
    // Blocks must still advance after the loop, showing the audio thread was not stopped or
    // blocked by the editor's comings and goings.
    ASSERT_TRUE (waitUntil ([&] { return blocks.load() > played; }, 20000));
    running = false;
    audio.join();
    ComponentHarness::pump (300);   // the 250 ms telemetry starts of closed windows find nothing to call
}
