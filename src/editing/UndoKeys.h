#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What Ctrl+Z and Ctrl+Shift+Z do in the editor. */
enum class UndoKeyAction
{
    notUndoKey,       ///< not an undo key: let others have it
    ignore,           ///< consumed, nothing changes (a follower edits nothing)
    undoDraft,
    redoDraft,
    undoProgression,
    redoProgression
};

/** Z with Ctrl and without Alt is the undo key, Shift makes it redo. It steps the chord draft while the
    popover edits one, otherwise the committed progression; a follower swallows it. */
UndoKeyAction undoKeyAction (const juce::KeyPress& key, bool isFollower, bool popoverEditsDraft);
