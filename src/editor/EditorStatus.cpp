/*
 * Turns processor values and the clock into status-line text and a playhead position.
 * parseBpmValues unifies range separators and reads each side with digitsValue, and formatBpmRange
 * builds on it; compileStatusLine picks one message by fixed precedence; statusHeld says whether a
 * transient message still owns the line; playheadBars extrapolates the snapshot to now.
 */
#include "editor/EditorStatus.h"

#include <cmath>
#include <limits>

namespace
{

/** The decimal digits of a text in order, read as one number; saturates instead of overflowing. */
int digitsValue (const juce::String& text)
{
    constexpr auto maximum = std::numeric_limits<int>::max();
    long long value = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // Non-digits are skipped rather than ending the number, so "1a2" reads 12; the clamp keeps
        // value at most the largest int, so value * 10 always fits in long long.
        if (c >= '0' && c <= '9')
            value = juce::jmin ((long long) maximum, value * 10 + (c - '0'));
    }

    return (int) value;
}

} // namespace

std::vector<int> parseBpmValues (const juce::String& text)
{
    auto trimmed = text.trim();

    if (trimmed.endsWithIgnoreCase ("BPM"))
        trimmed = trimmed.dropLastCharacters (3).trim();

    // Both UTF-8 sequences and " to " become a hyphen, so "90 to 110 BPM" splits into "90" and
    // "110".
    const auto unified = trimmed.replace (juce::String::fromUTF8 ("\xe2\x80\x93"), "-")
                                .replace (juce::String::fromUTF8 ("\xe2\x80\x94"), "-")
                                .replace (" to ", "-");

    std::vector<int> values;

    for (const auto& piece : juce::StringArray::fromTokens (unified, "-", {}))
        if (const auto value = digitsValue (piece); value > 0)
            values.push_back (value);

    if (values.empty())
        if (const auto whole = digitsValue (text); whole > 0)
            values.push_back (whole);

    return values;
}

juce::String formatBpmRange (const juce::String& text, const juce::String& fallback)
{
    const auto values = parseBpmValues (text);

    if (values.empty())
        return fallback;

    if (values.size() == 1)
        return juce::String (values[0]);

    // Only the first two values count, in either order: "110-90" gives "90-110", "100-100" gives
    // "100".
    const auto low = juce::jmin (values[0], values[1]);
    const auto high = juce::jmax (values[0], values[1]);
    return low == high ? juce::String (low) : juce::String (low) + "-" + juce::String (high);
}

bool statusHeld (juce::uint32 deadline, juce::uint32 now) noexcept
{
    // A deadline of 0 means no hold. Across the wrap, deadline 5 and now 4294967294 differ by 7,
    // so the text still holds.
    return deadline != 0 && (juce::int32) (deadline - now) > 0;
}

std::optional<StatusLine> compileStatusLine (const CompileState& state)
{
    const auto errorList = state.errors.joinIntoString (", ");

    // Precedence: pending generation, status 3 with or without errors, status 2 only with errors,
    // a sounding note; Ready only when no update notice claims the line.
    if (state.generationPending)
        return StatusLine { "Status: Compiling...", StatusColour::neutral };

    if (state.status == 3)
        return StatusLine { "Status: Using last valid result"
                              + (state.errors.isEmpty() ? juce::String() : " - Unrecognized: " + errorList),
                            StatusColour::warning };

    if (state.status == 2 && ! state.errors.isEmpty())
        return StatusLine { "Status: Warning - Unrecognized: " + errorList, StatusColour::warning };

    if (state.noteSounding)
        return StatusLine { "Status: Generating...", StatusColour::neutral };

    if (state.updateAvailable)
        return std::nullopt;

    return StatusLine { "Status: Ready", StatusColour::ok };
}

juce::String updateNoticeText (const juce::String& latestVersion)
{
    return "Update available: v" + latestVersion;
}

double playheadBars (bool read, const TransportSnapshot::Values& v, int selectedSection, double nowMs) noexcept
{
    if (! read || v.sectionIndex < 0 || v.sectionIndex != selectedSection || ! std::isfinite (v.positionBeats)
        || v.positionBeats < 0.0 || ! (v.sectionLengthBeats > 0.0))
        return -1.0;

    // Extrapolation is capped at two blocks plus 50 ms, and a clock behind the timestamp gives 0,
    // so a stale snapshot cannot run far ahead.
    const auto maxElapsed = juce::jmax (v.blockSeconds, 0.0) * 2.0 + 0.05;
    const auto elapsed = juce::jlimit (0.0, maxElapsed, (nowMs - v.timestampMs) / 1000.0);
    const auto rate = (v.beatsPerSecond > 0.0 && std::isfinite (v.beatsPerSecond)) ? v.beatsPerSecond : 0.0;
    // At 2 beats/s, position 15.9 of 16 and 0.07 s elapsed give 16.04, wrapping to 0.04 beats,
    // which is 0.01 bars at four beats per bar.
    auto beats = std::fmod (rate * elapsed + v.positionBeats, v.sectionLengthBeats);

    if (beats < 0.0)
        beats += v.sectionLengthBeats;

    return beats * 0.25;
}
