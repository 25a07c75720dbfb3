/*
 * Tests for the section row. SectionRowGeometry works out, from the row size and the section
 * count, which chips show, how wide and tall they are, where the "More" and "+" items go, and what
 * a point hits. SectionChipText turns section data into chip letters, titles, scale labels and
 * tooltips. A layout from computeChipLayout is the input to hiddenSectionIndexes and itemAt.
 */
#include "editing/SectionChipLayout.h"
#include "editing/SectionChipText.h"
#include "processor/model/ScaleTable.h"

#include <gtest/gtest.h>

namespace Geometry = SectionRowGeometry;

namespace
{
    SectionMode::SectionData named (const juce::String& name)
    {
        SectionMode::SectionData section;
        section.name = name;
        return section;
    }

    // A half-open range: range(0, 5) holds 0 to 4.
    juce::Array<int> range (int from, int to)
    {
        juce::Array<int> values;
        for (int i = from; i < to; ++i)
            values.add (i);
        return values;
    }
}

TEST (SectionChipLayout, ChipCountOverflowAndWidthFollowTheRowWidth)
{
    struct Case { int sections, selected, width; juce::Array<int> visible; bool overflow; float chipWidth; };
    // Items are separated by 4 px gaps, with "+" 26 wide and "More" 34 wide, and chips are clamped
    // to 44 to 58. For example, 6 sections at 330 give five chips, "More" and "+", so (330 - 24 -
    // 34 - 26) / 5 = 49.2. With 5 sections at 120, one chip is left beside "More" and "+", giving
    // 120 - 8 - 34 - 26 = 52.
    const Case cases[] {
        { 0, -1, 330, {}, false, 58.0f },
        { 0, -1, 0, {}, false, 58.0f },
        { 1, 0, 330, { 0 }, false, 58.0f },
        { 1, 0, 40, { 0 }, false, 44.0f },          // one chip always stays, however narrow
        { 2, 0, 330, { 0, 1 }, false, 58.0f },      // clamped to the widest chip
        { 5, 0, 330, range (0, 5), false, 56.8f },  // (330 - 20 gaps - 26 "+") / 5
        { 5, 0, 270, range (0, 5), false, 44.8f },
        { 5, 0, 265, range (0, 4), true, 46.25f },  // five chips of 44 no longer fit: four and "More sections"
        { 5, 0, 120, { 0 }, true, 52.0f },          // not even two chips of 44: one chip, "More", "+"
        { 6, 0, 330, range (0, 5), true, 49.2f },
        { 6, -1, 330, range (0, 5), true, 49.2f },
        { 6, 0, 120, { 0 }, true, 52.0f },
        { 32, 0, 330, range (0, 5), true, 55.2f },  // no "+" at the limit: (330 - 20 - 34) / 5
        { 32, 0, 120, { 0 }, true, 58.0f },
        { 3, 0, 1000, range (0, 3), false, 58.0f },
    };

    for (const auto& c : cases)
    {
        const auto layout = Geometry::computeChipLayout (c.sections, c.selected, c.width);
        const auto where = juce::String (c.sections) + " sections at " + juce::String (c.width);
        EXPECT_EQ (layout.visibleIndexes, c.visible) << where;
        EXPECT_EQ (layout.hasOverflow, c.overflow) << where;
        EXPECT_NEAR (layout.chipWidth, c.chipWidth, 1.0e-4f) << where;
    }
}

TEST (SectionChipLayout, ASelectedSectionWithoutAChipTakesTheLastChip)
{
    struct Case { int sections, selected, width; juce::Array<int> visible, hidden; };
    // A selected section with no chip of its own replaces the last visible chip. A selection of 99
    // is clamped to 7, while -5 moves nothing. With 32 sections only the count is checked: 32 - 4
    // chips = 28 hidden.
    const Case cases[] {
        { 6, 5, 330, { 0, 1, 2, 3, 5 }, { 4 } },
        { 8, 6, 330, { 0, 1, 2, 3, 6 }, { 4, 5, 7 } },
        { 8, 2, 330, range (0, 5), { 5, 6, 7 } },        // already among the chips: nothing moves
        { 8, 4, 330, range (0, 5), { 5, 6, 7 } },
        { 8, 99, 330, { 0, 1, 2, 3, 7 }, { 4, 5, 6 } },  // clamped to the last section
        { 8, -5, 330, range (0, 5), { 5, 6, 7 } },
        { 6, 3, 120, { 0 }, { 1, 2, 3, 4, 5 } },          // one chip: it stays the first section
        { 32, 20, 265, { 0, 1, 2, 20 }, {} },
    };

    for (const auto& c : cases)
    {
        const auto layout = Geometry::computeChipLayout (c.sections, c.selected, c.width);
        const auto where = juce::String (c.sections) + " sections, selected " + juce::String (c.selected);
        EXPECT_EQ (layout.visibleIndexes, c.visible) << where;

        if (c.sections < 32)
            EXPECT_EQ (Geometry::hiddenSectionIndexes (layout, c.sections), c.hidden) << where;
        else
            EXPECT_EQ (Geometry::hiddenSectionIndexes (layout, c.sections).size(), 28) << where;
    }
}

TEST (SectionChipLayout, ChipHeightFollowsTheRowHeight)
{
    // Rows of up to 49 give chips as tall as the row. A row of 50 gives 26, and rows of 60 and 90
    // both give 36.
    const std::pair<int, int> cases[] { { 24, 24 }, { 10, 10 }, { 49, 49 }, { 50, 26 }, { 48, 48 },
                                        { 60, 36 }, { 90, 36 } };
    for (const auto& [row, chip] : cases)
        EXPECT_EQ (Geometry::chipHeight (row), chip) << row;
}

TEST (SectionChipLayout, ItemAtNamesChipsButtonsAndGapsWithExclusiveRightAndBottomEdges)
{
    struct Case { int sections, width, height; juce::Point<int> point; int item; };
    // The right and bottom edges are excluded. Chip 1 starts at 53.2, so x 53 is a gap and 54 is
    // in the chip. Chip 4 starts at 212.8, so 212 is a gap and 213 is in it. With three sections
    // each chip and gap takes 62, so "+" starts at 186.
    const Case cases[] {
        // Six sections in 330 x 24: chips 49.2 wide every 53.2 px, "More" at 266..300, "+" at 304..330.
        { 6, 330, 24, { 0, 0 }, 0 },
        { 6, 330, 24, { 49, 23 }, 0 },
        { 6, 330, 24, { 50, 5 }, Geometry::noItem },     // the gap between chips
        { 6, 330, 24, { 53, 5 }, Geometry::noItem },
        { 6, 330, 24, { 54, 5 }, 1 },
        { 6, 330, 24, { 212, 5 }, Geometry::noItem },
        { 6, 330, 24, { 213, 5 }, 4 },
        { 6, 330, 24, { 262, 5 }, Geometry::noItem },
        { 6, 330, 24, { 266, 5 }, Geometry::moreItem },
        { 6, 330, 24, { 299, 5 }, Geometry::moreItem },
        { 6, 330, 24, { 300, 5 }, Geometry::noItem },
        { 6, 330, 24, { 304, 0 }, Geometry::addItem },
        { 6, 330, 24, { 329, 23 }, Geometry::addItem },
        { 6, 330, 24, { 330, 5 }, Geometry::noItem },
        { 6, 330, 24, { 304, 24 }, Geometry::noItem },   // bottom edge excluded
        { 6, 330, 24, { 10, -1 }, Geometry::noItem },
        // Three sections, no overflow: "+" right after the chips at 186.
        { 3, 330, 24, { 185, 5 }, Geometry::noItem },
        { 3, 330, 24, { 186, 5 }, Geometry::addItem },
        { 3, 330, 24, { 211, 5 }, Geometry::addItem },
        { 3, 330, 24, { 212, 5 }, Geometry::noItem },
        // No sections: "+" at the very left.
        { 0, 330, 24, { 0, 0 }, Geometry::addItem },
        // A tall row: chips are 36 high, a press below them finds nothing.
        { 3, 330, 60, { 10, 35 }, 0 },
        { 3, 330, 60, { 10, 36 }, Geometry::noItem },
        { 3, 330, 60, { 10, 50 }, Geometry::noItem },
        // 32 sections: "More" at 296..330 and no "+".
        { 32, 330, 24, { 296, 5 }, Geometry::moreItem },
        { 32, 330, 24, { 329, 5 }, Geometry::moreItem },
    };

    for (const auto& c : cases)
    {
        const auto layout = Geometry::computeChipLayout (c.sections, 0, c.width);
        EXPECT_EQ (Geometry::itemAt (layout, c.sections, Geometry::chipHeight (c.height), c.point), c.item)
            << c.sections << " sections at " << c.point.toString();
    }

    // With 32 sections there is no "+", so no x across the row and its margins may ever hit it.
    const auto full = Geometry::computeChipLayout (32, 0, 330);
    for (int x = -5; x < 340; ++x)
        EXPECT_NE (Geometry::itemAt (full, 32, 24, { x, 12 }), Geometry::addItem) << x;
}

TEST (SectionChipLayout, ScaleLabelAndLetterShareTheChipCentred)
{
    struct Case { float x, width; int letter, label; juce::Rectangle<float> letterBox, labelBox; };
    // The letter's box keeps up to 9 px, the two boxes are 3 px apart, and the pair is centred.
    // For example, a 44 px chip at x = 100 leaves 38 px, split as 8 + 3 + 27 and starting at 103.
    const Case cases[] {
        // Room for both: 43 px inside a 49.2 chip, the 36 px pair centred.
        { 0.0f, 49.2f, 8, 25, { 6.5f, 0, 8, 24 }, { 17.5f, 0, 25, 24 } },
        // A long label gives way; the letter keeps its width (up to 9 px kept for it).
        { 100.0f, 44.0f, 8, 60, { 103.0f, 0, 8, 24 }, { 114.0f, 0, 27, 24 } },
        // A wide letter: the label still leaves it 9 px, then the letter takes what is left.
        { 0.0f, 44.0f, 20, 60, { 3.0f, 0, 9, 24 }, { 15.0f, 0, 26, 24 } },
        // No room at all.
        { 0.0f, 4.0f, 8, 25, { 1.5f, 0, 0, 24 }, { 4.5f, 0, 0, 24 } },
    };

    for (const auto& c : cases)
    {
        const auto boxes = Geometry::scaledChipBoxes (c.x, c.width, 24, c.letter, c.label);
        EXPECT_EQ (boxes.letter, c.letterBox) << c.width << " " << c.label;
        EXPECT_EQ (boxes.label, c.labelBox) << c.width << " " << c.label;
    }
}

TEST (SectionChipText, LettersAndTitles)
{
    // The UTF-8 bytes of an en dash, used as a second separator.
    const juce::String enDash (juce::CharPointer_UTF8 ("\xe2\x80\x93"));

    struct Case { juce::String name; int index; juce::String letter, title; };
    // Without a separator, the letter comes from the index: A to Z for 0 to 25, then index + 1 as
    // a number. The title then drops any part that only repeats the letter, and shows the letter
    // alone when nothing else is left.
    const Case cases[] {
        { "verse - Big Chorus", 4, "V", "V - Big Chorus" },
        { "  v - Verse  ", 0, "V", "V - Verse" },
        { "intro " + enDash + " Soft", 3, "I", "I - Soft" },
        { "A " + enDash + " B - C", 0, "A", "A - C" },               // " - " wins over an earlier en dash
        { "Verse - Part - Two", 0, "V", "V - Part - Two" },          // only the first separator counts
        { " - Lead", 2, "C", "C - - Lead" },                         // trimmed, the separator is gone
        { "-Lead", 2, "C", "C - -Lead" },
        { "X", 7, "X", "X" },
        { "x", 7, "x", "x" },
        { "B - b", 1, "B", "B" },                                    // the rest repeats the letter
        { "Bridge", 0, "A", "A - Bridge" },
        { "Outro", 25, "Z", "Z - Outro" },
        { "Outro", 26, "27", "27 - Outro" },
        { "Tag ending", 30, "31", "31 - Tag ending" },
        { "31", 30, "31", "31" },
        { "", 2, "C", "C" },
        { "   ", 26, "27", "27" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (sectionChipLetter (named (c.name), c.index), c.letter) << c.name;
        EXPECT_EQ (sectionChipTitle (named (c.name), c.index), c.title) << c.name;
    }
}

TEST (SectionChipText, ShortScaleNamesAndLabels)
{
    const std::pair<const char*, const char*> table[] {
        { "Major", "Maj" },            { "Minor", "Min" },           { "Dorian", "Dor" },
        { "Mixolydian", "Mix" },       { "Lydian", "Lyd" },          { "Phrygian", "Phr" },
        { "Hirajoshi", "Hira" },       { "Pent. Minor", "Pent m" },  { "Pent. Major", "Pent M" },
        { "Blues", "Blues" },          { "Egyptian", "Egypt" },      { "Lydian Ext.", "Lyd Ext" },
        { "Dorian Ext.", "Dor Ext" },  { "Ionian Sus", "Ion Sus" },  { "Harm. Minor", "Harm m" },
        { "Melodic Min.", "Mel m" },   { "Lydian Dom.", "Lyd Dom" }, { "Locrian", "Loc" },
        { "Whole Tone", "Whole" },     { "Hungarian Min.", "Hung m" },
    };

    // The table must have exactly as many entries as scaleTable, so every scale in it has a
    // checked short name.
    ASSERT_EQ ((int) std::size (table), scaleTable().size());
    for (const auto& [name, shortName] : table)
    {
        EXPECT_NE (findScale (name), nullptr) << name;
        EXPECT_EQ (shortScaleName (name), shortName) << name;
    }

    EXPECT_EQ (shortScaleName ("Super Locrian"), "Super Locrian");  // no short form: shown whole

    struct Case { juce::String root, scale, label; };
    // The label takes the root and the short name. Full names such as "Natural Minor" shorten too,
    // and an empty scale shows as Maj.
    const Case labels[] {
        { "D", "Dorian", "D Dor" },
        { "A", "Natural Minor", "A Min" },
        { "F#", "Harmonic Minor", "F# Harm m" },
        { "C", "", "C Maj" },
        { "E", "Pent. Minor", "E Pent m" },
    };

    for (const auto& c : labels)
    {
        SectionMode::SectionData section;
        section.ownScale = true;
        section.rootKey = c.root;
        section.scale = c.scale;
        EXPECT_EQ (sectionScaleLabel (section), c.label) << c.scale;
    }
}

TEST (SectionChipText, TooltipsOfRowItems)
{
    SectionList sections { named ("Verse"), named ("Bridge") };
    sections.getReference (1).ownScale = true;
    sections.getReference (1).rootKey = "D";
    sections.getReference (1).scale = "Dorian";

    // Only a section with its own scale adds the root and full scale name in parentheses. Ids that
    // name no section and are not the "+" or "More" items give an empty tip.
    const std::pair<int, const char*> cases[] {
        { Geometry::addItem, "Add empty section" },
        { Geometry::moreItem, "More sections" },
        { -3, "" },
        { Geometry::noItem, "" },
        { 0, "A - Verse" },
        { 1, "B - Bridge (D Dorian)" },
        { 2, "" },
    };

    for (const auto& [item, tip] : cases)
        EXPECT_EQ (sectionRowTooltip (sections, item), tip) << item;
}
