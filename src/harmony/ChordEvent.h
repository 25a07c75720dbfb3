#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** A harmonic function written into a progression token. The parser only records it;
    the mood generator writes it and the editor shows it.
*/
enum class HarmonicMarker : int
{
    None = 0,
    FifthOfFifth = 1,      // "{V/V}"
    TritoneSub = 2,        // "{TT}"
    ChromaticMediant = 3   // "{CM}"
};

/** The text a marker is written with inside a token ("{V/V}", "{TT}", "{CM}"), empty for None. */
juce::String harmonicMarkerText (HarmonicMarker marker);

/** One timed, parsed and voiced chord of a progression (or a rest, or an unreadable token).

    A plain value: copied freely into compiled chords; nothing refers to it by address.
    Times are ticks of 1/128 quarter note; a bar is 512 ticks.
*/
struct ChordEvent
{
    /** Ticks in one bar of 4/4. */
    static constexpr double ticksPerBar = 512.0;

    /** The chord text without duration and marker ("Am7", "C/E"); "R" for a rest. */
    juce::String symbol;
    double startTick = 0.0;
    double lengthTicks = 0.0;
    /** The voiced chord's MIDI notes, ascending (same content as voicedNotes). */
    std::vector<int> notes;
    /** The voiced chord's MIDI notes, ascending. May lie outside 0..127 at extreme octaves;
        layer notes filter to the MIDI range. */
    std::vector<int> voicedNotes;
    /** Root note name as written ("C", "F#", "bb"). */
    juce::String root;
    /** True only for a chord that was read and voiced. */
    bool valid = false;
    /** Set by the bass pass; absent when no bass note was found. */
    std::optional<int> bassNote;
    /** Text after the chord's last "/" ("E" of "C/E"), empty when none. */
    juce::String slashBass;
    HarmonicMarker marker = HarmonicMarker::None;

    /** A rest is an event that is not valid and whose symbol is "R" in either case. */
    bool isRest() const noexcept   { return ! valid && symbol.equalsIgnoreCase ("R"); }
};
