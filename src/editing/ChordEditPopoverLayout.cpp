/*
 * Computes the pixel rectangles of the chord-editing panel from its width, content flags and a
 * text-width measure, without touching any component. layOutChordEditPopover places the header
 * buttons first, returns early when no chord is shown, then centres a content column of at most
 * 880 px. Inside it come the caption with its add buttons, the bottom row from right to left, the
 * bass chips, and then either the expert chip rows or the five idea rows. Every text width comes
 * from the supplied measure; fontTextWidth gives one based on the drawing fonts.
 */
#include "editing/ChordEditPopoverLayout.h"

#include "kit/juce7/Fonts.h"

#include <cmath>

namespace
{
    // Space for this caption is kept free whenever a bass chip is placed, so the "Other" chip can
    // still follow the placed chips.
    const juce::String otherReservedText = juce::String::fromUTF8 ("Other: C# \xe2\x96\xbe");
    const juce::String dropArrow = juce::String::fromUTF8 (" \xe2\x96\xbe");

    // Rounds up so that a fractional measured width never clips the text.
    int widthOf (const juce::String& text, float height, bool bold, const TextWidthMeasure& measure)
    {
        return (int) std::ceil (measure (text, height, bold));
    }

    /** Splits a row into `count` chips of (width - gaps) / count with the gap between them, the last taking
        what is left. */
    template <size_t N>
    void splitRow (juce::Rectangle<int> row, int gap, std::array<juce::Rectangle<int>, N>& chips, size_t first, size_t count)
    {
        // With width 104, gap 5 and count 7: each = (104 - 30) / 7 = 10, so the first six chips
        // are 10 px wide and the last takes 104 - 90 = 14, absorbing the remainder.
        const auto each = (row.getWidth() - gap * (int) (count - 1)) / (int) count;
        auto x = row.getX();

        for (size_t i = 0; i < count; ++i)
        {
            const auto w = i + 1 == count ? row.getRight() - x : each;
            // A row narrower than its gaps gives a negative width, which is clamped to zero.
            chips[first + i] = { x, row.getY(), juce::jmax (0, w), row.getHeight() };
            x += each + gap;
        }
    }
}

TextWidthMeasure fontTextWidth()
{
    return [] (const juce::String& text, float height, bool bold)
    {
        return tavrin::stringWidth (tavrin::makeFont (height, bold), text);
    };
}

int quietChipWidth (const juce::String& text, const TextWidthMeasure& measure)
{
    // Text at 12.5 px regular weight plus 18 px of padding; the bass fit test relies on this same
    // width.
    return widthOf (text, 12.5f, false, measure) + 18;
}

ChordEditLayout layOutChordEditPopover (const ChordEditLayoutInput& input, const TextWidthMeasure& measure)
{
    ChordEditLayout layout;
    const auto w = input.width;

    // Header, right-aligned with a 25 px margin.
    if (w < 128)
    {
        // Below 128 px only Cancel is placed, stretched between the 25 px margins; the other
        // header rectangles keep their defaults.
        layout.cancel = { 25, 8, juce::jmax (0, w - 50), 29 };
    }
    else
    {
        // With w = 400: Cancel spans 297–375; available = 264; Apply spans 161–289; left = 128, so
        // Easy is 72 px wide at x 25 and Expert is 56 px wide at x 97, with 8 px gaps between the
        // groups.
        layout.cancel = { w - 103, 8, 78, 29 };
        const auto available = juce::jmax (0, w - 128 - 8);
        const auto applyWidth = juce::jmin (available, 128);
        layout.apply = { 25 + available - applyWidth, 8, applyWidth, 29 };

        const auto left = juce::jmax (0, available - applyWidth - 8);
        const auto pair = juce::jmin (left, 144);
        const auto pairX = 25 + left - pair;
        const auto easyWidth = juce::jmin (pair, 72);
        layout.easy = { pairX, 8, easyWidth, 29 };
        layout.expert = { pairX + easyWidth, 8, pair - easyWidth, 29 };
    }

    if (! input.hasChord)
        return layout;

    // The content column, centred.
    const auto c = w <= 50 ? 0 : juce::jmin (w - 50, 880);
    const auto l = (w - 50 - c) / 2;
    const auto x = l + 25;
    layout.contentX = x;
    layout.contentWidth = c;
    layout.offset = l;

    // The caption between its neighbours.
    const auto captionWidth = measure (input.caption, 26.0f, true);
    // Short captions get a 120 px box; longer ones get 40 px of padding. The box is capped at half
    // the column.
    auto previewWidth = captionWidth < 80.0f ? 120 : (int) std::ceil (captionWidth) + 40;
    previewWidth = juce::jmin (previewWidth, c / 2);
    layout.preview = { x + c / 2 - previewWidth / 2, 52, previewWidth, 40 };
    layout.addBefore = { layout.preview.getX() - 43, 61, 22, 22 };
    layout.addAfter = { layout.preview.getRight() + 21, 61, 22, 22 };

    // Bottom row, from the right.
    auto right = x + c;

    // The row is filled leftwards from the column's right edge; the bass area gets whatever
    // remains after its 44 px label.
    if (input.removeVisible)
    {
        const auto removeWidth = quietChipWidth ("Remove", measure);
        layout.remove = { right - removeWidth, 294, removeWidth, 26 };
        right -= removeWidth + 6;
    }

    const auto restWidth = quietChipWidth ("Rest", measure);
    layout.rest = { right - restWidth, 294, restWidth, 26 };
    right -= restWidth + 10;

    layout.lengthGroup = { right - 128, 294, 128, 26 };
    layout.shorter = { layout.lengthGroup.getX(), 294, 28, 26 };
    layout.longer = { layout.lengthGroup.getRight() - 28, 294, 28, 26 };
    layout.lengthField = { layout.shorter.getRight(), 296, 128 - 56, 22 };
    right -= 128 + 6;

    layout.lengthLabel = { right - 50, 294, 50, 26 };
    right -= 50 + 12;

    layout.bassLabel = { x, 294, 44, 26 };
    const juce::Rectangle<int> bassArea { x + 44, 294, juce::jmax (0, right - (x + 44)), 26 };

    // Bass chips: every row that leaves room for "Other", which follows the last placed chip.
    if (! input.bassChoices.empty())
    {
        const auto reserved = quietChipWidth (otherReservedText, measure);
        // The last choice is "Other"; it is placed after the loop, so it always lands after the
        // last chip that fits.
        const auto otherIndex = input.bassChoices.size() - 1;
        auto used = 0;
        bool bassOnPlacedChip = false;

        for (size_t i = 0; i < otherIndex && i < layout.bassChips.size(); ++i)
        {
            const auto textWidth = widthOf (input.bassChoices[i].label, 12.5f, false, measure);

            // A chip is placed only if it still leaves room for the reserved "Other" chip. A
            // skipped chip does not stop later, shorter chips from fitting. Each placed chip
            // advances by its text plus 22 px (18 px of padding and a 4 px gap).
            if (bassArea.getWidth() >= reserved + textWidth + used + 22)
            {
                layout.bassChips[i] = { bassArea.getX() + used, 294, textWidth + 18, 26 };
                used += textWidth + 22;
                bassOnPlacedChip = bassOnPlacedChip || input.bassChoices[i].note == input.bass;
            }
        }

        // "Other" is highlighted and names the bass note when that note is not on any placed chip.
        layout.otherText = bassOnPlacedChip ? "Other" + dropArrow : "Other: " + input.bass + dropArrow;
        layout.otherOn = ! bassOnPlacedChip;

        if (otherIndex < layout.bassChips.size())
            layout.bassChips[otherIndex] = { bassArea.getX() + used, 294, quietChipWidth (layout.otherText, measure), 26 };
    }

    if (input.expertMode)
    {
        // The chip rows start 84 px into the column and span the rest of it.
        const auto chipX = l + 109;
        const auto r = juce::jmax (c - 84, 0);

        // Sharps above the naturals, like a keyboard.
        std::array<juce::Rectangle<int>, 5> sharps;
        // The sharps row is inset by r / 14 on each side so the five sharps sit between the
        // naturals.
        splitRow ({ chipX + r / 14, 116, r - r / 7, 20 }, 6, sharps, 0, 5);
        std::array<juce::Rectangle<int>, 7> naturals;
        splitRow ({ chipX, 139, r, 24 }, 5, naturals, 0, 7);

        // Pitch classes counted from C = 0, so each root chip index is its semitone.
        const int sharpClasses[] { 1, 3, 6, 8, 10 };
        const int naturalClasses[] { 0, 2, 4, 5, 7, 9, 11 };

        for (size_t i = 0; i < 5; ++i)
            layout.rootChips[(size_t) sharpClasses[i]] = sharps[i];

        for (size_t i = 0; i < 7; ++i)
            layout.rootChips[(size_t) naturalClasses[i]] = naturals[i];

        splitRow ({ chipX, 172, r, 24 }, 4, layout.qualityChips, 0, 7);
        splitRow ({ chipX, 202, r, 24 }, 4, layout.extensionChips, 0, 7);
        layout.quickChords = { chipX, 233, juce::jmin (r, 260), 22 };
    }
    else
    {
        // Ends at x + c, so the button is right-aligned with the column.
        layout.moreIdeas = { l + c - 71, 116, 96, 18 };

        for (size_t i = 0; i < layout.suggestionRows.size(); ++i)
            layout.suggestionRows[i] = { x, 137 + 27 * (int) i, c, 27 };
    }

    return layout;
}
