/*
 * Builds the texts shown for a section from its name, position and scale. sectionChipTitle and
 * sectionRowTooltip both start from sectionChipLetter, so a chip, its tooltip and its menu entry
 * agree on the letter. sectionScaleLabel checks the stored scale name against the table, then
 * shortens it with shortScaleName.
 */
#include "editing/SectionChipText.h"

#include "editing/ChordVocabulary.h"
#include "editing/SectionChipLayout.h"
#include "processor/model/ScaleTable.h"

#include <map>

juce::String sectionChipLetter (const SectionMode::SectionData& section, int index)
{
    const auto name = section.name.trim();
    const auto separator = sectionNameSeparatorIndex (name);

    // The text before a separator gives the letter, upper-cased: "v - Verse" gives "V". A
    // separator at index 0 leaves nothing before it, so only a positive index counts.
    if (separator > 0)
        return name.substring (0, separator).trim().substring (0, 1).toUpperCase();

    // A one-character name is used as typed, without upper-casing.
    if (name.length() == 1)
        return name;

    // Index 2 gives "C". From index 26 on, the position is a number, so index 26 gives "27".
    if (index >= 0 && index < 26)
        return juce::String::charToString ((juce::juce_wchar) ('A' + index));

    return juce::String (index + 1);
}

juce::String sectionChipTitle (const SectionMode::SectionData& section, int index)
{
    const auto letter = sectionChipLetter (section, index);
    const auto name = section.name.trim();
    const auto separator = sectionNameSeparatorIndex (name);
    // Without a separator the whole trimmed name is the rest, so "Bridge" at index 1 becomes "B -
    // Bridge".
    const auto rest = separator > 0 ? name.substring (separator + sectionNameSeparatorLength).trim() : name;

    // A blank name, or one that is only its letter, adds nothing after the letter.
    if (rest.isEmpty() || rest.equalsIgnoreCase (letter))
        return letter;

    return letter + " - " + rest;
}

juce::String shortScaleName (const juce::String& scaleName)
{
    static const std::map<juce::String, juce::String> shortNames {
        { "Major", "Maj" },           { "Minor", "Min" },          { "Dorian", "Dor" },
        { "Mixolydian", "Mix" },      { "Lydian", "Lyd" },         { "Phrygian", "Phr" },
        { "Hirajoshi", "Hira" },      { "Pent. Minor", "Pent m" }, { "Pent. Major", "Pent M" },
        { "Blues", "Blues" },         { "Egyptian", "Egypt" },     { "Lydian Ext.", "Lyd Ext" },
        { "Dorian Ext.", "Dor Ext" }, { "Ionian Sus", "Ion Sus" }, { "Harm. Minor", "Harm m" },
        { "Melodic Min.", "Mel m" },  { "Lydian Dom.", "Lyd Dom" }, { "Locrian", "Loc" },
        { "Whole Tone", "Whole" },    { "Hungarian Min.", "Hung m" },
    };

    // A name not in the map, including one that is already short, comes back unchanged.
    const auto found = shortNames.find (scaleName);
    return found != shortNames.end() ? found->second : scaleName;
}

juce::String sectionScaleLabel (const SectionMode::SectionData& section)
{
    // A name found in the scale table as stored is kept; only a name the table lacks goes through
    // normaliseScaleName.
    const auto scale = findScale (section.scale) != nullptr ? section.scale : normaliseScaleName (section.scale);
    return section.rootKey + " " + shortScaleName (scale);
}

juce::String sectionRowTooltip (const SectionList& sections, int item)
{
    if (item == SectionRowGeometry::addItem)
        return "Add empty section";

    if (item == SectionRowGeometry::moreItem)
        return "More sections";

    // Negative items, or indexes at or past the list size, give an empty tooltip.
    if (! juce::isPositiveAndBelow (item, sections.size()))
        return {};

    const auto& section = sections.getReference (item);
    auto tip = sectionChipTitle (section, item);

    // The tooltip carries the full scale name, where the chip shows the short one.
    if (section.ownScale)
        tip << " (" << section.rootKey << " " << section.scale << ")";

    return tip;
}
