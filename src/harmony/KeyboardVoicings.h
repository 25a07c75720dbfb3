#pragma once

#include "harmony/PitchClasses.h"

#include <vector>

/** Voices a chord as a pianist would: searches every set of 3 to 5 keyboard notes (fewer for a chord
    of fewer pitch classes) between an octave below and two octaves above the C at or below the
    root, where only the root may sound twice, and returns the best one ascending (empty when
    chordNotes is empty or nothing qualifies).

    chordNotes are the chord's notes, ascending, root note first; previous is the last chord's voicing
    (null or empty when there is none), which draws the choice towards it.
    Pure and allocation-free apart from the result: any thread, concurrently. */
std::vector<int> pianistVoicing (const std::vector<int>& chordNotes, int rootPitchClass,
                                 const std::vector<int>* previous);

/** Voices a chord in a close jazz register: three to five different pitch classes, aiming at four or
    five, which may add the ninth (and the thirteenth on dominant chords with a perfect fifth), favour
    rootless shapes of complete seventh and sixth chords and keep common tones with the last chord.
    Same contract as pianistVoicing. */
std::vector<int> jazzVoicing (const std::vector<int>& chordNotes, int rootPitchClass,
                              const std::vector<int>* previous);

/** The Pianist search's cost of a set of notes for the chord (lower is better); the notes are sorted
    and repeats dropped first. INT_MAX when the set has too few or too many notes, spans more than
    32 semitones, or chordNotes is empty. Pure: any thread. */
int scorePianistVoicing (const std::vector<int>& notes, const std::vector<int>& chordNotes,
                         int rootPitchClass, const std::vector<int>* previous);

/** The Jazz search's cost of a set of notes, as scorePianistVoicing; INT_MAX when the set has too few
    or too many notes, spans more than 30 semitones, or chordNotes is empty. Pure: any thread. */
int scoreJazzVoicing (const std::vector<int>& notes, const std::vector<int>& chordNotes,
                      int rootPitchClass, const std::vector<int>* previous);
