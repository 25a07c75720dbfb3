/*
 * Maps pitch classes to sharp note names through one static twelve-name table that is built on
 * first use.
 */
#include "harmony/NoteNames.h"

#include "harmony/PitchClasses.h"

const juce::StringArray& noteNameList()
{
    static const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

juce::String noteNameSharp (int pitchClass)
{
    return noteNameList()[::pitchClass (pitchClass)];
}
