/*
 * Turns progression text into timed chord events. Each space-separated token is split at ':' into
 * chord and duration, stripped of a harmonic marker, and timed in ticks at 512 per bar. It then
 * becomes a rest, an unreadable chord kept in place, or a chord voiced against the previous
 * voicing. Unreadable and over-limit tokens collect in invalidTokens. Bass notes are assigned over
 * all events at the end, and shouldStop can cut parsing short.
 */
#include "harmony/ChordEngine.h"
#include "kit/juce7/CheckedNumber.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double ticksPerBar = 512.0;

    // Only the first marker kind found counts; every copy of it leaves the chord text.
    HarmonicMarker takeMarker (juce::String& chordText)
    {
        for (auto kind : { HarmonicMarker::FifthOfFifth, HarmonicMarker::TritoneSub, HarmonicMarker::ChromaticMediant })
        {
            const auto marker = harmonicMarkerText (kind);

            if (chordText.contains (marker))
            {
                chordText = chordText.replace (marker, "");
                return kind;
            }
        }

        return HarmonicMarker::None;
    }

    bool isReadableChord (const ChordSymbolParts& parts)
    {
        if (! parts.matched)
            return false;

        // An empty quality is a major triad and needs no lookup; any other must be a known
        // quality.
        if (parts.quality.isNotEmpty() && findChordQuality (parts.quality) == nullptr)
            return false;

        // A slash bass must be a note we can play ("C/G7" is not).
        return parts.slashBass.isEmpty() || ChordEngine::noteNameToPitchClass (parts.slashBass).has_value();
    }
}

// An empty text is one bar, and a positive leading number counts bars ("0.5" gives 256 ticks).
// Otherwise a leading "T" gives raw ticks ("T96" gives 96), and anything else, including zero or
// negative bars, is one bar.
double ChordEngine::durationTicks (const juce::String& durationText)
{
    const auto text = durationText.trim();

    if (text.isEmpty())
        return ticksPerBar;

    const auto bars = tavrin::CheckedNumber::leadingDouble (text);

    if (bars > 0.0)
    {
        const auto ticks = bars * ticksPerBar;
        // A huge bar count can overflow to infinity; that falls back to one bar.
        return std::isfinite (ticks) ? ticks : ticksPerBar;
    }

    if (text.startsWith ("T"))
    {
        // A chord of no length, or one that moves later chords earlier, is never what was meant.
        const auto ticks = tavrin::CheckedNumber::leadingDouble (text.substring (1));
        return (std::isfinite (ticks) && ticks > 0.0) ? ticks : ticksPerBar;
    }

    return ticksPerBar;
}

std::vector<ChordEvent> ChordEngine::parseProgression (const juce::String& text, int octave, int style,
                                                       const juce::String& defaultDuration, int bassMotion)
{
    // Cleared on each call, so it reports only this text's tokens.
    invalidTokens.clear();
    std::vector<ChordEvent> events;

    const auto trimmed = text.trim();
    double time = 0.0;
    std::vector<int> previousVoicing; // empty: the next chord has no predecessor

    int tokenCount = 0;

    // Only a single space separates tokens; a run of spaces yields empty tokens, which are skipped
    // below.
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
    {
        if (shouldStop != nullptr && shouldStop())
            break;

        auto end = p;

        while (! end.isEmpty() && *end != ' ')
            ++end;

        const juce::String token (p, end);
        p = end;

        if (! p.isEmpty())
            ++p;

        if (token.isEmpty())
            continue;

        // Pieces around ":" are kept even when empty: "C:" lasts one bar, a third piece is ignored.
        const auto colon = token.indexOfChar (':');
        auto chordText = colon >= 0 ? token.substring (0, colon) : token;
        const auto durationText = colon >= 0 ? token.substring (colon + 1).upToFirstOccurrenceOf (":", false, false)
                                             : defaultDuration;

        // Rests and unreadable tokens count towards the limit too. Past it, a token is reported,
        // gets no event and takes no time; zero or less means no limit.
        if (maxVoicedTokens > 0 && ++tokenCount > maxVoicedTokens)
        {
            invalidTokens.add (chordText);
            continue;
        }

        const auto marker = takeMarker (chordText);
        const auto ticks = durationTicks (durationText);

        ChordEvent event;
        // Time advances for rests and unreadable chords too, so later chords keep their place.
        event.startTick = time;
        event.lengthTicks = ticks;
        time += ticks;

        if (chordText.toUpperCase() == "R")
        {
            event.symbol = "R";
            events.push_back (std::move (event));
            // A rest breaks voice leading: the next chord is voiced with no predecessor.
            previousVoicing.clear();
            continue;
        }

        event.symbol = chordText;
        event.marker = marker;

        const auto parts = splitChordSymbol (chordText);
        event.root = parts.root;
        event.slashBass = parts.slashBass;

        if (! isReadableChord (parts))
        {
            invalidTokens.add (chordText);
            // Kept in the timeline with its symbol and root, but not voiced or marked valid; it
            // also breaks voice leading.
            events.push_back (std::move (event));
            previousVoicing.clear();
            continue;
        }

        // The root is placed by octave: C at octave 3 gives 0 + 36 + 24 = 60.
        const auto rootNote = *noteNameToPitchClass (parts.root) + 12 * octave + 24;
        std::vector<int> chordNotes;

        for (auto interval : qualityIntervals (parts.quality))
            chordNotes.push_back (rootNote + interval);

        // The voicers take the chord's notes in ascending order.
        std::sort (chordNotes.begin(), chordNotes.end());

        auto voicing = voiceChord (chordNotes, rootNote, style, octave, previousVoicing);
        event.notes = voicing;
        event.voicedNotes = voicing;
        event.valid = true;
        events.push_back (std::move (event));
        // This voicing draws the next chord's voicing towards it.
        previousVoicing = std::move (voicing);
    }

    assignBassNotes (events, octave, bassMotion);
    return events;
}

double totalLengthBeats (const std::vector<ChordEvent>& events)
{
    double ticks = 0.0;

    for (const auto& event : events)
        ticks += event.lengthTicks;

    // Multiplying by 1/128 turns one bar of 512 ticks into 4 beats.
    return ticks * 0.0078125;
}
