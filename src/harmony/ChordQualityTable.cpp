/*
 * Holds the one table of chord qualities, from suffix text to semitone intervals above the root.
 * buildTable turns a fixed list of rows, each row giving several spellings for one interval list,
 * into a map. chordQualityTable builds that map once, and findChordQuality looks suffixes up in
 * it, so every caller shares the same read-only table.
 */
#include "harmony/ChordQualityTable.h"

#include <initializer_list>

namespace
{
    // One chord written several ways: each key gets its own copy of the intervals.
    struct QualityRow
    {
        std::initializer_list<const char*> keys;
        std::initializer_list<int> intervals;
    };

    // Intervals past 12 are upper-octave tones, such as 14 for the ninth and 21 for the
    // thirteenth. Keys are case-sensitive, so "M7" holds {0, 4, 7, 11} and "m7" holds {0, 3, 7,
    // 10}.
    ChordQualityMap buildTable()
    {
        // Rows as musicians write the chords; lists keep the written order, so added and altered
        // tones come after the tones they join.
        const QualityRow rows[] = {
            { { "1" }, { 0 } },
            { { "5", "m5" }, { 0, 7 } },
            { { "6", "maj6" }, { 0, 4, 7, 9 } },
            { { "7" }, { 0, 4, 7, 10 } },
            { { "9" }, { 0, 4, 7, 10, 14 } },
            { { "11" }, { 0, 4, 7, 10, 14, 17 } },
            { { "13" }, { 0, 4, 7, 10, 14, 21 } },
            { { "Major", "maj", "M" }, { 0, 4, 7 } },
            { { "m", "min" }, { 0, 3, 7 } },
            { { "dim" }, { 0, 3, 6 } },
            { { "aug", "+" }, { 0, 4, 8 } },
            { { "sus4", "sus" }, { 0, 5, 7 } },
            { { "sus2" }, { 0, 2, 7 } },
            { { "add2", "(add2)" }, { 0, 4, 7, 2 } },
            { { "add4", "(add4)" }, { 0, 4, 5, 7 } },
            { { "add9", "(add9)" }, { 0, 4, 7, 14 } },
            { { "m(add2)", "madd2" }, { 0, 3, 7, 2 } },
            { { "m(add4)", "madd4" }, { 0, 3, 5, 7 } },
            { { "m(add9)", "madd9" }, { 0, 3, 7, 14 } },
            { { "sus2add9" }, { 0, 2, 7, 14 } },
            { { "m7add11" }, { 0, 3, 7, 10, 17 } },
            { { "maj7add13" }, { 0, 4, 7, 11, 21 } },
            { { "7b13" }, { 0, 4, 7, 10, 20 } },
            { { "7sus2" }, { 0, 2, 7, 10 } },
            { { "7sus2sus4" }, { 0, 2, 5, 7, 10 } },
            { { "7#11", "7(#11)", "#11", "(#11)" }, { 0, 4, 7, 10, 6 } },
            { { "mMaj9", "m(maj9)", "mM9", "mmaj9" }, { 0, 3, 7, 11, 14 } },
            { { "m6", "min6" }, { 0, 3, 7, 9 } },
            { { "6/9" }, { 0, 4, 7, 9, 14 } },
            { { "m6/9" }, { 0, 3, 7, 9, 14 } },
            { { "maj7", "M7" }, { 0, 4, 7, 11 } },
            { { "m7", "min7" }, { 0, 3, 7, 10 } },
            { { "m(maj7)", "mM7", "mMaj7", "mmaj7" }, { 0, 3, 7, 11 } },
            { { "dim7" }, { 0, 3, 6, 9 } },
            { { "m7b5" }, { 0, 3, 6, 10 } },
            { { "maj9", "M9" }, { 0, 4, 7, 11, 14 } },
            { { "m9", "min9" }, { 0, 3, 7, 10, 14 } },
            { { "maj11", "M11" }, { 0, 4, 7, 11, 14, 17 } },
            { { "m11", "min11" }, { 0, 3, 7, 10, 14, 17 } },
            { { "m(maj11)", "mM11", "mMaj11", "mmaj11" }, { 0, 3, 7, 11, 14, 17 } },
            { { "maj13", "M13" }, { 0, 4, 7, 11, 14, 21 } },
            { { "maj13(#11)", "maj13#11", "M13#11" }, { 0, 4, 7, 11, 14, 6, 21 } },
            { { "m13", "min13" }, { 0, 3, 7, 10, 14, 21 } },
            { { "m(maj13)", "mM13", "mMaj13", "mmaj13" }, { 0, 3, 7, 11, 14, 21 } },
            { { "m13add11", "min13add11" }, { 0, 3, 7, 10, 14, 17, 21 } },
            { { "7b5" }, { 0, 4, 6, 10 } },
            { { "7#5", "7aug" }, { 0, 4, 8, 10 } },
            { { "maj7#5", "maj7(#5)", "M7#5" }, { 0, 4, 8, 11 } },
            { { "7b9" }, { 0, 4, 7, 10, 13 } },
            { { "7#9" }, { 0, 4, 7, 10, 15 } },
            { { "9b5" }, { 0, 4, 6, 10, 14 } },
            { { "9#5" }, { 0, 4, 8, 10, 14 } },
            { { "13b9" }, { 0, 4, 7, 10, 13, 21 } },
            { { "13#9" }, { 0, 4, 7, 10, 15, 21 } },
            { { "13(#11)", "13#11" }, { 0, 4, 7, 10, 14, 6, 21 } },
            { { "7b9b5" }, { 0, 4, 6, 10, 13 } },
            { { "7b9#5" }, { 0, 4, 8, 10, 13 } },
            { { "7#9b5" }, { 0, 4, 6, 10, 15 } },
            { { "7#9#5" }, { 0, 4, 8, 10, 15 } },
            { { "7alt" }, { 0, 4, 10, 13, 8 } },
            { { "maj7(#11)", "maj7#11", "M7#11" }, { 0, 4, 7, 11, 6 } },
            { { "maj9(#11)", "maj9#11", "M9#11" }, { 0, 4, 7, 11, 14, 6 } },
            { { "m7(#11)", "m7#11" }, { 0, 3, 7, 10, 6 } },
            { { "m9(#11)", "m9#11" }, { 0, 3, 7, 10, 14, 6 } },
            { { "7sus4", "7sus" }, { 0, 5, 7, 10 } },
            { { "9sus4", "9sus" }, { 0, 5, 7, 10, 14 } },
            { { "13sus4", "13sus" }, { 0, 5, 7, 10, 14, 21 } },
            { { "maj7sus4", "M7sus" }, { 0, 5, 7, 11 } },
            { { "maj13sus4", "M13sus" }, { 0, 5, 7, 11, 14, 21 } },
            { { "m11b5" }, { 0, 3, 6, 10, 14, 17 } },
            { { "m9b5" }, { 0, 3, 6, 10, 14 } },
            { { "m13(#11)", "m13#11" }, { 0, 3, 7, 10, 14, 6, 21 } },
            { { "maj13(#5)", "maj13#5", "M13(#5)", "M13#5" }, { 0, 4, 8, 11, 14, 21 } },
            { { "maj9#5", "maj9(#5)", "M9#5", "M9(#5)" }, { 0, 4, 8, 11, 14 } },
            { { "9#11" }, { 0, 4, 7, 10, 14, 6 } },
        };

        ChordQualityMap table;

        for (const auto& row : rows)
            for (const auto* key : row.keys)
                table.emplace (juce::String (key), std::vector<int> (row.intervals)); // a repeated key keeps its first list

        return table;
    }
}

const ChordQualityMap& chordQualityTable()
{
    // Built on first use rather than at load, so no other static can see it half-built.
    static const ChordQualityMap table = buildTable();
    return table;
}

const std::vector<int>* findChordQuality (const juce::String& suffix)
{
    const auto& table = chordQualityTable();
    // Exact text match only: "6/9" is found, while " maj" or "MAJ" are not.
    const auto found = table.find (suffix);
    // The pointer refers into the static map, which is never changed after it is built, so it
    // stays valid for the program's life.
    return found != table.end() ? &found->second : nullptr;
}
