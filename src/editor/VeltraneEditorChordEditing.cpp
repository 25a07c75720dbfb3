/*
 * Drives chord editing from the piano roll, a hidden progression strip, a chord popover, a context
 * menu and a text panel. A clean tap on a chord opens the popover, while a press held for 250 ms
 * previews the chord instead. Edits build up in a draft: draftTokens plus a pending chord in the
 * popover, placed through draftInsert. The draft is recompiled for display on every change and
 * reaches the processor only through applyChordDraft and commitProgressionTokens.
 * chordDraftHistory holds text snapshots while a draft is open, and progressionHistory holds whole
 * section lists after commits. Each edit is anchored to the section selected when it began and is
 * cancelled if the song moves elsewhere.
 */
#include "editor/VeltraneEditor.h"

#include "editing/TickLength.h"
#include "editor/CellLabels.h"
#include "editor/ChordMenu.h"
#include "editor/DefaultChordToken.h"
#include "kit/interface/PopupMenuPlacement.h"

#include <cmath>

namespace
{

/** A token the chord edit popover can express: a chord that is not a rest. */
bool isEditableChord (const ProgressionToken& token)
{
    return token.isChord && ! token.isRest;
}

} // namespace

//==============================================================================
void VeltraneEditor::buildChordEditing()
{
    // Passing false means the viewport does not take ownership of, or delete, the roll.
    pianoRollViewport.setViewedComponent (&pianoRoll, false);
    addChildComponent (progressionStrip);
    addChildComponent (chordEditPopover);

    pianoRoll.onLayoutChanged = [this] { fitRollIntoViewport(); };
    pianoRoll.onChordPressed = [this] (int i, juce::Component* c, juce::Point<int> p) { chordPressed (i, c, p); };
    pianoRoll.onChordDragged = [this] (int i, juce::Component* c, juce::Point<int> p) { chordDragged (i, c, p); };
    pianoRoll.onChordReleased = [this] (int i, juce::Component* c, juce::Point<int> p) { chordReleased (i, c, p); };
    // Hover source 1 marks the roll and 2 marks the strip. setChordHover stores the source and
    // previewHeldChord reuses it.
    pianoRoll.onHoverChanged = [this] (int i) { setChordHover (i, 1); };
    pianoRoll.onEmptyRollClicked = [this] { addChord(); };
    pianoRoll.onChordContextMenu = [this] (int i, juce::Component* c, juce::Point<int> p) { showChordContextMenu (i, c, p); };
    pianoRoll.onAddChordClicked = [this] { addChord(); };
    pianoRoll.onAddChordHoverChanged = [this] (bool hovered)
    {
        pianoRoll.setAddChordHovered (hovered);
        pianoRoll.repaint();

        // The tip is cleared only while it still shows this exact text, so a message set in the
        // meantime is left alone.
        if (hovered)
            dockTipLabel.setText ("Add chord at end", juce::dontSendNotification);
        else if (dockTipLabel.getText() == "Add chord at end")
            dockTipLabel.setText ({}, juce::dontSendNotification);

        updateStatusLineVisibility();
    };

    // The strip stays hidden and never calls these; they are wired so it would act as the roll does.
    progressionStrip.onChordPressed = pianoRoll.onChordPressed;
    progressionStrip.onChordDragged = pianoRoll.onChordDragged;
    progressionStrip.onChordReleased = pianoRoll.onChordReleased;
    progressionStrip.onHoverChanged = [this] (int i) { setChordHover (i, 2); };
    progressionStrip.onChordActivated = [this] (int i) { openChordEditor (i); };
    progressionStrip.onEmptyStripClicked = [this] { addChord(); };
    progressionStrip.onChordContextMenu = pianoRoll.onChordContextMenu;

    // The popover closes and the selection clears even when applyChordDraft writes nothing, for
    // example when the draft was unchanged or belonged to another section.
    chordEditPopover.onApply = [this] (int, const juce::String&)
    {
        applyChordDraft ("Status: Chord updated");
        chordEditPopover.setVisible (false);
        modalScrim.setVisible (false);
        progressionStrip.setSelectedIndex (-1);
        pianoRoll.setSelectedIndex (-1);
        setChordHover (-1, 0);
        updateLayout();
    };
    chordEditPopover.onCancel = [this]
    {
        // Passing true rebuilds the strip and roll from the processor, so they drop the draft's
        // chords.
        discardChordDraft (true);
        chordEditPopover.setVisible (false);
        modalScrim.setVisible (false);
        setStatusLine ({ "Status: Chord edit cancelled", StatusColour::neutral }, true);
        updateLayout();
    };
    chordEditPopover.onDraftChanged = [this] (int index, const juce::String& text) { previewDraftEdit (index, text); };
    chordEditPopover.onInsertBeside = [this] (int index, bool before) { beginChordInsert (index, before); };
    chordEditPopover.onRemove = [this] (int index) { removeChordFromDraft (index); };
    chordEditPopover.onHoldStart = [this]
    {
        // Holding in the popover previews the chord currently being edited, and only when a chord
        // is being edited.
        if (! isFollower() && draftEditedIndex >= 0)
            previewHeldChord (draftEditedIndex);
    };
    chordEditPopover.onHoldEnd = [this]
    {
        stopPreviewSequence();
        processor.stopPreview();
    };
    chordEditPopover.onPreview = [this] (int index, const juce::String& text) { previewChordInContext (index, text); };
    chordEditPopover.onStopPreview = [this] { stopPreviewSequence(); };
    chordEditPopover.onUndoRedo = [this] (bool redo)
    {
        if (isFollower())
            return;

        if (redo)
            redoChordDraft();
        else
            undoChordDraft();
    };
    chordEditPopover.onLayoutChanged = [this] { updateLayout(); };

    // The strip and the roll's header labels start from the song as it is, not from the first edit.
    setStripTokensFromText (processor.getProgression());
}

// Both views are fed from one copy of the events, so they show the same chords.
void VeltraneEditor::refreshRollFromProcessor()
{
    const auto events = processor.getChordEvents();
    pianoRoll.setChordEvents (events);
    progressionStrip.setChordSpans (events);
}

//==============================================================================
// Hold and tap

void VeltraneEditor::chordPressed (int index, juce::Component* source, juce::Point<int> point)
{
    // A negative index is not a chord, and followers cannot edit or preview.
    if (isFollower() || index < 0)
        return;

    // Any earlier hold is ended first, including a preview it started, before the new hold's state
    // is set.
    stopChordHold();
    holdPoint = point;
    holdIndex = index;
    holdSource = source;
    holdPressed = true;
    holdPreviewing = false;
    holdMoved = false;
    progressionStrip.setSelectedIndex (index);
    setChordHover (index, 1);
    // If the press is still held and has not moved after 250 ms, holdTimerFired turns it into a
    // preview rather than a tap.
    startTimer (holdTimer, 250);
}

void VeltraneEditor::chordDragged (int, juce::Component* source, juce::Point<int> point)
{
    if (isFollower() || ! holdPressed || source != holdSource)
        return;

    // The distance is cast to int, so only a move of 6 px or more counts. For example, (10,10) to
    // (14,13) is exactly 5 and is still a tap, while (10,10) to (16,10) is 6 and marks a move.
    if ((int) holdPoint.getDistanceFrom (point) > 5)
    {
        holdMoved = true;

        // A preview already sounding goes on until release.
        if (! holdPreviewing)
            stopTimer (holdTimer);
    }
}

void VeltraneEditor::chordReleased (int, juce::Component* source, juce::Point<int>)
{
    // The editor opens only on a clean tap: same source, no preview started and no movement. Every
    // other release just ends the hold.
    if (isFollower() || ! holdPressed || source != holdSource || holdPreviewing || holdMoved)
    {
        stopChordHold();
        return;
    }

    // The index is copied first because stopChordHold resets holdIndex to -1.
    const auto tapped = holdIndex;
    stopChordHold();
    openChordEditor (tapped);
}

void VeltraneEditor::stopChordHold()
{
    stopTimer (holdTimer);

    // Only a preview started by this hold is stopped here.
    if (holdPreviewing)
        processor.stopPreview();

    holdIndex = -1;
    holdSource = nullptr;
    holdPressed = holdPreviewing = holdMoved = false;
}

void VeltraneEditor::holdTimerFired()
{
    stopTimer (holdTimer);

    if (isFollower())
    {
        stopChordHold();
        return;
    }

    // The timer is one-shot. A press released or moved before it fires leaves nothing to preview.
    if (holdPressed && ! holdMoved && holdIndex >= 0)
    {
        holdPreviewing = true;
        previewHeldChord (holdIndex);
    }
}

void VeltraneEditor::previewHeldChord (int index)
{
    progressionStrip.setSelectedIndex (index);
    setChordHover (index, hoverSource);

    // While a draft is open, the draft's compiled layers for that index are played, so the preview
    // sounds as edited. An index outside the draft's events or layers, or an invalid event, stops
    // the preview instead.
    if (chordDraftActive)
    {
        const auto& events = draftPreview.events;

        if (index >= 0 && index < (int) events.size() && index < (int) draftPreview.layers.size()
            && events[(size_t) index].valid)
            processor.previewLayerNotes (draftPreview.layers[(size_t) index], 100);
        else
            processor.stopPreview();

        return;
    }

    const auto events = processor.getChordEvents();

    if (index >= 0 && index < (int) events.size() && events[(size_t) index].valid)
        processor.previewChord (index, 100);
    else
        processor.stopPreview();
}

void VeltraneEditor::setChordHover (int index, int source)
{
    // The source resets to 0 whenever nothing is hovered.
    hoverSource = index < 0 ? 0 : source;
    hoveredChordIndex = index;

    if (pianoRoll.getHoveredIndex() != index)
    {
        pianoRoll.setHoveredIndex (index);
        pianoRoll.repaint();
    }

    progressionStrip.setHoveredIndex (index);

    // Followers still get the hover highlight, but no tip or caption.
    if (isFollower())
        return;

    static const juce::String tip ("Click to edit; hold to preview");

    if (index >= 0)
        dockTipLabel.setText (tip, juce::dontSendNotification);
    else if (dockTipLabel.getText() == tip)
        dockTipLabel.setText ({}, juce::dontSendNotification);

    pianoRollCaption.setText (index >= 0 ? pianoRoll.getHoverText() : juce::String(), juce::dontSendNotification);
    updateStatusLineVisibility();
}

//==============================================================================
// Opening and editing

void VeltraneEditor::openChordEditor (int index)
{
    if (isFollower())
        return;

    // Tapping the chord that is already open does nothing, so its pending edit is kept.
    if (chordDraftActive && draftEditing && ! draftInsert.isPending() && index == draftEditedIndex)
        return;

    hideMoodGeneratorForChordEdit();

    // The pending chord is folded into draftTokens before another chord opens, so it is not lost.
    if (chordDraftActive)
        commitPendingChord();

    draftInsert = {};
    // Tokens come from the draft when one is open, otherwise from the processor's progression
    // text.
    const auto tokens = chordDraftActive ? draftTokens : tokenizeProgression (processor.getProgression());

    // An out-of-range index returns without opening anything. The mood generator is already hidden
    // and the pending chord is already committed at this point.
    if (index < 0 || index >= (int) tokens.size())
        return;

    const auto& token = tokens[(size_t) index];

    if (! isEditableChord (token))
    {
        // Rests and words the popover cannot express are edited as text.
        openProgressionTextEditor();
        setStatusLine ({ "Status: Opened text editor for advanced chord syntax", StatusColour::neutral }, true);
        return;
    }

    progressionStrip.setSelectedIndex (index);
    chordEditPopover.setKey (processor.getCurrentRootKey(), processor.getCurrentScaleName());
    chordEditPopover.setSuggestionContext (tokens, index, true, moodGenerator.getMoodName());
    chordEditPopover.openForChord (index, token, false);
    chordEditPopover.setVisible (true);
    beginChordDraft (tokens, index, token.text);
    updateLayout();
}

void VeltraneEditor::addChord()
{
    if (isFollower())
        return;

    hideMoodGeneratorForChordEdit();

    if (chordDraftActive)
        commitPendingChord();

    draftInsert = {};
    const auto token = makeDefaultChordToken (processor.getCurrentRootKey(), processor.getCurrentScaleName());
    const auto tokens = chordDraftActive ? draftTokens : tokenizeProgression (processor.getProgression());
    // The new chord's position is one past the last token. For example, with 4 tokens it opens at
    // index 4.
    const auto n = (int) tokens.size();
    progressionStrip.setSelectedIndex (n);
    chordEditPopover.setKey (processor.getCurrentRootKey(), processor.getCurrentScaleName());
    chordEditPopover.setSuggestionContext (tokens, n, false, moodGenerator.getMoodName());
    chordEditPopover.openForChord (n, token, false);
    chordEditPopover.setVisible (true);
    beginChordDraft (tokens, n, token.text);
    updateLayout();
}

void VeltraneEditor::beginChordInsert (int index, bool before)
{
    if (isFollower())
        return;

    hideMoodGeneratorForChordEdit();

    if (chordDraftActive)
        commitPendingChord();

    const auto tokens = chordDraftActive ? draftTokens : tokenizeProgression (processor.getProgression());

    // An index outside the tokens falls back to appending at the end.
    if (index < 0 || index >= (int) tokens.size())
    {
        addChord();
        return;
    }

    // The insert anchor and side are stored for placeChordToken. The suggestion position is the
    // slot the chord will take: index 2 placed after becomes 3.
    draftInsert = { index, before };
    const auto token = makeDefaultChordToken (processor.getCurrentRootKey(), processor.getCurrentScaleName());
    progressionStrip.setSelectedIndex (index);
    chordEditPopover.setKey (processor.getCurrentRootKey(), processor.getCurrentScaleName());
    chordEditPopover.setSuggestionContext (tokens, before ? index : index + 1, false, moodGenerator.getMoodName());
    chordEditPopover.openForChord (index, token, true);
    chordEditPopover.setVisible (true);
    beginChordDraft (tokens, index, token.text);
    updateLayout();
}

void VeltraneEditor::removeChordFromDraft (int index)
{
    if (! chordDraftActive || isFollower())
        return;

    // The pending chord is committed first, so the index refers to the tokens that include it. An
    // out-of-range index removes nothing, but the draft is still marked dirty and recorded.
    commitPendingChord();
    auto tokens = draftTokens;

    if (index >= 0 && index < (int) tokens.size())
        tokens.erase (tokens.begin() + index);

    draftTokens = std::move (tokens);
    draftEditing = false;
    draftDirty = true;
    draftInsert = {};
    refreshDraftPreview();
    clearChordEditState();
    recordChordDraftChange();
    showStatusMessage ("Status: Chord removed from draft");
    updateLayout();
}

void VeltraneEditor::removeAllChordsFromDraft()
{
    if (! chordDraftActive || isFollower())
        return;

    draftTokens.clear();
    draftEditing = false;
    draftDirty = true;
    draftInsert = {};
    refreshDraftPreview();
    clearChordEditState();
    recordChordDraftChange();
    showStatusMessage ("Status: All chords removed from draft");
    updateLayout();
}

//==============================================================================
// The draft

void VeltraneEditor::beginChordDraft (const std::vector<ProgressionToken>& tokens, int position,
                                      const juce::String& chordText)
{
    // The section anchor is taken only when neither a draft nor the text panel is open, so a draft
    // keeps its first section.
    anchorEditToSection();

    // The baseline is the progression before the draft's first change, with no chord being edited,
    // so undo can return to it.
    if (! chordDraftHistory.hasBaseline())
        setChordDraftBaseline ({ joinProgressionTokens (tokens), -1, false });

    draftTokens = tokens;
    draftEditedText = chordText;
    draftEditedIndex = position;
    chordDraftActive = true;
    draftEditing = true;
    refreshRollOutputMode();
    previewDraftEdit (position, chordText);
}

bool VeltraneEditor::mergePendingChord (int position, const juce::String& chordText,
                                        std::vector<ProgressionToken>& tokens, int& placedAt) const
{
    // Fails for followers, when no draft is open, or when no chord is pending. On success, tokens
    // is a copy of draftTokens with the chord placed, and placedAt is where it landed.
    if (isFollower() || ! chordDraftActive || ! draftEditing)
        return false;

    tokens = draftTokens;
    return placeChordToken (tokens, position, parseProgressionToken (chordText), draftInsert, placedAt);
}

CompiledProgression VeltraneEditor::compileDraftTokens (const std::vector<ProgressionToken>& tokens) const
{
    // Tick lengths are upper-cased before compiling, as on commit, so the preview matches what
    // will be stored.
    return processor.compileProgressionNow (upperCaseTickLengths (joinProgressionTokens (tokens)));
}

// draftTokens is left as it is; only the display is built from the merged copy. This is why a
// preview can be discarded without touching the draft.
void VeltraneEditor::previewDraftEdit (int position, const juce::String& chordText)
{
    std::vector<ProgressionToken> merged;
    int placedAt = -1;

    if (! mergePendingChord (position, chordText, merged, placedAt))
        return;

    draftPreview = compileDraftTokens (merged);
    pianoRoll.setDraftChords (draftPreview);
    updateCellLabels (merged);
    draftEditedIndex = placedAt;
    pianoRoll.setSelectedIndex (placedAt);
    progressionStrip.setTokens (merged);
    progressionStrip.setChordSpans (draftPreview);
    progressionStrip.setSelectedIndex (placedAt);
    // Hover is set only when the placed index has a compiled event. An index past the compiled
    // events clears the hover.
    setChordHover (placedAt < (int) draftPreview.events.size() ? placedAt : -1, 2);
    // Every preview change becomes a draft-history entry, so undo steps through chord choices.
    recordChordDraftChange();
}

bool VeltraneEditor::commitPendingChord()
{
    if (isFollower() || ! chordDraftActive || ! draftEditing)
        return false;

    const auto text = chordEditPopover.hasChordSelected() ? chordEditPopover.getChordText() : juce::String();
    auto tokens = draftTokens;
    int placedAt = -1;

    // If placement fails, the draft is left untouched and the chord stays open for editing.
    if (! placeChordToken (tokens, chordEditPopover.getChordIndex(), parseProgressionToken (text), draftInsert, placedAt))
        return false;

    // Once placed, the chord becomes part of draftTokens, editing ends and the draft counts as
    // changed.
    draftInsert = {};
    draftTokens = std::move (tokens);
    draftEditedText = text;
    draftEditedIndex = placedAt;
    draftEditing = false;
    draftDirty = true;
    refreshDraftPreview();
    progressionStrip.setSelectedIndex (-1);
    pianoRoll.setSelectedIndex (-1);
    setChordHover (-1, 0);
    return true;
}

void VeltraneEditor::refreshDraftPreview()
{
    draftPreview = compileDraftTokens (draftTokens);
    pianoRoll.setDraftChords (draftPreview);
    updateCellLabels (draftTokens);
    progressionStrip.setTokens (draftTokens);
    progressionStrip.setChordSpans (draftPreview);
}

void VeltraneEditor::refreshDraftViews()
{
    // The draft's notes follow a change of voicing, key or scale: recompiled with the pending chord when one
    // is open, else as it stands.
    if (! chordDraftActive)
        return;

    // With the popover open, the recompile includes the chord it currently shows. Otherwise only
    // the committed tokens are recompiled.
    if (draftEditing && chordEditPopover.isVisible())
        previewDraftEdit (draftEditedIndex, chordEditPopover.hasChordSelected() ? chordEditPopover.getChordText() : juce::String());
    else
        refreshDraftPreview();
}

void VeltraneEditor::clearChordEditState()
{
    draftEditing = false;
    draftEditedIndex = -1;
    draftEditedText = {};
    draftInsert = {};
    progressionStrip.setSelectedIndex (-1);
    pianoRoll.setSelectedIndex (-1);
    setChordHover (-1, 0);
    // The popover stays open, but with no chord selected.
    chordEditPopover.openWithoutChord();
}

bool VeltraneEditor::applyChordDraft (const juce::String& statusText)
{
    if (isFollower() || ! chordDraftActive)
        return false;

    // If the song moved to another section, the edit has already been cancelled and nothing is
    // written.
    if (dropEditOfAnotherSection())
        return false;

    commitPendingChord();

    // A draft with no changes is dropped without writing to the processor, and the call returns
    // false.
    if (! draftDirty)
    {
        discardChordDraft (false);
        return false;
    }

    // A copy is passed because commitProgressionTokens first discards the draft, which clears
    // draftTokens.
    commitProgressionTokens (std::vector<ProgressionToken> (draftTokens), statusText);
    return true;
}

void VeltraneEditor::commitProgressionTokens (const std::vector<ProgressionToken>& tokens, const juce::String& statusText)
{
    if (isFollower())
        return;

    // The draft is dropped before anything is written. The text then flows to the editor field,
    // the processor, the strip, the roll, the workspace section and the history, in that order.
    discardChordDraft (false);
    const auto text = upperCaseTickLengths (joinProgressionTokens (tokens));
    progressionEditor.setText (text, false);
    processor.setProgression (text);
    setStripTokensFromText (text);
    refreshRollFromProcessor();
    storeWorkspaceIntoSelectedSection();
    // The change is recorded after the workspace is stored, so the snapshot holds the new
    // progression.
    recordProgressionChange();
    chordEditPopover.setVisible (false);
    modalScrim.setVisible (false);
    refreshRollOutputMode();
    showStatusMessage (statusText);
}

void VeltraneEditor::discardChordDraft (bool restoreViews)
{
    // An in-context preview of a draft that is gone must not play its next step.
    stopPreviewSequence();
    // wasActive is read before the flags are cleared, so views are rebuilt only when a draft had
    // actually replaced them.
    const auto wasActive = chordDraftActive;
    chordDraftActive = draftEditing = draftDirty = false;
    draftTokens.clear();
    draftEditedText = {};
    draftPreview = {};
    draftEditedIndex = -1;
    chordDraftHistory.clear();
    pianoRoll.setSelectedIndex (-1);

    // Callers that refresh the views themselves pass false, as commitProgressionTokens does. In
    // that case draftInsert is also left unchanged.
    if (restoreViews)
    {
        draftInsert = {};

        if (wasActive)
        {
            setStripTokensFromText (processor.getProgression());
            pianoRoll.setChordEvents (processor.getChordEvents());
            progressionStrip.setChordSpans (processor.getChordEvents());
            setChordHover (-1, 0);
        }
    }

    refreshRollOutputMode();
    pianoRoll.repaint();
}

void VeltraneEditor::cancelChordEditing()
{
    stopTimer (typingTimer);
    stopChordHold();
    processor.stopPreview();
    progressionPanel.setVisible (false);
    chordEditPopover.setVisible (false);
    modalScrim.setVisible (false);
    discardChordDraft (true);
    progressionStrip.setSelectedIndex (-1);
    pianoRoll.setSelectedIndex (-1);
    setChordHover (-1, 0);
}

void VeltraneEditor::requestAbandonChordEdit (std::function<void()> action)
{
    // With no panel, popover or draft open, the action runs at once without asking.
    if (! progressionPanel.isVisible() && ! chordEditPopover.isVisible() && ! chordDraftActive)
    {
        if (action)
            action();

        return;
    }

    // The SafePointer covers the editor being destroyed before the user confirms. In that case
    // neither the cancel nor the action runs.
    confirmationDialog.onConfirm = [safe = juce::Component::SafePointer<VeltraneEditor> (this), action]
    {
        if (safe == nullptr)
            return;

        safe->cancelChordEditing();

        if (action)
            action();

        safe->updateLayout();
    };
    confirmationDialog.setTitle ("Abandon Chord Edit");
    confirmationDialog.setMessage ("Opening this dialog will abandon your current chord editor changes.");
    confirmationDialog.confirmButton.setButtonText ("Abandon");
    confirmationDialog.setVisible (true);
    updateLayout();
}

void VeltraneEditor::hideMoodGeneratorForChordEdit()
{
    // The popover takes the Mood Generator's place.
    if (! moodGenerator.isVisible())
        return;

    moodGenerator.setVisible (false);
    processor.setMoodVisible (false);
}

void VeltraneEditor::anchorEditToSection()
{
    // Remember where a new edit belongs: it may only ever be written back there. The processor's selection
    // is where it would be written; the row may lag behind it.
    if (chordDraftActive || progressionPanel.isVisible())
        return;

    // The project-replaced count is kept as well, so a replaced project is detected even when the
    // section index stays the same.
    editSectionIndex = processor.getSelectedSectionIndex();
    editProjectReplaced = processor.getProjectReplacedCount();
}

bool VeltraneEditor::dropEditOfAnotherSection()
{
    if (! chordDraftActive && ! progressionPanel.isVisible())
        return false;

    // The edit survives only if the anchor still matches the processor's selection and the
    // editor's own row, and no project replacement happened in between.
    if (editSectionIndex == processor.getSelectedSectionIndex() && editSectionIndex == getSelectedSectionIndex()
        && editProjectReplaced == processor.getProjectReplacedCount())
        return false;

    // The song moved to another section (auto-advance, a linked leader, an outside project) under the open
    // edit: writing it now would put one section's chords into another.
    cancelChordEditing();
    setStatusLine ({ "Status: Chord edit cancelled", StatusColour::neutral }, true);
    updateLayout();
    return true;
}

void VeltraneEditor::updateCellLabels (const std::vector<ProgressionToken>& tokens)
{
    pianoRoll.setCellLabels (buildCellLabels (tokens, processor.getCurrentRootKey(), processor.getCurrentScaleName()));
    pianoRoll.repaint();
}

//==============================================================================
// The progression history

ProgressionSnapshot VeltraneEditor::makeProgressionSnapshot() const
{
    ProgressionSnapshot snapshot;
    snapshot.sections = processor.getSections();
    snapshot.selectedIndex = processor.getSelectedSectionIndex();
    snapshot.song = { processor.getSongRootKey(), processor.getSongScaleName(), processor.getSectionPlaybackMode() };

    // The selected section is replaced by the live workspace, keeping the stored name and using
    // canonical progression text, so the snapshot holds edits not yet stored.
    if (snapshot.selectedIndex >= 0 && snapshot.selectedIndex < (int) snapshot.sections.size())
    {
        auto workspace = processor.getWorkspaceSection();
        workspace.name = snapshot.sections[(size_t) snapshot.selectedIndex].name;
        workspace.progression = progressionToCanonicalText (workspace.progression);
        snapshot.sections[(size_t) snapshot.selectedIndex] = workspace;
    }

    return snapshot;
}

ProgressionSnapshot VeltraneEditor::makeWholeSongSnapshot() const
{
    auto snapshot = makeProgressionSnapshot();
    snapshot.restoresSong = true;
    return snapshot;
}

void VeltraneEditor::applyProgressionSnapshot (const ProgressionSnapshot& snapshot)
{
    const auto previous = applyingProgressionSnapshot;
    // The previous value is restored at the end so that nested applies work.
    // recordProgressionChange checks this flag to avoid recording while restoring.
    applyingProgressionSnapshot = true;
    stopTimer (typingTimer);
    discardChordDraft (false);

    // A whole-list replacement may have moved the key and mode: they come back first, so the sections
    // that follow the song take the key they had.
    if (snapshot.restoresSong)
    {
        processor.setSongScale (snapshot.song.rootKey, snapshot.song.scaleName);
        processor.setSectionPlaybackMode (snapshot.song.sectionPlaybackMode);
    }

    auto sections = snapshot.sections;

    // Sections without their own scale take the song key, which may just have been restored above.
    for (auto& section : sections)
        if (! section.ownScale)
        {
            section.rootKey = processor.getSongRootKey();
            section.scale = processor.getSongScaleName();
        }

    const auto count = (int) sections.size();
    // The selection is clamped to the restored list. For example, 3 sections with selectedIndex 5
    // gives 2, and an empty list gives -1.
    const auto selection = count == 0 ? -1 : juce::jlimit (0, count - 1, snapshot.selectedIndex);
    processor.replaceSections (sections, selection, true);
    syncControlsFromProcessor (selection >= 0);
    refreshRollFromProcessor();
    applyingProgressionSnapshot = previous;
}

void VeltraneEditor::recordProgressionChange()
{
    if (! applyingProgressionSnapshot)
        progressionHistory.record (makeProgressionSnapshot());
}

bool VeltraneEditor::undoProgression()
{
    return stepProgressionHistory (false);
}

bool VeltraneEditor::redoProgression()
{
    return stepProgressionHistory (true);
}

bool VeltraneEditor::stepProgressionHistory (bool redo)
{
    // The last entry of the stack is the one undo or redo will restore. Its restoresSong flag is
    // copied onto the current snapshot.
    const auto& from = redo ? progressionHistory.getRedoStack() : progressionHistory.getUndoStack();

    if (from.empty())
        return false;

    // Stepping back over a whole-list replacement keeps the way forward whole too.
    auto current = makeProgressionSnapshot();
    current.restoresSong = from.back().restoresSong;

    ProgressionSnapshot restored;

    if (! (redo ? progressionHistory.redo (current, restored) : progressionHistory.undo (current, restored)))
        return false;

    applyProgressionSnapshot (restored);

    // The baseline is what the next ordinary step goes back to: that step leaves the song's settings alone.
    restored.restoresSong = false;
    progressionHistory.setBaseline (restored);
    showStatusMessage (redo ? "Status: Progression redone" : "Status: Progression undone");
    return true;
}

//==============================================================================
// The chord draft history

ChordDraftSnapshot VeltraneEditor::makeChordDraftSnapshot() const
{
    // When the popover is open, its pending chord is placed into the token copy, so the snapshot
    // records the chord as shown.
    auto tokens = chordDraftActive ? draftTokens : tokenizeProgression (processor.getProgression());
    int placedAt = -1;

    if (chordDraftActive && draftEditing && chordEditPopover.isVisible())
    {
        const auto text = chordEditPopover.hasChordSelected() ? chordEditPopover.getChordText() : juce::String();

        // Empty text or a failed placement leaves placedAt at -1, so the snapshot is stored with
        // editing off.
        if (text.isNotEmpty()
            && ! placeChordToken (tokens, chordEditPopover.getChordIndex(), parseProgressionToken (text), draftInsert, placedAt))
            placedAt = -1;
    }

    ChordDraftSnapshot snapshot;
    snapshot.editing = placedAt >= 0 && placedAt < (int) tokens.size();
    snapshot.editedIndex = snapshot.editing ? placedAt : -1;
    snapshot.text = joinProgressionTokens (tokens);
    return snapshot;
}

void VeltraneEditor::recordChordDraftChange()
{
    // Nothing is recorded while a snapshot is being applied or when no draft is open.
    if (applyingChordDraftSnapshot || ! chordDraftActive)
        return;

    const auto snapshot = makeChordDraftSnapshot();

    if (! chordDraftHistory.hasBaseline())
        setChordDraftBaseline (snapshot);
    else
        chordDraftHistory.record (snapshot);
}

void VeltraneEditor::setChordDraftBaseline (const ChordDraftSnapshot& snapshot)
{
    chordDraftHistory.reset (snapshot);
}

bool VeltraneEditor::undoChordDraft()
{
    ChordDraftSnapshot restored;

    if (! chordDraftActive || ! chordDraftHistory.undo (makeChordDraftSnapshot(), restored))
        return false;

    applyChordDraftSnapshot (restored);
    // The baseline is rebuilt from the state actually applied, since re-placing the chord can
    // differ from the stored snapshot.
    chordDraftHistory.setBaseline (makeChordDraftSnapshot());
    showStatusMessage ("Status: Chord edit undone");
    return true;
}

bool VeltraneEditor::redoChordDraft()
{
    ChordDraftSnapshot restored;

    if (! chordDraftActive || ! chordDraftHistory.redo (makeChordDraftSnapshot(), restored))
        return false;

    applyChordDraftSnapshot (restored);
    chordDraftHistory.setBaseline (makeChordDraftSnapshot());
    showStatusMessage ("Status: Chord edit redone");
    return true;
}

void VeltraneEditor::applyChordDraftSnapshot (const ChordDraftSnapshot& snapshot)
{
    const auto previous = applyingChordDraftSnapshot;
    applyingChordDraftSnapshot = true;
    draftTokens = tokenizeProgression (snapshot.text);
    chordDraftActive = true;
    draftDirty = true;
    draftInsert = {};

    const auto index = snapshot.editedIndex;

    // Editing resumes only on an in-range token that is an editable chord. Otherwise the draft is
    // shown without a chord open.
    if (snapshot.editing && index >= 0 && index < (int) draftTokens.size() && isEditableChord (draftTokens[(size_t) index]))
    {
        const auto& token = draftTokens[(size_t) index];
        draftEditing = true;
        draftEditedIndex = index;
        draftEditedText = token.text;
        chordEditPopover.setKey (processor.getCurrentRootKey(), processor.getCurrentScaleName());
        chordEditPopover.setSuggestionContext (draftTokens, index, true, moodGenerator.getMoodName());
        chordEditPopover.openForChord (index, token, false);

        // Followers do not get the audible preview.
        if (! isFollower())
            previewDraftEdit (index, token.text);
    }
    else
    {
        draftEditing = false;
        draftEditedIndex = -1;
        draftEditedText = {};
        refreshDraftPreview();
        clearChordEditState();
    }

    updateLayout();
    applyingChordDraftSnapshot = previous;
}

//==============================================================================
// Timers 2 to 4

void VeltraneEditor::chordEditingTimerFired (int timerId)
{
    // Every timer here is one-shot. Timers that should repeat are restarted by their handlers, as
    // advancePreviewStep does.
    stopTimer (timerId);

    if (timerId == holdTimer)
        holdTimerFired();
    else if (timerId == typingTimer)
        commitTypedProgression();
    else if (timerId == previewStepTimer)
    {
        // advancePreviewStep ends the sequence once the index passes the last step.
        ++previewStepIndex;
        advancePreviewStep();
    }
}

//==============================================================================
// The chord menu

void VeltraneEditor::showChordContextMenu (int index, juce::Component* source, juce::Point<int> screenPosition)
{
    if (isFollower())
        return;

    stopChordHold();

    if (index >= 0)
    {
        progressionStrip.setSelectedIndex (index);
        setChordHover (index, 1);
    }

    // The menu's entries depend on whether a draft is open, whether a chord was hit and whether
    // the draft has any tokens.
    auto menu = ChordMenu::build (chordDraftActive, index >= 0, ! draftTokens.empty());
    // Without a source component, the menu is placed relative to the editor itself.
    auto* target = source != nullptr ? source : static_cast<juce::Component*> (this);
    const auto options = tavrin::placePopupInHost (juce::PopupMenu::Options()
                                                       .withTargetComponent (target)
                                                       .withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }));

    // The editor may be gone, or the draft applied elsewhere, by the time the choice arrives.
    auto onResult = [safe = juce::Component::SafePointer<VeltraneEditor> (this), index] (int result)
    {
        if (safe != nullptr)
            safe->handleChordMenuResult (index, result);
    };

    // An injected presenter is used when one is set; otherwise JUCE shows the menu asynchronously.
    if (chordMenuPresenter)
        chordMenuPresenter (menu, options, std::move (onResult));
    else
        menu.showMenuAsync (options, std::move (onResult));
}

void VeltraneEditor::handleChordMenuResult (int index, int result)
{
    // A result of 0 means the menu was dismissed without a choice.
    if (isFollower() || result == 0)
        return;

    // Without a draft, only editing the chord and editing the progression text act. The other
    // entries need a draft.
    if (! chordDraftActive)
    {
        if (result == ChordMenu::editChord)
            openChordEditor (index);
        else if (result == ChordMenu::editProgression)
            openProgressionTextEditor();

        return;
    }

    switch (result)
    {
        // The pending chord is committed before moving on, so the next insert or edit starts from
        // the draft as shown.
        case ChordMenu::addBefore:   commitPendingChord(); beginChordInsert (index, true); break;
        case ChordMenu::addAfter:    commitPendingChord(); beginChordInsert (index, false); break;
        case ChordMenu::editChord:   commitPendingChord(); openChordEditor (index); break;
        case ChordMenu::addChord:    commitPendingChord(); addChord(); break;
        case ChordMenu::deleteChord: removeChordFromDraft (index); break;
        case ChordMenu::removeAll:   removeAllChordsFromDraft(); break;
        default: break;
    }
}

//==============================================================================
// The progression text panel

void VeltraneEditor::openProgressionTextEditor()
{
    if (isFollower())
        return;

    commitPendingChord();
    // The anchor is skipped if a draft is still open, so the panel's edit stays tied to the
    // draft's section.
    anchorEditToSection();
    progressionEditor.setText (processor.getProgression(), false);
    progressionPanel.setVisible (true);
    updateLayout();
    progressionEditor.grabKeyboardFocus();
}

void VeltraneEditor::closeProgressionTextEditor()
{
    // The text is committed now; a pending typing timer has nothing left to do.
    commitTypedProgression();
    stopTimer (typingTimer);
    progressionPanel.setVisible (false);
    updateLayout();
}

void VeltraneEditor::progressionTextChanged()
{
    if (isFollower() || ! progressionPanel.isVisible())
        return;

    // Each keystroke restarts the delay, so the commit happens only after typing pauses for
    // typingCommitDelayMs.
    startTimer (typingTimer, typingCommitDelayMs);
    setStatusLine ({ "Status: Typing...", StatusColour::neutral }, true);
}

void VeltraneEditor::commitTypedProgression()
{
    // Typed text belongs to the open panel: once an edit was cancelled (a load, a bulk change) a late
    // typing timer must not write it over what replaced it.
    if (isFollower() || ! progressionPanel.isVisible() || dropEditOfAnotherSection())
        return;

    // The engine reads a tick length only after a capital "T"; the field shows what is stored.
    const auto typed = progressionEditor.getText();
    const auto text = upperCaseTickLengths (progressionToCanonicalText (typed));

    // The field is rewritten only when the canonical form differs from the trimmed input, so
    // surrounding whitespace alone does not reset it.
    if (typed.trim() != text)
        progressionEditor.setText (text, false);

    processor.setProgression (text);
    setStripTokensFromText (text);
    storeWorkspaceIntoSelectedSection();
    recordProgressionChange();
    showStatusMessage ("Status: Progression generated");
}

void VeltraneEditor::setStripTokensFromText (const juce::String& text)
{
    const auto tokens = tokenizeProgression (text);
    progressionStrip.setTokens (tokens);

    // A selection past the new end is cleared.
    if (progressionStrip.getSelectedIndex() >= (int) tokens.size())
        progressionStrip.setSelectedIndex (-1);

    progressionStrip.repaint();
    updateCellLabels (tokens);
}

//==============================================================================
// The in-context preview

void VeltraneEditor::previewChordInContext (int position, const juce::String& chordText)
{
    // Any running sequence is stopped first, so two previews never overlap.
    stopPreviewSequence();

    std::vector<ProgressionToken> merged;
    int placedAt = -1;

    if (! mergePendingChord (position, chordText, merged, placedAt))
        return;

    // The steps are built from the merged draft around the placed chord. An empty list ends the
    // preview at once.
    previewSteps = makeContextPreviewSteps (compileDraftTokens (merged), placedAt);
    previewStepIndex = 0;

    if (previewSteps.empty())
    {
        stopPreviewSequence();
        return;
    }

    advancePreviewStep();
}

void VeltraneEditor::advancePreviewStep()
{
    // An out-of-range index is how the sequence ends after its last step.
    if (previewStepIndex < 0 || previewStepIndex >= (int) previewSteps.size())
    {
        stopPreviewSequence();
        return;
    }

    const auto& step = previewSteps[(size_t) previewStepIndex];
    // This step's three layers are played and the next step is scheduled after its duration.
    processor.previewLayerNotes ({ step.bass, step.body, step.shimmer }, 100);
    startTimer (previewStepTimer, step.durationMs);
}

void VeltraneEditor::stopPreviewSequence()
{
    stopTimer (previewStepTimer);

    // With no sequence running, the processor preview is left alone, so a held-chord preview is
    // not cut off.
    if (previewSteps.empty())
        return;

    previewSteps.clear();
    previewStepIndex = 0;
    processor.stopPreview();
}
