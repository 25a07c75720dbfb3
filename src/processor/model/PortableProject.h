#pragma once

#include "processor/model/SongModel.h"

#include <juce_core/juce_core.h>

/** Keys of the portable project document, its section objects and their arrangement objects.
    Kept beside the reader and writer because a typo here loses data silently. */
namespace PortableProjectKeys
{
    inline constexpr const char* activeSectionIndex  = "activeSectionIndex";
    inline constexpr const char* sectionPlaybackMode = "sectionPlaybackMode";
    inline constexpr const char* scale               = "scale";
    inline constexpr const char* sections            = "sections";

    inline constexpr const char* name            = "name";
    inline constexpr const char* progression     = "progression";
    inline constexpr const char* bpm             = "bpm";
    inline constexpr const char* voicing         = "voicing";    // older single voicing, read only
    inline constexpr const char* bassVoicing     = "bass_voicing";
    inline constexpr const char* bodyVoicing     = "body_voicing";
    inline constexpr const char* shimmerVoicing  = "shimmer_voicing";
    inline constexpr const char* arrangement     = "arrangement";

    inline constexpr const char* bassOctave      = "bass_octave";
    inline constexpr const char* bodyOctave      = "body_octave";
    inline constexpr const char* shimmerOctave   = "shimmer_octave";
    inline constexpr const char* bassLegato      = "bass_legato";
    inline constexpr const char* bodyLegato      = "body_legato";
    inline constexpr const char* shimmerLegato   = "shimmer_legato";
    inline constexpr const char* bassAddOctave   = "bass_add_octave";
    inline constexpr const char* bassAddFifth    = "bass_add_fifth";
    inline constexpr const char* bodyAddRoot     = "body_add_root";
    inline constexpr const char* bodyAddFifth    = "body_add_fifth";
    inline constexpr const char* bodyWithShimmer = "body_with_shimmer";
    inline constexpr const char* shimmerMode     = "shimmer_mode";

    inline constexpr const char* loopSection     = "loopSection";
    inline constexpr const char* advanceSections = "advanceSections";
}

/** Layer octaves in the document stay within -this..this (relative to base octave 3). */
constexpr int portableOctaveLimit = 4;

/** Reads optional name-valued keys of one JSON object against a list of valid names.
    The object, the names and the error text are referenced, not owned: keep them alive while reading.
    Used by the section reader and by the chord preset reader. */
class EnumFieldReader
{
public:
    EnumFieldReader (const juce::var& object, const juce::StringArray& validNames, juce::String& error);

    /** A missing key is accepted and leaves value as it was. Otherwise value takes the key's text as
        written, and the call succeeds when that text is a valid name ignoring case; on failure error
        says which key held what and lists the valid names. */
    bool read (const juce::String& key, juce::String& value) const;

private:
    const juce::var& object;
    const juce::StringArray& validNames;
    juce::String& error;

    JUCE_DECLARE_NON_COPYABLE (EnumFieldReader)
};

/** A section as a portable project section object (the progression as stored). Any thread. */
juce::var sectionToJson (const SectionMode::SectionData& section);

/** Fills a section (normally a default one) from a section object. Lenient: only the keys present
    change fields. Returns false with a message in error on the first problem. Any thread. */
bool sectionFromJson (const juce::var& json, SectionMode::SectionData& section, juce::String& error);

/** The whole song as a portable project document: sections with canonical progression texts, the active
    section, the playback mode and, when some section keeps its own key, the song key once at the top.
    Works on a copy of the model (callers copy it under their model lock). */
juce::var exportPortableProject (const PersistentState& model);

/** Builds a model record from a document. Starts from current (a copy of the caller's model), so
    everything the document does not carry keeps its current value; the active section is loaded into
    the workspace. Returns an empty String on success, else the message (result is then untouched).
    The document is validated first with current's default duration. Never throws. */
juce::String importPortableProject (const PersistentState& current, const juce::var& json, PersistentState& result);
