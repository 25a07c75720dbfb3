/*
 * Returns a property as text only when it really holds a string, and reduces free text to the
 * small character set that payload fields may carry, with no leading punctuation.
 */
#include "kit/services/ServiceFields.h"

namespace tavrin
{

juce::String stringField (const juce::var& object, const juce::Identifier& key)
{
    const auto value = object.getProperty (key, {});
    return value.isString() ? value.toString() : juce::String();
}

juce::String keepPayloadCharacters (const juce::String& text)
{
    auto kept = text.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ._()+-").trim();

    while (kept.isNotEmpty() && juce::String ("._()+-").containsChar (kept[0]))
        kept = kept.substring (1);

    return kept;
}

} // namespace tavrin
