#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a key does in the chord edit popover. */
enum class ChordEditKey
{
    notConsumed, ///< left to the editor
    undo,        ///< Ctrl+Z
    redo,        ///< Ctrl+Shift+Z
    commit       ///< Return: apply the chord
};

/** The popover's reading of a key press: Z in either case with Ctrl and without Alt undoes (redoes with
    Shift), Return commits, anything else goes on to the editor. Pure; message thread in practice. */
ChordEditKey chordEditKeyFor (const juce::KeyPress& key);
