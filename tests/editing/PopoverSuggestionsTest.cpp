/*
 * Tests for turning a progression draft into popover suggestion rows. draftOf builds a
 * SuggestionDraft from token texts, and makeSuggestionContext derives the neighbours, recent
 * degrees and scale from it. buildPopoverSuggestions labels, filters and fills the ideas that a
 * SuggestionSource returns. Replacing the source with a fixed list makes each row depend only on
 * the ideas listed in the test. The text helpers for distances from home and chromatic degree
 * labels are also checked on their own.
 */
#include "editing/PopoverSuggestions.h"
#include "processor/model/ScaleTable.h"

#include <gtest/gtest.h>

namespace
{
    // Each text is parsed with parseProgressionToken. The key defaults to C Major, so most tests
    // read degrees against C.
    SuggestionDraft draftOf (std::initializer_list<const char*> texts, int position, bool editingExisting,
                             const char* keyRoot = "C", const char* scaleName = "Major")
    {
        SuggestionDraft draft;

        for (const auto* text : texts)
            draft.tokens.push_back (parseProgressionToken (text));

        draft.tokenPosition = position;
        draft.editingExisting = editingExisting;
        draft.keyRoot = keyRoot;
        draft.scaleName = scaleName;
        return draft;
    }

    // Fills a ChordSuggestion. A degree of -1 is used in these tests for ideas outside the key.
    ChordSuggestion idea (int degree, int rootOffset, const char* quality, SuggestionRole role = SuggestionRole::None,
                          int sharedTones = 0, bool sharesMoreWithNext = false)
    {
        ChordSuggestion s;
        s.degree = degree;
        s.rootOffset = rootOffset;
        s.quality = quality;
        s.role = role;
        s.sharedTones = sharedTones;
        s.sharesMoreWithNext = sharesMoreWithNext;
        return s;
    }

    SuggestionSource fixed (std::vector<ChordSuggestion> list)
    {
        // The list is captured by value, so the source can outlive its argument. The context is
        // ignored, so every call returns the same ideas.
        return [list] (const SuggestionContext&) { return list; };
    }
}

TEST (PopoverSuggestions, FindsNeighboursAndRecentDegrees)
{
    struct Case
    {
        int position;
        bool editingExisting;
        const char *previous, *next;
        int previousRoot, nextRoot;
        std::vector<int> recent;
    };

    // C Am R Eb G7/B F: the rest and the Eb (outside C Major) add no recent degree.
    const Case cases[] {
        { 2, true, "Am", "Eb", 9, 3, { 0, 5 } },      // replaces the rest: neighbours Am and Eb
        { 2, false, "Am", "Rest", 9, -1, { 0, 5 } },  // inserted before the rest
        { 4, true, "Eb", "F", 3, 5, { 0, 5 } },
        { 0, false, "", "C", -1, 0, {} },
        { -3, true, "", "Am", -1, 9, {} },             // clamped to 0
        { 99, false, "F", "", 5, -1, { 0, 5, 4, 3 } }, // clamped to the end
    };

    for (const auto& c : cases)
    {
        const auto draft = draftOf ({ "C", "Am", "R", "Eb", "G7/B", "F" }, c.position, c.editingExisting);
        // neighbourText(false) is the previous neighbour and true is the next. When inserting at
        // 2, the token at 2 is the next neighbour and shows as "Rest". When editing at 2, the next
        // neighbour is the token after it, Eb.
        EXPECT_EQ (draft.neighbourText (false), c.previous) << c.position;
        EXPECT_EQ (draft.neighbourText (true), c.next) << c.position;

        SuggestionContext context;
        ASSERT_TRUE (makeSuggestionContext (draft, context));
        EXPECT_EQ (context.previousRoot, c.previousRoot) << c.position;
        EXPECT_EQ (context.nextRoot, c.nextRoot) << c.position;
        EXPECT_EQ (context.recentDegrees, c.recent) << c.position;
        // Whatever the position, the context allows 7 suggestions and carries C Major's intervals.
        EXPECT_EQ (context.maxCount, 7);
        EXPECT_EQ (context.scaleIntervals, (std::vector<int> { 0, 2, 4, 5, 7, 9, 11 }));
    }

    SuggestionContext context;
    // In Dm7 G7, editing position 1 leaves Dm7 as the previous chord and nothing after it, so the
    // next quality is empty.
    const auto minor = draftOf ({ "Dm7", "G7" }, 1, true, "C", "Natural Minor");
    ASSERT_TRUE (makeSuggestionContext (minor, context));
    EXPECT_EQ (context.previousQuality, "m7");
    EXPECT_EQ (context.nextQuality, "");
    EXPECT_EQ (context.moodName, "Space");

    // "H" is not a key letter, so no context is made. Without a context, the build returns
    // nothing, even when the source offers an idea.
    EXPECT_FALSE (makeSuggestionContext (draftOf ({ "C" }, 0, true, "H"), context));
    EXPECT_TRUE (buildPopoverSuggestions (draftOf ({ "C" }, 0, true, "H"), fixed ({ idea (0, 0, "") })).empty());
}

TEST (PopoverSuggestions, TurnsRankedIdeasIntoRows)
{
    // Editing "Dm7" in C - Dm7 - G7 - F.
    const auto draft = draftOf ({ "C", "Dm7", "G7", "F" }, 1, true);
    // Eleven ideas go in and one, "weird", is dropped, leaving ten rows. Degrees 4, 0, 5, 1, 3 and
    // 6 are then present and 2 is missing, so iii Em is appended. Duplicated degrees such as the
    // two V and two vi rows are kept.
    const auto list = buildPopoverSuggestions (draft, fixed ({
        idea (4, 7, "7", SuggestionRole::ResolvesHome),
        idea (0, 0, "", SuggestionRole::Tonic),
        idea (-1, 8, "major", SuggestionRole::ChromaticMediant),      // "major" is written as nothing
        idea (5, 9, "m7", SuggestionRole::SharedTones, 2, false),
        idea (1, 2, "Maj7"),                                           // unknown: the degree's triad
        idea (-1, 6, "weird"),                                         // outside and unknown: dropped
        idea (3, 5, "", SuggestionRole::FollowsPrevious),
        idea (6, 11, "", SuggestionRole::LeadsToNext),
        idea (-1, 10, "M", SuggestionRole::SignatureCadence),
        idea (5, 9, "m", SuggestionRole::SharedTones, 3, true),
        idea (4, 7, "sus4", SuggestionRole::ResolvesHome),
    }));

    struct Row { const char *label, *chord, *root, *quality, *description; bool outside; };
    // Descriptions name the neighbour the role points to. For example, SharedTones names the
    // previous chord C unless sharesMoreWithNext is set, and then it names G7.
    const Row rows[] {
        { "V", "G7", "G", "7", "Leads home to G7", false },
        { "I", "C", "C", "", "Home chord", false },
        { "bVI", "Ab", "Ab", "", "Cinematic shift, one shared note", true },
        { "vi", "Am7", "A", "m7", "2 notes shared with C", false },
        { "ii", "Dm", "D", "m", "Gentle move away from home", false },
        { "IV", "F", "F", "", "Natural after C", false },
        { "viidim", "Bdim", "B", "dim", "Sets up G7", false },
        { "bVII", "Bb", "Bb", "", "Borrowed turn into G7", true },
        { "vi", "Am", "A", "m", "3 notes shared with G7", false },
        { "V", "Gsus4", "G", "sus4", "Leads home to G7", false },
        { "iii", "Em", "E", "m", "Softer colour close to home", false }, // the key's chords fill up
    };

    ASSERT_EQ (list.size(), std::size (rows));

    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (list[i].label, rows[i].label) << i;
        EXPECT_EQ (list[i].chordName, rows[i].chord) << i;
        EXPECT_EQ (list[i].root, rows[i].root) << i;
        EXPECT_EQ (list[i].quality, rows[i].quality) << i;
        EXPECT_EQ (list[i].description, rows[i].description) << i;
        EXPECT_EQ (list[i].outsideKey, rows[i].outside) << i;
    }

    // Only the key's chords: every degree once, described by its distance from home.
    const auto diatonic = buildPopoverSuggestions (draft, fixed ({}));
    juce::StringArray texts;

    for (const auto& s : diatonic)
        texts.add (s.label + " " + s.chordName + ": " + s.description);

    EXPECT_EQ (texts.joinIntoString (" | "),
               "I C: Home chord | ii Dm: Gentle move away from home | iii Em: Softer colour close to home"
               " | IV F: Gentle move away from home | V G: Builds tension toward home"
               " | vi Am: Softer colour close to home | viidim Bdim: Builds tension toward home");
}

TEST (PopoverSuggestions, DescribesDistanceFromHome)
{
    const char* expected[12] {
        "Home chord", "Bold colour, far from home", "Gentle move away from home", "Softer colour close to home",
        "Softer colour close to home", "Gentle move away from home", "Bold colour, far from home",
        "Builds tension toward home", "Softer colour close to home", "Softer colour close to home",
        "Bold colour, far from home", "Builds tension toward home",
    };

    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (describeIntervalFromHome (i), expected[i]) << i;
        // Subtracting 12 must give the same text, so the description depends only on the interval
        // modulo 12.
        EXPECT_EQ (describeIntervalFromHome (i - 12), expected[i]) << i;
    }

    // A role without a text of its own falls back to the distance.
    EXPECT_EQ (describeSuggestionRole (idea (4, 7, ""), draftOf ({}, 0, false)), "Builds tension toward home");
}

TEST (PopoverSuggestions, LabelsChordsOutsideTheScale)
{
    struct Case { const char *key, *scale; int semitones; const char *quality, *label, *root; };
    // The numeral's case follows the quality: "m" and "dim" give lower case, and others give upper
    // case. The flat or sharp prefix is taken against the scale, so A minor's 4 semitones is a
    // raised third.
    const Case cases[] {
        { "C", "Major", 8, "", "bVI", "Ab" },
        { "C", "Major", 1, "", "bII", "Db" },
        { "C", "Major", 6, "m", "#iv", "F#" },
        { "C", "Major", 10, "7", "bVII", "Bb" },
        { "C", "Major", 3, "dim", "biii", "Eb" },
        { "C", "Major", 3, "maj7", "bIII", "Eb" },
        { "A", "Minor", 4, "", "#III", "C#" },       // the minor scale's third is lowered: C# is raised
        { "F", "Major", 8, "", "bVI", "Db" },
        { "E", "Major", 1, "", "bII", "F" },         // the letter above E is F, a semitone up
        { "C", "Pent. Major", 8, "", "bVI", "Ab" },  // five notes: the fixed tables decide
        { "C", "Pent. Major", 5, "", "IV", "F" },
        { "H", "Major", 8, "", "bVI", "G#" },        // no key letter: the sharp name
    };

    for (const auto& c : cases)
    {
        // ASSERT_NE ends the test if a scale name is missing, before a null scale would be
        // dereferenced.
        const auto* scale = findScale (c.scale);
        ASSERT_NE (scale, nullptr) << c.scale;
        const auto result = chromaticDegreeLabel (c.key, scale->intervals, c.semitones, c.quality);
        EXPECT_EQ (result.label, c.label) << c.key << " " << c.semitones;
        EXPECT_EQ (result.root, c.root) << c.key << " " << c.semitones;
    }
}
