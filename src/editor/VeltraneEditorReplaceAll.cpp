#include "editor/VeltraneEditor.h"

#include "editor/ReplaceAllSections.h"

/*  Replacing the whole section list: a chord preset or a palette from the "{}" overlay, and the overlay's
    opening with the song as JSON. A replacement is checked against the progression limits first and is one
    undo step. Message thread only. */

void VeltraneEditor::buildPresetOverlay()
{
    contentWrapper.addChildComponent (chordJsonOverlay);
    namedComponents.push_back ({ "chordJsonOverlay", &chordJsonOverlay });

    // Refused in the overlay itself, so the pasted text stays there to be mended. The tick rests while the
    // overlay shows, so it is here that a sync change made meanwhile (this instance now follows) is noticed.
    chordJsonOverlay.checkPresets = [this] (const std::vector<ChordPreset>& presets, bool isPalette)
    {
        if (isFollower())
            return juce::String ("Not applied: this instance now follows a leader. Set Sync to Off to apply it.");

        return checkReplacementLimits (sectionsFromPresets (presets, isPalette));
    };

    chordJsonOverlay.onPresetApplied = [this] (const ChordPreset& preset) { applyChordPreset (preset); };
    chordJsonOverlay.onPaletteApplied = [this] (const std::vector<ChordPreset>& presets) { importSectionPalette (presets); };
    chordJsonOverlay.onClosed = [this]
    {
        startTimer (refreshTimer, refreshIntervalMs);
        updateLayout();
    };
}

void VeltraneEditor::openChordJsonOverlay()
{
    if (isFollower())
        return;

    // The overlay also serves to copy the song out.
    const auto text = songJsonText (processor.getSections(), getSelectedSectionIndex(), processor.getWorkspaceSection());

    // The song cannot change under the open overlay: the tick rests until it closes.
    stopTimer (refreshTimer);
    chordJsonOverlay.setBounds (0, 0, editorContentWidth, editorContentHeight);
    chordJsonOverlay.setJsonText (text);
    chordJsonOverlay.statusLabel.setText ({}, juce::dontSendNotification);
    chordJsonOverlay.setVisible (true);
    chordJsonOverlay.toFront (true);
    updateLayout();
    chordJsonOverlay.jsonEditor.grabKeyboardFocus();
}

bool VeltraneEditor::refuseReplacement (const SectionList& sections)
{
    const auto refusal = checkReplacementLimits (sections);

    if (refusal.isEmpty())
        return false;

    setStatusLine ({ refusal, StatusColour::error }, true);
    return true;
}

void VeltraneEditor::replaceAllSectionsWith (const SectionList& sections, const juce::String& statusText)
{
    progressionHistory.setBaseline (makeWholeSongSnapshot());

    if (sections.isEmpty())
    {
        // An empty palette empties the song; the re-read below gives it the reset section "A".
        processor.assignSections (sections, true);
        sectionRow.setSections (sections);
        cancelChordEditing();
        syncControlsKeepingHistory (false);
    }
    else
    {
        processor.replaceAllSections (sections, 0);
        sectionRow.setSections (processor.getSections());
        sectionRow.setSelectedIndex (0);
        cancelChordEditing();
        syncControlsKeepingHistory (true);
    }

    recordProgressionChange();
    showStatusMessage (statusText);
    updateLayout();
}

bool VeltraneEditor::applyChordPreset (const ChordPreset& preset)
{
    if (isFollower())
        return false;

    const auto sections = sectionsFromPresets ({ preset }, false);

    if (refuseReplacement (sections))
        return false;

    replaceAllSectionsWith (sections, "Status: JSON preset applied");
    return true;
}

bool VeltraneEditor::importSectionPalette (const std::vector<ChordPreset>& presets)
{
    if (isFollower())
        return false;

    const auto sections = sectionsFromPresets (presets, true);

    if (refuseReplacement (sections))
        return false;

    replaceAllSectionsWith (sections, "Status: Section Palette imported");
    return true;
}
