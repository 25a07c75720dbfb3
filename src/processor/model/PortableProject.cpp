/*
 * Converts the song model to and from the portable project JSON document. exportPortableProject
 * builds one object per section through sectionToJson, writes a shared song key once at the top,
 * and replaces each progression with its canonical text. importPortableProject first runs the
 * strict validatePortableProject, then rebuilds every section through the lenient sectionFromJson
 * on a copy of the current model, and hands that copy over only when every step succeeds. Layer
 * octaves are stored relative to a fixed document base octave, and EnumFieldReader checks
 * name-valued fields against their lists of valid names.
 */
#include "processor/model/PortableProject.h"
#include "kit/juce7/CheckedNumber.h"

#include "harmony/ProgressionTokens.h"
#include "processor/model/PortableProjectValidation.h"
#include "processor/model/ScaleTable.h"

#include <algorithm>

namespace Keys = PortableProjectKeys;

namespace
{
    // The base octave that document octaves are measured from; a layer octave is shifted by the
    // difference between its section's baseOctave and this value.
    constexpr int documentBaseOctave = 3;

    juce::var makeObject()
    {
        // The var holds the new DynamicObject by reference count, so the object lives as long as
        // the returned var or any copy of it.
        return juce::var (new juce::DynamicObject());
    }

    juce::DynamicObject& objectOf (const juce::var& value)
    {
        // Only called on vars made by makeObject, so a var without an object here is a programming
        // error that the assertion reports in debug builds.
        auto* object = value.getDynamicObject();
        jassert (object != nullptr);
        return *object;
    }

    // A JSON null reads like a missing key where the validator also treats it so.
    bool hasValue (const juce::DynamicObject& object, const char* key)
    {
        return object.hasProperty (key) && ! object.getProperty (key).isVoid();
    }

    int documentOctave (int layerOctave, int baseOctave)
    {
        // The layer octave is clamped first and then the shifted result, so the output always
        // stays within -portableOctaveLimit..portableOctaveLimit. Example: layer 1 with base
        // octave 4 gives 1 + 4 - 3 = 2, and layer 4 with base 5 gives 6, which is clamped to 4.
        const auto limited = juce::jlimit (-portableOctaveLimit, portableOctaveLimit, layerOctave);
        return juce::jlimit (-portableOctaveLimit, portableOctaveLimit, limited + baseOctave - documentBaseOctave);
    }

    /** A whole number as older saves may hold it (a number, or its text), clamped before any cast. */
    int clampedWholeNumber (const juce::var& value, int low, int high)
    {
        // Text is parsed as a 64-bit integer and clamped in that wider type before narrowing. For
        // example, "5000" with a high bound of 4 reads as 4 instead of overflowing the int cast.
        if (value.isString())
            return (int) juce::jlimit<juce::int64> (low, high, value.toString().getLargeIntValue());

        // Values that are not text go through CheckedNumber::clampToInt with the same bounds.
        return tavrin::CheckedNumber::clampToInt (value, low, high, 0);
    }

    int readDocumentOctave (const juce::var& value)
    {
        // An out-of-range document octave is clamped here rather than refused; the strict range
        // check is in validateArrangement.
        return clampedWholeNumber (value, -portableOctaveLimit, portableOctaveLimit);
    }

    juce::String songKeyText (const juce::String& rootKey, const juce::String& scale)
    {
        // Joins root and scale with one space, so "C" and "Major" give "C Major". sectionFromJson
        // and importPortableProject split at the first space to undo this.
        return rootKey + " " + scale;
    }
}

//==============================================================================
EnumFieldReader::EnumFieldReader (const juce::var& objectToRead, const juce::StringArray& names, juce::String& errorText)
    : object (objectToRead), validNames (names), error (errorText)
{
}

bool EnumFieldReader::read (const juce::String& key, juce::String& value) const
{
    // A var that holds no object has no keys, so every key reads as missing and the call succeeds.
    const auto* dynamicObject = object.getDynamicObject();

    if (dynamicObject == nullptr || ! dynamicObject->hasProperty (key))
        return true;

    const auto& stored = dynamicObject->getProperty (key);

    if (! stored.isString())
    {
        error = notAStringMessage (key);
        return false;
    }

    // value is assigned before the name check, so after a failed read it already holds the
    // rejected text.
    value = stored.toString();

    // The match ignores case, and value keeps the text as written rather than the spelling in the
    // list.
    if (validNames.contains (value, true))
        return true;

    error = "Unknown " + key + ": " + value.quoted() + ". Valid: " + validNames.joinIntoString (", ");
    return false;
}

juce::String notAStringMessage (const juce::String& key)
{
    return "\"" + key + "\" must be a string.";
}

//==============================================================================
juce::var sectionToJson (const SectionMode::SectionData& section)
{
    auto json = makeObject();
    auto& object = objectOf (json);

    object.setProperty (Keys::name, section.name);
    object.setProperty (Keys::progression, section.progression);

    // The scale is written only when it is set. With a root key it becomes one "root scale" string
    // such as "D Dorian"; otherwise the scale name is written alone.
    if (section.scale.isNotEmpty())
        object.setProperty (Keys::scale, section.rootKey.isNotEmpty() ? songKeyText (section.rootKey, section.scale)
                                                                      : section.scale);

    // suggestedBpm is display text such as "120 BPM", and stripping the suffix gives 120. Text
    // that does not parse gives 0, and a bpm of 0 or less is left out of the document.
    const auto bpm = section.suggestedBpm.replace (" BPM", "").trim().getIntValue();

    if (bpm > 0)
        object.setProperty (Keys::bpm, bpm);

    object.setProperty (Keys::bassVoicing, section.bassVoicing);
    object.setProperty (Keys::bodyVoicing, section.bodyVoicing);
    object.setProperty (Keys::shimmerVoicing, section.shimmerVoicing);

    auto arrangementJson = makeObject();
    auto& arrangement = objectOf (arrangementJson);
    // The two shimmer flags collapse into one mode index, which also selects the mode's name from
    // shimmerModeNames below.
    const auto mode = shimmerModeFromFlags (section.arrangeShimmerTopNoteEnabled, section.arrangeShimmerColorNotesEnabled);

    arrangement.setProperty (Keys::bassOctave, documentOctave (section.bassOctave, section.baseOctave));
    arrangement.setProperty (Keys::bodyOctave, documentOctave (section.bodyOctave, section.baseOctave));

    // Mode 0 is the first shimmer mode name, and validateArrangement requires shimmer_octave to be
    // absent for it. That is why the octave is written only for the other modes.
    if (mode != 0)
        arrangement.setProperty (Keys::shimmerOctave, documentOctave (section.shimmerOctave, section.baseOctave));

    arrangement.setProperty (Keys::bassLegato, section.arrangeBassLegato);
    arrangement.setProperty (Keys::bodyLegato, section.arrangeBodyLegato);
    arrangement.setProperty (Keys::shimmerLegato, section.arrangeShimmerLegato);
    arrangement.setProperty (Keys::bassAddOctave, section.arrangeBassAddOctave);
    arrangement.setProperty (Keys::bassAddFifth, section.arrangeBassAddFifth);
    arrangement.setProperty (Keys::bodyAddRoot, section.arrangeBodyAddRoot);
    arrangement.setProperty (Keys::bodyAddFifth, section.arrangeBodyAddFifth);
    arrangement.setProperty (Keys::bodyWithShimmer, section.arrangeBodyWithShimmer);
    arrangement.setProperty (Keys::shimmerMode, shimmerModeNames()[mode]);

    object.setProperty (Keys::arrangement, arrangementJson);
    return json;
}

bool sectionFromJson (const juce::var& json, SectionMode::SectionData& section, juce::String& error)
{
    const auto* object = json.getDynamicObject();

    if (object == nullptr)
    {
        error = "Section must be an object.";
        return false;
    }

    // Every text field is a string or refused.
    for (const auto* key : { Keys::name, Keys::progression, Keys::scale })
    {
        if (object->hasProperty (key) && ! object->getProperty (key).isString())
        {
            error = notAStringMessage (key);
            return false;
        }
    }

    if (object->hasProperty (Keys::name))
        section.name = object->getProperty (Keys::name).toString();

    if (object->hasProperty (Keys::progression))
        section.progression = object->getProperty (Keys::progression).toString().trim();

    if (object->hasProperty (Keys::scale))
    {
        const auto text = object->getProperty (Keys::scale).toString();
        // The text is split at the first space, so "C Major" gives root "C" and scale "Major".
        // With no space, or with a space at index 0, the whole trimmed text becomes the scale and
        // rootKey keeps its previous value.
        const auto space = text.indexOfChar (' ');

        if (space <= 0)
        {
            section.scale = text.trim();
        }
        else
        {
            section.rootKey = text.substring (0, space).trim();
            section.scale = text.substring (space + 1).trim();
        }
    }

    if (object->hasProperty (Keys::bpm))
    {
        // Clamped before any cast: a bpm of 1e300 in an older save must not be undefined behaviour.
        const auto bpm = clampedWholeNumber (object->getProperty (Keys::bpm), 0, std::numeric_limits<int>::max());

        // A bpm of 0, including any value that clamps to 0, leaves suggestedBpm unchanged.
        if (bpm > 0)
            section.suggestedBpm = juce::String (bpm) + " BPM";
    }

    // The reader refers to json and to error, so a failure in any of its reads writes into the
    // caller's error string.
    const EnumFieldReader voicings (json, voicingStyleNames(), error);

    // The older single voicing key seeds all three layers. The per-layer keys read next override
    // it where they are present, so a document with both keeps the specific values.
    if (object->hasProperty (Keys::voicing))
    {
        if (! voicings.read (Keys::voicing, section.voicing))
            return false;

        section.bassVoicing = section.voicing;
        section.bodyVoicing = section.voicing;
        section.shimmerVoicing = section.voicing;
    }

    if (! voicings.read (Keys::bassVoicing, section.bassVoicing)
        || ! voicings.read (Keys::bodyVoicing, section.bodyVoicing)
        || ! voicings.read (Keys::shimmerVoicing, section.shimmerVoicing))
        return false;

    // After reading, section.voicing always mirrors the body layer, whatever the older key said.
    section.voicing = section.bodyVoicing;

    const auto* arrangement = object->getProperty (Keys::arrangement).getDynamicObject();

    // Without an arrangement object, the flags, shimmer mode and octaves keep the values the
    // section already had.
    if (arrangement == nullptr)
        return true;

    // Pointers to members let one loop read every boolean flag. An absent key leaves its field
    // unchanged.
    const std::pair<const char*, bool SectionMode::SectionData::*> flags[] {
        { Keys::bassLegato,      &SectionMode::SectionData::arrangeBassLegato },
        { Keys::bodyLegato,      &SectionMode::SectionData::arrangeBodyLegato },
        { Keys::shimmerLegato,   &SectionMode::SectionData::arrangeShimmerLegato },
        { Keys::bassAddOctave,   &SectionMode::SectionData::arrangeBassAddOctave },
        { Keys::bassAddFifth,    &SectionMode::SectionData::arrangeBassAddFifth },
        { Keys::bodyAddRoot,     &SectionMode::SectionData::arrangeBodyAddRoot },
        { Keys::bodyAddFifth,    &SectionMode::SectionData::arrangeBodyAddFifth },
        { Keys::bodyWithShimmer, &SectionMode::SectionData::arrangeBodyWithShimmer },
    };

    for (const auto& [key, field] : flags)
        if (arrangement->hasProperty (key))
            section.*field = static_cast<bool> (arrangement->getProperty (key));

    if (arrangement->hasProperty (Keys::shimmerMode))
    {
        if (! arrangement->getProperty (Keys::shimmerMode).isString())
        {
            error = notAStringMessage (Keys::shimmerMode);
            return false;
        }

        const auto text = arrangement->getProperty (Keys::shimmerMode).toString();
        int mode = 0;

        if (! parseShimmerMode (text, mode))
        {
            error = "Unknown " + juce::String (Keys::shimmerMode) + ": " + text.quoted()
                  + ". Valid: " + shimmerModeNames().joinIntoString (", ");
            return false;
        }

        // The two shimmer flags are set from the parsed mode index, the reverse of the
        // shimmerModeFromFlags call in sectionToJson.
        shimmerModeToFlags (mode, section.arrangeShimmerTopNoteEnabled, section.arrangeShimmerColorNotesEnabled);
    }

    const std::pair<const char*, int SectionMode::SectionData::*> octaves[] {
        { Keys::bassOctave,    &SectionMode::SectionData::bassOctave },
        { Keys::bodyOctave,    &SectionMode::SectionData::bodyOctave },
        { Keys::shimmerOctave, &SectionMode::SectionData::shimmerOctave },
    };

    // A null octave counts as absent, as in the validator: the default stays instead of becoming 0.
    for (const auto& [key, field] : octaves)
        if (hasValue (*arrangement, key))
            section.*field = readDocumentOctave (arrangement->getProperty (key));

    return true;
}

//==============================================================================
juce::var exportPortableProject (const PersistentState& model)
{
    auto json = makeObject();
    auto& document = objectOf (json);

    document.setProperty (Keys::activeSectionIndex, model.selectedSectionViewIndex);
    // Playback mode 1 is written as advanceSections and every other value as loopSection;
    // importPortableProject maps these back to 1 and 0.
    document.setProperty (Keys::sectionPlaybackMode, model.sectionPlaybackMode == 1 ? Keys::advanceSections
                                                                                    : Keys::loopSection);

    // The song key goes at the top only when some section keeps its own key, the song root and
    // scale are both set, and the joined text is a valid scale name. Otherwise every section
    // carries its own scale text.
    const auto anyOwnKey = std::any_of (model.sections.begin(), model.sections.end(),
                                        [] (const auto& section) { return section.ownScale; });
    const auto songKey = songKeyText (model.songRootKey, model.songScaleName);
    const auto writeSongKey = anyOwnKey && model.songRootKey.isNotEmpty() && model.songScaleName.isNotEmpty()
                              && validateScaleName (songKey).isEmpty();

    if (writeSongKey)
        document.setProperty (Keys::scale, songKey);

    juce::Array<juce::var> sections;

    for (const auto& section : model.sections)
    {
        auto sectionJson = sectionToJson (section);
        auto& object = objectOf (sectionJson);

        // With a top-level key, sections that follow the song key drop their scale. On import, the
        // missing scale key is what marks them as following the song key.
        if (writeSongKey && ! section.ownScale)
            object.removeProperty (Keys::scale);

        // The progression from sectionToJson is replaced here by its canonical text, so an
        // exported section differs from a plain sectionToJson result.
        object.setProperty (Keys::progression, progressionToCanonicalText (section.progression));
        sections.add (sectionJson);
    }

    document.setProperty (Keys::sections, sections);
    return json;
}

juce::String validatePortableProject (const juce::var& json, const juce::String& defaultDuration)
{
    if (auto message = validatePortableProjectFields (json); message.isNotEmpty())
        return message;

    const auto* sections = json.getProperty (Keys::sections, {}).getArray();

    if (sections == nullptr)
        return "Portable project sections are invalid.";

    // This second pass parses each section as the import will and checks its chords against
    // defaultDuration, which the field check cannot do without a parsed section.
    for (int i = 0; i < sections->size(); ++i)
    {
        SectionMode::SectionData section;
        juce::String error;

        if (! sectionFromJson (sections->getReference (i), section, error))
            return "Section " + juce::String (i + 1) + ": " + error;

        if (auto message = validateProgression (section, defaultDuration); message.isNotEmpty())
            return "Section " + section.name.trim() + ": " + message;
    }

    return {};
}

juce::String importPortableProject (const PersistentState& current, const juce::var& json, PersistentState& result)
{
    const auto* document = json.getDynamicObject();

    if (document == nullptr)
        return "Portable project must be an object.";

    // Validation uses the current model's default duration, the same one the per-section
    // progression check below reads from record.
    if (auto message = validatePortableProject (json, current.defaultDuration); message.isNotEmpty())
        return message;

    // The checks below repeat what validation enforced; they stay so this never trusts its input.
    const auto* elements = document->getProperty (Keys::sections).getArray();

    if (elements == nullptr || elements->isEmpty())
        return "Portable project must contain at least one section.";

    if (elements->size() > maxSections)
        return "Portable project contains too many sections.";

    // Every change goes to this copy, and result is assigned only at the end, so any early return
    // leaves result as it was.
    auto record = current;
    SectionList sections;
    // namesOwnKey[i] records whether section i carried its own scale key, because sectionFromJson
    // leaves no trace of that in the section.
    juce::Array<bool> namesOwnKey;

    for (int i = 0; i < elements->size(); ++i)
    {
        const auto& element = elements->getReference (i);
        const auto* object = element.getDynamicObject();
        const auto number = juce::String (i + 1);

        if (object == nullptr)
            return "Section " + number + " must be an object.";

        const auto& nameValue = object->getProperty (Keys::name);

        if (! nameValue.isString() || nameValue.toString().trim().isEmpty())
            return "Section " + number + " must have a name.";

        if (! object->getProperty (Keys::progression).isString())
            return "Section " + nameValue.toString().trim() + " must have a progression.";

        SectionMode::SectionData section;
        juce::String error;

        if (! sectionFromJson (element, section, error))
            return "Section " + number + ": " + error;

        section.name = section.name.trim();

        if (section.name.isEmpty())
            return "Section " + number + " must have a name.";

        if (auto message = validateProgression (section, record.defaultDuration); message.isNotEmpty())
            return "Section " + section.name + ": " + message;

        sections.add (section);
        namesOwnKey.add (object->hasProperty (Keys::scale));
    }

    const auto& activeValue = document->getProperty (Keys::activeSectionIndex);
    // A non-integer index, including a double or a missing key, becomes -1 and is reported as out
    // of range.
    const auto active = isJsonInteger (activeValue) ? static_cast<juce::int64> (activeValue) : (juce::int64) -1;

    if (active < 0 || active >= sections.size())
        return "Portable project activeSectionIndex is out of range.";

    int playbackMode = 0;

    // A null mode reads as missing, as the validator lets it through: a valid document never fails here.
    if (hasValue (*document, Keys::sectionPlaybackMode))
    {
        const auto& modeValue = document->getProperty (Keys::sectionPlaybackMode);
        const auto text = modeValue.toString();

        // A null or missing mode keeps 0 (loop). Only the two exact strings are accepted; anything
        // else is an error.
        if (modeValue.isString() && text == Keys::advanceSections)
            playbackMode = 1;
        else if (! (modeValue.isString() && text == Keys::loopSection))
            return "Portable project sectionPlaybackMode is invalid.";
    }

    // The text before the first space becomes the song root and the rest becomes the scale name.
    // Sections without their own scale key take that song key, and sections that had one are
    // marked ownScale.
    if (document->hasProperty (Keys::scale))
    {
        const auto text = document->getProperty (Keys::scale).toString();
        record.songRootKey = text.upToFirstOccurrenceOf (" ", false, false);
        record.songScaleName = text.fromFirstOccurrenceOf (" ", false, false);

        for (int i = 0; i < sections.size(); ++i)
        {
            auto& section = sections.getReference (i);
            section.ownScale = namesOwnKey[i];

            if (! section.ownScale)
            {
                section.rootKey = record.songRootKey;
                section.scale = record.songScaleName;
            }
        }
    }
    else
    {
        // Without a top-level key, the sections are passed to normaliseSectionScales together with
        // the record's song key fields.
        normaliseSectionScales (sections, record.songRootKey, record.songScaleName, false);
    }

    record.sections = sections;
    record.selectedSectionViewIndex = (int) active;
    record.sectionPlaybackMode = playbackMode;
    // active was range-checked against sections above, so both the cast and the reference are in
    // bounds. That section is then applied to the record.
    record.applySection (sections.getReference ((int) active));

    result = record;
    return {};
}

void fitActiveSectionIndex (juce::var& json)
{
    auto* document = json.getDynamicObject();
    const auto* sections = json.getProperty (Keys::sections, {}).getArray();

    // A document that is not an object, lacks a sections array or has no sections is left alone
    // for validation to reject.
    if (document == nullptr || sections == nullptr || sections->isEmpty())
        return;

    const auto& active = document->getProperty (Keys::activeSectionIndex);

    // A non-integer index is also left unchanged for validation to report.
    if (! isJsonInteger (active))
        return;

    const auto index = static_cast<juce::int64> (active);
    // Example: with 3 sections, an index of 7 becomes 2 and -1 becomes 0. The property is
    // rewritten only when the value actually changes.
    const auto fitted = juce::jlimit ((juce::int64) 0, (juce::int64) sections->size() - 1, index);

    if (fitted != index)
        document->setProperty (Keys::activeSectionIndex, (int) fitted);
}
