/*
 * Lays out the section row by trying fewer chips until the chips, the gaps and the "More sections"
 * and "+" buttons fit the row's width. Every item is then placed from that one layout. chipX, the
 * button areas, chipArea, itemAt and hiddenSectionIndexes all read the visibleIndexes, chipWidth
 * and hasOverflow that computeChipLayout produced, so painting and hit-testing agree.
 */
#include "editing/SectionChipLayout.h"

#include "processor/model/SongModel.h"

namespace SectionRowGeometry
{
    namespace
    {
        struct Trial
        {
            float gaps, buttons;
        };

        // Each shown element is a chip, the more button or the add button, with one gap between
        // neighbours. Five chips plus both buttons make 7 elements, so 6 gaps (24 px) and 60 px of
        // buttons.
        Trial trialFor (int count, bool overflow, int sectionCount)
        {
            const bool canAdd = sectionCount < maxSections;
            const auto elements = count + (overflow ? 1 : 0) + (canAdd ? 1 : 0);
            return { (float) (chipGap * (elements - 1)),
                     (float) ((canAdd ? addButtonWidth : 0) + (overflow ? moreButtonWidth : 0)) };
        }

        float clampedChipWidth (float available, int count)
        {
            return juce::jlimit (minChipWidth, maxChipWidth, available / (float) count);
        }
    }

    int chipHeight (int rowHeight)
    {
        // A row of 56 gives 32, and a row of 40 gives 40.
        return rowHeight < 50 ? rowHeight : juce::jlimit (24, 36, rowHeight - 24);
    }

    SectionChipLayout computeChipLayout (int sectionCount, int selectedIndex, int rowWidth)
    {
        SectionChipLayout layout;

        if (sectionCount <= 0)
            return layout;

        const auto width = (float) juce::jmax (rowWidth, 1);
        auto count = juce::jmin (sectionCount, maxVisibleChips);
        auto overflow = count < sectionCount;

        // Take width 250 and 5 sections with room to add one. Five chips would need 44 each, 266
        // px in all. Four chips with overflow would need 256 px. Three chips of 58 each, with 16
        // px of gaps and 60 px of buttons, make exactly 250, so 3 chips show. A single chip is
        // kept even when it does not fit.
        while (count > 1)
        {
            const auto trial = trialFor (count, overflow, sectionCount);
            const auto chip = clampedChipWidth (width - trial.gaps - trial.buttons, count);

            if ((float) count * chip + trial.gaps + trial.buttons <= width)
                break;

            --count;
            // Dropping a chip turns on overflow, which puts the more button into the next trial.
            overflow = count < sectionCount;
        }

        const auto trial = trialFor (count, overflow, sectionCount);
        layout.chipWidth = clampedChipWidth (width - trial.gaps - trial.buttons, count);
        layout.hasOverflow = overflow;

        const auto selected = juce::jlimit (0, sectionCount - 1, selectedIndex);

        // The selection is clamped into range first, so -1 acts as 0. When the selected section
        // has no slot among the first chips, it takes the last slot: 8 sections, 3 chips and
        // selection 6 give 0, 1, 6. With a single chip only section 0 shows.
        if (! overflow || selected < count || count < 2)
        {
            for (int i = 0; i < count; ++i)
                layout.visibleIndexes.add (i);
        }
        else
        {
            for (int i = 0; i < count - 1; ++i)
                layout.visibleIndexes.add (i);

            layout.visibleIndexes.add (selected);
        }

        return layout;
    }

    float chipX (const SectionChipLayout& layout, int slot)
    {
        return (float) slot * (layout.chipWidth + (float) chipGap);
    }

    juce::Rectangle<float> moreButtonArea (const SectionChipLayout& layout, int height)
    {
        if (! layout.hasOverflow)
            return {};

        return { chipX (layout, layout.visibleIndexes.size()), 0.0f, (float) moreButtonWidth, (float) height };
    }

    juce::Rectangle<float> addButtonArea (const SectionChipLayout& layout, int sectionCount, int height)
    {
        if (sectionCount >= maxSections)
            return {};

        // With overflow, the add button follows the more button after one gap; without it, the add
        // button starts where the next chip slot would.
        const auto x = layout.hasOverflow ? moreButtonArea (layout, height).getRight() + (float) chipGap
                                          : chipX (layout, layout.visibleIndexes.size());
        return { x, 0.0f, (float) addButtonWidth, (float) height };
    }

    juce::Rectangle<float> chipArea (const SectionChipLayout& layout, int sectionIndex, int height)
    {
        const auto slot = layout.visibleIndexes.indexOf (sectionIndex);

        if (slot < 0)
            return {};

        return { chipX (layout, slot), 0.0f, layout.chipWidth, (float) height };
    }

    int itemAt (const SectionChipLayout& layout, int sectionCount, int height, juce::Point<int> point)
    {
        const auto p = point.toFloat();

        // Rectangle::contains keeps the left and top edges and leaves out the right and bottom ones.
        if (p.y < 0.0f || p.y >= (float) height)
            return noItem;

        // Chips are tested first, then the more button, then the add button.
        for (int slot = 0; slot < layout.visibleIndexes.size(); ++slot)
            if (juce::Rectangle<float> (chipX (layout, slot), 0.0f, layout.chipWidth, (float) height).contains (p))
                return layout.visibleIndexes.getUnchecked (slot);

        if (moreButtonArea (layout, height).contains (p))
            return moreItem;

        if (addButtonArea (layout, sectionCount, height).contains (p))
            return addItem;

        return noItem;
    }

    juce::Array<int> hiddenSectionIndexes (const SectionChipLayout& layout, int sectionCount)
    {
        juce::Array<int> hidden;

        for (int i = 0; i < sectionCount; ++i)
            if (! layout.visibleIndexes.contains (i))
                hidden.add (i);

        return hidden;
    }

    ScaledChipBoxes scaledChipBoxes (float x, float chipWidth, int height, int letterWidth, int labelWidth)
    {
        // The chip keeps 3 px of padding on each side. For chip 50, letter 12 and label 40:
        // available is 44, label min(40, 44 - 9 - 3) = 32, letter min(12, 44 - 32 - 3) = 9, and
        // the 44 px pair starts at x + 3.
        const auto available = juce::jmax (juce::roundToInt (chipWidth) - 6, 0);
        const auto label = juce::jmax (0, juce::jmin (labelWidth, available - juce::jmin (letterWidth, 9) - 3));
        const auto letter = juce::jmax (0, juce::jmin (letterWidth, available - label - 3));
        const auto left = x + 3.0f + (float) (available - (letter + 3 + label)) * 0.5f;

        return { { left, 0.0f, (float) letter, (float) height },
                 { left + (float) letter + 3.0f, 0.0f, (float) label, (float) height } };
    }
}
