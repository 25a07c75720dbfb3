/*
 * Builds one header label per token: every token gets its length, marker and symbol, and chords
 * are checked for fit when the scale is known. A chord fits when its root is a note name, its
 * slash bass (if any) lies in the scale and chordFitsKey accepts it. A fitting chord with no
 * marker gets the roman numeral of its root's scale degree.
 */
#include "editor/CellLabels.h"

#include "editing/ChordVocabulary.h"
#include "editor/DefaultChordToken.h"
#include "processor/model/ScaleTable.h"

namespace
{
    int intervalAbove (int pitchClass, int keyClass)
    {
        // The second modulo keeps the result in 0..11 for negative differences: pitch class 2 over
        // key 7 gives ((2 - 7) % 12 + 12) % 12 = 7.
        return ((pitchClass - keyClass) % 12 + 12) % 12;
    }

    bool bassFitsScale (const juce::String& slashBass, int keyClass, const ScaleDefinition& scale)
    {
        const auto bass = slashBass.trim();
        // An empty or "None" bass means no slash bass, so it never fails the check.
        if (bass.isEmpty() || bass.equalsIgnoreCase ("None"))
            return true;

        const auto bassClass = noteNameToPitchClass (bass);
        return bassClass >= 0 && scale.intervals.contains (intervalAbove (bassClass, keyClass));
    }
}

std::vector<CellLabel> buildCellLabels (const std::vector<ProgressionToken>& tokens, const juce::String& rootKey,
                                        const juce::String& scaleName)
{
    const auto key = workingKeyRoot (rootKey);
    const auto keyClass = noteNameToPitchClass (key);
    const auto scaleText = normaliseScaleName (scaleName);
    const auto* scale = findScale (scaleText);

    std::vector<CellLabel> labels;
    labels.reserve (tokens.size());

    for (const auto& token : tokens)
    {
        CellLabel label;
        label.bars = durationLabel (token);
        label.marker = markerLabel (token.marker);
        label.symbol = token.isRest ? juce::String ("Rest") : tokenText (token);
        // This value stays for rests, non-chord tokens and unknown scales.
        label.kind = CellLabel::unchecked;

        if (scale != nullptr && token.isChord && ! token.isRest)
        {
            const auto rootClass = noteNameToPitchClass (token.root);
            const auto fits = rootClass >= 0 && bassFitsScale (token.slashBass, keyClass, *scale)
                           && chordFitsKey (key, scaleText, token.root, token.quality);
            label.kind = fits ? CellLabel::insideScale : CellLabel::outsideScale;

            if (fits && label.marker.isEmpty())
            {
                const auto degree = scale->intervals.indexOf (intervalAbove (rootClass, keyClass));
                auto quality = normaliseChordSuffix (token.quality);
                // Plain major adds no suffix to the numeral.
                if (quality == "major")
                    quality = {};

                if (degree >= 0)
                    label.marker = romanNumeral (degree, quality);
            }
        }

        labels.push_back (label);
    }

    return labels;
}
