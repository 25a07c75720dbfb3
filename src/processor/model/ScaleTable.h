#pragma once

#include <juce_core/juce_core.h>

/** One scale of the table: its display name (unique) and its semitones above the root,
    ascending and starting with 0. */
struct ScaleDefinition
{
    juce::String name;
    juce::Array<int> intervals;
};

/** The twenty scales in menu order. Built on first call, then read-only: safe on any thread. */
const juce::Array<ScaleDefinition>& scaleTable();

/** The entry whose name equals the text exactly (case and dots count, no trimming), or nullptr. */
const ScaleDefinition* findScale (const juce::String& name);

/** Pitch class 0..11 of a root note name (trimmed; a letter A-G in either case, optionally "#", "b"
    or "B"), or -1 when the text is not one. Never throws, unlike the harmony engine's note parser. */
int noteNameToPitchClass (const juce::String& name);

/** Checks a key text: a root note name, exactly one space, a scale name of the table.
    Returns an empty String when valid, else the message to show. Any thread. */
juce::String validateScaleName (const juce::String& text);
