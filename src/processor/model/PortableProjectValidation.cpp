/*
 * Performs the strict checks a portable project document must pass before import.
 * validatePortableProjectFields walks the document from the top: allowed keys, the optional song
 * scale, the section count, the active index and the playback mode, then validateSection on each
 * element, which passes its arrangement to validateArrangement. Each check returns the first
 * problem as user-facing text, or an empty String when everything passes. validateProgression
 * stands apart because it needs a parsed section and a default duration: it parses the chords with
 * ChordEngine and checks their lengths in ticks.
 */
#include "processor/model/PortableProjectValidation.h"

#include "harmony/ChordEngine.h"
#include "processor/model/PortableProjectKeys.h"
#include "processor/model/ScaleTable.h"

#include <cmath>

namespace Keys = PortableProjectKeys;

namespace
{
    // The upper bound on a section name's length in UTF-8 bytes, so multi-byte characters count
    // more than once.
    constexpr int maxNameBytes = 256;
    constexpr int maxBpm = 999;

    // With 128 ticks per beat and a quarter bar per beat, one bar is 512 ticks and a sixteenth of
    // a bar is 32 ticks. The bound sits just below 32 so a length computed as slightly under 32
    // ticks still passes.
    constexpr double ticksPerBeat = 128.0;
    constexpr double barsPerBeat = 0.25;
    constexpr double shortestChordTicks = 31.999999;    // 1/16 bar, less a millionth of a tick
    // The largest allowed distance between a bar total and the nearest whole number.
    constexpr double wholeBarTolerance = 1.0e-6;

    bool hasOnlyKeys (juce::DynamicObject& object, std::initializer_list<const char*> allowed)
    {
        // Every property name must appear in allowed, and an object with no properties passes. The
        // callers check required keys separately.
        auto& properties = object.getProperties();

        for (int i = 0; i < properties.size(); ++i)
        {
            const auto name = properties.getName (i).toString();

            if (std::none_of (allowed.begin(), allowed.end(), [&name] (const char* key) { return name == key; }))
                return false;
        }

        return true;
    }

    bool isIntegerWithin (const juce::var& value, juce::int64 low, juce::int64 high)
    {
        // Only int and int64 vars count, so a double such as 2.0 fails even though it is whole.
        if (! isJsonInteger (value))
            return false;

        const auto number = static_cast<juce::int64> (value);
        return number >= low && number <= high;
    }

    int countProgressionTokens (const juce::String& progression)
    {
        juce::StringArray tokens;
        // Splits on spaces, tabs and line breaks with no quote characters; after empty strings are
        // removed, "C  Am\tF" counts as 3 tokens.
        tokens.addTokens (progression, " \t\r\n", "");
        tokens.removeEmptyStrings (false);
        return tokens.size();
    }

    juce::String validateSection (const juce::var& element, int number)
    {
        auto* section = element.getDynamicObject();
        const auto prefix = "Section " + juce::String (number);

        // The older single voicing key is not in this list, so only the lenient sectionFromJson
        // accepts it.
        if (section == nullptr
            || ! hasOnlyKeys (*section, { Keys::name, Keys::progression, Keys::scale, Keys::bpm, Keys::bassVoicing,
                                          Keys::bodyVoicing, Keys::shimmerVoicing, Keys::arrangement }))
            return prefix + " contains unsupported fields.";

        const auto& nameValue = section->getProperty (Keys::name);
        const auto name = nameValue.toString();

        // The name must be a string, non-empty after trimming, already trimmed, and at most
        // maxNameBytes bytes long.
        if (! nameValue.isString() || name.trim().isEmpty() || name != name.trim()
            || name.getNumBytesAsUTF8() > (size_t) maxNameBytes)
            return prefix + " has an invalid name.";

        const auto& progressionValue = section->getProperty (Keys::progression);
        const auto progression = progressionValue.toString();

        // An empty string passes here; validateProgression also accepts an empty progression.
        if (! progressionValue.isString() || progression != progression.trim())
            return "Section " + name + " has an invalid progression.";

        if (const auto tooLarge = checkProgressionLimits (name, progression); tooLarge.isNotEmpty())
            return tooLarge;

        if (section->hasProperty (Keys::scale))
        {
            const auto& scale = section->getProperty (Keys::scale);

            if (! scale.isString() || scale.toString().isEmpty())
                return "Section scale must be a non-empty string when provided.";

            if (auto message = validateScaleName (scale.toString()); message.isNotEmpty())
                return message;
        }

        if (section->hasProperty (Keys::bpm) && ! isIntegerWithin (section->getProperty (Keys::bpm), 1, maxBpm))
            return "Section BPM must be an integer from 1 to 999.";

        for (auto* key : { Keys::bassVoicing, Keys::bodyVoicing, Keys::shimmerVoicing })
        {
            // All three layer voicings are required, because a missing key reads as a void var,
            // which is not a string.
            const auto& voicing = section->getProperty (key);

            // This name match is case-sensitive, unlike EnumFieldReader::read, so a differently
            // cased voicing passes the lenient reader but fails here.
            if (! voicing.isString() || ! voicingStyleNames().contains (voicing.toString()))
                return "Section " + juce::String (key) + " is invalid.";
        }

        const auto& arrangement = section->getProperty (Keys::arrangement);

        if (! arrangement.isObject() || arrangement.getDynamicObject() == nullptr)
            return "Section arrangement is required.";

        return validateArrangement (arrangement);
    }
}

bool isJsonInteger (const juce::var& value) noexcept
{
    return value.isInt() || value.isInt64();
}

juce::String validateArrangement (const juce::var& json)
{
    auto* arrangement = json.getDynamicObject();

    if (arrangement == nullptr
        || ! hasOnlyKeys (*arrangement, { Keys::bassLegato, Keys::bodyLegato, Keys::shimmerLegato, Keys::bassOctave,
                                          Keys::bodyOctave, Keys::shimmerOctave, Keys::bassAddOctave, Keys::bassAddFifth,
                                          Keys::bodyAddRoot, Keys::bodyAddFifth, Keys::bodyWithShimmer,
                                          Keys::shimmerMode }))
        return "Arrangement contains unsupported fields.";

    // All eight flags are required and must be JSON booleans; a missing key fails because its void
    // value is not a bool.
    for (auto* key : { Keys::bassLegato, Keys::bodyLegato, Keys::shimmerLegato, Keys::bassAddOctave, Keys::bassAddFifth,
                       Keys::bodyAddRoot, Keys::bodyAddFifth, Keys::bodyWithShimmer })
        if (! arrangement->getProperty (key).isBool())
            return "Arrangement " + juce::String (key) + " must be boolean.";

    for (auto* key : { Keys::bassOctave, Keys::bodyOctave })
        if (! isIntegerWithin (arrangement->getProperty (key), -portableOctaveLimit, portableOctaveLimit))
            return "Arrangement " + juce::String (key) + " must be an integer from -4 to 4.";

    const auto& mode = arrangement->getProperty (Keys::shimmerMode);

    if (! mode.isString() || ! shimmerModeNames().contains (mode.toString()))
        return "Arrangement shimmer_mode is invalid.";

    const auto& octave = arrangement->getProperty (Keys::shimmerOctave);
    const auto octavePresent = ! octave.isVoid();     // a missing key reads as void too

    // The first shimmer mode name stands for Off. shimmer_octave must then be absent, while for
    // any other mode it is required and must be within the octave range.
    if (mode.toString() == shimmerModeNames()[0])
    {
        if (octavePresent)
            return "Arrangement shimmer_octave must be omitted when shimmer is Off.";
    }
    else if (! isIntegerWithin (octave, -portableOctaveLimit, portableOctaveLimit))
    {
        return "Arrangement shimmer_octave must be an integer from -4 to 4.";
    }

    return {};
}

juce::String validatePortableProjectFields (const juce::var& json)
{
    auto* document = json.getDynamicObject();

    if (document == nullptr
        || ! hasOnlyKeys (*document, { Keys::activeSectionIndex, Keys::sectionPlaybackMode, Keys::scale, Keys::sections }))
        return "Portable project contains unsupported fields.";

    if (document->hasProperty (Keys::scale))
    {
        const auto& scale = document->getProperty (Keys::scale);

        if (! scale.isString() || scale.toString().isEmpty())
            return "Portable project scale must be a non-empty string when provided.";

        if (auto message = validateScaleName (scale.toString()); message.isNotEmpty())
            return "Portable project scale: " + message;
    }

    const auto* sections = document->getProperty (Keys::sections).getArray();

    if (sections == nullptr || sections->isEmpty() || sections->size() > maxSections)
        return "Portable project must contain 1 to 32 sections.";

    // The active index is required and must point into the array; for three sections it must be 0,
    // 1 or 2.
    if (! isIntegerWithin (document->getProperty (Keys::activeSectionIndex), 0, sections->size() - 1))
        return "Portable project activeSectionIndex is invalid.";

    const auto& mode = document->getProperty (Keys::sectionPlaybackMode);

    // A missing or null playback mode is accepted, and importPortableProject reads it as loop.
    if (! mode.isVoid()
        && ! (mode.isString() && (mode.toString() == Keys::loopSection || mode.toString() == Keys::advanceSections)))
        return "Portable project sectionPlaybackMode is invalid.";

    // Sections are checked in order and numbered from 1 in messages, so only the first bad section
    // is reported.
    for (int i = 0; i < sections->size(); ++i)
        if (auto message = validateSection (sections->getReference (i), i + 1); message.isNotEmpty())
            return message;

    return {};
}

juce::String validateProgression (const SectionMode::SectionData& section, const juce::String& defaultDuration)
{
    // An empty progression has no chords to check and is accepted.
    if (section.progression.isEmpty())
        return {};

    ChordEngine engine;
    const auto events = engine.parseProgression (section.progression, section.baseOctave, bodyVoicingIndexOf (section),
                                                 defaultDuration, bassMotionIndexOf (section));

    if (! engine.invalidTokens.isEmpty())
    {
        auto tokens = engine.invalidTokens;
        // Each bad token is listed once, and the message says "token" or "tokens" according to the
        // count.
        tokens.removeDuplicates (false);
        return juce::String ("invalid chord progression token") + (tokens.size() == 1 ? ": " : "s: ")
             + tokens.joinIntoString (", ");
    }

    double totalTicks = 0.0;

    for (const auto& event : events)
    {
        // Example: a chord of 16 ticks, an eighth of a beat, is refused.
        if (event.lengthTicks < shortestChordTicks)
            return "each chord duration must be at least 1/16 bar (0.0625)";

        totalTicks += event.lengthTicks;
    }

    // Example: two chords of 256 ticks give 512 / 128 * 0.25 = 1 bar and pass, while 256 + 128
    // ticks give 0.75 bars and fail.
    const auto bars = totalTicks / ticksPerBeat * barsPerBeat;

    // The negated condition also refuses a NaN total, and a total of zero bars fails even though
    // zero is a whole number.
    if (! (bars > 0.0 && std::isfinite (bars) && std::abs (bars - std::round (bars)) <= wholeBarTolerance))
        return "chord durations must total an integer number of bars";

    return {};
}

juce::String checkProgressionLimits (const juce::String& sectionName, const juce::String& progression)
{
    // The byte limit is checked before tokenising, so an oversized text is refused without being
    // split.
    if (progression.getNumBytesAsUTF8() > (size_t) maxProgressionBytes)
        return "Section " + sectionName + " has an invalid progression.";

    if (countProgressionTokens (progression) > maxProgressionTokens)
        return "Section " + sectionName + " contains too many chords.";

    return {};
}
