/*
 * Maps a key press to an undo action by checking the key first, then the follower case, then Shift
 * and which history is active.
 */
#include "editing/UndoKeys.h"

UndoKeyAction undoKeyAction (const juce::KeyPress& key, bool isFollower, bool popoverEditsDraft)
{
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    // Both the key code and the typed character are checked, so either reading of Z counts.
    const auto isZ = code == 'z' || code == 'Z' || key.getTextCharacter() == 'z' || key.getTextCharacter() == 'Z';

    if (! isZ || ! mods.isCtrlDown() || mods.isAltDown())
        return UndoKeyAction::notUndoKey;

    if (isFollower)
        return UndoKeyAction::ignore;

    const auto redo = mods.isShiftDown();
    if (popoverEditsDraft)
        return redo ? UndoKeyAction::redoDraft : UndoKeyAction::undoDraft;

    return redo ? UndoKeyAction::redoProgression : UndoKeyAction::undoProgression;
}
