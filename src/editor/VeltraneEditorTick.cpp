#include "editor/VeltraneEditor.h"

#include "editing/ChordVocabulary.h"
#include "editor/EditorDrawing.h"

#include <utility>

namespace
{

/** Selects the combo's item with this text, or shows the text when no item has it; never notifies. */
void showComboText (juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
        {
            if (box.getSelectedItemIndex() != i)
                box.setSelectedItemIndex (i, juce::dontSendNotification);

            return;
        }

    if (box.getText() != text)
        box.setText (text, juce::dontSendNotification);
}

} // namespace

void VeltraneEditor::timerCallback (int timerId)
{
    if (timerId != refreshTimer)
    {
        chordEditingTimerFired (timerId);
        return;
    }

    if (pendingFirstSync)
    {
        syncControlsFromProcessor (false);
        pendingFirstSync = false;
    }

    checkSyncLeadership();

    // The playing section changed since the last tick: the section view follows below.
    processor.getSectionChangedFlag().exchange (false);

    if (const auto replaced = processor.getProjectReplacedCount(); replaced != rememberedProjectReplaced)
    {
        rememberedProjectReplaced = replaced;
        syncControlsFromProcessor (true);
        setStatusLine ({ "Status: Updated by Tavrin MCP", StatusColour::info }, true);
    }

    // An open chord edit belongs to the section it began on.
    dropEditOfAnotherSection();

    refreshStatus();

    // A changed chord list refits the roll and its title (the roll's onLayoutChanged).
    if (! chordDraftActive)
        refreshRollFromProcessor();

    updateShimmerControls();

    if (isFollower() || pianoRoll.getHoveredIndex() < 0)
        pianoRollCaption.setText ({}, juce::dontSendNotification);
    else
        pianoRollCaption.setText (pianoRoll.getHoverText(), juce::dontSendNotification);

    tickSectionRow();
    updateSectionRowText();
}

void VeltraneEditor::setStatusLine (const StatusLine& line, bool hold, juce::uint32 holdMs)
{
    if (hold)
    {
        statusDeadline = nowMs() + holdMs;

        if (statusDeadline == 0)
            statusDeadline = 1;
    }

    statusLabel.setText (line.text, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, EditorDrawing::statusColour (line.colour));
}

void VeltraneEditor::showStatusMessage (const juce::String& text)
{
    setStatusLine ({ text, StatusColour::ok }, true);
}

void VeltraneEditor::refreshStatus()
{
    // Only a key or scale that moved in the processor goes into its combo: a pick made in the combo comes
    // through an asynchronous change message, and a tick before that message must not take the pick back.
    const auto key = processor.getSongRootKey().trim();
    const auto scale = processor.getSongScaleName().trim();
    const auto keyText = key.isEmpty() ? juce::String ("C") : key;
    const auto scaleText = normaliseScaleName (scale.isEmpty() ? "Major" : scale);

    if (std::exchange (shownSongKey, keyText) != keyText)
        showComboText (keyCombo, keyText);

    if (std::exchange (shownSongScale, scaleText) != scaleText)
        showComboText (scaleCombo, scaleText);

    const auto bpm = formatBpmRange (processor.getCurrentSuggestedBpm(), {});

    if (bpmValueLabel.getText() != bpm)
    {
        bpmValueLabel.setText (bpm, juce::dontSendNotification);
        updateLayout();
    }

    const auto now = nowMs();

    // A deadline that has passed is forgotten, so the counter's wrap can never revive it.
    if (statusDeadline != 0 && ! statusHeld (statusDeadline, now))
        statusDeadline = 0;

    if (statusDeadline != 0)
        return;

    const auto section = getSelectedSectionIndex();
    CompileState state;
    state.generationPending = processor.isGenerationPending();
    state.status = processor.getCompileStatus (section);
    state.errors = processor.getCompileErrors (section);
    state.noteSounding = processor.isAnyNoteSounding();
    state.updateAvailable = processor.getUpdateChecker().isUpdateAvailable();

    if (const auto line = compileStatusLine (state))
    {
        setStatusLine (*line, false);

        if (line->colour == StatusColour::ok)
        {
            statusLabel.setMouseCursor (juce::MouseCursor::NormalCursor);
            statusLabel.setTooltip ({});
        }
    }
    else
    {
        showUpdateStatusLine();
    }
}

void VeltraneEditor::showUpdateStatusLine()
{
    if (statusDeadline != 0 && statusHeld (statusDeadline, nowMs()))
        return;

    setStatusLine ({ updateNoticeText (processor.getUpdateChecker().getLatestVersion()), StatusColour::info }, false);
    statusLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    statusLabel.setTooltip ("Open Veltrane download page");
}

void VeltraneEditor::refreshUpdateNotice()
{
    const auto& checker = processor.getUpdateChecker();
    const auto available = checker.isUpdateAvailable();

    if (available)
    {
        helpButton.setButtonText ("!");
        helpButton.setTooltip ("Update available - show details");
        recolourHelpButton();
        const auto url = checker.getDownloadUrl();
        helpComponent.setUpdate (url.isNotEmpty() ? checker.getLatestVersion() : juce::String(), url);
        showUpdateStatusLine();
    }
    else
    {
        helpButton.setButtonText ("?");
        helpButton.setTooltip ("Show help, privacy & tips");
        recolourHelpButton();
        helpComponent.setUpdate ({}, {});
        statusLabel.setMouseCursor (juce::MouseCursor::NormalCursor);
        statusLabel.setTooltip ({});
    }
}

void VeltraneEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor.getUpdateChecker())
        refreshUpdateNotice();
}
