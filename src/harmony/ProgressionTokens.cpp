/*
 * Parses progression text into editable tokens, writes them back in canonical spelling, and labels
 * durations and markers for display. tokenizeProgression splits on spaces and passes each piece to
 * parseProgressionToken. That function peels off, in order, the duration after ':', the first
 * harmonic marker, a rest, a slash bass, and then the root and quality, mapping the quality
 * through the alias table. tokenText and tokenToCanonicalText rebuild a token's text, and
 * joinProgressionTokens closes the round trip for a whole progression. No token is rejected: one
 * not starting with a note letter is only marked as not a chord.
 */
#include "harmony/ProgressionTokens.h"
#include "harmony/ChordEvent.h"
#include "harmony/NoteMath.h"
#include "kit/juce7/CheckedNumber.h"

#include <cmath>

namespace
{
    // Markers in the order a token is searched for them: only the first kind found counts.
    constexpr HarmonicMarker markers[] = { HarmonicMarker::FifthOfFifth, HarmonicMarker::TritoneSub,
                                           HarmonicMarker::ChromaticMediant };

    // A slash bass the editor can show as a note: a letter and at most a "#" or lower-case "b".
    bool isTokenSlashBass (const juce::String& bass)
    {
        // "F#" and "Bb" pass, while "G7" or "Bbb" do not; a rejected slash stays in the chord text
        // and so in the quality.
        if (bass.isEmpty() || bass.length() > 2 || ! NoteMath::isNoteLetter (bass[0]))
            return false;

        return bass.length() == 1 || bass[1] == '#' || bass[1] == 'b';
    }

    juce::String numberText (float bars)
    {
        // A fractional part under 0.001 counts as whole, so 2.0004 prints as "2".
        const auto whole = bars - std::floor (bars) < 0.001f;
        auto text = whole ? juce::String ((double) bars, 0) : juce::String ((double) bars, 2);

        // Trailing zeros go first, then a bare dot: "1.50" becomes "1.5". Text without a dot is
        // left alone, so "10" does not lose its zero.
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        return text;
    }
}

const std::vector<QualityAlias>& qualityAliases()
{
    // Matching is exact and case-sensitive: "M7" becomes "maj7" while "m7" is already canonical
    // and passes through.
    static const std::vector<QualityAlias> aliases {
        { "major", "" }, { "Major", "" }, { "maj", "" }, { "M", "" },
        { "min", "m" },
        { "m5", "5" },
        { "+", "aug" },
        { "sus", "sus4" },
        { "(add2)", "add2" }, { "(add4)", "add4" }, { "(add9)", "add9" },
        { "madd2", "m(add2)" }, { "madd4", "m(add4)" }, { "madd9", "m(add9)" },
        { "maj6", "6" },
        { "min6", "m6" },
        { "M7", "maj7" }, { "M9", "maj9" }, { "M11", "maj11" }, { "M13", "maj13" },
        { "min7", "m7" }, { "min9", "m9" }, { "min11", "m11" }, { "min13", "m13" },
        { "mM7", "m(maj7)" }, { "mMaj7", "m(maj7)" }, { "mmaj7", "m(maj7)" },
        { "mM9", "m(maj9)" }, { "mMaj9", "m(maj9)" }, { "mmaj9", "m(maj9)" },
        { "mM11", "m(maj11)" }, { "mMaj11", "m(maj11)" }, { "mmaj11", "m(maj11)" },
        { "mM13", "m(maj13)" }, { "mMaj13", "m(maj13)" }, { "mmaj13", "m(maj13)" },
        { "7sus", "7sus4" }, { "9sus", "9sus4" }, { "13sus", "13sus4" },
        { "7aug", "7#5" },
        { "7(#11)", "7#11" }, { "13(#11)", "13#11" },
        { "maj7#11", "maj7(#11)" }, { "M7#11", "maj7(#11)" },
        { "maj9#11", "maj9(#11)" }, { "M9#11", "maj9(#11)" },
        { "maj13#11", "maj13(#11)" }, { "M13#11", "maj13(#11)" },
        { "maj7(#5)", "maj7#5" }, { "M7#5", "maj7#5" },
    };

    return aliases;
}

juce::String canonicalQuality (const juce::String& quality)
{
    const auto trimmed = quality.trim();

    for (const auto& alias : qualityAliases())
        if (trimmed == alias.alias)
            return alias.canonical;

    // A quality with no alias, known or not, passes through trimmed.
    return trimmed;
}

ProgressionToken parseProgressionToken (const juce::String& input)
{
    ProgressionToken token;
    token.text = input.trim();
    auto work = token.text;

    // Everything after the first colon is the duration, further colons included: "C:2:3" has
    // duration "2:3".
    const auto colon = work.indexOfChar (':');

    if (colon >= 0)
    {
        token.hasExplicitDuration = true;
        const auto duration = work.substring (colon + 1).trim();
        // "C:" still counts as explicit, so its canonical text becomes "C:1".
        token.duration = duration.isEmpty() ? juce::String ("1") : duration;
        work = work.substring (0, colon).trim();
    }

    for (auto kind : markers)
    {
        const auto marker = harmonicMarkerText (kind);

        if (work.contains (marker))
        {
            token.marker = marker;
            // Every copy of the marker leaves the text, but only the first kind found is recorded.
            work = work.replace (marker, "");
            break;
        }
    }

    // A rest is normalised to root "C" with no quality, and its text becomes "R" plus any explicit
    // duration.
    if (work.equalsIgnoreCase ("R"))
    {
        token.isRest = true;
        token.root = "C";
        token.quality = {};
        token.text = tokenToCanonicalText (token);
        return token;
    }

    // The last slash is taken, so "C6/9/E" yields bass "E" and quality "6/9".
    const auto slash = work.lastIndexOfChar ('/');

    if (slash >= 0)
    {
        const auto bass = work.substring (slash + 1).trim();

        if (isTokenSlashBass (bass))
        {
            token.slashBass = bass;
            work = work.substring (0, slash).trim();
        }
    }

    // A non-chord keeps its trimmed input, duration included, as its text; root and quality keep
    // their defaults.
    if (work.isEmpty() || ! NoteMath::isNoteLetter (work[0]))
    {
        token.isChord = false;
        return token;
    }

    // A '#' or 'b' right after the letter belongs to the root: "Bbm7" gives root "Bb" and quality
    // "m7".
    const auto rootLength = (work[1] == '#' || work[1] == 'b') ? 2 : 1;
    token.root = work.substring (0, rootLength);
    token.quality = canonicalQuality (work.substring (rootLength));
    token.text = tokenToCanonicalText (token);
    return token;
}

std::vector<ProgressionToken> tokenizeProgression (const juce::String& text)
{
    std::vector<ProgressionToken> tokens;
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    // Only a plain space separates tokens; runs of spaces give empty pieces, which are skipped.
    while (! p.isEmpty())
    {
        auto end = p;

        while (! end.isEmpty() && *end != ' ')
            ++end;

        const juce::String piece (p, end);

        // Pieces holding only other whitespace, such as tabs, are skipped as well.
        if (piece.trim().isNotEmpty())
            tokens.push_back (parseProgressionToken (piece));

        p = end;

        if (! p.isEmpty())
            ++p;
    }

    return tokens;
}

juce::String tokenText (const ProgressionToken& token)
{
    if (token.isRest)
        return "R";

    // A non-chord's label is its own text up to the first colon.
    if (! token.isChord)
        return token.text.upToFirstOccurrenceOf (":", false, false).trim();

    // The quality is canonicalised again, so a quality edited into an alias spelling still prints
    // canonically.
    return token.root + canonicalQuality (token.quality)
         + (token.slashBass.isNotEmpty() ? "/" + token.slashBass : juce::String())
         + token.marker;
}

juce::String tokenToCanonicalText (const ProgressionToken& token)
{
    auto text = tokenText (token);

    if (token.hasExplicitDuration)
        text << ":" << token.duration;

    return text;
}

juce::String joinProgressionTokens (const std::vector<ProgressionToken>& tokens)
{
    juce::StringArray pieces;

    for (const auto& token : tokens)
    {
        // Non-chords keep their whole text, duration included, so unreadable input survives the
        // round trip.
        const auto piece = (! token.isChord && ! token.isRest) ? token.text.trim() : tokenToCanonicalText (token);

        if (piece.isNotEmpty())
            pieces.add (piece);
    }

    return pieces.joinIntoString (" ");
}

juce::String progressionToCanonicalText (const juce::String& text)
{
    return joinProgressionTokens (tokenizeProgression (text));
}

juce::String durationLabel (const ProgressionToken& token)
{
    const auto d = token.duration.trim();
    float bars = 1.0f;

    // Values the engine cannot play as written (non-finite, or no ticks) play one bar.
    if (d.startsWith ("T"))
    {
        // Checked as doubles: a value beyond float's range must not be narrowed.
        const auto ticks = tavrin::CheckedNumber::leadingDouble (d.substring (1));

        if (std::isfinite (ticks) && ticks > 0.0 && ticks / 512.0 <= std::numeric_limits<float>::max())
            bars = std::max ((float) (ticks / 512.0), 0.25f);
    }
    else
    {
        const auto value = tavrin::CheckedNumber::leadingDouble (d);

        if (std::isfinite (value) && value > 0.0 && value <= std::numeric_limits<float>::max())
            bars = (float) value;
    }

    // Singular only within 0.001 of one bar.
    return numberText (bars) + (std::abs (bars - 1.0f) < 0.001f ? " bar" : " bars");
}

juce::String markerLabel (const juce::String& marker)
{
    // Only an exact marker text counts; its first and last characters, the braces, are cut: "{TT}"
    // gives "TT".
    for (auto kind : markers)
        if (marker == harmonicMarkerText (kind))
            return marker.substring (1, marker.length() - 1);

    return {};
}
