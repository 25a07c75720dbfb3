#pragma once

#include "harmony/ProgressionTokens.h"
#include "mood/ChordSuggestions.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** One chord idea of the chord edit popover, in rank order: its roman-numeral label (with an accidental
    outside the scale), the chord, its root and quality, why it fits, and whether its root lies outside the
    key's scale. */
struct PopoverSuggestion
{
    juce::String label;
    juce::String chordName;
    juce::String root;
    juce::String quality;
    juce::String description;
    bool outsideKey = false;

    bool operator== (const PopoverSuggestion& other) const
    {
        return label == other.label && chordName == other.chordName && root == other.root && quality == other.quality
            && description == other.description && outsideKey == other.outsideKey;
    }
};

/** Where ranked chord ideas come from (the popover's own mood table, or a fixed list in tests). */
using SuggestionSource = std::function<std::vector<ChordSuggestion> (const SuggestionContext&)>;

/** The draft around the chord being edited: the tokens, where the chord stands among them, whether it
    replaces the token there (else it is inserted there), and the mood and key the ideas follow. */
struct SuggestionDraft
{
    std::vector<ProgressionToken> tokens;
    int tokenPosition = 0;
    bool editingExisting = false;
    juce::String moodName { "Space" };
    juce::String keyRoot { "C" };
    juce::String scaleName { "Major" };

    /** The neighbour before (next = false) or after the edit point, or nullptr when there is none. */
    const ProgressionToken* neighbour (bool next) const;

    /** A neighbour as the popover names it: "Rest", its token text, or empty when there is none. */
    juce::String neighbourText (bool next) const;
};

/*  The chord edit popover's ideas: the ranked suggestions of the mood table for the edit point, then the
    key's diatonic chords whose roots are not yet offered. Pure apart from the source; message thread. */

/** The question put to the source; false when the key root or scale is unknown (no ideas then). */
bool makeSuggestionContext (const SuggestionDraft& draft, SuggestionContext& context);

/** The ideas, in rank order; empty for an unknown key root or scale. */
std::vector<PopoverSuggestion> buildPopoverSuggestions (const SuggestionDraft& draft, const SuggestionSource& source);

/** Why a ranked chord fits, by its role ("Leads home to G"); falls back to its distance from home. */
juce::String describeSuggestionRole (const ChordSuggestion& suggestion, const SuggestionDraft& draft);

/** How far a root lies from home, by semitones above the key ("Builds tension toward home"). */
juce::String describeIntervalFromHome (int semitones);

/** A roman-numeral label with its accidental, and a root spelt from the key's letters ("bVI", "Ab"). */
struct DegreeLabel
{
    juce::String label;
    juce::String root;
};

/** The label and root of a chord outside the scale, `semitones` above the key root. */
DegreeLabel chromaticDegreeLabel (const juce::String& keyRoot, const juce::Array<int>& intervals, int semitones,
                                  const juce::String& quality);
