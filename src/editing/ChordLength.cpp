/*
 * Works out which length text a chord carries and steps bar lengths through the duration chips. A
 * length is either bars, read as a number, or ticks, marked by a leading "t" in either case. Tick
 * lengths are compared only as text, and for stepping they count as one bar. The same tolerance
 * decides whether two bar values are equal and whether a chip lies strictly above or below a
 * length.
 */
#include "editing/ChordLength.h"

#include "editing/DurationLabels.h"
#include "editing/TickLength.h"

#include <cmath>

namespace
{
    constexpr double chipTolerance = 0.0001;

    bool isTickLength (const juce::String& length)
    {
        return length.trim().startsWithIgnoreCase ("t");
    }

    /** Whether two length texts mean the same length: "t96" and "T96", "0.50" and "0.5". */
    bool sameLength (const juce::String& a, const juce::String& b)
    {
        if (isTickLength (a) || isTickLength (b))
            return a.trim().equalsIgnoreCase (b.trim());

        // Only b is checked for validity here; durationInForce calls this only after it has found
        // the typed word valid.
        return isValidDuration (b) && std::abs (a.getDoubleValue() - b.getDoubleValue()) < chipTolerance;
    }
}

juce::String firstWordOf (const juce::String& text)
{
    return text.trim().upToFirstOccurrenceOf (" ", false, false);
}

juce::String durationInForce (const juce::String& fieldText, const juce::String& storedText)
{
    const auto typed = firstWordOf (fieldText);

    if (isValidDuration (typed))
        return sameLength (typed, storedText) ? storedText : upperCaseTickLengths (typed);

    if (isValidDuration (storedText))
        return storedText;

    // Used when neither the typed text nor the stored text is a valid length.
    return "1";
}

double durationInBars (const juce::String& length)
{
    return isTickLength (length) ? 1.0 : length.trim().getDoubleValue();
}

juce::String steppedDuration (const juce::String& length, bool up)
{
    const auto bars = durationInBars (length);
    const auto& chips = durationChips();

    if (up)
    {
        // Takes the first chip, in list order, whose value exceeds the length by more than the
        // tolerance. For example, "T96" counts as 1 bar, so the result is the first chip above 1.
        for (const auto& chip : chips)
            if (chip.value.getDoubleValue() > bars + chipTolerance)
                return chip.value;

        return "8";
    }

    // Walks the list backwards to find the first chip lying below the length by more than the
    // tolerance.
    for (auto it = chips.rbegin(); it != chips.rend(); ++it)
        if (it->value.getDoubleValue() < bars - chipTolerance)
            return it->value;

    return "0.25";
}

bool canShortenDuration (const juce::String& length)
{
    // 0.2501 rather than 0.25 lets a length equal to the 0.25 floor report that it cannot shorten,
    // despite rounding noise.
    return durationInBars (length) > 0.2501;
}

bool canLengthenDuration (const juce::String& length)
{
    return durationInBars (length) < 7.9999;
}

int durationChipIndex (const juce::String& length)
{
    const auto& chips = durationChips();

    for (int i = 0; i < (int) chips.size(); ++i)
    {
        const auto& value = chips[(size_t) i].value;

        // When either side is a tick length, only a text match counts, so a bar length never
        // matches a tick chip.
        if (isTickLength (length) || isTickLength (value))
        {
            if (value.equalsIgnoreCase (length.trim()))
                return i;
        }
        else if (std::abs (value.getDoubleValue() - length.getDoubleValue()) < chipTolerance)
        {
            return i;
        }
    }

    return -1;
}
