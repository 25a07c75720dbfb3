#pragma once

#include "harmony/ChordEvent.h"
#include "mood/MoodTable.h"

/** How good a candidate progression is for its mood, treated as a loop; higher is better.
    Rewards liked moves, moderate shared tones, variety, a pull home and smooth voices; punishes
    repeats, alike phrase endings and likeness to the mood's recent progressions. `events` are the
    candidate's parsed chords, one per slot. Draws nothing. */
float scoreCandidate (const std::vector<ChordSlot>& slots, const MoodProfile& profile,
                      const std::vector<ChordEvent>& events,
                      const std::vector<std::vector<int>>& history);

/** The voice and bass motion part of the score; 0 unless there is one event per slot and at least two. */
float motionScore (const std::vector<ChordEvent>& events, const std::vector<ChordSlot>& slots, int bassLineKind);

/** Total semitone movement between two voicings (sorted internally); unequal sizes pay 2 per
    missing voice plus each shorter-list note's nearest distance into the longer list. */
int voiceLeadingDistance (std::vector<int> a, std::vector<int> b);
