#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the section row puts its chips and buttons: which sections get a chip, whether the
    "More sections" button shows, and how wide the chips are. A plain value. */
struct SectionChipLayout
{
    /** Section indexes that have a chip, left to right. */
    juce::Array<int> visibleIndexes;

    /** True when some sections have no chip and the "More sections" button is shown. */
    bool hasOverflow = false;

    /** Width of every chip, 44..58 logical pixels. */
    float chipWidth = 58.0f;
};

/*  The section row's geometry as pure functions, so the row's painting, its hit-testing and the editor's
    placement of the scale popover all agree, and tables can check them without a window.
    Coordinates are logical pixels from the row's top left. Any thread. */
namespace SectionRowGeometry
{
    /** Item codes of itemAt besides a section index (0 or more). */
    enum Item
    {
        addItem = -1,      // the "+" button
        moreItem = -2,     // the "More sections" button
        noItem = -99
    };

    constexpr int maxVisibleChips = 5;
    constexpr float minChipWidth = 44.0f, maxChipWidth = 58.0f;
    constexpr int chipGap = 4, moreButtonWidth = 34, addButtonWidth = 26;

    /** The chip height of a row: its height below 50, else height - 24 clamped to 24..36. */
    int chipHeight (int rowHeight);

    /** Which sections get chips in a row of the given width. A selected section beyond the chips takes the
        last chip's place, so the selection always shows. */
    SectionChipLayout computeChipLayout (int sectionCount, int selectedIndex, int rowWidth);

    /** The left edge of the chip in slot i (0 = leftmost). */
    float chipX (const SectionChipLayout& layout, int slot);

    /** The "More sections" button's area (empty without overflow). */
    juce::Rectangle<float> moreButtonArea (const SectionChipLayout& layout, int chipHeight);

    /** The "+" button's area (empty once the song holds the most sections it can). */
    juce::Rectangle<float> addButtonArea (const SectionChipLayout& layout, int sectionCount, int chipHeight);

    /** The area of a section's chip; empty when the section has no chip. */
    juce::Rectangle<float> chipArea (const SectionChipLayout& layout, int sectionIndex, int chipHeight);

    /** The item at a point: a section index for a chip, addItem, moreItem or noItem. Left and top edges
        belong to an item, right and bottom edges do not. */
    int itemAt (const SectionChipLayout& layout, int sectionCount, int chipHeight, juce::Point<int> point);

    /** Every section index without a chip, in order. */
    juce::Array<int> hiddenSectionIndexes (const SectionChipLayout& layout, int sectionCount);

    /** Where a chip with its own scale draws its letter and its scale label. */
    struct ScaledChipBoxes
    {
        juce::Rectangle<float> letter, label;
    };

    /** Shares a chip's inner width between the letter and the scale label (3 px apart, the pair centred):
        the label gets what the letter leaves (the letter keeps at least 9 px of its width), the letter what
        the label leaves. Widths are the texts' widths, rounded up. */
    ScaledChipBoxes scaledChipBoxes (float chipX, float chipWidth, int chipHeight, int letterWidth, int labelWidth);
}
