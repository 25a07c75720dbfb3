#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One editable token of progression text, as the editor shows and rewrites it.

    Lenient: a token is never rejected, only marked as not a chord. A plain value.
*/
struct ProgressionToken
{
    /** Canonical text with duration when it had one; the trimmed input for a non-chord. */
    juce::String text;
    /** Root as typed; "C" when there is none. */
    juce::String root { "C" };
    /** Canonical quality suffix; empty for a major triad. */
    juce::String quality;
    juce::String slashBass;
    /** Duration text after the first ":", trimmed; "1" when absent or empty. */
    juce::String duration { "1" };
    /** "{V/V}", "{TT}", "{CM}" or empty. */
    juce::String marker;
    bool isRest = false;
    bool isChord = true;
    bool hasExplicitDuration = false;
};

/** An alias spelling of a chord quality and the one spelling canonical text uses. */
struct QualityAlias
{
    const char* alias;
    const char* canonical;
};

/** Every quality alias, in a fixed order. Read-only data; any thread. */
const std::vector<QualityAlias>& qualityAliases();

/** All functions below are stateless, safe on any thread, and never throw. */
ProgressionToken parseProgressionToken (const juce::String& text);
std::vector<ProgressionToken> tokenizeProgression (const juce::String& text);

/** The canonical text with ":" + duration when the token had an explicit duration. */
juce::String tokenToCanonicalText (const ProgressionToken& token);

/** The canonical text without duration (the chord block's label). */
juce::String tokenText (const ProgressionToken& token);

juce::String joinProgressionTokens (const std::vector<ProgressionToken>& tokens);
juce::String progressionToCanonicalText (const juce::String& text);

/** A quality trimmed, with an alias replaced by its canonical spelling. */
juce::String canonicalQuality (const juce::String& quality);

/** "<n> bar" or "<n> bars": the length the engine will play for the token's duration. */
juce::String durationLabel (const ProgressionToken& token);

/** "V/V", "TT" or "CM" for exactly "{V/V}", "{TT}", "{CM}"; otherwise empty. */
juce::String markerLabel (const juce::String& marker);
