#pragma once

#include "processor/compile/CompiledTypes.h"

#include <functional>
#include <vector>

/** Compiles one section into a snapshot: parses the progression, splits every chord into its Bass,
    Body and Shimmer layers, places each layer in its register, voice-leads the layers across the
    chords, applies the section's layer options and octave offsets, and builds the seven channel lists
    playback reads.

    Runs on the generation thread (and synchronously for the first compile and the editor's one-off
    compile). Reads only its arguments and the harmony engine's read-only tables; never changes
    previous. Never throws: text the harmony engine cannot handle counts as having no valid chord.
    The result's snapshot is never null (the new snapshot, or previous when it was kept).

    Only the first maxProgressionTokens tokens are voiced (a stored song keeps all its text); the rest
    are reported with the unreadable tokens. isStale, when given, is asked between chords: once it answers
    true the compile stops and gives a result the caller must drop (previous, or an empty snapshot). */
SectionCompileOutput compileSection (const SectionMode::SectionData& section, const juce::String& defaultDuration,
                                     juce::int64 generation, const CompiledSnapshotPtr& previous,
                                     const std::function<bool()>& isStale = {});

/** A one-off compile of a section (the editor's preview of a progression text): its events and, per
    event, the three layers, as compileSection voices them. Any thread; nothing is kept. */
CompiledProgression compileProgression (const SectionMode::SectionData& section, const juce::String& defaultDuration,
                                        juce::int64 generation);

/** The section compiler's note-list steps, exposed so each can be checked on its own.
    All take lists of MIDI notes and return new ones; "normalised" means within 0..127, ascending,
    without repeats. Pure functions; any thread. */
namespace SectionCompiler
{
    using Notes = std::vector<int>;

    /** Normalised; when enabled and the lowest note is above 11, that note an octave lower is added. */
    Notes addBassOctave (const Notes& notes, bool enabled);

    /** Every note moved by 12 x octaves and clamped to 0..127 (not sorted). */
    Notes applyOctaveOffset (const Notes& notes, int octaves);

    /** The reverse of applyOctaveOffset, clamped to 0..127. */
    Notes removeOctaveOffset (const Notes& notes, int octaves);

    /** Normalised; when enabled and the two lowest notes are exactly an octave apart, the lowest is dropped. */
    Notes removeAddedBassOctave (const Notes& notes, bool enabled);

    /** Each reference note replaces the first note of the same pitch class; normalised.
        Either list empty: notes unchanged. */
    Notes replaceByPitchClass (const Notes& notes, const Notes& reference);

    /** When the colour intervals hold a seventh and no higher extension of another class, lowers by an
        octave each colour note that is the chord's seventh (measured from rootClass), when the lowered
        note stays in 0..127 and in the window. rootClass < 0 (root unreadable): only normalises. */
    Notes lowerColorSevenths (const Notes& colourNotes, const Notes& colourIntervals, int rootClass, int low, int width);

    /** The bass notes as a block in the octave of anchor, shifted by whole octaves to follow previous
        and target smoothly. */
    Notes placeBassLine (const Notes& notes, const Notes& previous, int target, int anchor);

    /** Adds each colour note whose pitch class the body lacks, at the octave that fits the body best. */
    Notes mergeColorTonesIntoBody (const Notes& body, const Notes& colourNotes);

    /** The guide tone (third, fifth or root, in an order set by the chord's tensions) that the Halo
        shimmer adds beside the colour notes, or -1 when none fits. */
    int chooseHaloGuideTone (const ChordEvent& shimmerEvent, const Notes& shimmer, const Notes& colourNotes,
                             const Notes& colourIntervals);

    /** The root's pitch class of an event as the compiler reads it, -1 when the root is not a note name. */
    int rootClassOf (const ChordEvent& event);

    /** Fills the chord's seven layerModeEvents lists from its layer notes and the section's legato flags. */
    void buildLayerModeNoteLists (CompiledChord& chord, const SectionMode::SectionData& section);
}
