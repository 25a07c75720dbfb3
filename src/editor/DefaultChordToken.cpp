/*
 * Picks the chord a new slot starts as. The key is trimmed and replaced by C when it is not a note
 * name, then the first diatonic choice for the scale is parsed as a token. If the scale gives no
 * choices, the key name is parsed on its own.
 */
#include "editor/DefaultChordToken.h"

#include "editing/ChordVocabulary.h"
#include "processor/model/ScaleTable.h"

juce::String workingKeyRoot (const juce::String& rootKey)
{
    const auto key = rootKey.trim();
    return noteNameToPitchClass (key) >= 0 ? key : juce::String ("C");
}

ProgressionToken makeDefaultChordToken (const juce::String& rootKey, const juce::String& scaleName)
{
    const auto key = workingKeyRoot (rootKey);
    const auto choices = diatonicChordChoices (key, scaleName, 1);

    if (choices.empty())
        return parseProgressionToken (key);

    // The choice's root and quality are joined into one string and parsed as a single token.
    return parseProgressionToken (choices.front().root + choices.front().quality);
}
