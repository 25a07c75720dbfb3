#pragma once

#include <juce_core/juce_core.h>

/** The twelve note names by pitch class, sharps only ("C", "C#" ... "B"). Any thread. */
const juce::StringArray& noteNameList();

/** The sharp note name of a pitch class taken modulo 12, negatives too ("C", "C#" ... "B"). Any thread. */
juce::String noteNameSharp (int pitchClass);
