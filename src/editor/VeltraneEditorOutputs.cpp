/*
 * Both menu entries first export the chip's clip to a file through createClipFile. Copy hands that
 * file to the file clipboard, and Save reads its bytes and passes them to the save controller with
 * a themed dialog style. Results come back asynchronously and are shown on the status line,
 * guarded by SafePointers in case the editor or chip is gone. The routing help button toggles the
 * MIDI routing help, which also closes from its own close action, a scrim click or Escape.
 */
#include "editor/VeltraneEditor.h"

#include "editor/EditorDrawing.h"
#include "kit/interface/ColourRules.h"
#include "kit/services/FileClipboard.h"

/*  The clip chips' menu: copy a section's MIDI clip to the clipboard or save it to disk; and the MIDI routing
    help of the arrangement panel. Message thread only. */

using EditorDrawing::themeColour;
using namespace tavrin::theme;

void VeltraneEditor::showClipMenu (juce::Component* chip)
{
    // Only drag handles get the menu; ids 1 and 2 are Copy and Save.
    if (dragHandleOf (chip) == nullptr)
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Copy");
    menu.addItem (2, "Save to Disk");

    const auto options = tavrin::placePopupInHost (juce::PopupMenu::Options().withTargetComponent (chip)
                                                                             .withMinimumNumColumns (1)
                                                                             .withMaximumNumColumns (1)
                                                                             .withStandardItemHeight (24));

    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<VeltraneEditor> (this),
                                  safeChip = juce::Component::SafePointer<juce::Component> (chip)] (int result)
    {
        // The menu is asynchronous, so the result is dropped if either the editor or the chip was
        // deleted in the meantime.
        if (safe != nullptr && safeChip != nullptr)
            safe->handleClipMenuResult (safeChip.getComponent(), result);
    });
}

void VeltraneEditor::handleClipMenuResult (juce::Component* chip, int result)
{
    // Result 0, from a dismissed menu, and any other id do nothing.
    if ((result != 1 && result != 2) || dragHandleOf (chip) == nullptr)
        return;

    const auto label = clipChipLabel (chipOf (chip));
    // The clip file is exported for both choices, and a missing file ends in an error status
    // before either action runs.
    const auto file = createClipFile (chip);

    if (! file.existsAsFile())
    {
        setStatusLine ({ "Status: Could not create MIDI file.", StatusColour::error }, true);
        return;
    }

    if (result == 2)
    {
        saveClipToDisk (file, label);
        return;
    }

    tavrin::FileClipboard::copyFileToClipboard (file, chip, [safe = juce::Component::SafePointer<VeltraneEditor> (this), label]
                                                            (tavrin::FileClipboard::Result outcome)
    {
        if (safe != nullptr)
            safe->setStatusLine ({ "Status: " + tavrin::FileClipboard::clipboardMessage (outcome, label),
                                   outcome.ok ? StatusColour::ok : StatusColour::error },
                                 true);
    });
}

void VeltraneEditor::saveClipToDisk (const juce::File& file, const juce::String& label)
{
    juce::MemoryBlock bytes;

    // The file is read into memory so the save dialog works from the bytes. The suggested name
    // puts "Veltrane-" in front of the exported file's name.
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
    {
        setStatusLine ({ "Status: Could not prepare " + label + " MIDI clip for saving.", StatusColour::error }, true);
        return;
    }

    tavrin::MidiFileSaveController::DialogStyle style;
    style.title = "Veltrane / " + label;
    style.background = themeColour (mantle);
    style.panel = themeColour (base);
    style.field = themeColour (surface0);
    style.text = themeColour (text);
    style.secondaryText = themeColour (subtext1);
    style.outline = themeColour (overlay2);
    style.accent = themeColour (mauve);
    // The error colour is adjusted to reach a 4.5 contrast ratio against the field colour.
    style.error = tavrin::ensureContrast (themeColour (red), themeColour (surface0), 4.5f);
    style.buttonBackground = themeColour (base);
    style.buttonHighlight = themeColour (surface0);
    style.accentText = tavrin::accentTextColour();

    midiFileSaveController.saveMidiFile (*this, std::move (bytes), "Veltrane-" + file.getFileName(), label, style,
                                         [safe = juce::Component::SafePointer<VeltraneEditor> (this), label]
                                         (const tavrin::MidiFileSaveController::Result& outcome)
    {
        if (safe == nullptr)
            return;

        // An empty message leaves the status line alone, and only the Saved code shows in the ok
        // colour.
        if (const auto message = tavrin::midiSaveMessage (outcome, label); message.isNotEmpty())
            safe->setStatusLine ({ "Status: " + message,
                                   outcome.code == tavrin::MidiFileSaveController::Result::Saved ? StatusColour::ok
                                                                                                 : StatusColour::error },
                                 true);
    });
}

//==============================================================================
void VeltraneEditor::buildArrangementHelpButton()
{
    contentWrapper.addAndMakeVisible (arrangementHelpButton);
    namedComponents.push_back ({ "arrangementHelpButton", &arrangementHelpButton });
    arrangementHelpButton.setTooltip ("MIDI routing help");
    arrangementHelpButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The button never takes keyboard focus, so clicking it does not draw keys away from the
    // editor's key handling.
    arrangementHelpButton.setWantsKeyboardFocus (false);
    arrangementHelpButton.onClick = [this] { showArrangementHelp (! arrangementHelp.isVisible()); };

    arrangementHelp.onClose = [this] { showArrangementHelp (false); };

    // A click beside the help (on the scrim that dims the window) hides it; the scrim's other uses stay.
    modalScrim.onClick = [this, previous = modalScrim.onClick] (const juce::MouseEvent& event)
    {
        // The scrim's current handler is captured when this runs, so this must run after that
        // handler is set; a later assignment to onClick would replace this wrapper.
        if (arrangementHelp.isVisible())
            showArrangementHelp (false);
        else if (previous)
            previous (event);
    };
}

void VeltraneEditor::showArrangementHelp (bool shown)
{
    // Asking for the state that is already shown does nothing, which avoids a needless layout
    // pass.
    if (arrangementHelp.isVisible() == shown)
        return;

    arrangementHelp.setVisible (shown);
    updateLayout();
}
