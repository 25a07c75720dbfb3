/*
 * Routes the editor's keyboard, mouse, button, combo box, slider and text field events to the
 * processor and to the editor's other panels. Keys pass through a fixed order of checks that ends
 * in the undo mapping. The four drag handles share one path: it picks a clip chip, exports its
 * MIDI only when needed, and either starts a file drag or opens the clip menu. Hover hints go to
 * the dock tip label or the output description label and are cleared on exit. Octave and voicing
 * knobs mirror their combo boxes: a knob writes through its combo, and the combo handler pushes
 * the value to the processor and snaps every knob back.
 */
#include "editor/VeltraneEditor.h"

#include "editor/EditorHints.h"
#include "editor/KnobChoices.h"
#include "editor/OutputLayers.h"
#include "editing/UndoKeys.h"
#include "kit/services/ClipboardExportFolder.h"

bool VeltraneEditor::keyPressed (const juce::KeyPress& key)
{
    // The welcome card takes every key until it is answered.
    if (welcomeDialog != nullptr && welcomeDialog->isVisible())
        return true;

    // Escape is used here only while the arrangement help is open, and then it closes the help;
    // otherwise Escape goes on to the checks below.
    if (key == juce::KeyPress::escapeKey && arrangementHelp.isVisible())
    {
        showArrangementHelp (false);
        return true;
    }

    // Space belongs to the host's transport: let it pass and stop holding the focus.
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        giveAwayKeyboardFocus();
        return false;
    }

    // The undo keys always count as handled, so the host never sees an editor's Ctrl+Z.
    switch (undoKeyAction (key, isFollower(), chordEditPopover.isVisible() && chordDraftActive))
    {
        // The mapping receives the follower flag and whether a chord draft is active in the
        // visible popover. The draft cases call the chord draft's own undo and redo, and the
        // progression cases call the song's. A key that is not an undo shortcut returns false so
        // the host or parent can use it, while ignore swallows the key without acting.
        case UndoKeyAction::notUndoKey:       return false;
        case UndoKeyAction::ignore:           return true;
        case UndoKeyAction::undoDraft:        undoChordDraft(); return true;
        case UndoKeyAction::redoDraft:        redoChordDraft(); return true;
        case UndoKeyAction::undoProgression:  undoProgression(); return true;
        case UndoKeyAction::redoProgression:  redoProgression(); return true;
    }

    return true;
}

//==============================================================================
juce::Component* VeltraneEditor::dragHandleOf (juce::Component* component) const
{
    // Returns the component itself when it is the drag MIDI button or one of the three clip chips,
    // and null for anything else. The null check keeps a null component from matching a handle
    // that was never created.
    for (auto* handle : { (juce::Component*) dragMidiButton.get(), (juce::Component*) bassChip.get(),
                          (juce::Component*) bodyChip.get(), (juce::Component*) shimmerChip.get() })
        if (component != nullptr && component == handle)
            return handle;

    return nullptr;
}

ClipChip VeltraneEditor::chipOf (const juce::Component* handle) const
{
    // The drag MIDI button, like any other component, maps to all, which exports the whole
    // arrangement.
    if (handle == bassChip.get())    return ClipChip::bass;
    if (handle == bodyChip.get())    return ClipChip::body;
    if (handle == shimmerChip.get()) return ClipChip::shimmer;
    return ClipChip::all;
}

// Returns an empty File when the component is not a drag handle, when no export folder can be
// made, or when the export yields an empty path; a default File is the failure marker both for the
// folder and for the result.
juce::File VeltraneEditor::createClipFile (juce::Component* handle)
{
    if (dragHandleOf (handle) == nullptr)
        return {};

    const auto folder = tavrin::makeClipboardExportFolder ("Veltrane");

    if (folder == juce::File())
        return {};

    juce::String path;
    const auto chip = chipOf (handle);

    // Before the whole arrangement is exported, the output layer mode is switched to 0, the same
    // value the all pill sets.
    if (chip == ClipChip::all)
    {
        setOutputLayerModeFromMenu (0);
        path = processor.exportArrangementMidi (folder);
    }
    else
    {
        path = processor.exportLayerMidi (folder, clipChipLayer (chip));
    }

    return path.isNotEmpty() ? juce::File (path) : juce::File();
}

void VeltraneEditor::mouseDown (const juce::MouseEvent& event)
{
    // A click on the status label opens the download page only while an update is available.
    // Otherwise the click continues to the handle checks, which the label never passes.
    if (event.eventComponent == &statusLabel && processor.getUpdateChecker().isUpdateAvailable())
    {
        processor.getUpdateChecker().openDownloadPage();
        return;
    }

    // Disabled handles ignore clicks. A right click opens the Copy and Save menu, and a left click
    // begins a gesture in the drag controller that the following mouseDrag turns into a file drag.
    if (dragHandleOf (event.originalComponent) != nullptr && event.originalComponent->isEnabled())
    {
        if (event.mods.isRightButtonDown())
            showClipMenu (event.originalComponent);
        else if (event.mods.isLeftButtonDown())
            fileDragController.beginGesture();
    }
}

void VeltraneEditor::mouseDrag (const juce::MouseEvent& event)
{
    auto* handle = dragHandleOf (event.originalComponent);

    // Only a plain left-button drag on an enabled handle starts a file drag; the drag is ignored
    // if the right button is also held.
    if (handle == nullptr || ! event.mods.isLeftButtonDown() || event.mods.isRightButtonDown() || ! handle->isEnabled())
        return;

    const auto label = clipChipLabel (chipOf (handle));
    // The file is produced through the lambda rather than here, so the export runs inside the
    // controller when it calls it. An empty File from createClipFile is what the controller
    // receives on failure.
    const auto result = fileDragController.start (*handle, [this, handle] { return createClipFile (handle); },
                                                  "Veltrane 1.3.7 " + label, {});

    // The drag outcome is turned into a message, and the status line changes only when that
    // message is not empty.
    if (const auto text = tavrin::midiDragMessage (result, label); text.isNotEmpty())
        showStatusMessage ("Status: " + text);
}

void VeltraneEditor::mouseEnter (const juce::MouseEvent& event)
{
    // A hover on a child of a handle still counts: the original component is tried first, then the
    // component that received the event.
    auto* d = event.originalComponent;
    auto* handle = dragHandleOf (d) != nullptr ? d : dragHandleOf (event.eventComponent);
    const auto name = nameOf (d);
    // A pill is any component whose name starts with "output" and contains "Pill"; for example
    // "outputBassPill" matches and "outputLabel" does not.
    const auto isPill = name.rfind ("output", 0) == 0 && name.find ("Pill") != std::string::npos;

    // Hints are chosen in a fixed order: a handle's clip tooltip first, then a pill's description,
    // then a name-based hint built from update, lease and sync state.
    if (handle != nullptr)
    {
        dockTipLabel.setText (clipChipTooltip (chipOf (handle), hasShimmerNotes()), juce::sendNotification);
        return;
    }

    if (isPill)
    {
        outputDescriptionLabel.setText (EditorHints::outputDescription (name, hasShimmerNotes()), juce::dontSendNotification);
        return;
    }

    EditorHints::Context context;
    context.updateAvailable = processor.getUpdateChecker().isUpdateAvailable();
    context.leaderHeldByOther = processor.isLeaderLeaseHeldByOther();
    // Sync mode 1 is the leader mode, the same value the leader button sets.
    context.isLeader = processor.getSyncMode() == 1;

    // A component with no hint leaves the dock tip as it was.
    if (const auto hint = EditorHints::hintFor (name, context); hint.isNotEmpty())
        dockTipLabel.setText (hint, juce::sendNotification);
}

void VeltraneEditor::mouseExit (const juce::MouseEvent& event)
{
    auto* original = event.originalComponent;
    const auto name = nameOf (original);
    const auto isHandle = dragHandleOf (original) != nullptr || dragHandleOf (event.eventComponent) != nullptr;
    const auto isPill = name.rfind ("output", 0) == 0 && name.find ("Pill") != std::string::npos;

    // Leaving a handle or a pill clears the output description. Leaving a handle, a pill, the dock
    // tip itself or any component with a hint clears the dock tip, so a hint does not outlive the
    // hover that set it.
    if (isHandle || isPill)
        outputDescriptionLabel.setText ({}, juce::dontSendNotification);

    if (dragHandleOf (original) != nullptr || isPill || original == &dockTipLabel || EditorHints::hasHint (name))
        dockTipLabel.setText ({}, juce::sendNotification);
}

//==============================================================================
void VeltraneEditor::buttonClicked (juce::Button* button)
{
    // The update notice is refreshed before the help panel is toggled, and the layout is then
    // recomputed because it depends on whether help is visible.
    if (button == &helpButton)
    {
        refreshUpdateNotice();
        helpComponent.setVisible (! helpComponent.isVisible());
        updateLayout();
        return;
    }

    if (button == &closeProgressionButton)
    {
        closeProgressionTextEditor();
        return;
    }

    if (button == &projectsButton)
    {
        requestAbandonChordEdit ([this] { openProjectLibrary(); });
        return;
    }

    // An open chord edit is abandoned (after asking) before either dialog replaces the song.
    if (button == &chordPresetButton)   { requestAbandonChordEdit ([this] { openChordJsonOverlay(); }); return; }
    if (button == &moodGeneratorButton) { requestAbandonChordEdit ([this] { toggleMoodGenerator(); }); return; }

    // Sync modes 0, 1 and 2 are off, leader and follower.
    if (button == &syncOffButton)      { setSyncModeFromUi (0, false); return; }
    if (button == &syncLeaderButton)   { setSyncModeFromUi (1, false); return; }
    if (button == &syncFollowerButton) { setSyncModeFromUi (2, false); return; }

    // Voice tabs are numbered 0 bass, 1 body and 2 shimmer.
    if (button == &bassTab)    { selectVoiceTab (0); return; }
    if (button == &bodyTab)    { selectVoiceTab (1); return; }
    if (button == &shimmerTab) { selectVoiceTab (2); return; }

    // Buttons not handled above reach this point. The toggle state is read once and sent to the
    // matching processor setter.
    const auto on = button->getToggleState();

    if (button == &bassAddFifthToggle)
        processor.setArrangeBassAddFifth (on);
    else if (button == &bassAddOctaveToggle)
        processor.setArrangeBassAddOctave (on);
    else if (button == &bodyAddRootToggle)
        processor.setArrangeBodyAddRoot (on);
    else if (button == &bodyAddFifthToggle)
        processor.setArrangeBodyAddFifth (on);
    else if (button == &bodyShimmerTonesToggle)
    {
        processor.setArrangeBodyWithShimmer (on);
        // The toggle is reset from the processor's stored value, so it shows what the processor
        // kept rather than what was clicked.
        bodyShimmerTonesToggle.setToggleState (processor.getArrangeBodyWithShimmer(), juce::dontSendNotification);
    }
    else if (button == &legatoToggle)
    {
        // Legato belongs to the voice of the selected tab: 0 is bass, 2 is shimmer and any other
        // value is body. The legato toggle is then refreshed from the current workspace section.
        if (selectedVoiceTab == 0)
            processor.setBassLegato (on);
        else if (selectedVoiceTab == 2)
            processor.setShimmerLegato (on);
        else
            processor.setBodyLegato (on);

        updateLegatoToggle (processor.getWorkspaceSection());
    }
    else
    {
        // Shimmer mode buttons and output pills change no arrangement setting, so this branch
        // returns before the store below.
        if (button == &shimmerOffButton)   setShimmerMode (0);
        if (button == &shimmerTopButton)   setShimmerMode (1);
        if (button == &shimmerColorButton) setShimmerMode (2);
        if (button == &shimmerHaloButton)  setShimmerMode (3);
        if (button == &outputAllPill)      setOutputLayerModeFromMenu (0);
        if (button == &outputBassPill)     toggleOutputLayer (1);
        if (button == &outputBodyPill)     toggleOutputLayer (2);
        if (button == &outputShimmerPill)  toggleOutputLayer (3);

        // Every other button does nothing here.
        return;
    }

    // Every arrangement toggle ends here, copying the changed workspace into the selected section.
    storeWorkspaceIntoSelectedSection();
}

void VeltraneEditor::selectVoiceTab (int tab)
{
    // Selecting the current tab only refreshes the tab buttons, with no processor write and no
    // layout pass.
    if (tab == selectedVoiceTab)
    {
        updateVoiceTabs();
        return;
    }

    // Values other than 0 and 2 fall back to body, so asking for tab 5 stores 1.
    selectedVoiceTab = (tab == 0 || tab == 2) ? tab : 1;
    processor.setSelectedArrangementVoiceTab (selectedVoiceTab);
    updateVoiceTabs();
    // The legato toggle is refreshed because it follows the selected voice. The layout is
    // refreshed because its input includes the voice tab.
    updateLegatoToggle (processor.getWorkspaceSection());
    updateLayout();
}

void VeltraneEditor::comboBoxChanged (juce::ComboBox* box)
{
    // Voicing changes also refresh the draft views, and octave changes do not. In both cases the
    // knobs are snapped to the combos and the workspace is stored into the selected section.
    if (box == &bodyVoicingCombo || box == &shimmerVoicingCombo)
    {
        const auto style = KnobChoices::voicingStyleFromComboId (box->getSelectedId());

        if (box == &bodyVoicingCombo)
            processor.setBodyVoicing (style);
        else
            processor.setShimmerVoicing (style);

        syncKnobsFromCombos();
        storeWorkspaceIntoSelectedSection();
        refreshDraftViews();
        return;
    }

    if (box == &bassOctaveCombo || box == &bodyOctaveCombo || box == &shimmerOctaveCombo)
    {
        const auto octave = KnobChoices::octaveFromComboId (box->getSelectedId());

        if (box == &bassOctaveCombo)
            processor.setBassOctave (octave);
        else if (box == &bodyOctaveCombo)
            processor.setBodyOctave (octave);
        else
            processor.setShimmerOctave (octave);

        syncKnobsFromCombos();
        storeWorkspaceIntoSelectedSection();
        return;
    }

    // While following, key and scale combo changes never trigger the song update.
    if ((box == &keyCombo || box == &scaleCombo) && ! isFollower())
        onSongKeyOrScaleChanged();
}

void VeltraneEditor::sliderValueChanged (juce::Slider* slider)
{
    // During a drag nothing reaches the processor; the release sends the final value once.
    if (! slider->isMouseButtonDown())
        syncComboFromKnob (*slider);
}

void VeltraneEditor::sliderDragEnded (juce::Slider* slider)
{
    // Sends the final value after a drag, which sliderValueChanged skipped while the mouse was
    // down.
    syncComboFromKnob (*slider);
}

void VeltraneEditor::syncComboFromKnob (juce::Slider& knob)
{
    // Maps the knob to its combo, and a knob that is none of the five leaves everything unchanged.
    // Setting the combo with a synchronous notification runs comboBoxChanged at once, which
    // updates the processor and resets every knob without notification, so no loop forms.
    juce::ComboBox* box = nullptr;
    auto octave = true;

    if (&knob == &bassOctaveKnob)         box = &bassOctaveCombo;
    else if (&knob == &bodyOctaveKnob)    box = &bodyOctaveCombo;
    else if (&knob == &shimmerOctaveKnob) box = &shimmerOctaveCombo;
    else if (&knob == &bodyVoicingKnob)   { box = &bodyVoicingCombo; octave = false; }
    else if (&knob == &shimmerVoicingKnob) { box = &shimmerVoicingCombo; octave = false; }

    if (box == nullptr)
        return;

    const auto id = KnobChoices::comboIdFromKnob (knob.getValue(), octave);

    // An unchanged id sends nothing, so releasing a knob on its current choice does not write to
    // the processor.
    if (id != box->getSelectedId())
        box->setSelectedId (id, juce::sendNotificationSync);
}

void VeltraneEditor::syncKnobsFromCombos()
{
    bodyVoicingKnob.setValue (bodyVoicingCombo.getSelectedId(), juce::dontSendNotification);
    shimmerVoicingKnob.setValue (shimmerVoicingCombo.getSelectedId(), juce::dontSendNotification);
    // Octave knobs hold the combo id minus 5, so id 5 sets 0 and id 3 sets −2, while voicing knobs
    // hold the id itself. dontSendNotification keeps these writes from calling sliderValueChanged.
    bassOctaveKnob.setValue (bassOctaveCombo.getSelectedId() - 5, juce::dontSendNotification);
    bodyOctaveKnob.setValue (bodyOctaveCombo.getSelectedId() - 5, juce::dontSendNotification);
    shimmerOctaveKnob.setValue (shimmerOctaveCombo.getSelectedId() - 5, juce::dontSendNotification);
}

void VeltraneEditor::showKnobQuickChoices (ArrangementKnob& knob, juce::ComboBox& box)
{
    // No menu appears when either the knob or its combo is disabled.
    if (! knob.isEnabled() || ! box.isEnabled())
        return;

    juce::PopupMenu menu;

    for (int i = 0; i < box.getNumItems(); ++i)
    {
        const auto id = box.getItemId (i);
        // Each menu item id is the combo item id and the current selection is ticked, so the menu
        // result can be written straight back to the combo.
        menu.addItem (id, box.getItemText (i), true, id == box.getSelectedId());
    }

    const auto options = tavrin::placePopupInHost (juce::PopupMenu::Options().withTargetComponent (&knob)
                                                                             .withMinimumNumColumns (1)
                                                                             .withMaximumNumColumns (1)
                                                                             .withStandardItemHeight (24));

    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<VeltraneEditor> (this), &box] (int result)
    {
        // A result of 0 means the menu was dismissed. The SafePointer drops the result if the
        // editor was destroyed while the menu was open.
        if (safe == nullptr || result <= 0)
            return;

        box.setSelectedId (result, juce::sendNotificationSync);
        safe->syncKnobsFromCombos();
    });
}

//==============================================================================
void VeltraneEditor::textEditorTextChanged (juce::TextEditor& field)
{
    // Each edit of the progression field goes to progressionTextChanged, and Return commits the
    // typed progression; other text fields are ignored.
    if (&field == &progressionEditor)
        progressionTextChanged();
}

void VeltraneEditor::textEditorReturnKeyPressed (juce::TextEditor& field)
{
    if (&field == &progressionEditor)
        commitTypedProgression();
}
