/*
 * Reads chord preset JSON, given as one object or as an array of objects, into ChordPreset values,
 * and turns a preset into a song section. The text is size-capped and parsed strictly before
 * anything else happens. readChordPreset checks the shape, the required progression and any
 * out-of-range numbers itself. It then copies the preset into a SectionData, lets the project's
 * section reader fill that from the JSON, and copies the result back. Key and tempo are read
 * separately. sectionFromPreset goes the other way: it clamps the octaves and splits the key text
 * into a root and a scale.
 */
#include "editing/ChordPreset.h"

#include "harmony/ProgressionTokens.h"
#include "kit/juce7/CheckedNumber.h"
#include "kit/juce7/StrictJson.h"
#include "processor/model/PortableProject.h"
#include "processor/model/PortableProjectValidation.h"

#include <cmath>
#include <limits>

namespace Keys = PortableProjectKeys;

namespace
{
    /** The preset's ten arrangement flags, in the section's order. */
    void copyPresetArrangement (const ChordPreset& preset, SectionMode::SectionData& section)
    {
        // Shared by toSection and sectionFromPreset, so both map the flags onto the section fields
        // in the same way.
        section.arrangeBassLegato = preset.bassLegato;
        section.arrangeBodyLegato = preset.bodyLegato;
        section.arrangeShimmerLegato = preset.shimmerLegato;
        section.arrangeBassAddOctave = preset.bassAddOctave;
        section.arrangeBassAddFifth = preset.bassAddFifth;
        section.arrangeBodyAddRoot = preset.bodyAddRoot;
        section.arrangeBodyAddFifth = preset.bodyAddFifth;
        section.arrangeBodyWithShimmer = preset.bodyWithShimmer;
        section.arrangeShimmerTopNoteEnabled = preset.shimmerTopNote;
        section.arrangeShimmerColorNotesEnabled = preset.shimmerColorNotes;
    }

    // JSON numbers may be fractional, huge or strings; only a value inside int's range is kept whole.
    int readInteger (const juce::var& value)
    {
        // A string contributes its leading number; any other var is converted to double before
        // clamping.
        const auto number = value.isString() ? tavrin::CheckedNumber::leadingDouble (value.toString()) : static_cast<double> (value);
        return tavrin::CheckedNumber::clampToInt (number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0);
    }

    SectionMode::SectionData toSection (const ChordPreset& preset)
    {
        // Seeding the section with the preset's current values gives sectionFromJson the preset
        // defaults as its starting point.
        SectionMode::SectionData section;
        section.name = preset.name;
        section.progression = preset.progression;
        section.voicing = preset.voicing;
        section.bassVoicing = preset.bassVoicing;
        section.bodyVoicing = preset.bodyVoicing;
        section.shimmerVoicing = preset.shimmerVoicing;
        copyPresetArrangement (preset, section);
        section.bassOctave = preset.bassOctave;
        section.bodyOctave = preset.bodyOctave;
        section.shimmerOctave = preset.shimmerOctave;
        return section;
    }

    // The reverse of toSection. Scale and bpm are not taken from the section; readChordPreset
    // reads them itself.
    void takeFromSection (const SectionMode::SectionData& section, ChordPreset& preset)
    {
        preset.name = section.name;
        preset.progression = section.progression;
        preset.voicing = section.voicing;
        preset.bassVoicing = section.bassVoicing;
        preset.bodyVoicing = section.bodyVoicing;
        preset.shimmerVoicing = section.shimmerVoicing;
        preset.bassLegato = section.arrangeBassLegato;
        preset.bodyLegato = section.arrangeBodyLegato;
        preset.shimmerLegato = section.arrangeShimmerLegato;
        preset.bassAddOctave = section.arrangeBassAddOctave;
        preset.bassAddFifth = section.arrangeBassAddFifth;
        preset.bodyAddRoot = section.arrangeBodyAddRoot;
        preset.bodyAddFifth = section.arrangeBodyAddFifth;
        preset.bodyWithShimmer = section.arrangeBodyWithShimmer;
        preset.shimmerTopNote = section.arrangeShimmerTopNoteEnabled;
        preset.shimmerColorNotes = section.arrangeShimmerColorNotesEnabled;
        preset.bassOctave = section.bassOctave;
        preset.bodyOctave = section.bodyOctave;
        preset.shimmerOctave = section.shimmerOctave;
    }

    // A JSON number that no int can hold. The section reader converts numbers to 64-bit integers, and
    // converting a double beyond that range is undefined (1e300 becomes -4 as an octave on x86), so such
    // numbers are refused before it runs. Strings and numbers in range keep their usual reading.
    bool isNumberBeyondInt (const juce::var& value)
    {
        constexpr auto lowest = (double) std::numeric_limits<int>::min();
        constexpr auto highest = (double) std::numeric_limits<int>::max();

        if (value.isInt64())
        {
            const auto number = (juce::int64) value;
            // 64-bit integers are compared with int's bounds directly, without going through
            // double.
            return number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max();
        }

        if (value.isDouble())
        {
            const auto number = (double) value;
            // The negated test also returns true for NaN, because NaN fails both comparisons.
            return ! (number >= lowest && number <= highest);
        }

        // Strings, ints and every other type pass here and are left to the normal reading.
        return false;
    }

    bool hasNumberBeyondInt (const juce::DynamicObject& object)
    {
        if (isNumberBeyondInt (object.getProperty (Keys::bpm)))
            return true;

        // Only octaves inside an "arrangement" object are checked; without that object, only bpm
        // is tested.
        if (const auto* arrangement = object.getProperty (Keys::arrangement).getDynamicObject())
            for (const auto* key : { Keys::bassOctave, Keys::bodyOctave, Keys::shimmerOctave })
                if (isNumberBeyondInt (arrangement->getProperty (key)))
                    return true;

        return false;
    }

    // Strict JSON (no trailing text, bounded depth), any value at the top; void when it does not parse
    // or is larger than any preset text could be.
    juce::var parseText (const juce::String& text)
    {
        // The limit applies to the UTF-8 byte count, not the character count, and text over it is
        // never converted or parsed.
        if (text.getNumBytesAsUTF8() > maxChordPresetTextBytes)
            return {};

        juce::var value;
        const auto utf8 = text.toUTF8();

        if (tavrin::StrictJson::parse (utf8.getAddress(), text.getNumBytesAsUTF8(), value).failed())
            return {};

        return value;
    }
}

bool readChordPreset (const juce::var& json, ChordPreset& preset, juce::String& error)
{
    // A null object pointer covers arrays, strings, numbers and void alike.
    const auto* object = json.getDynamicObject();

    if (object == nullptr)
    {
        error = "JSON must be an object.";
        return false;
    }

    // Checks run in a fixed order: presence, then type, then emptiness. For example,
    // {"progression": 5} gets the not-a-string message rather than the empty message.
    if (! object->hasProperty (Keys::progression))
    {
        error = "Missing required field: \"progression\".";
        return false;
    }

    // Any other type would be turned into text such as "Object 0x7f..." with a memory address in it.
    for (const auto* key : { Keys::progression, Keys::name })
    {
        if (object->hasProperty (key) && ! object->getProperty (key).isString())
        {
            error = notAStringMessage (key);
            return false;
        }
    }

    // Whitespace-only text is rejected as well as the empty string.
    if (object->getProperty (Keys::progression).toString().trim().isEmpty())
    {
        error = "\"progression\" must not be empty.";
        return false;
    }

    // Reported with the same message as text that does not parse.
    if (hasNumberBeyondInt (*object))
    {
        error = "Invalid JSON syntax.";
        return false;
    }

    // The section reader of the project document reads the same keys with the same messages, so a
    // preset and a copied-out section can never disagree; only the key and tempo are kept as written.
    auto section = toSection (preset);

    // On failure takeFromSection has not yet run, so preset keeps the values it came in with.
    if (! sectionFromJson (json, section, error))
        return false;

    takeFromSection (section, preset);

    // The key text is stored exactly as written; splitting it into root and scale happens only in
    // sectionFromPreset.
    if (object->hasProperty (Keys::scale))
        preset.scale = object->getProperty (Keys::scale).toString();

    // Numbers beyond int's range were already refused above, so readInteger only has to handle
    // strings and numbers in range.
    if (object->hasProperty (Keys::bpm))
        preset.bpm = readInteger (object->getProperty (Keys::bpm));

    return true;
}

ChordPresetText readChordPresetText (const juce::String& text)
{
    ChordPresetText result;
    // A void value means the text was either too large or did not parse; both cases get the same
    // message.
    const auto json = parseText (text);

    if (json.isVoid())
    {
        result.error = "Invalid JSON syntax.";
        return result;
    }

    // An empty array gives a palette with no presets and no error.
    if (const auto* array = json.getArray())
    {
        result.isPalette = true;

        // The index in the message starts at zero: a bad third element reports "Error in array
        // item 2: ...".
        for (int index = 0; index < array->size(); ++index)
        {
            ChordPreset preset;
            juce::String error;

            if (! readChordPreset (array->getReference (index), preset, error))
            {
                result.error = "Error in array item " + juce::String (index) + ": " + error;
                // Cleared so that a half-read palette is never returned alongside an error.
                result.presets.clear();
                return result;
            }

            result.presets.push_back (preset);
        }

        return result;
    }

    // Reached for a top-level string, number or boolean.
    if (! json.isObject())
    {
        result.error = "JSON must be an object or array.";
        return result;
    }

    ChordPreset preset;

    if (! readChordPreset (json, preset, result.error))
        return result;

    result.presets.push_back (preset);
    return result;
}

bool isRecognizedPresetJson (const juce::String& text)
{
    const auto reading = readChordPresetText (text);
    // An empty array reads without error but is still not recognised, because it yields no
    // presets.
    return reading.error.isEmpty() && ! reading.presets.empty();
}

SectionMode::SectionData sectionFromPreset (const ChordPreset& preset)
{
    SectionMode::SectionData section;
    // The progression is canonicalised here, on the way into a section.
    section.progression = progressionToCanonicalText (preset.progression);
    // The section's single voicing comes from the body layer's voicing, not from the preset's own
    // voicing field.
    section.voicing = preset.bodyVoicing;
    section.bassVoicing = preset.bassVoicing;
    section.bodyVoicing = preset.bodyVoicing;
    section.shimmerVoicing = preset.shimmerVoicing;

    copyPresetArrangement (preset, section);

    section.bassOctave = juce::jlimit (minLayerOctave, maxLayerOctave, preset.bassOctave);
    section.bodyOctave = juce::jlimit (minLayerOctave, maxLayerOctave, preset.bodyOctave);
    section.shimmerOctave = juce::jlimit (minLayerOctave, maxLayerOctave, preset.shimmerOctave);

    section.scale = preset.scale;
    // A bpm of zero or less gives no suggestion; for example, 120 gives "120 BPM".
    if (preset.bpm > 0)
        section.suggestedBpm = juce::String (preset.bpm) + " BPM";

    // Splits at the first space only when at least one character comes before it. "D Dorian" gives
    // root "D" and scale "Dorian". "C# Harmonic Minor" gives root "C#" and scale "Harmonic Minor".
    // "Dorian" has no space, so it stays whole as the scale.
    const auto space = preset.scale.indexOfChar (' ');
    if (preset.scale.isNotEmpty() && space >= 1)
    {
        section.rootKey = preset.scale.substring (0, space).trim();
        section.scale = preset.scale.substring (space + 1).trim();
    }

    return section;
}
