#pragma once

#include "processor/model/SongModel.h"

#include <juce_data_structures/juce_data_structures.h>

/** Node and property names of the saved state tree. The property names are the record field names;
    kept beside the reader and writer because a typo here loses data silently. */
namespace StateKeys
{
    inline constexpr const char* stateType          = "VeltraneState";
    inline constexpr const char* legacyStateType    = "Veltrane";
    inline constexpr const char* persistentState    = "PersistentState";
    inline constexpr const char* sections           = "Sections";
    inline constexpr const char* sectionChain       = "SectionChain";
    inline constexpr const char* section            = "Section";
    inline constexpr const char* preFollowerState   = "PreFollowerState";
    inline constexpr const char* legacyJsonPayload  = "jsonPayload";

    inline constexpr const char* loopSection        = "loopSection";
    inline constexpr const char* advanceSections    = "advanceSections";
}

/** The XML of a state blob as a host hands it back (JUCE's copyXmlToBinary layout: a magic number, the
    text's length, the UTF-8 text), read through the strict XML reader: JUCE's own parser is never given a
    host's bytes. Nothing for a blob of another layout, one above 16 MiB of text, or text that is not
    well-formed (invalid UTF-8, nesting deeper than 64, a document type). Any thread. */
std::unique_ptr<juce::XmlElement> stateXmlFromBinary (const void* data, int sizeInBytes);

/** The model as a "PersistentState" node: every property in a fixed order, then its sections and,
    when present, the pre-follower copy. Any thread; works on the record it is given. */
juce::ValueTree persistentStateToTree (const PersistentState& model);

/** Reads a "PersistentState" node. Missing keys keep the record defaults, out-of-range values are
    clamped or replaced, keys of older versions are migrated, at most 32 sections are read.
    An invalid tree gives the defaults (with a fresh sync identity). Any thread. */
PersistentState persistentStateFromTree (const juce::ValueTree& tree);

/** One section as a "Section" node, and back. An invalid node reads as the default section. */
juce::ValueTree sectionToValueTree (const SectionMode::SectionData& section);
SectionMode::SectionData sectionFromValueTree (const juce::ValueTree& tree);

/** Reads the older save format, whose root "Veltrane" holds the settings as attributes and the sections
    as JSON in its "SectionChain" child. A broken section payload leaves the song without sections. */
PersistentState persistentStateFromLegacyXml (const juce::XmlElement& root);

/** Reads {"sections": [...]} in the portable section form (at most 32). On success replaces sections and
    returns true; otherwise sets error and leaves sections alone. */
bool parseSectionsJson (SectionList& sections, const juce::String& json, juce::String& error);
