#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tavrin
{

/** The one way numbers from outside become C++ numbers.

    JUCE 7.0.5 reads numbers with undefined behaviour at the edges: CharacterFunctions::readDoubleValue
    (behind String::getDoubleValue) accumulates a long exponent such as "3e3333333333" in an int until it
    overflows, juce::JSON::parse overflows on integers of 19 or more digits, and var's conversions cast
    doubles to int with no range check (1e300 as an int is undefined). These helpers read the text
    themselves and refuse or clamp every value before it is cast.

    Pure functions, callable from any thread. */
struct CheckedNumber
{
    /** Reads a whole text as a decimal number ("-12", "0.25", "3e5"; no blanks, no hex, no "inf").
        Nothing when the text is anything else or the value is not finite (an exponent too large). */
    static std::optional<double> parseDouble (const char* begin, const char* end);
    static std::optional<double> parseDouble (const juce::String& text);

    /** String::getDoubleValue without its undefined behaviour: the number at the start of the text
        (after blanks), 0 when there is none. A value beyond double's range gives an infinity of its sign,
        one too small gives 0, so callers that check std::isfinite keep working. */
    static double leadingDouble (const juce::String& text);

    /** A var number (int, int64, double or bool) as a finite double; nothing for anything else, NaN or
        an infinity. Strings are not numbers here. */
    static std::optional<double> toDouble (const juce::var& value);

    /** A var number that is whole and inside the target's range; nothing otherwise (1.5, 1e300, NaN,
        strings, objects). */
    static std::optional<int> toInt (const juce::var& value);
    static std::optional<juce::int64> toInt64 (const juce::var& value);

    /** A var number clamped into [minimum, maximum] before it is cast (a fraction is cut towards zero);
        `fallback` for anything that is not a finite number. */
    static int clampToInt (const juce::var& value, int minimum, int maximum, int fallback);

    /** A double clamped into [minimum, maximum] and cut towards zero; `fallback` when not finite. */
    static int clampToInt (double value, int minimum, int maximum, int fallback) noexcept;
};

} // namespace tavrin
