#pragma once

#include "editing/ChordPreset.h"
#include "processor/model/SongModel.h"

#include <vector>

/*  What replaces the whole section list from the "{}" overlay and the Mood Generator, and the song as that
    overlay shows it. Pure; message thread. */

/** The sections a preset or a palette brings: one preset gives one section named after it ("Custom" when its
    name is empty); a palette gives one section per preset in order, each keeping the preset's own name, and
    drops every preset after the 32nd. */
SectionList sectionsFromPresets (const std::vector<ChordPreset>& presets, bool isPalette);

/** Empty when every section keeps to the progression limits a portable project keeps to, else the first
    offending section's message ("Section X has an invalid progression." / "Section X contains too many
    chords."). Checked before a list replaces the song, so a huge pasted progression never reaches it. */
juce::String checkReplacementLimits (const SectionList& sections);

/** The song as JSON text for the "{}" overlay: with fewer than two sections one section object (the section at
    `selected` when that is a valid index, else the workspace section), with two or more an array of every
    section; each written as a portable project writes a section, multi-line, at most 15 decimals. */
juce::String songJsonText (const SectionList& sections, int selected, const SectionMode::SectionData& workspace);
