/*
 * Pushes processor state into the editor's controls and switches the UI between editing and
 * follower mode. syncControlsFromProcessor reads the workspace, or the section being displayed,
 * into the progression text, voicing and octave combos and the toggles. It then refreshes the
 * section row, records a sync mirror and restarts the progression history. applySyncModeToUi
 * disables the song-editing controls for a follower but leaves the output pills and sync buttons
 * live. Sync mode is an integer where 0 is off, 1 is leader and 2 is follower, as setSyncButtons
 * maps it.
 */
#include "editor/VeltraneEditor.h"

#include "editor/EditorDrawing.h"
#include "editor/KnobChoices.h"
#include "kit/interface/ColourRules.h"
#include "processor/model/SongModel.h"

using EditorDrawing::themeColour;
using namespace tavrin::theme;

bool VeltraneEditor::isFollower() const
{
    return processor.getSyncMode() == 2;
}

void VeltraneEditor::setSyncButtons (int mode)
{
    tavrin::applyTintedButtonColours (syncOffButton, themeColour (subtext1));
    tavrin::applyTintedButtonColours (syncLeaderButton, themeColour (mauve));
    // The follower green goes through ensureContrast against surface0 with a 4.5 target before it
    // tints the button.
    tavrin::applyTintedButtonColours (syncFollowerButton, tavrin::ensureContrast (themeColour (green), themeColour (surface0), 4.5f));
    syncOffButton.setToggleState (mode == 0, juce::dontSendNotification);
    syncLeaderButton.setToggleState (mode == 1, juce::dontSendNotification);
    syncFollowerButton.setToggleState (mode == 2, juce::dontSendNotification);
}

void VeltraneEditor::syncControlsFromProcessor (bool loadSelected)
{
    const auto sections = processor.getSections();
    const auto selected = getSelectedSectionIndex();
    // The selected section is loaded into the workspace when the caller asks for it. It is also
    // loaded when the list is empty or the row's selection is out of range, so a repaired
    // selection loads its section as well.
    ensureSectionSelection (loadSelected || sections.isEmpty() || ! juce::isPositiveAndBelow (selected, sections.size()));

    auto ws = processor.getWorkspaceSection();

    // Without loading, the controls show the section the processor reports as displayed. When that
    // index is out of range, they fall back to the workspace.
    if (! loadSelected)
    {
        const auto shown = processor.getDisplayedSectionIndex();
        // The list is fetched again because ensureSectionSelection may just have added a reset
        // section.
        const auto list = processor.getSections();

        if (juce::isPositiveAndBelow (shown, list.size()))
            ws = list[shown];
    }

    if (progressionEditor.getText() != ws.progression)
        progressionEditor.setText (ws.progression, false);

    // An unfinished chord draft keeps its strip tokens, and only the text box is overwritten.
    if (! chordDraftActive)
        setStripTokensFromText (ws.progression);

    const auto selectVoicing = [] (juce::ComboBox& box, const juce::String& name)
    {
        const auto index = voicingStyleNames().indexOf (name, true);
        // Combo ids are one-based, so a name at index 0 gets id 1. A name not in the list falls
        // back to id 3.
        const auto id = index >= 0 ? index + 1 : 3;

        if (box.getSelectedId() != id)
            box.setSelectedId (id, juce::dontSendNotification);
    };

    selectVoicing (bodyVoicingCombo, ws.bodyVoicing);
    selectVoicing (shimmerVoicingCombo, ws.shimmerVoicing);

    updateOutputControls (processor.getOutputLayerMode(), false);
    setSyncButtons (processor.getSyncMode());

    const auto setToggle = [] (juce::Button& button, bool on)
    {
        if (button.getToggleState() != on)
            button.setToggleState (on, juce::dontSendNotification);
    };

    setToggle (bassAddOctaveToggle, ws.arrangeBassAddOctave);
    setToggle (bassAddFifthToggle, ws.arrangeBassAddFifth);
    setToggle (bodyAddRootToggle, ws.arrangeBodyAddRoot);
    setToggle (bodyAddFifthToggle, ws.arrangeBodyAddFifth);
    // This toggle is read from the processor, not from the section data in ws.
    setToggle (bodyShimmerTonesToggle, processor.getArrangeBodyWithShimmer());

    const auto selectOctave = [] (juce::ComboBox& box, int octave)
    {
        const auto id = KnobChoices::octaveComboId (octave);

        if (box.getSelectedId() != id)
            box.setSelectedId (id, juce::dontSendNotification);
    };

    selectOctave (bassOctaveCombo, ws.bassOctave);
    selectOctave (bodyOctaveCombo, ws.bodyOctave);
    selectOctave (shimmerOctaveCombo, ws.shimmerOctave);
    // The knobs mirror the combos, so they are synced only after all three octave combos are set.
    syncKnobsFromCombos();
    updateShimmerControls();
    updateLegatoToggle (ws);
    syncMoodFromProcessor();

    autoAdvanceButton.setToggleState (processor.isAutoAdvanceSelected(), juce::dontSendNotification);
    refreshSectionRow();
    updateSectionRowText();
    applySyncModeToUi();

    // Recording the mirror here lets the next checkSyncLeadership tick compare against what was
    // just shown instead of reacting to it again.
    syncMirror = readSyncMirror();
    mirrorValid = true;
    refreshScalePopover();

    // An unguarded re-read of the processor starts the progression history afresh.
    if (! applyingProgressionSnapshot)
        progressionHistory.reset (makeProgressionSnapshot());
}

void VeltraneEditor::applySyncModeToUi()
{
    const auto follower = isFollower();
    // A follower gets the plain cursor on everything it cannot edit.
    const auto hand = follower ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor;
    auto layoutChanged = false;

    if (follower)
    {
        // A follower edits no chords: an open draft, popover or text panel is dropped.
        if (progressionPanel.isVisible() || chordEditPopover.isVisible() || chordDraftActive)
        {
            cancelChordEditing();
            layoutChanged = true;
        }

        if (projectLibrary.isVisible())
        {
            projectLibrary.setVisible (false);
            layoutChanged = true;
        }

        if (closeSectionDialogsForFollower())
            layoutChanged = true;

        // A pending leader take-over confirmation stays open. Any other confirmation loses its
        // callback and closes.
        if (confirmationDialog.isVisible() && ! takeOverPending)
        {
            confirmationDialog.onConfirm = nullptr;
            confirmationDialog.setVisible (false);
            layoutChanged = true;
        }
    }

    progressionEditor.setReadOnly (follower);
    progressionEditor.setEnabled (! follower);
    closeProgressionButton.setEnabled (! follower);
    closeProgressionButton.setMouseCursor (hand);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &keyCombo, &scaleCombo, &bassTab, &bodyTab, &shimmerTab, &bassAddOctaveToggle, &bassAddFifthToggle,
             &bodyAddRootToggle, &bodyAddFifthToggle, &bodyShimmerTonesToggle, &bassOctaveCombo, &bodyOctaveCombo,
             &shimmerOctaveCombo, &bodyVoicingCombo, &shimmerVoicingCombo, &bassOctaveKnob, &bodyOctaveKnob,
             &shimmerOctaveKnob, &bodyVoicingKnob, &shimmerVoicingKnob, &shimmerOffButton, &shimmerTopButton,
             &shimmerColorButton, &shimmerHaloButton, &legatoToggle, &moodGeneratorButton, &chordPresetButton,
             &projectsButton })
    {
        c->setEnabled (! follower);
        c->setMouseCursor (hand);
    }

    // "Edit music on the Leader; choose Output on each Follower": the output pills choose this instance's own
    // channel-1 layers, not the song, so a follower keeps them.
    for (auto* pill : { &outputAllPill, &outputBassPill, &outputBodyPill })
    {
        pill->setEnabled (true);
        pill->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // Shimmer output is clickable only when shimmer notes exist, in every sync mode.
    outputShimmerPill.setEnabled (hasShimmerNotes());

    // A follower's roll, strip and section row show the leader's song and take no clicks.
    pianoRoll.setInteractive (! follower);
    progressionStrip.setInteractive (! follower);
    progressionStrip.setEnabled (! follower);
    progressionStrip.setInterceptsMouseClicks (! follower, ! follower);
    // Dimming to 0.55 alpha shows that the strip is view-only for a follower.
    progressionStrip.setAlpha (follower ? 0.55f : 1.0f);

    if (follower)
    {
        // Clears hover and selection so a follower shows no stale highlight. The hover listener is
        // also told that the add-chord hover ended.
        pianoRoll.setAddChordHovered (false);

        if (pianoRoll.onAddChordHoverChanged)
            pianoRoll.onAddChordHoverChanged (false);

        pianoRoll.setHoveredIndex (-1);
        pianoRoll.setSelectedIndex (-1);
        progressionStrip.setHoveredIndex (-1);
        progressionStrip.setSelectedIndex (-1);
    }

    pianoRoll.repaint();

    sectionRow.setEnabled (! follower);
    sectionRow.setAlpha (follower ? 0.55f : 1.0f);
    sectionRow.setInterceptsMouseClicks (! follower, ! follower);
    sectionRow.setMouseCursor (hand);

    for (juce::Component* label : std::initializer_list<juce::Component*> {
             &keyLabel, &scaleLabel, &bpmLabel, &bpmValueLabel, &bassOctaveLabel, &bodyOctaveLabel, &shimmerOctaveLabel,
             &bodyVoicingLabel, &shimmerVoicingLabel, &sectionsLabel })
        label->setEnabled (! follower);

    updateShimmerControls();

    // The sync buttons stay live in every mode, so a follower can always leave follower mode.
    for (auto* sync : { &syncOffButton, &syncLeaderButton, &syncFollowerButton })
    {
        sync->setEnabled (true);
        sync->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // The take-over tooltip shows only when this instance is not the leader and another instance
    // holds the lease.
    const auto takeOverText = processor.getSyncMode() != 1 && processor.isLeaderLeaseHeldByOther();
    syncLeaderButton.setTooltip (takeOverText ? "Another Veltrane leader is already active. Click to take over."
                                              : "Publish progression, key, scale, BPM, and sections to followers.");

    // Only the other-leader tip is cleared once the conflict is gone; any other tip text is left
    // alone.
    if (! takeOverText && dockTipLabel.getText() == "Another Veltrane leader is already active somewhere")
        dockTipLabel.setText ({}, juce::sendNotification);

    // The layout is redone only when a panel or dialog was hidden above.
    if (layoutChanged)
        updateLayout();
}
