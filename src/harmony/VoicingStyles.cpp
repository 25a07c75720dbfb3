/*
 * Turns a chord into notes for the chosen voicing style and supplies the simpler voicings behind
 * it. voiceChord handles first inversion and smooth or centred voicing directly. The instrument
 * styles use their search result and fall back to a per-instrument voicing when the search returns
 * nothing. The fallbacks either fold notes into a fixed MIDI range and thin them from the middle,
 * or alter the chord and recentre it with centerVoicing.
 */
#include "harmony/ChordEngine.h"
#include "harmony/FrettedVoicings.h"
#include "harmony/KeyboardVoicings.h"
#include "harmony/NoteMath.h"

namespace
{
    /** An instrument search's voicing, or the fallback when the search found none. */
    template <typename Fallback>
    std::vector<int> searchedOr (std::vector<int> searched, Fallback fallback)
    {
        // The fallback is only evaluated when the search returned no notes.
        return searched.empty() ? fallback() : searched;
    }
}

std::vector<int> ChordEngine::voiceChord (const std::vector<int>& chordNotes, int rootNote, int style,
                                          int octave, const std::vector<int>& previous)
{
    const bool severalNotes = chordNotes.size() >= 2;
    const auto rootPitchClass = pitchClass (rootNote);
    // An empty previous voicing reaches the searches as null, so they see no previous chord.
    const auto* before = previous.empty() ? nullptr : &previous;

    // The instrument styles leave a single note alone.
    if (style >= VoicingStyle::Guitarist && style <= VoicingStyle::Jazz && ! severalNotes)
        return chordNotes;

    switch (style)
    {
        case VoicingStyle::FirstInversion:
            return firstInversionVoicing (chordNotes);

        case VoicingStyle::Smooth:
            // Smooth voice leading needs at least two notes and a previous voicing; otherwise the
            // chord is only centred on the octave.
            if (severalNotes && ! previous.empty())
                return smoothVoicing (chordNotes, previous);

            return centerVoicing (chordNotes, octave);

        // An instrument search's voicing is used as it comes (already ascending, not centred).
        case VoicingStyle::Guitarist:
            return searchedOr (guitarVoicing (chordNotes, rootPitchClass, before),
                               [&] { return guitarFallbackVoicing (chordNotes); });

        case VoicingStyle::Pianist:
            return searchedOr (pianistVoicing (chordNotes, rootPitchClass, before),
                               [&] { return pianistFallbackVoicing (chordNotes, octave); });

        case VoicingStyle::Bassist:
            return searchedOr (bassVoicing (chordNotes, rootPitchClass, before),
                               [&] { return bassFallbackVoicing (chordNotes); });

        case VoicingStyle::Jazz:
            return searchedOr (jazzVoicing (chordNotes, rootPitchClass, before),
                               [&] { return jazzFallbackVoicing (chordNotes, rootNote, octave); });

        case VoicingStyle::None:
        default:
            return centerVoicing (chordNotes, octave);
    }
}

std::vector<int> ChordEngine::firstInversionVoicing (std::vector<int> notes)
{
    if (notes.size() < 2)
        return notes;

    std::sort (notes.begin(), notes.end());
    // The lowest note goes up an octave and the notes are sorted again, so {60,64,67} becomes
    // {64,67,72}.
    notes.front() += 12;
    std::sort (notes.begin(), notes.end());
    return notes;
}

std::vector<int> ChordEngine::foldAndThinVoicing (const std::vector<int>& notes, int low, int high, int maxNotes)
{
    std::vector<int> folded;

    for (auto n : notes)
    {
        // This raises by the fewest octaves that reach low. With low 40, note 30 gets (10+11)/12 =
        // 1 octave and becomes 42.
        if (n < low)
            n += 12 * ((low - n + 11) / 12);

        // Notes above high are lowered the same way. With high 76, note 90 gets (14+11)/12 = 2
        // octaves and becomes 66.
        if (n > high)
            n -= 12 * ((n - high + 11) / 12);

        folded.push_back (n);
    }

    // The notes are sorted before thinning, so index size/2 is always an inner voice. Eight notes
    // with maxNotes 6 lose index 4, then index 3.
    NoteMath::sortAndRemoveRepeats (folded);

    // Thin from the middle so the outer voices, which define the shape, stay.
    while ((int) folded.size() > maxNotes)
        folded.erase (folded.begin() + (std::ptrdiff_t) (folded.size() / 2));

    return folded;
}

std::vector<int> ChordEngine::guitarFallbackVoicing (const std::vector<int>& chordNotes)
{
    // Folds into MIDI 40..76 and keeps at most six notes.
    return foldAndThinVoicing (chordNotes, 40, 76, 6);
}

std::vector<int> ChordEngine::bassFallbackVoicing (const std::vector<int>& chordNotes)
{
    // Folds into MIDI 28..60 and keeps at most three notes.
    return foldAndThinVoicing (chordNotes, 28, 60, 3);
}

std::vector<int> ChordEngine::pianistFallbackVoicing (const std::vector<int>& chordNotes, int octave)
{
    auto notes = chordNotes;
    std::sort (notes.begin(), notes.end());

    // {60,64,67,71} becomes {60,64,55,71}. The result is left unsorted, because centerVoicing
    // sorts before centring.
    if (notes.size() >= 2)
        notes[notes.size() - 2] -= 12; // drop-2

    return centerVoicing (notes, octave);
}

std::vector<int> ChordEngine::jazzFallbackVoicing (const std::vector<int>& chordNotes, int rootNote, int octave)
{
    auto notes = chordNotes;
    // The ninth is root+14, added only when no note shares its pitch class. Root 60 adds 74 unless
    // some note has pitch class 2.
    const auto ninth = rootNote + 14;
    const auto ninthClass = pitchClass (ninth);

    if (std::none_of (notes.begin(), notes.end(), [ninthClass] (int n) { return pitchClass (n) == ninthClass; }))
        notes.push_back (ninth);

    return centerVoicing (notes, octave);
}
