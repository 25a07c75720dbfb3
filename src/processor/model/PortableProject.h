#pragma once

#include "processor/model/PortableProjectKeys.h"
#include "processor/model/SongModel.h"

#include <juce_core/juce_core.h>

/** Reads optional name-valued keys of one JSON object against a list of valid names.
    The object, the names and the error text are referenced, not owned: keep them alive while reading.
    Used by the section reader and by the chord preset reader. */
class EnumFieldReader
{
public:
    EnumFieldReader (const juce::var& object, const juce::StringArray& validNames, juce::String& error);

    /** A missing key is accepted and leaves value as it was. A value that is not a string fails with
        notAStringMessage. Otherwise value takes the key's text as written, and the call succeeds when
        that text is a valid name ignoring case; on failure error says which key held what and lists the
        valid names. */
    bool read (const juce::String& key, juce::String& value) const;

private:
    const juce::var& object;
    const juce::StringArray& validNames;
    juce::String& error;

    JUCE_DECLARE_NON_COPYABLE (EnumFieldReader)
};

/** The error for a key whose value must be text and is not: "\"<key>\" must be a string."
    (a number, object or array would otherwise read as its description, such as "Object 0x7f..."). */
juce::String notAStringMessage (const juce::String& key);

/** A section as a portable project section object (the progression as stored). Any thread. */
juce::var sectionToJson (const SectionMode::SectionData& section);

/** Fills a section (normally a default one) from a section object. Lenient: only the keys present
    change fields. Returns false with a message in error on the first problem. Any thread. */
bool sectionFromJson (const juce::var& json, SectionMode::SectionData& section, juce::String& error);

/** The whole song as a portable project document: sections with canonical progression texts, the active
    section, the playback mode and, when some section keeps its own key, the song key once at the top.
    Works on a copy of the model (callers copy it under their model lock). */
juce::var exportPortableProject (const PersistentState& model);

/** The strict check a portable project document must pass before it may replace the song:
    known keys only, exact JSON types, bounded sizes, valid names and keys, and progressions whose
    chords last at least a sixteenth of a bar and add up to whole bars.
    Returns an empty String when the document is acceptable, else the first problem, worded for the
    user or an AI client. Plain function on its arguments; any thread. */
juce::String validatePortableProject (const juce::var& json, const juce::String& defaultDuration);

/** Builds a model record from a document. Starts from current (a copy of the caller's model), so
    everything the document does not carry keeps its current value; the active section is loaded into
    the workspace. Returns an empty String on success, else the message (result is then untouched).
    The document is validated first with current's default duration. Never throws. */
juce::String importPortableProject (const PersistentState& current, const juce::var& json, PersistentState& result);

/** Clamps a document's integer activeSectionIndex to its sections, keeping it when it fits: an index kept
    from a longer song (an MCP undo after a client added and selected a section) selects the last section
    instead of making the document invalid. Anything else is left for the validation to report. Any thread. */
void fitActiveSectionIndex (juce::var& json);
