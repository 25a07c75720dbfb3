/*
 * Handles the sync-mode buttons and leader take-over, and polls for outside changes.
 * setSyncModeFromUi sends a leader request to confirmLeaderTakeOver when another instance holds
 * the lease, and that dialog's confirm calls back with takeOver set. checkSyncLeadership takes a
 * fresh SyncMirror snapshot each tick and compares it with the last one. It refreshes only the
 * controls whose processor values moved, and writes sound changes back into the selected section.
 */
#include "editor/VeltraneEditor.h"

#include "sync/SyncMode.h"

/*  The sync buttons, taking leadership over from another instance, and the tick's check of what other
    instances and host automation changed. Message thread only. */

namespace
{
    const juce::String otherLeaderText ("Another Veltrane leader is already active somewhere");
}

void VeltraneEditor::setSyncModeFromUi (int mode, bool takeOver)
{
    // Asking for leader while another instance holds the lease opens a confirmation instead.
    // Confirming calls back here with takeOver true, which skips this branch.
    if (mode == 1 && ! takeOver && processor.isLeaderLeaseHeldByOther())
    {
        confirmLeaderTakeOver();
        return;
    }

    const auto ok = takeOver ? processor.takeOverLeadership() : processor.setSyncMode (mode);
    const auto actual = processor.getSyncMode();
    setSyncButtons (actual);

    // Only a failed leader claim is a warning. Off or follower requests report the mode that
    // resulted, in the neutral colour when it is off.
    if (ok || mode != 1)
    {
        setStatusLine ({ "Status: Sync " + InstanceSync::modeName (InstanceSync::modeFromInt (actual)),
                         actual != 0 ? StatusColour::ok : StatusColour::neutral },
                       true);
    }
    else
    {
        // Another instance claimed the lease between the check above and the claim.
        setStatusLine ({ "Status: " + otherLeaderText, StatusColour::warning }, true);
        dockTipLabel.setText (otherLeaderText, juce::sendNotification);
    }

    // Reloads the selected section so every control reflects the mode now in effect.
    syncControlsFromProcessor (true);
}

void VeltraneEditor::confirmLeaderTakeOver()
{
    // Marks the dialog as a take-over so that applySyncModeToUi keeps it open while in follower
    // mode.
    takeOverPending = true;
    confirmationDialog.setTitle ("Take Over Leader");
    confirmationDialog.setMessage ("Another Veltrane leader is already active. Kick it off and make this instance the leader?");
    confirmationDialog.confirmButton.setButtonText ("Kick Off");
    // The SafePointer stops the callback from calling into an editor that has been destroyed while
    // the dialog was still open.
    confirmationDialog.onConfirm = [safe = juce::Component::SafePointer<VeltraneEditor> (this)]
    {
        if (safe != nullptr)
            safe->setSyncModeFromUi (1, true);
    };
    confirmationDialog.setVisible (true);
    confirmationDialog.toFront (false);
    dockTipLabel.setText (otherLeaderText, juce::sendNotification);
    updateLayout();
}

VeltraneEditor::SyncMirror VeltraneEditor::readSyncMirror() const
{
    SyncMirror m;
    m.syncMode = processor.getSyncMode();
    m.leaseHeldByOther = processor.isLeaderLeaseHeldByOther();
    m.outputLayerMode = processor.getOutputLayerMode();
    m.bassLegato = processor.getBassLegato();
    m.bodyLegato = processor.getBodyLegato();
    m.shimmerLegato = processor.getShimmerLegato();
    m.bodyVoicing = processor.getBodyVoicing();
    m.shimmerVoicing = processor.getShimmerVoicing();
    m.selectedSection = processor.getSelectedSectionIndex();
    return m;
}

void VeltraneEditor::checkSyncLeadership()
{
    const auto autoAdvance = processor.isAutoAdvanceSelected();

    if (autoAdvanceButton.getToggleState() != autoAdvance)
        autoAdvanceButton.setToggleState (autoAdvance, juce::dontSendNotification);

    // While Auto-Advance plays, the selection follows the playing section.
    const auto followed = autoAdvance && processor.getPlaybackInfo().isPlaying ? processor.getDisplayedSectionIndex() : -1;

    if (followed < 0)
    {
        // Resetting to -1 means the next playback follows its section again, even when that is the
        // same section as before.
        lastFollowedSection = -1;
    }
    else if (followed != lastFollowedSection)
    {
        // Each newly playing section is selected once. A section picked by hand while playback
        // continues is not overridden until the playing section changes.
        lastFollowedSection = followed;

        if (followed != processor.getSelectedSectionIndex()
            && juce::isPositiveAndBelow (followed, processor.getSections().size()))
        {
            // An open chord edit belongs to the section it began on: it is dropped, never written elsewhere.
            processor.selectSection (followed);
            dropEditOfAnotherSection();
        }
    }

    // When another instance holds the lease, this instance drops from leader to off.
    if (processor.getSyncMode() == 1 && processor.isLeaderLeaseHeldByOther())
    {
        processor.setSyncMode (0);
        setStatusLine ({ "Status: Sync leadership was taken over", StatusColour::warning }, true);
    }

    const auto now = readSyncMirror();
    const auto wasValid = mirrorValid;
    const auto& before = syncMirror;

    // A changed selection reloads everything and returns, because syncControlsFromProcessor
    // records the mirror itself.
    if (wasValid && now.selectedSection != before.selectedSection)
    {
        syncControlsFromProcessor (true);
        return;
    }

    auto storeChange = false;

    // When there is no earlier mirror, every group below is refreshed.
    if (! wasValid || now.syncMode != before.syncMode || now.leaseHeldByOther != before.leaseHeldByOther)
    {
        setSyncButtons (now.syncMode);
        applySyncModeToUi();
    }

    if (! wasValid || now.outputLayerMode != before.outputLayerMode)
    {
        updateOutputControls (now.outputLayerMode, false);
        updateClipTooltips();
    }

    if (! wasValid || now.bassLegato != before.bassLegato || now.bodyLegato != before.bodyLegato
        || now.shimmerLegato != before.shimmerLegato)
    {
        updateLegatoToggle (processor.getWorkspaceSection());
        storeChange = true;
    }

    const auto showVoicing = [this, &storeChange] (juce::ComboBox& box, int voicing)
    {
        // Voicing ids are one-based, so voicing 0 is combo id 1.
        if (box.getSelectedId() != voicing + 1)
            box.setSelectedId (voicing + 1, juce::dontSendNotification);

        syncKnobsFromCombos();
        storeChange = true;
    };

    if (! wasValid || now.bodyVoicing != before.bodyVoicing)
        showVoicing (bodyVoicingCombo, now.bodyVoicing);

    if (! wasValid || now.shimmerVoicing != before.shimmerVoicing)
        showVoicing (shimmerVoicingCombo, now.shimmerVoicing);

    // The mirror is saved before the store below, so the store's own processor writes are not seen
    // as outside changes on the next tick.
    syncMirror = now;
    mirrorValid = true;

    // Host automation or another instance changed the sound of the section in view: the section keeps it.
    if (wasValid && storeChange)
        storeWorkspaceIntoSelectedSection();
}
