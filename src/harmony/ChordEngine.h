#pragma once

#include "harmony/ChordEvent.h"
#include "harmony/ChordQualityTable.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

/** Voicing style indexes as sections store them. The API takes plain ints; an index outside
    0..6 is voiced like None. */
namespace VoicingStyle
{
    enum : int
    {
        None = 0,
        FirstInversion = 1,
        Smooth = 2,
        Guitarist = 3,
        Pianist = 4,
        Bassist = 5,
        Jazz = 6
    };
}

/** Bass motion indexes as sections store them ("Balanced" is the default). */
namespace BassMotion
{
    enum : int
    {
        Strict = 0,
        Balanced = 1,
        Moving = 2
    };
}

/** Layer roles; a layer's own MIDI channel is its role + 1. */
namespace LayerRole
{
    enum : int
    {
        Bass = 1,
        Body = 2,
        Shimmer = 3
    };
}

/** A chord symbol taken apart by the one chord-symbol matcher that both splitChordSymbol and
    parseProgression use, so the two always agree. */
struct ChordSymbolParts
{
    /** False when the symbol does not begin with a note name (or holds a line break);
        all texts are then empty. */
    bool matched = false;
    /** Root as written: a letter A-G in either case and an optional "#", "b" or "B". */
    juce::String root;
    /** The quality suffix (trimmed as a whole; a table key such as "6/9" stays whole). */
    juce::String quality;
    /** Text after the last "/" when a letter A-G follows it; not checked as a note name. */
    juce::String slashBass;
};

/** A chord's root, fifth and tone classes, as intervals above the root. */
struct ChordAnalysis
{
    /** False unless the quality was found; all lists are then empty and fifthInterval is 7. */
    bool valid = false;
    int rootNote = 0;
    int rootPitchClass = 0;
    /** 7, or 6 / 8 for a diminished / augmented fifth; 7 whenever the chord has a slash bass. */
    int fifthInterval = 7;
    /** The quality's intervals exactly as the table stores them. */
    std::vector<int> intervals;
    std::vector<int> guideTones;
    std::vector<int> coreTones;
    std::vector<int> colorTones;
    std::vector<int> extensions;
};

/** The harmony engine's working object.

    Its only state is invalidTokens, written by parseProgression, and the two limits parseProgression
    reads (maxVoicedTokens, shouldStop); every other operation is static and stateless. Each user creates its own engine and keeps it on one thread.
    Nothing here throws except noteNameToMidi and bassCandidates, which document their error.

    MIDI notes follow pitch class + 12 x octave + 24 and are not clamped: at octave 8 voicings
    may reach above 127. layerNotes filters to 0..127; later stages normalise the rest.
*/
class ChordEngine
{
public:
    ChordEngine() = default;

    /** The chord texts of the tokens the last parseProgression could not read, in token order. */
    juce::StringArray invalidTokens;

    /** Tokens after this many are not voiced: parseProgression reports their chord texts in
        invalidTokens and gives them no event, so a long text (a saved song, another instance's)
        cannot keep the caller busy for seconds. 0 or less: no limit. */
    int maxVoicedTokens = 0;

    /** Asked before each token; when it answers true, parseProgression stops and returns the events so
        far, which the caller then drops (a newer request is waiting). Empty: never stops. */
    std::function<bool()> shouldStop;

    //==============================================================================
    // Note names and chord symbols

    /** MIDI note of a note name (letter A-G in either case, optional "#", "b" or "B";
        trimmed first) at an octave. Not clamped.
        Throws std::runtime_error "Invalid note name: " + the name as given, when it is not one. */
    static int noteNameToMidi (const juce::String& name, int octave);

    /** The pitch class 0..11 of a note name under the same rules as noteNameToMidi,
        or nothing when it is not a note name. Never throws. */
    static std::optional<int> noteNameToPitchClass (const juce::String& name) noexcept;

    /** Root, quality and slash bass of a chord symbol (not trimmed before matching).
        Unmatched symbols give matched false and empty texts. Never throws. */
    static ChordSymbolParts splitChordSymbol (const juce::String& symbol);

    /** The analysis of a parsed chord at an octave. Invalid for rests, unknown qualities and
        roots that are not note names; never throws. */
    static ChordAnalysis analyseChord (const ChordEvent& event, int octave, bool includeColorInCore);

    //==============================================================================
    // Progressions

    /** Turns progression text into timed, voiced chords with bass notes.
        Clears invalidTokens and fills it with the chord text of every unreadable token; such
        tokens still occupy their duration. Never throws. Runs on the caller's thread. */
    std::vector<ChordEvent> parseProgression (const juce::String& text, int octave, int style,
                                              const juce::String& defaultDuration, int bassMotion);

    /** Ticks of one token's duration text: bars as a decimal, "T" + ticks, or one bar (512)
        for empty, unreadable, non-positive or non-finite values. */
    static double durationTicks (const juce::String& durationText);

    //==============================================================================
    // Voicing

    /** Voices sorted chord notes in a style. previous is the last readable chord's voicing,
        empty when there is none. rootNote is the root's MIDI note at the base octave. */
    static std::vector<int> voiceChord (const std::vector<int>& chordNotes, int rootNote, int style,
                                        int octave, const std::vector<int>& previous);

    /** Notes moved by whole octaves towards the C of the octave, ascending; never pushed out of
        0..127 (out-of-range results give the input back, sorted). */
    static std::vector<int> centerVoicing (std::vector<int> notes, int octave);

    /** The lowest note moved up an octave, sorted; fewer than two notes are left alone. */
    static std::vector<int> firstInversionVoicing (std::vector<int> notes);

    /** Root position, first inversion, second inversion ... each ascending. */
    static std::vector<std::vector<int>> inversionCandidates (const std::vector<int>& notes);

    /** The cost of moving from one voicing to a candidate; lower is smoother. */
    static int voiceLeadingCost (const std::vector<int>& previous, const std::vector<int>& candidate);

    /** The cheapest inversion and octave shift of chordNotes after the previous voicing
        (chordNotes sorted when there is no previous voicing). */
    static std::vector<int> smoothVoicing (const std::vector<int>& chordNotes, const std::vector<int>& previous);

    /** Notes folded by octaves into low..high, sorted, repeats removed, then thinned from the
        middle to at most maxNotes. The fallback of the fretted styles. */
    static std::vector<int> foldAndThinVoicing (const std::vector<int>& notes, int low, int high, int maxNotes);

    /** Guitarist fallback: folded into 40..76, at most 6 notes. */
    static std::vector<int> guitarFallbackVoicing (const std::vector<int>& chordNotes);

    /** Bassist fallback: folded into 28..60, at most 3 notes. */
    static std::vector<int> bassFallbackVoicing (const std::vector<int>& chordNotes);

    /** Pianist fallback: drop-2 (the second-highest note down an octave), then centred. */
    static std::vector<int> pianistFallbackVoicing (const std::vector<int>& chordNotes, int octave);

    /** Jazz fallback: the ninth above the root added unless its pitch class is there, then centred. */
    static std::vector<int> jazzFallbackVoicing (const std::vector<int>& chordNotes, int rootNote, int octave);

    //==============================================================================
    // Bass line

    static int bassWindowLow (int octave);
    static int bassWindowHigh (int octave);

    /** Every MIDI note of a note name inside the bass window, ascending.
        Throws the note-name error of noteNameToMidi for a name that is not a note name. */
    static std::vector<int> bassCandidates (const juce::String& name, int octave);

    /** The bass note of a chord without slash bass, or nothing (invalid event, no candidate,
        root not a note name). Never throws. */
    static std::optional<int> chooseBassNote (const ChordEvent& event, int octave, int motion,
                                              std::optional<int> previous, const std::vector<int>& voicedNotes);

    /** The bass pass: gives every valid, voiced chord its bassNote in order. Never throws;
        a slash bass that is not a note name gives no bass note. */
    static void assignBassNotes (std::vector<ChordEvent>& events, int octave, int motion);

    //==============================================================================
    // Layers

    /** The notes of one layer (LayerRole) of a chord, ascending, without repeats, within 0..127.
        Empty for rests, unreadable chords and other roles. Never throws. */
    static std::vector<int> layerNotes (const ChordEvent& event, int role, int octave, bool addFifth,
                                        bool keepRoot, bool keepFifth, bool colorMode, bool includeColorInCore);

    /** The chord's written colour tones as intervals above the root. */
    static std::vector<int> colorToneIntervals (const ChordEvent& event, int octave);

    /** The colour tones as MIDI notes above the root note, within 0..127, ascending, no repeats. */
    static std::vector<int> colorTonePitches (const ChordEvent& event, int octave);

private:
    JUCE_LEAK_DETECTOR (ChordEngine)
};

/** Intervals of a quality suffix (the empty suffix reads as "maj"); empty when unknown.
    Exact lookup, no trimming. Any thread. */
std::vector<int> qualityIntervals (const juce::String& suffix);

/** The pitch classes (0..11) of a quality's tones above a root offset (a pitch class or any note),
    without repeats, root first; empty for an unknown quality. Any thread. */
std::vector<int> chordPitchClasses (int rootOffset, const juce::String& quality);

/** The fifth of a parsed chord judged from its voiced notes: 7 with a slash bass or a perfect
    fifth present, else the first diminished (6) or augmented (8) fifth found, else 7. */
int fifthInterval (const ChordEvent& event, int rootPitchClass);

/** Sum of all events' lengths (rests and unreadable tokens included) in beats. */
double totalLengthBeats (const std::vector<ChordEvent>& events);

/** The candidate nearest to target, the lower one on a tie; nothing when there is none. */
std::optional<int> nearestCandidate (const std::vector<int>& candidates, int target);

/** The bass note of a slash chord among its candidates, weighing distance to target and to the
    previous bass under the motion; repeating the same note costs more with every repeat. */
std::optional<int> chooseSlashBassNote (const std::vector<int>& candidates, int target,
                                        std::optional<int> previous, int motion, int repeatCount);
