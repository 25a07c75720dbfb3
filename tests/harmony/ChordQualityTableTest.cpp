/*
 * Checks the static chord quality table, which maps a quality suffix to its interval list, and
 * findChordQuality, which returns a pointer to a list or null. The lookup helper turns null into {
 * -1 }. A missing key therefore never equals a real list, because every real list starts with 0.
 */
#include "harmony/ChordQualityTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using Intervals = std::vector<int>;

    Intervals lookup (const char* key)
    {
        const auto* found = findChordQuality (key);
        return found != nullptr ? *found : Intervals { -1 };
    }
}

TEST (ChordQualityTable, HoldsTheFullVocabularyOfWellFormedLists)
{
    const auto& table = chordQualityTable();
    // The counts pin the table's size: 137 spellings share 75 distinct lists, and the longest
    // holds 7 intervals.
    EXPECT_EQ (table.size(), 137u);

    std::set<Intervals> distinct;
    size_t longest = 0;

    for (const auto& [key, intervals] : table)
    {
        distinct.insert (intervals);
        longest = std::max (longest, intervals.size());

        ASSERT_FALSE (intervals.empty()) << key;
        EXPECT_EQ (intervals.front(), 0) << key;
        // Building a set from a list and comparing sizes finds duplicate intervals in that list.
        EXPECT_EQ (std::set<int> (intervals.begin(), intervals.end()).size(), intervals.size()) << key;

        for (auto iv : intervals)
            EXPECT_TRUE (iv >= 0 && iv <= 21) << key;
    }

    EXPECT_EQ (distinct.size(), 75u);
    EXPECT_EQ (longest, 7u);
    // The same object comes back on each call, so a caller may keep the reference.
    EXPECT_EQ (&chordQualityTable(), &table);
}

TEST (ChordQualityTable, LooksUpExactKeysAndKeepsTheWrittenOrder)
{
    struct Case { const char* key; Intervals expected; };
    // Lists keep their written order rather than being sorted. For example, add2 ends 7, 2, and
    // 7#11 puts the raised eleventh as 6 after 10.
    const Case cases[] {
        { "M7", { 0, 4, 7, 11 } },
        { "m7", { 0, 3, 7, 10 } },
        { "Major", { 0, 4, 7 } },
        { "1", { 0 } },
        { "5", { 0, 7 } },
        { "m5", { 0, 7 } },
        { "add2", { 0, 4, 7, 2 } },
        { "add9", { 0, 4, 7, 14 } },
        { "add4", { 0, 4, 5, 7 } },
        { "7#11", { 0, 4, 7, 10, 6 } },
        { "7alt", { 0, 4, 10, 13, 8 } },
        { "maj13#11", { 0, 4, 7, 11, 14, 6, 21 } },
        { "maj9#11", { 0, 4, 7, 11, 14, 6 } },
        { "6/9", { 0, 4, 7, 9, 14 } },
        { "m13add11", { 0, 3, 7, 10, 14, 17, 21 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lookup (c.key), c.expected) << c.key;
}

TEST (ChordQualityTable, SpellingsOfOneChordShareTheirList)
{
    const std::vector<std::vector<const char*>> groups {
        { "sus", "sus4" },
        { "+", "aug" },
        { "7aug", "7#5" },
        { "#11", "(#11)", "7#11", "7(#11)" },
        { "maj9#11", "maj9(#11)", "M9#11" },
        { "mMaj7", "mmaj7", "mM7", "m(maj7)" },
        { "maj13#11", "maj13(#11)", "M13#11" },
    };

    // Each spelling in a group must give exactly the list of the group's first key.
    for (const auto& group : groups)
        for (const auto* key : group)
            EXPECT_EQ (lookup (key), lookup (group.front())) << key;

    for (const auto* key : { "maj13#11", "maj13(#11)", "M13#11", "13#11", "m13#11", "m13add11", "min13add11" })
        EXPECT_EQ (lookup (key).size(), 7u) << key;
}

TEST (ChordQualityTable, MatchesCaseSensitivelyWithoutTrimming)
{
    // Matching is exact: a different case, a leading or trailing space, or an empty key all give
    // null.
    for (const auto* key : { "major", "MAJ7", " maj7", "maj7 ", "Sus4", "", "M7 " })
        EXPECT_EQ (findChordQuality (key), nullptr) << "[" << key << "]";
}
