/*
 * Reads a key press for the popover: `undoKeyAction`'s draft undo and redo map to undo and redo,
 * Return maps to commit, and any other key is left unconsumed.
 */
#include "editing/ChordEditKeys.h"

#include "editing/UndoKeys.h"

ChordEditKey chordEditKeyFor (const juce::KeyPress& key)
{
    switch (undoKeyAction (key, false, true))
    {
        case UndoKeyAction::undoDraft: return ChordEditKey::undo;
        case UndoKeyAction::redoDraft: return ChordEditKey::redo;
        default: break;
    }

    return key.getKeyCode() == juce::KeyPress::returnKey ? ChordEditKey::commit : ChordEditKey::notConsumed;
}
