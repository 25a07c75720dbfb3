/*
 * Sorts a chord's table intervals into guide, core, colour and extension tones, and finds an
 * altered fifth. analyseChord looks the quality up with splitChordSymbol and findChordQuality.
 * flagsOf reads the quality text once, and isColourTone and raiseColourTone then judge each
 * interval against those flags.
 */
#include "harmony/ChordEngine.h"
#include "harmony/NoteMath.h"

namespace
{
    struct QualityFlags
    {
        bool has6, hasAdd, sus2, sus4, flatFifth, aug;
    };

    QualityFlags flagsOf (const juce::String& quality)
    {
        const auto q = quality.toLowerCase();

        // Plain substring tests on the lower-cased quality: "m6/9" sets has6 and hasAdd, while
        // "13" never sets has6.
        return { q.contains ("6") && ! q.contains ("13"),
                 q.contains ("add") || q.contains ("6/9"),
                 q.contains ("sus2"),
                 q.contains ("sus4"),
                 q.contains ("dim") || q.contains ("b5"),
                 q.contains ("aug") || q.contains ("#5") || q.contains ("+") };
    }

    bool isGuideTone (int pitchClass) noexcept
    {
        // Minor and major thirds and sevenths.
        return pitchClass == 3 || pitchClass == 4 || pitchClass == 10 || pitchClass == 11;
    }

    bool isColourTone (int interval, int pitchClass, const QualityFlags& flags) noexcept
    {
        const bool upper = interval >= 12;

        // Tones below the octave are colour only in some cases: a low 2 or 5 stays in the core,
        // and 6, 8 and 9 are colour unless the quality names them as its fifth or sixth.
        switch (pitchClass)
        {
            case 1: case 2: case 3:  return upper;
            case 5:                  return upper && ! flags.sus4;
            case 6:                  return ! flags.flatFifth;
            case 8:                  return upper || ! flags.aug;
            case 9:                  return ! flags.has6;
            case 10: case 11:        return true;
            default:                 return false; // root, third and fifth are the body
        }
    }

    // Tensions written low (add2, 6, b5 ...) are heard as the upper-octave tensions they colour.
    int raiseColourTone (int interval) noexcept
    {
        switch (interval)
        {
            case 1:  return 13;
            case 2:  return 14;
            case 5:  return 17;
            case 6:  return 18;
            case 8:  return 20;
            case 9:  return 21;
            default: return interval;
        }
    }
}

ChordAnalysis ChordEngine::analyseChord (const ChordEvent& event, int octave, bool includeColorInCore)
{
    ChordAnalysis invalid;

    if (! event.valid || event.root.isEmpty())
        return invalid;

    const auto rootPitchClass = noteNameToPitchClass (event.root);

    if (! rootPitchClass) // a hand-built event; the parser never produces one
        return invalid;

    const auto parts = splitChordSymbol (event.symbol);
    const auto quality = parts.quality.trim();
    const auto* intervals = findChordQuality (quality);

    if (intervals == nullptr && quality.isEmpty())
        intervals = findChordQuality ("maj");

    if (intervals == nullptr)
        return invalid;

    ChordAnalysis a;
    a.intervals = *intervals;
    // Same MIDI formula as noteNameToMidi: E at octave 3 is 64.
    a.rootNote = *rootPitchClass + 12 * octave + 24;
    a.rootPitchClass = *rootPitchClass;

    const auto bass = event.slashBass.isNotEmpty() ? event.slashBass : parts.slashBass;

    if (bass.isEmpty())
    {
        const auto hasPerfectFifth = std::any_of (a.intervals.begin(), a.intervals.end(),
                                                  [] (int iv) { return pitchClass (iv) == 7; });

        // An altered fifth is looked for only when no perfect fifth exists and there is no slash
        // bass: "dim" {0, 3, 6} gives 6.
        if (! hasPerfectFifth)
        {
            for (auto iv : a.intervals)
            {
                const auto pc = pitchClass (iv);

                if (pc == 6 || pc == 8)
                {
                    a.fifthInterval = pc;
                    break;
                }
            }
        }
    }

    const auto flags = flagsOf (quality);

    for (auto iv : a.intervals)
    {
        const auto pc = pitchClass (iv);

        if (isGuideTone (pc))
            a.guideTones.push_back (iv);

        if (isColourTone (iv, pc, flags))
        {
            // Example "7#11" {0, 4, 7, 10, 6}: 4 and 10 are guide tones, 10 stays colour as 10,
            // and 6 becomes 18. Core is {0, 4, 7}, and extensions end up {10, 14, 18, 21}.
            const auto raised = iv < 12 ? raiseColourTone (iv) : iv;
            a.colorTones.push_back (raised);
            a.extensions.push_back (raised);

            if (includeColorInCore)
                a.coreTones.push_back (raised);
        }
        else
        {
            a.coreTones.push_back (iv);
        }
    }

    const auto addImplied = [&] (int interval)
    {
        a.extensions.push_back (interval);

        if (includeColorInCore)
            a.coreTones.push_back (interval);
    };

    // The ninth and thirteenth are implied unless the quality already adds a second, is sus2, or
    // has a sixth.
    if (! flags.hasAdd && ! flags.sus2)
        addImplied (14);

    if (! flags.has6)
        addImplied (21);

    NoteMath::sortAndRemoveRepeats (a.coreTones);
    NoteMath::sortAndRemoveRepeats (a.guideTones);
    NoteMath::sortAndRemoveRepeats (a.colorTones);
    NoteMath::sortAndRemoveRepeats (a.extensions);
    a.valid = true;
    return a;
}
