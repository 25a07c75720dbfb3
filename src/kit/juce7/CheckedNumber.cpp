/*
 * Reads numbers from text and from juce::var without handing out-of-range values to a cast. Text
 * first goes through scanNumber, which finds by hand where a decimal number ends. convert then
 * gives exactly that span to std::from_chars and turns a range error into a signed infinity or
 * zero. parseDouble demands the whole text and a finite result, while leadingDouble takes whatever
 * prefix scans. var values are checked by type and range in wholeInRange, or clamped before any
 * conversion to int.
 */
#include "kit/juce7/CheckedNumber.h"

#include <charconv>
#include <cmath>

namespace tavrin
{
namespace
{
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    /** The end of the longest decimal number at `p` (sign, digits, fraction, exponent), or `p` itself. */
    const char* scanNumber (const char* p, const char* end) noexcept
    {
        // Kept so that any failure can return the untouched start, which callers read as "no
        // number here".
        const auto* start = p;

        if (p < end && (*p == '-' || *p == '+'))
            ++p;

        const auto* digits = p;

        while (p < end && isDigit (*p))
            ++p;

        // ".5" and "5." both count, since a digit on either side of the point is enough; "." or
        // "-" alone returns start.
        bool any = p > digits;

        if (p < end && *p == '.')
        {
            const auto* fraction = ++p;

            while (p < end && isDigit (*p))
                ++p;

            any = any || p > fraction;

            if (! any)
                return start;
        }

        if (! any)
            return start;

        // The exponent is taken only when digits follow its optional sign: in "3e" or "3e+" the
        // scan stops after "3", so parseDouble refuses the text and leadingDouble reads 3.
        if (p < end && (*p == 'e' || *p == 'E'))
        {
            auto* exponent = p + 1;

            if (exponent < end && (*exponent == '-' || *exponent == '+'))
                ++exponent;

            if (exponent < end && isDigit (*exponent))
            {
                p = exponent;

                while (p < end && isDigit (*p))
                    ++p;
            }
        }

        return p;
    }

    /** from_chars of a scanned number; it takes no '+', so that is skipped here. Out of range gives an
        infinity (large) or zero (tiny), with the number's sign. */
    double convert (const char* begin, const char* end, bool& inRange) noexcept
    {
        const bool negative = begin < end && *begin == '-';

        if (begin < end && *begin == '+')
            ++begin;

        double value = 0.0;
        const auto [stop, error] = std::from_chars (begin, end, value, std::chars_format::general);
        juce::ignoreUnused (stop);
        inRange = error == std::errc();

        if (error == std::errc::result_out_of_range)
        {
            // Tell an exponent that overflows from one that underflows by its sign.
            const auto* e = begin;

            while (e < end && *e != 'e' && *e != 'E')
                ++e;

            // Only the first e matters, since scanNumber allows one exponent: "-1e-400" is tiny
            // and gives -0.0, "1e400" gives +infinity.
            const bool tiny = e + 1 < end && e[1] == '-';
            value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            return negative ? -value : value;
        }

        return error == std::errc() ? value : 0.0;
    }

    template <typename Int>
    std::optional<Int> wholeInRange (const juce::var& value)
    {
        if (value.isInt())
            return (Int) (int) value;   // every Int here holds all of int

        if (value.isInt64())
        {
            const auto v = (juce::int64) value;

            // Both bounds are widened to int64, so the comparison happens in one width for int and
            // int64 alike.
            if (v < (juce::int64) std::numeric_limits<Int>::min() || v > (juce::int64) std::numeric_limits<Int>::max())
                return {};

            return (Int) v;
        }

        if (value.isDouble())
        {
            // For int, 2147483647.0 passes and 2147483648.0 is refused; 1.5 fails the trunc test,
            // NaN and infinities fail isfinite.
            const auto d = (double) value;

            // The upper bound is exclusive: max + 1 is exact as a double, max itself may not be.
            if (! std::isfinite (d) || std::trunc (d) != d
                || d < (double) std::numeric_limits<Int>::min() || d >= -(double) std::numeric_limits<Int>::min())
                return {};

            return (Int) d;
        }

        // Bools, strings, arrays, objects and void all reach here and give nothing.
        return {};
    }
} // namespace

std::optional<double> CheckedNumber::parseDouble (const char* begin, const char* end)
{
    if (begin == nullptr || begin >= end)
        return {};

    const auto* stop = scanNumber (begin, end);

    // A leading '+' is refused here even though scanNumber accepts it; any byte after the number,
    // a blank included, leaves stop short of end.
    if (stop != end || *begin == '+')
        return {};

    bool inRange = false;
    const auto value = convert (begin, end, inRange);

    // An overflowing exponent arrives from convert as infinity and is refused; an underflowing one
    // arrives as zero and is accepted.
    if (! std::isfinite (value))
        return {};

    return value;
}

std::optional<double> CheckedNumber::parseDouble (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return parseDouble (utf8, utf8 + text.getNumBytesAsUTF8());
}

double CheckedNumber::leadingDouble (const juce::String& text)
{
    const auto* p = text.toRawUTF8();
    const auto* end = p + text.getNumBytesAsUTF8();

    // Only ASCII blanks are skipped; anything else at the start, such as "x5", yields 0.
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;

    const auto* stop = scanNumber (p, end);

    if (stop == p)
        return 0.0;

    bool inRange = false;
    // Only the scanned prefix is converted: "12.5kHz" reads 12.5 and "+7" reads 7.
    return convert (p, stop, inRange);
}

std::optional<double> CheckedNumber::toDouble (const juce::var& value)
{
    // Strings, arrays, objects and void give nothing even when they hold digits; a bool becomes 0
    // or 1.
    if (! (value.isInt() || value.isInt64() || value.isDouble() || value.isBool()))
        return {};

    const auto d = (double) value;
    return std::isfinite (d) ? std::optional<double> (d) : std::nullopt;
}

std::optional<int> CheckedNumber::toInt (const juce::var& value)
{
    return wholeInRange<int> (value);
}

std::optional<juce::int64> CheckedNumber::toInt64 (const juce::var& value)
{
    return wholeInRange<juce::int64> (value);
}

int CheckedNumber::clampToInt (const juce::var& value, int minimum, int maximum, int fallback)
{
    // Integer vars clamp in their own width, so an int64 of 2^40 with range [0, 100] gives exactly
    // 100 without a trip through double.
    if (value.isInt())
        return juce::jlimit (minimum, maximum, (int) value);

    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) minimum, (juce::int64) maximum, (juce::int64) value);

    if (const auto d = toDouble (value))
        return clampToInt (*d, minimum, maximum, fallback);

    return fallback;
}

int CheckedNumber::clampToInt (double value, int minimum, int maximum, int fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;

    // Clamping comes before the cast, so 1e300 with [0, 100] gives 100 and -3.7 with [-10, 10]
    // gives -3.
    return (int) std::trunc (juce::jlimit ((double) minimum, (double) maximum, value));
}

} // namespace tavrin
