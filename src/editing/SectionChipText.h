#pragma once

#include "processor/model/SongModel.h"

/*  The texts the section row shows for a section: its letter, its title, its short scale label and the
    tooltips of the row's items. The editor uses the same letter and title in its hint line, its section
    menu and the scale popover's heading. Pure functions; any thread. */

/** The section's one-character mark: the first letter (upper case) of the part of its name before " - " or
    " – "; else the name when it is a single character; else A..Z by position (index 0..25) and the position
    as a number (index + 1) after that. */
juce::String sectionChipLetter (const SectionMode::SectionData& section, int index);

/** The letter, then " - " and the rest of the name, e.g. "V - Verse" for "V - Verse" or "B - Bridge" for
    "Bridge" at index 1; the letter alone when the rest adds nothing to it. */
juce::String sectionChipTitle (const SectionMode::SectionData& section, int index);

/** The short form of a scale of the scale table ("Pent. Minor" gives "Pent m"); a name without a short
    form is returned whole. */
juce::String shortScaleName (const juce::String& scaleName);

/** The scale label of a section with its own scale: its root and the short scale name ("D Dor"). A scale
    name that is not in the scale table is normalised first ("Natural Minor" reads "Min"). */
juce::String sectionScaleLabel (const SectionMode::SectionData& section);

/** The tooltip of a row item (the item codes of SectionRowGeometry::itemAt): the chip's title, with the
    section's key in brackets when it has a scale of its own; "Add empty section"; "More sections";
    nothing for other codes or a section that does not exist. */
juce::String sectionRowTooltip (const SectionList& sections, int item);
