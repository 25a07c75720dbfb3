#pragma once

#include "harmony/PitchClasses.h"

#include <array>
#include <vector>

/** Open-string notes of a six-string guitar in standard tuning, lowest string first. */
constexpr std::array<int, 6> guitarTuning { 40, 45, 50, 55, 59, 64 };

/** Open-string notes of a four-string bass, lowest string first. */
constexpr std::array<int, 4> bassTuning { 28, 33, 38, 43 };

constexpr int guitarHighestFret = 12;
constexpr int bassHighestFret = 17;

/** A fret per string, lowest string first: -1 mutes the string, 0 plays it open. */
using GuitarFingering = std::array<int, 6>;
using BassFingering = std::array<int, 4>;

/** Voices a chord the way a guitarist would finger it: searches every fingering on frets 0..12 and
    returns the sounding notes of the best one, ascending, without repeats (empty when chordNotes is
    empty or no fingering qualifies).

    chordNotes are the chord's notes, ascending, root note first; previous is the last chord's voicing
    (null or empty when there is none), which draws the choice towards it.
    Pure and allocation-free apart from the result: any thread, concurrently. */
std::vector<int> guitarVoicing (const std::vector<int>& chordNotes, int rootPitchClass,
                                const std::vector<int>* previous);

/** Voices a chord as a bassist would: one to three notes on a four-string bass, frets 0..17.
    Same contract as guitarVoicing. */
std::vector<int> bassVoicing (const std::vector<int>& chordNotes, int rootPitchClass,
                              const std::vector<int>* previous);

/** The guitar search's cost of one fingering for the chord (lower is better); INT_MAX when the
    fingering is not allowed: no note, a note sounding twice, more than 5 frets between fretted
    strings, or fewer notes than min (3, chord's pitch classes). Pure: any thread. */
int scoreGuitarVoicing (const GuitarFingering& frets, const std::vector<int>& chordNotes,
                        int rootPitchClass, const std::vector<int>* previous);

/** The bass search's cost of one fingering; INT_MAX when it has no note, more than three notes,
    a note sounding twice or more than 5 frets between fretted strings. Pure: any thread. */
int scoreBassVoicing (const BassFingering& frets, const std::vector<int>& chordNotes,
                      int rootPitchClass, const std::vector<int>* previous);
