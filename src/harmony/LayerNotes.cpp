/*
 * Builds the notes of one arrangement layer (bass, body or shimmer) for a parsed chord event, and
 * lists the chord's colour tones as intervals or as pitches. layerNotes checks the event and its
 * root name, runs analyseChord once, and hands that analysis to the helper for the requested role,
 * which appends to a shared list. Afterwards, notes outside MIDI range are dropped and the list is
 * sorted without repeats. A role that matches none of the three, or an invalid analysis for body
 * or shimmer, gives an empty list.
 */
#include "harmony/ChordEngine.h"
#include "harmony/NoteMath.h"

namespace
{
    // Intervals are relative to the root: with root G (7), interval 10 lands on pitch class 5, so
    // asking for F finds it.
    bool hasPitchClassOf (const std::vector<int>& intervals, int rootPitchClass, int wanted)
    {
        for (auto i : intervals)
            if (pitchClass (i + rootPitchClass) == wanted)
                return true;

        return false;
    }

    void addBassLayer (std::vector<int>& notes, const ChordEvent& event, const ChordAnalysis& a,
                       int rootPitchClass, int octave, bool addFifth)
    {
        // A name that is not a note (a slash text such as "G7") gives no bass rather than an error.
        const auto& name = event.slashBass.isNotEmpty() ? event.slashBass : event.root;
        const auto pitchClass = ChordEngine::noteNameToPitchClass (name);

        if (! pitchClass)
            return;

        // Without a slash bass and with a valid analysis, the analysis's root note is the bass;
        // otherwise the name's pitch class is placed by octave, e.g. G at octave 2 gives 7 + 24 +
        // 24 = 55.
        const auto bass = event.slashBass.isEmpty() && a.valid ? a.rootNote : *pitchClass + 12 * octave + 24;
        notes.push_back (bass);

        // The fifth is stacked on whichever bass was chosen, a slash bass included.
        if (addFifth)
            notes.push_back (bass + (a.valid ? a.fifthInterval : fifthInterval (event, rootPitchClass)));
    }

    void addBodyLayer (std::vector<int>& notes, const ChordEvent& event, const ChordAnalysis& a,
                       bool keepRoot, bool keepFifth)
    {
        const auto fifthClass = pitchClass (a.fifthInterval + a.rootPitchClass);

        for (auto n : event.voicedNotes)
        {
            const auto pc = pitchClass (n);

            // A voiced note survives only if its pitch class is a core tone; the root and the
            // fifth are also dropped unless the caller asks to keep them.
            if ((keepRoot || pc != a.rootPitchClass)
                && (keepFifth || pc != fifthClass)
                && hasPitchClassOf (a.coreTones, a.rootPitchClass, pc))
                notes.push_back (n);
        }
    }

    void addShimmerLayer (std::vector<int>& notes, const ChordEvent& event, const ChordAnalysis& a, bool colorMode)
    {
        if (! colorMode)
        {
            // Only the highest voiced note; layerNotes calls this only with voicedNotes non-empty,
            // which max_element needs here.
            notes.push_back (*std::max_element (event.voicedNotes.begin(), event.voicedNotes.end()));
            return;
        }

        const auto before = notes.size();

        for (auto n : event.voicedNotes)
            if (hasPitchClassOf (a.extensions, a.rootPitchClass, pitchClass (n)))
                notes.push_back (n);

        // An unchanged size means no voiced note matched an extension.
        if (notes.size() == before)
            notes.push_back (a.rootNote + 2); // no colour in the voicing: a ninth above the root
    }
}

std::vector<int> ChordEngine::layerNotes (const ChordEvent& event, int role, int octave, bool addFifth,
                                          bool keepRoot, bool keepFifth, bool colorMode, bool includeColorInCore)
{
    std::vector<int> notes;

    if (! event.valid)
        return notes;

    const auto rootPitchClass = noteNameToPitchClass (event.root);

    if (! rootPitchClass)
        return notes;

    // includeColorInCore is passed through to analyseChord.
    const auto a = analyseChord (event, octave, includeColorInCore);

    if (role == LayerRole::Bass)
        addBassLayer (notes, event, a, *rootPitchClass, octave, addFifth);
    else if (role == LayerRole::Body && a.valid)
        addBodyLayer (notes, event, a, keepRoot, keepFifth);
    else if (role == LayerRole::Shimmer && a.valid && ! event.voicedNotes.empty())
        addShimmerLayer (notes, event, a, colorMode);

    // A bass fifth or a ninth above a high root can pass 127 and is removed here.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (int n) { return ! NoteMath::isMidiNote (n); }),
                 notes.end());
    NoteMath::sortAndRemoveRepeats (notes);
    return notes;
}

std::vector<int> ChordEngine::colorToneIntervals (const ChordEvent& event, int octave)
{
    return analyseChord (event, octave, false).colorTones;
}

std::vector<int> ChordEngine::colorTonePitches (const ChordEvent& event, int octave)
{
    // Colour tones are intervals above the analysed root note; any pitch that would fall outside
    // 0..127 is left out.
    const auto a = analyseChord (event, octave, false);
    std::vector<int> pitches;

    for (auto interval : a.colorTones)
        if (NoteMath::isMidiNote (a.rootNote + interval))
            pitches.push_back (a.rootNote + interval);

    NoteMath::sortAndRemoveRepeats (pitches);
    return pitches;
}
