/*
 * Handles the section row's gestures (select, double-click to play, drag to reorder, add, context
 * menu), the menu's rename, copy, delete and per-section scale, and the song key and scale. Each
 * action writes through the processor and then refreshes the row from it, while tickSectionRow
 * pulls changes made elsewhere into the row. The list can change under an open dialog. Rename,
 * delete and the scale popover therefore keep the list they asked about and act only while
 * sectionStillAsked finds it unchanged. A follower is refused these actions, except Auto-Advance
 * and "Show it", and closeSectionDialogsForFollower shuts what it has open.
 */
#include "editor/VeltraneEditor.h"

#include "editing/ChordVocabulary.h"
#include "editing/SectionChipText.h"
#include "harmony/ChordEngine.h"
#include "editor/SectionListText.h"
#include "editor/SectionMenu.h"

/*  The section row's gestures and the section menu's actions. Every action changes the song through the
    processor's setters and then mirrors the processor into the row. Message thread only. */

void VeltraneEditor::buildSectionActions()
{
    // Inside the scaled content, under the scrim and the dialogs the layout brings to the front.
    contentWrapper.addAndMakeVisible (sectionRow);
    contentWrapper.addChildComponent (sectionRenameDialog);
    contentWrapper.addChildComponent (sectionScalePopover);
    namedComponents.push_back ({ "sectionRow", &sectionRow });
    namedComponents.push_back ({ "sectionRenameDialog", &sectionRenameDialog });
    namedComponents.push_back ({ "sectionScalePopover", &sectionScalePopover });

    // A single click selects the section for editing; a double click asks the processor to play it
    // at once.
    sectionRow.onSectionSelected = [this] (int index) { selectSectionFromRow (index); };
    sectionRow.onSectionDoubleClicked = [this] (int index) { playSectionNowFromRow (index); };
    sectionRow.onSectionsReordered = [this] { reorderSectionsFromRow(); };
    sectionRow.onAddSectionClicked = [this] { addEmptySection(); };
    sectionRow.onSectionHoverChanged = [this] { updateSectionRowText(); };
    // The source component and screen position place the popup menu at the click.
    sectionRow.onSectionContextMenu = [this] (int index, juce::Component* source, juce::Point<int> screenPosition)
    {
        showSectionContextMenu (index, source, screenPosition);
    };

    sectionRenameDialog.onRenamed = [this] (int index, const juce::String& name) { renameSection (index, name); };
    // Problems the rename dialog reports itself show as error status lines.
    sectionRenameDialog.onStatus = [this] (const juce::String& text)
    {
        setStatusLine ({ text, StatusColour::error }, true);
    };
    sectionRenameDialog.onClosed = [this] { updateLayout(); };

    // own false makes the section follow the song scale again; the scale text is normalised in
    // setSectionScale.
    sectionScalePopover.onApply = [this] (int index, bool own, const juce::String& root, const juce::String& scale)
    {
        setSectionScale (index, own, root, scale);
    };
    sectionScalePopover.onClosed = [this] { updateLayout(); };

    // A click beside the scale popover closes it; other overlays keep their own buttons.
    modalScrim.onClick = [this] (const juce::MouseEvent&)
    {
        if (sectionScalePopover.isVisible())
            sectionScalePopover.close();
    };

    // Auto-Advance works for a follower too: it is the one section control a follower keeps.
    autoAdvanceButton.onClick = [this]
    {
        const auto on = autoAdvanceButton.getToggleState();
        // 1 selects Auto-Advance and 0 repeats the section. The publish passes -1 for the index,
        // while selectSectionFromRow publishes the chosen index.
        processor.setSectionPlaybackMode (on ? 1 : 0);
        processor.getSharedAutoAdvance().publish (on, -1);
        showPlainStatusMessage (on ? "Following the DAW playhead through Sections" : "This section will repeat");
    };

    // "Show it": select the playing section as if its chip were clicked.
    followPlayingToggle.onClick = [this]
    {
        // Calling the row's handler runs selectSectionFromRow exactly as a click does; a negative
        // index or an unset handler does nothing.
        const auto playing = processor.getDisplayedSectionIndex();

        if (playing >= 0 && sectionRow.onSectionSelected)
        {
            sectionRow.setSelectedIndex (playing);
            sectionRow.onSectionSelected (playing);
        }
    };

    buildPresetOverlay();
    buildMoodGenerator();
    refreshSectionRow();
}

bool VeltraneEditor::closeSectionDialogsForFollower()
{
    // Reports whether any dialog was closed, so the caller can tell if anything changed on screen.
    auto closed = false;

    if (moodGenerator.isVisible())
    {
        moodGenerator.setVisible (false);
        // The mood generator's visibility is also kept in the processor, so hiding it here updates
        // both.
        processor.setMoodVisible (false);
        closed = true;
    }

    if (chordJsonOverlay.isVisible())
    {
        chordJsonOverlay.setVisible (false);
        // The overlay stopped the refresh timer when it opened, and hiding it here skips its
        // onClosed. Without this restart the tick would stay stopped.
        startTimer (refreshTimer, refreshIntervalMs);
        closed = true;
    }

    if (sectionRenameDialog.isVisible())
    {
        sectionRenameDialog.setVisible (false);
        closed = true;
    }

    if (sectionScalePopover.isVisible())
    {
        dismissScalePopover();
        closed = true;
    }

    return closed;
}

void VeltraneEditor::refreshSectionRow()
{
    sectionRow.setSections (processor.getSections());
    sectionRow.setSelectedIndex (processor.getSelectedSectionIndex());
    sectionRow.repaint();
}

void VeltraneEditor::showPlainStatusMessage (const juce::String& text)
{
    // Plain texts keep the line's colour and carry no "Status: " prefix; they hold like every transient text.
    statusDeadline = nowMs() + statusHoldMs;

    if (statusDeadline == 0)
        statusDeadline = 1;

    statusLabel.setText (text, juce::dontSendNotification);
}

void VeltraneEditor::tickSectionRow()
{
    // The processor moves on by itself (Auto-Advance, a project from outside): the row follows, never mid-drag.
    if (sectionRow.getDragIndex() < 0)
    {
        const auto sections = processor.getSections();
        const auto selected = processor.getSelectedSectionIndex();

        // The row is rewritten and repainted only when the selection or the list differs, so idle
        // ticks cost nothing.
        if (selected != sectionRow.getSelectedIndex() || sections != sectionRow.getSections())
        {
            sectionRow.setSections (sections);
            sectionRow.setSelectedIndex (selected);
            sectionRow.repaint();
            // The open scale popover re-checks whether its section list still stands after an
            // outside change.
            refreshScalePopover();
        }
    }

    // A playing index the row has no chip for (a list changing under playback) is clamped to the row.
    const auto playing = processor.getPlaybackInfo().isPlaying;
    // jmax keeps an empty row at 0 instead of -1. With 3 sections the last index is 2: a displayed
    // index of 5 clamps to 2, and -1 stays -1.
    const auto lastRowIndex = juce::jmax (sectionRow.getSections().size() - 1, 0);
    const auto playingIndex = playing ? juce::jlimit (-1, lastRowIndex, processor.getDisplayedSectionIndex()) : -1;
    // A next section is marked only while one is playing.
    const auto nextIndex = playingIndex >= 0 ? processor.getNextSectionIndex() : -1;

    if (playingIndex != sectionRow.getPlayingIndex() || nextIndex != sectionRow.getNextIndex())
    {
        sectionRow.setPlayingIndex (playingIndex);
        sectionRow.setNextIndex (nextIndex);
        sectionRow.repaint();
    }

    // "Show it" offers the playing section while the user looks at another one.
    const auto follow = followPlayingText (sectionRow.getSections(), playingIndex, sectionRow.getSelectedIndex(),
                                           isFollower(), hoveredChordIndex >= 0);

    // Compared as text so the layout is redone only when it changes; an empty text hides the
    // toggle.
    if (follow != followPlayingToggle.getButtonText())
    {
        followPlayingToggle.setButtonText (follow);
        followPlayingToggle.setVisible (follow.isNotEmpty());
        updateLayout();
    }
}

void VeltraneEditor::syncControlsKeepingHistory (bool loadSelected)
{
    // Inside an undo step the re-read must not start the history afresh; the caller records the step.
    const juce::ScopedValueSetter<bool> guard (applyingProgressionSnapshot, true);
    syncControlsFromProcessor (loadSelected);
}

void VeltraneEditor::refreshChordViewsForKey()
{
    if (chordEditPopover.isVisible())
        chordEditPopover.setKey (processor.getCurrentRootKey(), processor.getCurrentScaleName());

    // Without a draft, the editor and strip re-read the processor's progression; with one, only
    // the draft views are refreshed, so the unsaved draft is kept.
    if (! chordDraftActive)
    {
        const auto text = processor.getProgression();
        progressionEditor.setText (text, false);
        progressionStrip.setTokens (tokenizeProgression (text));
    }
    else
    {
        refreshDraftViews();
    }
}

bool VeltraneEditor::sectionStillAsked (int index, const SectionList& asked, const juce::String& refusal)
{
    const auto sections = processor.getSections();

    // Both the index and the whole list must match; otherwise the given refusal shows as a warning
    // and the caller must not act.
    if (juce::isPositiveAndBelow (index, sections.size()) && sections == asked)
        return true;

    setStatusLine ({ refusal, StatusColour::warning }, true);
    return false;
}

//==============================================================================
void VeltraneEditor::selectSectionFromRow (int index)
{
    if (isFollower())
        return;

    const auto sections = processor.getSections();

    if (! juce::isPositiveAndBelow (index, sections.size()))
        return;

    processor.selectSection (index);
    const auto autoAdvance = processor.isAutoAdvanceSelected();
    // The new selection goes out with the Auto-Advance state, unlike the Auto-Advance button,
    // which publishes -1.
    processor.getSharedAutoAdvance().publish (autoAdvance, index);

    // While playing, the message tells whether playback follows the DAW or the chosen section is
    // queued after the current one.
    if (processor.getPlaybackInfo().isPlaying)
    {
        const auto& name = sections[index].name;
        showPlainStatusMessage (autoAdvance ? "Editing Section: " + name + "; playback follows the DAW"
                                            : name + " plays after the current section. Double-click to play it now");
    }

    // True loads the newly selected section into the controls.
    syncControlsFromProcessor (true);
    refreshSectionRow();
}

void VeltraneEditor::playSectionNowFromRow (int index)
{
    if (isFollower())
        return;

    const auto sections = processor.getSections();

    if (! juce::isPositiveAndBelow (index, sections.size()))
        return;

    processor.playSectionNow (index);

    // The message appears only when playing without Auto-Advance.
    if (processor.getPlaybackInfo().isPlaying && ! processor.isAutoAdvanceSelected())
        showPlainStatusMessage ("Playing " + sections[index].name + " now");

    refreshSectionRow();
}

void VeltraneEditor::reorderSectionsFromRow()
{
    if (isFollower())
        return;

    // The row's list is a copy from before the drag: written back over a change made meanwhile (a leader, an
    // MCP client, a project load) it would undo that change.
    if (processor.getSections() != sectionRow.getSectionsBeforeDrag())
    {
        refreshSectionRow();
        setStatusLine ({ "Status: Sections changed meanwhile - order not changed", StatusColour::warning }, true);
        return;
    }

    processor.replaceSections (sectionRow.getSections(), sectionRow.getSelectedIndex(), false);
    ensureSectionSelection (false);
}

//==============================================================================
void VeltraneEditor::addEmptySection()
{
    if (isFollower())
        return;

    // The selection is settled before the list is read, so the copy below starts from a valid
    // selection.
    ensureSectionSelection (false);
    auto sections = processor.getSections();

    // At maxSections the add is ignored without a message.
    if (sections.size() >= maxSections)
        return;

    SectionMode::SectionData section;
    // The new section takes a free name and the song's key and scale.
    section.name = nextFreeSectionName (sections);
    section.rootKey = processor.getSongRootKey();
    section.scale = processor.getSongScaleName();
    sections.add (section);

    // The added section, at size() - 1, becomes the selected one.
    processor.replaceSections (sections, sections.size() - 1, true);
    refreshSectionRow();
    syncControlsFromProcessor (true);
    showStatusMessage ("Status: Empty section " + section.name + " added");
    updateLayout();
}

void VeltraneEditor::copySection (int index)
{
    if (isFollower())
        return;

    // The workspace is stored first, so copying the selected section takes its current content.
    storeWorkspaceIntoSelectedSection();
    auto sections = processor.getSections();

    if (! juce::isPositiveAndBelow (index, sections.size()) || sections.size() >= maxSections)
        return;

    // The copy keeps the original's name, which the status text shows.
    const auto copy = sections[index];
    sections.add (copy);
    processor.replaceSections (sections, sections.size() - 1, true);
    refreshSectionRow();
    syncControlsFromProcessor (true);
    showStatusMessage ("Status: Section copied to " + copy.name);
    updateLayout();
}

void VeltraneEditor::confirmDeleteSection (int index)
{
    if (isFollower())
        return;

    const auto sections = processor.getSections();

    if (! juce::isPositiveAndBelow (index, sections.size()))
        return;

    const auto name = sections[index].name;
    confirmationDialog.setTitle ("Delete Section");
    confirmationDialog.confirmButton.setButtonText ("Delete");
    // With a single section, deleting resets it instead of removing it, and the text says so.
    confirmationDialog.setMessage (sections.size() >= 2
                                       ? "Delete section \"" + name + "\"? Its chords and settings will be removed."
                                       : juce::String ("Delete the only section? It will reset to an empty A section."));

    // The list may change under the dialog (a project or an MCP client from outside, a leader): act only on
    // the list asked about, since a copy of the section may stand at its place by then.
    confirmationDialog.onConfirm = [safe = juce::Component::SafePointer<VeltraneEditor> (this), index, sections]
    {
        if (safe != nullptr && safe->sectionStillAsked (index, sections, "Status: Sections changed meanwhile - nothing deleted"))
            safe->deleteSection (index);
    };

    confirmationDialog.setVisible (true);
    updateLayout();
}

void VeltraneEditor::deleteSection (int index)
{
    if (isFollower())
        return;

    // The baseline is taken before the workspace is stored and the list changes, so the delete and
    // its store form one undo step.
    progressionHistory.setBaseline (makeProgressionSnapshot());
    storeWorkspaceIntoSelectedSection();
    auto sections = processor.getSections();

    if (! juce::isPositiveAndBelow (index, sections.size()))
        return;

    // The only section is replaced by the reset section, so the list never ends up empty.
    const auto wasOnly = sections.size() < 2;
    auto selection = 0;

    if (wasOnly)
    {
        sections.clearQuick();
        sections.add (makeResetSection());
    }
    else
    {
        sections.remove (index);
        // selectionAfterDelete picks the new selection from the deleted index and the shortened
        // size.
        selection = selectionAfterDelete (index, sections.size());
    }

    processor.replaceSections (sections, selection, true);
    refreshSectionRow();
    // The history is kept here; the next line records the delete as the step.
    syncControlsKeepingHistory (true);
    recordProgressionChange();
    showStatusMessage (wasOnly ? "Status: Section reset to A" : "Status: Section deleted");
    updateLayout();
}

void VeltraneEditor::renameSection (int index, const juce::String& name)
{
    // renameAskedSections was stored when the menu opened the dialog, so a rename lands only on
    // the list the user saw.
    if (isFollower() || ! sectionStillAsked (index, renameAskedSections, "Status: Sections changed meanwhile - section not renamed"))
        return;

    auto sections = processor.getSections();
    auto renamed = sections[index];
    // The name is trimmed; the selection stays as it was.
    renamed.name = name.trim();
    sections.set (index, renamed);
    processor.replaceSections (sections, processor.getSelectedSectionIndex(), false);
    refreshSectionRow();
    ensureSectionSelection (false);
    showStatusMessage ("Status: Section renamed");
    updateLayout();
}

//==============================================================================
void VeltraneEditor::openSectionScalePopover (int index)
{
    if (isFollower())
        return;

    const auto sections = processor.getSections();

    if (! juce::isPositiveAndBelow (index, sections.size()))
        return;

    const auto& section = sections[index];
    // The chip letter appears in the title only when the row has a chip at that index.
    const auto rowHolds = juce::isPositiveAndBelow (index, sectionRow.getSections().size());
    // Kept so refreshScalePopover and setSectionScale can tell whether the list changed while the
    // popover is open.
    scaleAskedSections = sections;
    sectionScalePopover.setSectionIndex (index);
    sectionScalePopover.setTitle ("Section " + (rowHolds ? sectionChipLetter (section, index) : juce::String()) + " scale");
    sectionScalePopover.setScaleState (section.ownScale, section.rootKey, section.scale, processor.getSongRootKey(),
                                       processor.getSongScaleName());
    sectionScalePopover.setVisible (true);
    sectionScalePopover.toFront (false);
    updateLayout();
    sectionScalePopover.takeFocusIfNeeded();
}

void VeltraneEditor::dismissScalePopover()
{
    if (sectionScalePopover.isVisible())
        sectionScalePopover.close();
}

void VeltraneEditor::refreshScalePopover()
{
    if (! sectionScalePopover.isVisible())
        return;

    const auto index = sectionScalePopover.getSectionIndex();

    // A follower or a changed list closes the popover; otherwise it shows the section's current
    // scale and the song's key and scale.
    if (isFollower())
    {
        dismissScalePopover();
        return;
    }

    if (! sectionStillAsked (index, scaleAskedSections, "Status: Sections changed meanwhile - scale popover closed"))
    {
        dismissScalePopover();
        return;
    }

    const auto section = processor.getSections()[index];
    sectionScalePopover.setScaleState (section.ownScale, section.rootKey, section.scale, processor.getSongRootKey(),
                                       processor.getSongScaleName());
}

void VeltraneEditor::setSectionScale (int index, bool ownScale, const juce::String& rootKey, const juce::String& scale)
{
    if (isFollower() || ! sectionStillAsked (index, scaleAskedSections, "Status: Sections changed meanwhile - scale not changed"))
        return;

    // The scale text is normalised before it reaches the processor, as the song scale is in
    // setSongKeyAndScale.
    processor.setSectionScale (index, ownScale, rootKey, normaliseScaleName (scale));
    refreshSectionRow();
    recordProgressionChange();

    // Chord views are re-keyed only when the changed section is the selected one, whose key they
    // show.
    if (index == getSelectedSectionIndex())
        refreshChordViewsForKey();

    showStatusMessage (ownScale ? "Status: Section has its own scale" : "Status: Section follows the song scale");
}

//==============================================================================
void VeltraneEditor::showSectionContextMenu (int index, juce::Component* target, juce::Point<int> screenPosition)
{
    const auto count = processor.getSections().size();

    if (isFollower() || ! juce::isPositiveAndBelow (index, count))
        return;

    // With no source component the menu is placed relative to the editor.
    auto* targetComponent = target != nullptr ? target : static_cast<juce::Component*> (this);
    // The screen point becomes a 1×1 target area, so the menu opens at the click.
    const auto local = targetComponent->getLocalPoint (nullptr, screenPosition);
    const auto area = targetComponent->localAreaToGlobal (juce::Rectangle<int> (local.x, local.y, 1, 1));
    const auto options = tavrin::placePopupInHost (juce::PopupMenu::Options().withTargetComponent (targetComponent)
                                                                             .withTargetScreenArea (area));

    // The menu is built for the current count and answered asynchronously; the SafePointer drops
    // the result if the editor is gone.
    SectionMenu::build (count).showMenuAsync (options,
        [safe = juce::Component::SafePointer<VeltraneEditor> (this), index] (int result)
        {
            if (safe != nullptr)
                safe->handleSectionMenuResult (index, result);
        });
}

void VeltraneEditor::handleSectionMenuResult (int index, int result)
{
    // Checked again because the result arrives later, after the instance may have become a
    // follower.
    if (isFollower())
        return;

    const auto sections = processor.getSections();

    switch (result)
    {
        case SectionMenu::rename:
            if (juce::isPositiveAndBelow (index, sections.size()))
            {
                // Stored so renameSection acts only if the list is still this one.
                renameAskedSections = sections;
                sectionRenameDialog.setSection (index, sections[index].name);
                sectionRenameDialog.setVisible (true);
                sectionRenameDialog.toFront (true);
                sectionRenameDialog.focusNameField();
                updateLayout();
            }
            break;

        case SectionMenu::copy:   copySection (index); break;
        case SectionMenu::remove: confirmDeleteSection (index); break;
        case SectionMenu::scale:  openSectionScalePopover (index); break;
        default: break;
    }
}

//==============================================================================
void VeltraneEditor::onSongKeyOrScaleChanged()
{
    // The selected section's suggested tempo is passed on, and setSongKeyAndScale gives it to
    // every section.
    setSongKeyAndScale (keyCombo.getText().trim(), scaleCombo.getText().trim(), processor.getCurrentSuggestedBpm());
}

void VeltraneEditor::setSongKeyAndScale (const juce::String& key, const juce::String& scale, const juce::String& bpm)
{
    if (isFollower())
        return;

    // A key text that noteNameToPitchClass cannot read is passed as an empty root.
    const auto root = ChordEngine::noteNameToPitchClass (key).has_value() ? key : juce::String();
    processor.setSongScale (root, normaliseScaleName (scale));

    // Every section takes the selected section's suggested tempo: one key, one tempo for the song.
    auto sections = processor.getSections();

    for (auto& section : sections)
        section.suggestedBpm = bpm;

    processor.assignSections (sections, true);
    refreshSectionRow();

    // This change moves the key of the popover's section, not the section itself.
    if (sectionScalePopover.isVisible())
        scaleAskedSections = processor.getSections();

    refreshScalePopover();
    refreshChordViewsForKey();
    refreshStatus();
    showStatusMessage ("Status: Song scale updated");
    updateLayout();
}
