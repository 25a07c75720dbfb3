/*
 * Checks that MoodTable's built-in mood profiles match reference tables typed as pipe-delimited
 * raw strings, and that facts hold across all of them. The helpers parse in layers: tableRows cuts
 * each row into trimmed cells keyed by mood name, and split, trim, unquote, numberList,
 * bracedGroups and suffixOf turn cells into values. referenceProfiles merges the six tables by
 * name into one MoodProfile per mood. The tests compare those profiles with the table field by
 * field. They also check scales against findScale, that degree sets agree, that chord qualities
 * are known to findChordQuality, the order of the keys, and a few chosen moods.
 */
#include "harmony/ChordQualityTable.h"
#include "mood/MoodTable.h"
#include "processor/model/ScaleTable.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace
{
// Reference rows typed apart from the product's initialisers, so a slip there can't leak into the expectation.
const char* const scaleRows = R"rows(
| Space | "Lydian" | {0, 2, 4, 6, 7, 9, 11} | 5 ("Bassist") | 3 | 60-80 | 4, 4, 2, 8 | 1 |
| Forest | "Dorian" | {0, 2, 3, 5, 7, 9, 10} | 2 ("Smooth") | 3 | 70-95 | 2, 2, 4, 1 | 3 |
| Water | "Mixolydian" | {0, 2, 4, 5, 7, 9, 10} | 6 ("Jazz") | 3 | 75-100 | 2, 2, 1, 4 | 3 |
| Desert | "Phrygian" | {0, 1, 3, 5, 7, 8, 10} | 4 ("Pianist") | 3 | 50-70 | 4, 4, 8, 2 | 1 |
| Night | "Minor" | {0, 2, 3, 5, 7, 8, 10} | 5 ("Bassist") | 2 | 55-75 | 4, 4, 2, 8 | 3 |
| Aurora | "Major" | {0, 2, 4, 5, 7, 9, 11} | 2 ("Smooth") | 4 | 85-110 | 2, 2, 1, 4 | 2 |
| Tribal | "Pent. Minor" | {0, 3, 5, 7, 10} | 4 ("Pianist") | 2 | 90-120 | 1, 2, 1, 2 | 1 |
| Meadow | "Pent. Major" | {0, 2, 4, 7, 9} | 2 ("Smooth") | 4 | 75-100 | 2, 2, 4, 1 | 1 |
| Fog | "Hirajoshi" | {0, 2, 3, 7, 8} | 5 ("Bassist") | 2 | 45-65 | 4, 8, 4, 8 | 1 |
| Smoke | "Blues" | {0, 3, 5, 6, 7, 10} | 6 ("Jazz") | 3 | 60-85 | 2, 2, 4, 1 | 3 |
| Sands | "Egyptian" | {0, 2, 5, 7, 10} | 4 ("Pianist") | 3 | 55-80 | 4, 2, 4, 2 | 1 |
| Velvet | "Melodic Min." | {0, 2, 3, 5, 7, 9, 11} | 6 ("Jazz") | 3 | 118-128 | 1, 2, 1, 2 | 2 |
| Noir | "Lydian Dom." | {0, 2, 4, 6, 7, 9, 10} | 5 ("Bassist") | 3 | 50-70 | 4, 8, 4, 8 | 3 |
| Rust | "Locrian" | {0, 1, 3, 5, 6, 8, 10} | 5 ("Bassist") | 2 | 55-80 | 4, 8, 4, 8 | 1 |
| Glass | "Whole Tone" | {0, 2, 4, 6, 8, 10} | 5 ("Bassist") | 4 | 55-75 | 8, 4, 8, 4 | 2 |
| Ember | "Hungarian Min." | {0, 2, 3, 6, 7, 8, 11} | 2 ("Smooth") | 3 | 65-90 | 4, 4, 2, 8 | 3 |
)rows";

// One quoted cell per mood; unquote removes the quotes before the text is compared with both the
// profile field and getDescription.
const char* const descriptionRows = R"rows(
| Space | "Think cosmic ambient: weightless pads, suspended Lydian glow, wide-open arcs." |
| Forest | "Think Sylvarra: moss, filtered sunlight, organic Dorian movement, grounded voicings." |
| Water | "Think liquid downtempo: ripples, suspended dominant colors, flowing cadences." |
| Desert | "Think ancient desert film cue: sparse Phrygian tension, heat, drones." |
| Night | "Think nocturnal introspection: low minor colors, slow shadows, melancholic pull." |
| Aurora | "Think sunrise lift: bright major glow, lifted voicings, hopeful motion." |
| Tribal | "Think ritual pulse: raw pentatonic minor, implied drums, hypnotic loops." |
| Meadow | "Think pastoral folk: open air, major-pentatonic warmth, acoustic calm." |
| Fog | "Think haunted minimalism: half-seen shapes, Hirajoshi unease, slow suspense." |
| Smoke | "Think late-night club: blue notes, soft neon, smoky Osvenne/jazz harmony." |
| Sands | "Think ancient ruins: Egyptian pentatonic, suspended drones, sun-baked mystery." |
| Velvet | "Think 90s deep house: filtered pads, glossy melodic minor, warm club haze." |
| Noir | "Think Quorvani noir: chromatic lounge tension, slow rain, dreamlike menace." |
| Rust | "Think cyberpunk decay: industrial Locrian grind, corroded beauty, unstable resolve." |
| Glass | "Think Ilvanet refractions: crystalline whole-tone drift, delicate unresolved sparkle." |
| Ember | "Think gothic romance: Hungarian minor fire, dramatic augmented intervals, smoldering tension." |
)rows";

// A cell's position in the row is its scale degree, and alternatives within a cell are split on "
// / ". Empty trailing cells and "none" leave that degree out of degreeQualities, while "*bare*"
// becomes an empty suffix. For example, Tribal has degrees 0, 1, 2 and 4, which matches its
// allowed degrees {0, 1, 2, 4}.
const char* const qualityRows = R"rows(
| Space | maj9 / maj7 / add9 / sus2 | 9 / sus4 | m7 / m9 | m7b5 / dim | maj9 / maj7 / add9 / sus4 | m7 / m9 | m7 / m / sus4 |
| Forest | m7 / m9 / m(add9) | m7 / m / sus4 | maj7 / maj9 | 7 / 9 / 7sus4 | m7 / m9 | m7b5 | maj7 / 6 |
| Water | 7 / 9 / add9 / sus2 | m7 / m9 | m7b5 | maj7 / maj9 / 6 | m7 / m9 | m7 / m / sus4 | maj7 / add9 |
| Desert | m7 / sus4 / 7sus4 | maj7 / maj9 | 7 / 9 | m7 / m9 | m7b5 / dim | maj7 / 6 | m7 / m9 |
| Night | m9 / m7 / m(add9) | m7b5 / dim | maj7 / maj9 | m7 / m9 | m7 / m / sus4 | maj7 / 6 | 7 / add9 / 6 |
| Aurora | maj9 / maj7 / add9 | m9 / m7 | m7 / m / sus4 | maj7 / maj9 / add9 | 9 / 7sus4 / add9 | m7 / m9 | m7b5 |
| Tribal | m7 / m / sus4 | *bare* / 6 / add9 | sus4 / sus2 / 5 | none | sus4 / sus2 / 5 |  |  |
| Meadow | add9 / 6 / *bare* | sus4 / sus2 / 5 | none | sus4 / sus2 / 5 | m7 / m / sus4 |  |  |
| Fog | m(add9) / m9 | none | none | 7sus4 / 9sus4 | maj7 / maj9 / add9 |  |  |
| Smoke | m7 / m / sus4 | m(add9) / m6 / 6 | 5 / sus4 / sus2 | none | none | 5 / sus4 / sus2 |  |
| Sands | 5 / sus2 / sus4 | none | 5 / sus4 / sus2 | 5 / sus4 / m | 5 / 6 / add9 |  |  |
| Velvet | mM7 / m(maj9) / m(add9) | 7sus4 / 9sus4 / m7 | maj7#5 / maj9#5 / maj13(#5) | 7 / 9 / 13 | 7 / 9 | m7b5 / m9b5 | m7b5 / m9b5 / 7alt |
| Noir | 7#11 / 9#11 / 13 | 9 / 7 / 7sus4 | m7b5 / m9b5 | m7b5 / m9b5 / 7alt | m(maj9) / m(maj7) / m9 | m7 / m9 / m11 | maj7#5 / maj9#5 / maj13(#5) |
| Rust | m7b5 / dim | maj7 / maj9 | m7 / m9 | m7 / m / sus4 | maj13(#11) / maj9(#11) / maj7(#11) | 6 / 13 / 9 | m7 / m9 |
| Glass | 7#5 / 9#5 | 7#5 / 9#5 | 9#5 / 7#5 | 7#5 / 9#5 | 9#5 / 7#5 | 7#5 / 9#5 |  |
| Ember | mM7 / m(maj9) / m(add9) | none | maj7#5 / maj9#5 | none | maj7#5 / maj7 / maj9#5 | maj7 / 7#11 / m7 | m(maj7) / m(maj9) / 7#11 |
)rows";

// The cells hold degreeWeights, then allowedDegrees, then phraseTemplates. An allowed cell that
// begins with "empty" becomes an empty vector.
const char* const weightRows = R"rows(
| Space | {1, 0.4, 0.3, 0.9, 0.5, 0.8, 0.1} | empty (all degrees) | {0, 1, 4} {0, 5, 4, 1} {0, 4, 5, 1} |
| Forest | {1, 0.5, 0.7, 0.8, 0.6, 0.3, 0.6} | empty (all degrees) | {0, 3, 6} {0, 6, 3, 4} {0, 2, 3} {0, 4, 6, 3} |
| Water | {1, 0.5, 0.2, 0.9, 0.6, 0.7, 0.8} | empty (all degrees) | {0, 6, 3} {0, 3, 6, 5} {0, 5, 3, 6} {0, 4, 6} |
| Desert | {1, 0.9, 0.3, 0.6, 0.4, 0.7, 0.5} | empty (all degrees) | {0, 1} {0, 5, 1} {0, 3, 1} {0, 1, 5, 3} |
| Night | {1, 0.3, 0.6, 0.8, 0.5, 0.7, 0.6} | empty (all degrees) | {0, 5, 3, 4} {0, 2, 6, 5} {0, 3, 5, 6} {0, 6, 5, 3} |
| Aurora | {1, 0.7, 0.4, 0.9, 0.6, 0.8, 0.2} | empty (all degrees) | {0, 3, 5, 4} {0, 1, 3, 4} {0, 5, 3, 4} {0, 4, 5, 3} |
| Tribal | {1, 0.7, 0.8, 0.6, 0.9} | {0, 1, 2, 4} | {0, 4, 2} {0, 1, 4} {0, 2, 4} {0, 4, 1} |
| Meadow | {1, 0.6, 0.4, 0.9, 0.7} | {0, 1, 3, 4} | {0, 3, 4} {0, 1, 3} {0, 4, 3, 1} {0, 3, 1} |
| Fog | {1, 0.5, 0.8, 0.4, 0.7} | {0, 3, 4} | {0, 4, 3, 4} {0, 0, 4, 3} {0, 4, 0, 4} |
| Smoke | {1, 0.5, 0.9, 0.3, 0.8, 0.7} | {0, 1, 2, 5} | {0, 2, 5} {0, 1, 2} {0, 5, 2} {0, 2, 5, 1} |
| Sands | {1, 0.7, 0.9, 0.6, 0.8} | {0, 2, 3, 4} | {0, 4, 2} {0, 2, 3, 2} {0, 4, 3} {0, 2, 4} |
| Velvet | {1, 0.5, 0.4, 0.9, 0.8, 0.3, 0.2} | empty (all degrees) | {0, 3, 4} {0, 2, 3, 4} {0, 3, 1, 4} |
| Noir | {1, 0.5, 0.3, 0.2, 0.8, 0.7, 0.9} | empty (all degrees) | {0, 4, 6} {0, 1, 4} {0, 6, 5, 4} |
| Rust | {1, 0.8, 0.5, 0.6, 0.4, 0.7, 0.5} | empty (all degrees) | {0, 1, 3} {0, 4, 1} {0, 2, 3, 1} |
| Glass | {1, 0.8, 0.9, 0.8, 0.9, 0.8} | empty (all degrees) | {0, 2, 4, 2} {0, 1, 3, 5} {0, 4, 3, 1} |
| Ember | {1, 0.4, 0.5, 0.3, 0.9, 0.7, 0.6} | {0, 2, 4, 5, 6} | {0, 4, 5} {0, 2, 5, 4} {0, 6, 4} {0, 5, 2, 4} |
)rows";

// Each ";"-separated entry maps a source degree to the degrees that may follow it. Moods such as
// Fog list only some sources.
const char* const transitionRows = R"rows(
| Space | 0 → 3, 5, 4; 1 → 4, 0; 2 → 5, 3; 3 → 0, 4, 5; 4 → 0, 5; 5 → 3, 4, 0; 6 → 0, 5 |
| Forest | 0 → 3, 6, 4; 1 → 4, 0; 2 → 5, 0; 3 → 0, 6; 4 → 0, 3; 5 → 6, 0; 6 → 0, 3 |
| Water | 0 → 3, 6, 5; 1 → 4, 0; 2 → 5, 3; 3 → 0, 6; 4 → 0, 6; 5 → 3, 6; 6 → 0, 3 |
| Desert | 0 → 1, 5, 3; 1 → 0, 5; 2 → 5, 0; 3 → 0, 1; 4 → 0, 5; 5 → 0, 1; 6 → 0, 1 |
| Night | 0 → 5, 3, 6; 1 → 4, 0; 2 → 5, 0; 3 → 5, 6, 0; 4 → 0, 5; 5 → 3, 6; 6 → 0, 5 |
| Aurora | 0 → 3, 5, 1; 1 → 4, 0; 2 → 5, 3; 3 → 0, 4, 1; 4 → 0, 5; 5 → 3, 1, 4; 6 → 0, 5 |
| Tribal | 0 → 4, 2, 1; 1 → 0, 4; 2 → 0, 4; 3 → 0, 1; 4 → 0, 2 |
| Meadow | 0 → 3, 4, 1; 1 → 3, 0; 2 → 0, 3; 3 → 0, 4; 4 → 0, 1 |
| Fog | 0 → 4, 3; 3 → 0, 4; 4 → 0, 3 |
| Smoke | 0 → 2, 1, 5; 1 → 2, 0; 2 → 0, 5; 5 → 0, 2 |
| Sands | 0 → 4, 2, 3; 2 → 0, 4; 3 → 0, 2; 4 → 0, 2 |
| Velvet | 0 → 3, 4, 1; 1 → 3, 0; 2 → 0, 5; 3 → 4, 0; 4 → 0, 3; 5 → 0, 3; 6 → 0, 3 |
| Noir | 0 → 6, 5, 4; 1 → 4, 0; 2 → 5, 0; 3 → 0, 4; 4 → 0, 6; 5 → 4, 6, 0; 6 → 0, 5 |
| Rust | 0 → 1, 5, 3; 1 → 0, 5; 2 → 0, 1; 3 → 0, 5; 4 → 0, 1; 5 → 0, 1, 3; 6 → 0, 1 |
| Glass | 0 → 1, 5, 2; 1 → 2, 0; 2 → 3, 1; 3 → 4, 2; 4 → 5, 0; 5 → 0, 4 |
| Ember | 0 → 4, 5, 6; 2 → 5, 0; 4 → 0, 5; 5 → 4, 2; 6 → 0, 4 |
)rows";

// The first cell holds slash-bass options as "degree → bass (weight)". The second holds
// ";"-separated cadence formulas made of (rootOffset, quality) pairs, or "none".
const char* const slashRows = R"rows(
| Space | 1 → 0 (0.3); 3 → 0 (0.35); 5 → 4 (0.25) | [(8, maj7), (10, maj9)] |
| Forest | 2 → 0 (0.3); 3 → 6 (0.35); 4 → 2 (0.25) | [(8, maj7), (10, 6)] |
| Water | 0 → 6 (0.3); 3 → 2 (0.25); 6 → 5 (0.3) | [(8, maj7), (10, add9)] |
| Desert | 1 → 0 (0.45); 3 → 0 (0.35); 5 → 0 (0.3) | [(10, sus4), (8, maj7), (7, 7)] |
| Night | 2 → 4 (0.3); 3 → 2 (0.3); 5 → 4 (0.25) | [(10, add9), (8, maj7), (7, 7sus4)]; [(8, maj7), (10, 6)] |
| Aurora | 0 → 2 (0.25); 3 → 0 (0.35); 4 → 3 (0.2) | [(8, maj7), (10, add9)]; [(5, m7), (10, 9)] |
| Tribal | 1 → 0 (0.45); 2 → 0 (0.4); 4 → 0 (0.35) | none |
| Meadow | 1 → 0 (0.3); 3 → 0 (0.35); 4 → 3 (0.25) | [(8, add9), (10, 6)] |
| Fog | 4 → 0 (0.35) | none |
| Smoke | 0 → 5 (0.3); 2 → 0 (0.35) | [(7, 9), (5, 9)] |
| Sands | 2 → 0 (0.45); 3 → 0 (0.35); 4 → 0 (0.4) | [(10, 5), (8, 5), (7, sus4)] |
| Velvet | 2 → 0 (0.25); 3 → 0 (0.4); 4 → 3 (0.3) | [(5, 9), (10, 13)] |
| Noir | 4 → 0 (0.35); 5 → 4 (0.3); 6 → 5 (0.3) | [(5, m9), (10, 13)] |
| Rust | 1 → 0 (0.5); 3 → 0 (0.55); 4 → 0 (0.5); 5 → 2 (0.35) | none |
| Glass | 1 → 5 (0.3); 3 → 0 (0.35); 4 → 1 (0.25) | none |
| Ember | 4 → 0 (0.4); 5 → 4 (0.3); 6 → 0 (0.35) | [(8, maj7), (7, 7)] |
)rows";

// Strips only space characters. An empty or all-space string returns empty, because first is npos.
// For example, "  m7 " gives "m7".
std::string trim (const std::string& s)
{
    const auto first = s.find_first_not_of (" ");
    const auto last = s.find_last_not_of (" ");
    return first == std::string::npos ? std::string() : s.substr (first, last - first + 1);
}

// Always returns at least one piece, and every piece is trimmed. Empty text gives {""}, and
// adjacent separators give empty pieces. For example, "4, 4, 2, 8" split on "," gives {"4", "4",
// "2", "8"}.
std::vector<std::string> split (const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const auto at = text.find (separator, start);
        // Takes the text between start and the match, or the whole remainder when no separator is
        // left.
        parts.push_back (trim (text.substr (start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos)
            return parts;
        // Skips the whole separator, which matters for multi-character separators such as " / "
        // and the escaped byte sequence.
        start = at + separator.size();
    }
}

// Removes one pair of double quotes only when both ends have one. Anything else, including a
// single quote character, is returned unchanged.
std::string unquote (const std::string& s)
{
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr (1, s.size() - 2) : s;
}

/** Rows of one table keyed by mood name, each as its cells after the name. */
std::map<std::string, std::vector<std::string>> tableRows (const char* rows)
{
    // Rows come out keyed by name, so a duplicate name keeps only its last row.
    std::map<std::string, std::vector<std::string>> result;
    std::istringstream lines (rows);
    std::string line;
    while (std::getline (lines, line))
    {
        // Each raw string begins with a newline, so its first line is empty and must be skipped.
        if (line.empty())
            continue;
        // Drops the leading and trailing pipe by position. The cells then start with the name,
        // which is removed so that index 0 is the first data column.
        auto cells = split (line.substr (1, line.size() - 2), "|");
        const auto name = cells.front();
        cells.erase (cells.begin());
        result[name] = cells;
    }
    return result;
}

// Keeps rows in text order, unlike tableRows' map, so the declared row order can be checked
// against allMoods.
std::vector<std::string> moodOrder (const char* rows)
{
    std::vector<std::string> names;
    std::istringstream lines (rows);
    std::string line;
    while (std::getline (lines, line))
        if (! line.empty())
            names.push_back (split (line.substr (1), "|").front());
    return names;
}

/** "{1, 0.4, 2}" -> numbers. */
template <typename T>
std::vector<T> numberList (const std::string& braced)
{
    std::vector<T> values;
    // Assumes the first and last characters are the braces. "{}" or "{ }" gives an empty list.
    const auto inner = trim (braced.substr (1, braced.size() - 2));
    if (inner.empty())
        return values;
    for (const auto& part : split (inner, ","))
        values.push_back (static_cast<T> (std::stof (part)));
    return values;
}

/** "{0, 1, 4} {0, 5, 4, 1}" -> lists. */
std::vector<std::vector<int>> bracedGroups (const std::string& text)
{
    std::vector<std::vector<int>> groups;
    size_t at = 0;
    // Each '{' starts a group that ends at the next '}', with no nesting. Starting the next search
    // from that '}' moves on to the following group.
    while ((at = text.find ('{', at)) != std::string::npos)
    {
        const auto end = text.find ('}', at);
        groups.push_back (numberList<int> (text.substr (at, end - at + 1)));
        at = end;
    }
    return groups;
}

juce::String suffixOf (const std::string& cellWord)
{
    // "*bare*" marks a chord with no suffix and maps to an empty juce::String. Every other word
    // passes through unchanged.
    return cellWord == "*bare*" ? juce::String() : juce::String (cellWord);
}

/** Builds each mood from the reference rows alone. */
std::map<std::string, MoodProfile> referenceProfiles()
{
    // Each table is merged through result[name], so the order of the tables below does not matter.
    // A name found only in a later table still gets a profile.
    std::map<std::string, MoodProfile> result;

    for (const auto& [name, cells] : tableRows (scaleRows))
    {
        auto& p = result[name];
        p.name = name;
        p.scaleName = unquote (cells[0]);
        p.scaleIntervals = numberList<int> (cells[1]);
        // stoi reads the leading number and stops at the label, so 5 ("Bassist") yields 5.
        p.voicingStyle = std::stoi (cells[2]);
        p.octaveRegister = std::stoi (cells[3]);
        // "60-80" splits on "-" into a low of 60 and a high of 80.
        const auto bpm = split (cells[4], "-");
        p.bpmLow = std::stoi (bpm[0]);
        p.bpmHigh = std::stoi (bpm[1]);
        // The list is cleared so it holds only the row's lengths, whatever a new profile starts
        // with. The lengths stay strings, such as "4", "4", "2", "8".
        p.chordLengths.clear();
        for (const auto& length : split (cells[5], ","))
            p.chordLengths.add (length);
        p.slashBassLine = std::stoi (cells[6]);
    }

    for (const auto& [name, cells] : tableRows (descriptionRows))
        result[name].description = unquote (cells[0]);

    for (const auto& [name, cells] : tableRows (qualityRows))
    {
        auto& p = result[name];
        for (size_t degree = 0; degree < cells.size(); ++degree)
        {
            // Empty cells, "none" and "*none*" add no key for that degree.
            if (cells[degree].empty() || cells[degree] == "none" || cells[degree] == "*none*")
                continue;
            juce::StringArray qualities;
            for (const auto& word : split (cells[degree], " / "))
                qualities.add (suffixOf (word));
            // The key is the cell's position, so for Tribal, degree 4 comes from the fifth cell
            // even though degree 3 is skipped.
            p.degreeQualities[(int) degree] = qualities;
        }
    }

    for (const auto& [name, cells] : tableRows (weightRows))
    {
        auto& p = result[name];
        p.degreeWeights = numberList<float> (cells[0]);
        // rfind with position 0 is a prefix test. "empty (all degrees)" gives an empty vector, and
        // anything else is parsed as a braced list.
        p.allowedDegrees = cells[1].rfind ("empty", 0) == 0 ? std::vector<int>() : numberList<int> (cells[1]);
        p.phraseTemplates = bracedGroups (cells[2]);
    }

    for (const auto& [name, cells] : tableRows (transitionRows))
    {
        for (const auto& entry : split (cells[0], ";"))
        {
            // sides[0] is the source degree and sides[1] is the comma list of targets.
            const auto sides = split (entry, "\xe2\x86\x92");
            std::vector<int> next;
            for (const auto& d : split (sides[1], ","))
                next.push_back (std::stoi (d));
            // The key is the source degree, so a repeated source would overwrite the earlier
            // entry.
            result[name].degreeTransitions[std::stoi (sides[0])] = next;
        }
    }

    for (const auto& [name, cells] : tableRows (slashRows))
    {
        auto& p = result[name];
        for (const auto& entry : split (cells[0], ";"))
        {
            const auto sides = split (entry, "\xe2\x86\x92");
            // The text before '(' is the bass degree, and stof reads the weight up to ')'. For
            // example, "3 → 0 (0.35)" appends {0, 0.35f} to slashBassOptions[3].
            const auto open = sides[1].find ('(');
            p.slashBassOptions[std::stoi (sides[0])].push_back (
                { std::stoi (sides[1].substr (0, open)), std::stof (sides[1].substr (open + 1)) });
        }

        // The slash options are already stored; only the cadence parsing is skipped.
        if (cells[1] == "none")
            continue;

        // Each formula such as "[(8, maj7), (10, maj9)]" becomes one vector. Each parenthesised
        // pair is split on "," into a root offset and a suffix, so "(8, maj7)" gives {8, "maj7"}.
        for (const auto& formulaText : split (cells[1], ";"))
        {
            std::vector<CadenceChord> formula;
            size_t at = 0;
            while ((at = formulaText.find ('(', at)) != std::string::npos)
            {
                const auto end = formulaText.find (')', at);
                const auto parts = split (formulaText.substr (at + 1, end - at - 1), ",");
                formula.push_back ({ std::stoi (parts[0]), suffixOf (parts[1]) });
                // Resuming the search from ')' finds the next pair's '('.
                at = end;
            }
            p.signatureCadences.push_back (formula);
        }
    }

    return result;
}

// This is the row order of scaleRows, not alphabetical order; TableIsKeyedInNameOrder checks the
// table's own order.
const std::vector<std::string> allMoods { "Space", "Forest", "Water", "Desert", "Night", "Aurora", "Tribal", "Meadow",
                                          "Fog", "Smoke", "Sands", "Velvet", "Noir", "Rust", "Glass", "Ember" };
} // namespace

TEST (MoodData, EveryMoodMatchesItsReferenceRows)
{
    MoodTable table (1u);
    const auto expected = referenceProfiles();

    // Both counts must be 16, so looking up each expected name below also proves the table has no
    // extra moods.
    ASSERT_EQ (expected.size(), 16u);
    ASSERT_EQ (table.profiles.size(), 16u);

    for (const auto& [name, e] : expected)
    {
        SCOPED_TRACE (name);
        const auto found = table.profiles.find (juce::String (name));
        ASSERT_NE (found, table.profiles.end());
        const auto& p = found->second;

        EXPECT_EQ (p.name, e.name);
        EXPECT_EQ (p.description, e.description);
        EXPECT_EQ (p.scaleName, e.scaleName);
        EXPECT_EQ (p.scaleIntervals, e.scaleIntervals);
        EXPECT_EQ (p.degreeQualities, e.degreeQualities);
        EXPECT_EQ (p.chordLengths, e.chordLengths);
        EXPECT_EQ (p.voicingStyle, e.voicingStyle);
        EXPECT_EQ (p.octaveRegister, e.octaveRegister);
        EXPECT_EQ (p.bpmLow, e.bpmLow);
        EXPECT_EQ (p.bpmHigh, e.bpmHigh);
        EXPECT_EQ (p.degreeWeights, e.degreeWeights);
        EXPECT_EQ (p.allowedDegrees, e.allowedDegrees);
        EXPECT_EQ (p.phraseTemplates, e.phraseTemplates);
        EXPECT_EQ (p.degreeTransitions, e.degreeTransitions);
        EXPECT_EQ (p.slashBassLine, e.slashBassLine);

        // Sizes are asserted first so that the element loops never index past the shorter side.
        // at() throws, and so fails the test, if a degree key differs.
        ASSERT_EQ (p.slashBassOptions.size(), e.slashBassOptions.size());
        for (const auto& [degree, options] : e.slashBassOptions)
        {
            const auto& actual = p.slashBassOptions.at (degree);
            ASSERT_EQ (actual.size(), options.size()) << degree;
            for (size_t i = 0; i < options.size(); ++i)
            {
                EXPECT_EQ (actual[i].bassDegree, options[i].bassDegree) << degree;
                // Weights are compared with exact float equality, so both sides must yield the
                // same float.
                EXPECT_EQ (actual[i].weight, options[i].weight) << degree;
            }
        }

        ASSERT_EQ (p.signatureCadences.size(), e.signatureCadences.size());
        for (size_t f = 0; f < e.signatureCadences.size(); ++f)
        {
            ASSERT_EQ (p.signatureCadences[f].size(), e.signatureCadences[f].size());
            for (size_t c = 0; c < e.signatureCadences[f].size(); ++c)
            {
                EXPECT_EQ (p.signatureCadences[f][c].rootOffset, e.signatureCadences[f][c].rootOffset);
                EXPECT_EQ (p.signatureCadences[f][c].quality, e.signatureCadences[f][c].quality);
            }
        }

        // getDescription must return the same text as the profile's description field.
        EXPECT_EQ (table.getDescription (juce::String (name)), e.description);
    }

    // Checks that the reference rows list the moods in allMoods order.
    EXPECT_EQ (moodOrder (scaleRows), allMoods);
}

TEST (MoodData, FactsHoldAcrossTheMoods)
{
    MoodTable table (1u);
    std::set<std::vector<int>> seenScales;

    for (const auto& [name, p] : table.profiles)
    {
        SCOPED_TRACE (name);
        const auto n = (int) p.scaleIntervals.size();

        // The scale named by the profile must exist, and its intervals must equal the profile's
        // copy.
        const auto* scale = findScale (p.scaleName);
        ASSERT_NE (scale, nullptr);
        EXPECT_EQ (p.scaleIntervals, std::vector<int> (scale->intervals.begin(), scale->intervals.end()));
        // insert returns false for intervals already seen, so no two moods may share a scale.
        EXPECT_TRUE (seenScales.insert (p.scaleIntervals).second) << "another mood has the same intervals";

        // There is one weight per scale degree, and degree 0 always weighs 1.
        ASSERT_EQ ((int) p.degreeWeights.size(), n);
        EXPECT_EQ (p.degreeWeights[0], 1.0f);

        const auto allowed = usableDegrees (p);
        const auto isAllowed = [&] (int d) { return std::find (allowed.begin(), allowed.end(), d) != allowed.end(); };

        std::vector<int> qualityDegrees;
        for (const auto& [degree, qualities] : p.degreeQualities)
        {
            qualityDegrees.push_back (degree);
            for (const auto& q : qualities)
                EXPECT_TRUE (q.isEmpty() || findChordQuality (q) != nullptr) << q;
        }
        // The degrees that have qualities must equal usableDegrees exactly, in iteration order. An
        // allowed degree with no qualities fails, and so does a degree with qualities that is not
        // allowed.
        EXPECT_EQ (qualityDegrees, allowed);

        for (const auto& t : p.phraseTemplates)
        {
            ASSERT_FALSE (t.empty());
            // Every phrase template is non-empty and starts on degree 0.
            EXPECT_EQ (t.front(), 0);
            for (auto d : t)
                EXPECT_TRUE (isAllowed (d)) << d;
        }

        for (const auto& [from, next] : p.degreeTransitions)
            for (auto d : next)
                EXPECT_TRUE (isAllowed (d)) << from << " -> " << d;

        for (const auto& [degree, options] : p.slashBassOptions)
        {
            EXPECT_TRUE (isAllowed (degree));
            // Each degree that has slash options has exactly one.
            EXPECT_EQ (options.size(), 1u);
            for (const auto& o : options)
                EXPECT_TRUE (isAllowed (o.bassDegree));
        }

        // There must be exactly four chord lengths, each made only of digits.
        ASSERT_EQ (p.chordLengths.size(), 4);
        for (const auto& length : p.chordLengths)
            EXPECT_TRUE (length.containsOnly ("0123456789")) << length;

        for (const auto& formula : p.signatureCadences)
            for (const auto& chord : formula)
                EXPECT_NE (findChordQuality (chord.quality), nullptr) << chord.quality;
    }
}

// Expects the profiles to iterate in alphabetical name order, not in allMoods row order.
TEST (MoodData, TableIsKeyedInNameOrder)
{
    MoodTable table (1u);
    std::vector<juce::String> names;
    for (const auto& entry : table.profiles)
        names.push_back (entry.first);

    const std::vector<juce::String> expected { "Aurora", "Desert", "Ember", "Fog", "Forest", "Glass", "Meadow", "Night",
                                               "Noir", "Rust", "Sands", "Smoke", "Space", "Tribal", "Velvet", "Water" };
    EXPECT_EQ (names, expected);
}

TEST (MoodData, NotableMoodShapes)
{
    MoodTable table (1u);
    const auto& p = table.profiles;

    // The lookup is case-sensitive, so "space" is absent even though "Space" exists.
    EXPECT_EQ (p.count ("space"), 0u);
    EXPECT_EQ (p.count ("Nebula"), 0u);

    // These moods have five-degree scales, Smoke and Glass have six, and the rest have seven.
    for (auto name : { "Tribal", "Meadow", "Fog", "Sands" })
        EXPECT_EQ (p.at (name).degreeWeights.size(), 5u) << name;
    for (auto name : { "Smoke", "Glass" })
        EXPECT_EQ (p.at (name).scaleIntervals.size(), 6u) << name;

    // The "*bare*" cells show up as empty suffixes in these degree lists.
    EXPECT_TRUE (p.at ("Tribal").degreeQualities.at (1).contains (""));
    EXPECT_TRUE (p.at ("Meadow").degreeQualities.at (0).contains (""));

    // Space's first cadence uses roots 8 and 10. Neither is among its intervals {0, 2, 4, 6, 7, 9,
    // 11}, so each count is 0.
    for (const auto& chord : p.at ("Space").signatureCadences.front())
        EXPECT_EQ (std::count (p.at ("Space").scaleIntervals.begin(), p.at ("Space").scaleIntervals.end(), chord.rootOffset), 0);

    // These moods have "none" in the cadence column, so they have no cadences.
    for (auto name : { "Glass", "Rust", "Tribal", "Fog" })
        EXPECT_TRUE (p.at (name).signatureCadences.empty()) << name;
}
