/*
 * Reads note names and chord symbols and turns qualities into pitch classes. noteNameToPitchClass
 * is the single note-name rule, and noteNameToMidi builds on it. splitChordSymbol splits a symbol
 * into root, quality and slash bass, checking known qualities before it splits at a slash.
 */
#include "harmony/ChordEngine.h"
#include "harmony/NoteMath.h"

#include <stdexcept>

namespace
{
    int letterPitchClass (juce::juce_wchar c) noexcept
    {
        static constexpr int values[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
        // Valid only for A-G in either case; callers test isNoteLetter first. Example: 'E' gives
        // index 4 and pitch class 4.
        return values[(c >= 'a' ? c - 'a' : c - 'A')];
    }

    // A chord symbol never spans lines: a line break anywhere makes it unreadable.
    bool isLineTerminator (juce::juce_wchar c) noexcept
    {
        return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
    }
}

std::optional<int> ChordEngine::noteNameToPitchClass (const juce::String& name) noexcept
{
    const auto trimmed = name.trim();
    auto p = trimmed.getCharPointer();

    if (! NoteMath::isNoteLetter (*p))
        return std::nullopt;

    auto pc = letterPitchClass (*p);
    ++p;

    // One accidental at most: "C#", "Db" or "DB" are read, while "C##" or "Cx" give nothing. "Cb"
    // gives -1 and "B#" gives 12 before pitchClass.
    if (! p.isEmpty())
    {
        const auto accidental = *p;

        if (accidental == '#')
            ++pc;
        else if (accidental == 'b' || accidental == 'B')
            --pc;
        else
            return std::nullopt;

        if (! (++p).isEmpty())
            return std::nullopt;
    }

    return pitchClass (pc);
}

int ChordEngine::noteNameToMidi (const juce::String& name, int octave)
{
    if (const auto pitchClass = noteNameToPitchClass (name))
        return *pitchClass + 12 * octave + 24;

    throw std::runtime_error (("Invalid note name: " + name).toStdString());
}

ChordSymbolParts ChordEngine::splitChordSymbol (const juce::String& symbol)
{
    ChordSymbolParts parts;
    auto p = symbol.getCharPointer();

    // No trimming: " C" does not match, nor does any symbol holding a line break.
    if (! NoteMath::isNoteLetter (*p))
        return parts;

    for (auto q = p; ! q.isEmpty(); ++q)
        if (isLineTerminator (*q))
            return parts;

    ++p;
    const auto accidental = *p;
    // "Bb7" gives root "Bb" and quality "7".
    const int rootLength = (accidental == '#' || accidental == 'b' || accidental == 'B') ? 2 : 1;

    parts.matched = true;
    parts.root = symbol.substring (0, rootLength);
    parts.quality = symbol.substring (rootLength).trim();

    // A known quality wins over a slash split, so "6/9" stays whole.
    if (findChordQuality (parts.quality) != nullptr)
        return parts;

    const auto slash = parts.quality.lastIndexOfChar ('/');

    // "Am7/G" splits into "m7" and "G", and "C/E" into an empty quality and "E". "C/x" stays
    // whole.
    if (slash >= 0)
    {
        const auto after = parts.quality.substring (slash + 1);

        if (NoteMath::isNoteLetter (after[0]))
        {
            parts.slashBass = after;
            parts.quality = parts.quality.substring (0, slash);
        }
    }

    return parts;
}

std::vector<int> qualityIntervals (const juce::String& suffix)
{
    if (const auto* intervals = findChordQuality (suffix.isEmpty() ? juce::String ("maj") : suffix))
        return *intervals;

    return {};
}

std::vector<int> chordPitchClasses (int rootOffset, const juce::String& quality)
{
    std::vector<int> result;

    // Table lists start at 0, so the root comes first. A repeated pitch class, such as 14 after 2
    // in "sus2add9", is kept once.
    for (auto interval : qualityIntervals (quality))
    {
        const auto pc = pitchClass (rootOffset + interval);

        if (! NoteMath::contains (result, pc))
            result.push_back (pc);
    }

    return result;
}

int fifthInterval (const ChordEvent& event, int rootPitchClass)
{
    if (event.slashBass.isNotEmpty())
        return 7;

    // A perfect fifth anywhere wins before an altered one is looked for, so a chord holding both 6
    // and 7 reports 7.
    for (auto n : event.voicedNotes)
        if (pitchClass (n - rootPitchClass) == 7)
            return 7;

    for (auto n : event.voicedNotes)
    {
        const auto interval = pitchClass (n - rootPitchClass);

        if (interval == 6 || interval == 8)
            return interval;
    }

    return 7;
}
