/*
 * Checks chordEditKeyFor against a table of key presses. Ctrl+Z in either letter case is undo, and
 * adding Shift makes it redo. Return alone commits. Everything else in the table is not consumed,
 * including Ctrl+Alt+Z, Ctrl+Y, a bare Z and Escape.
 */
#include "editing/ChordEditKeys.h"

#include <gtest/gtest.h>

TEST (ChordEditKeys, ReadsUndoRedoAndReturn)
{
    using K = juce::ModifierKeys;
    struct Case { int code; int mods; ChordEditKey expected; };
    const Case cases[] {
        { 'Z', K::ctrlModifier, ChordEditKey::undo },
        { 'z', K::ctrlModifier, ChordEditKey::undo },
        { 'Z', K::ctrlModifier | K::shiftModifier, ChordEditKey::redo },
        { 'z', K::ctrlModifier | K::shiftModifier, ChordEditKey::redo },
        { 'Z', K::ctrlModifier | K::altModifier, ChordEditKey::notConsumed },
        { 'Z', 0, ChordEditKey::notConsumed },
        { 'Y', K::ctrlModifier, ChordEditKey::notConsumed },
        { juce::KeyPress::returnKey, 0, ChordEditKey::commit },
        { juce::KeyPress::escapeKey, 0, ChordEditKey::notConsumed },
    };

    // Each press is built from the case's code and modifiers with no text character, and the
    // streamed code and modifiers identify any failing case.
    for (const auto& c : cases)
        EXPECT_EQ (chordEditKeyFor (juce::KeyPress (c.code, juce::ModifierKeys (c.mods), 0)), c.expected)
            << c.code << " " << c.mods;
}
