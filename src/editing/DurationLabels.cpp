/*
 * Checks and formats bar durations for the duration chips and status line. A text starting with
 * 't' or 'T' is a tick count and passes through unchanged. Other texts are read leniently with
 * CheckedNumber::leadingDouble, matched to the six chips within a small tolerance, and otherwise
 * given a "bar" or "bars" suffix.
 */
#include "editing/DurationLabels.h"

#include "kit/juce7/CheckedNumber.h"

#include <cmath>

namespace
{
    // chipTolerance lets typed values hit a chip ("0.5000" gives "0.50 bar"). wholeTolerance
    // decides when formatBarCount prints a whole number.
    constexpr double chipTolerance = 0.0001;
    constexpr double wholeTolerance = 0.001;

    bool isTickText (const juce::String& text)
    {
        return text.startsWithIgnoreCase ("t");
    }

    juce::String withBarUnit (const juce::String& number, bool single)
    {
        return number + (single ? " bar" : " bars");
    }
}

const std::vector<DurationChip>& durationChips()
{
    static const std::vector<DurationChip> chips {
        { "0.25 bar", "0.25" }, { "0.50 bar", "0.5" }, { "1 bar", "1" },
        { "2 bars", "2" },      { "4 bars", "4" },     { "8 bars", "8" },
    };

    return chips;
}

bool isValidDuration (const juce::String& text)
{
    const auto trimmed = text.trim();
    // For a tick text the leading letter is dropped, so "T480" is checked as 480 ticks.
    const auto number = isTickText (trimmed) ? trimmed.substring (1) : trimmed;

    // A huge exponent reads as infinity; the engine could not play such a length.
    const auto value = tavrin::CheckedNumber::leadingDouble (number);
    return std::isfinite (value) && value > 0.0;
}

juce::String durationChipLabel (const juce::String& text)
{
    if (isTickText (text))
        return text;

    const auto value = tavrin::CheckedNumber::leadingDouble (text);

    for (const auto& chip : durationChips())
    {
        if (std::abs (chip.value.getDoubleValue() - value) < chipTolerance)
            return chip.label;
    }

    // Text that matches no chip keeps its written form, for example "3" gives "3 bars" and "16"
    // gives "16 bars".
    return withBarUnit (text, std::abs (value - 1.0) < chipTolerance);
}

juce::String formatBarCount (double bars)
{
    if (! std::isfinite (bars) || bars <= 0.0)
        return "0 bars";

    juce::String number;

    if (std::abs (bars - std::floor (bars)) < wholeTolerance)
    {
        // Past 2^53 every double is whole; keep the conversion inside int64.
        number = juce::String (static_cast<juce::int64> (std::round (juce::jmin (bars, 9.0e18))));
    }
    else
    {
        // The value is printed with two decimals, then trailing zeros and the dot are trimmed: 1.5
        // gives "1.50", then "1.5".
        number = juce::String (bars, 2);

        if (number.containsChar ('.'))
            number = number.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    }

    // Decided on the written number, so that 0.999 (written "1") does not read "1 bars".
    return withBarUnit (number, number == "1");
}
