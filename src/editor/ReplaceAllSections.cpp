/*
 * Builds the section list that replaces the whole song from presets, checks it against the
 * portable project's progression limits, and writes the song as JSON text. Each function stands
 * alone and keeps no state.
 */
#include "editor/ReplaceAllSections.h"

#include "kit/juce7/StrictJson.h"
#include "processor/model/PortableProject.h"
#include "processor/model/PortableProjectValidation.h"

SectionList sectionsFromPresets (const std::vector<ChordPreset>& presets, bool isPalette)
{
    SectionList sections;

    for (const auto& preset : presets)
    {
        // A palette of 40 presets gives only the first maxSections sections; the rest are dropped.
        if (sections.size() >= maxSections)
            break;

        auto section = sectionFromPreset (preset);
        section.name = isPalette || preset.name.isNotEmpty() ? preset.name : juce::String ("Custom");
        sections.add (section);

        // A single preset yields exactly one section, built from the first preset only.
        if (! isPalette)
            break;
    }

    return sections;
}

juce::String checkReplacementLimits (const SectionList& sections)
{
    for (const auto& section : sections)
        if (auto message = checkProgressionLimits (section.name, section.progression); message.isNotEmpty())
            return message;

    return {};
}

juce::String songJsonText (const SectionList& sections, int selected, const SectionMode::SectionData& workspace)
{
    // With 0 sections and selected = 0, isPositiveAndBelow (0, 0) is false, so the workspace
    // section is written.
    if (sections.size() < 2)
        return tavrin::StrictJson::toText (sectionToJson (juce::isPositiveAndBelow (selected, sections.size())
                                                              ? sections.getReference (selected)
                                                              : workspace));

    juce::Array<juce::var> all;

    for (const auto& section : sections)
        all.add (sectionToJson (section));

    return tavrin::StrictJson::toText (juce::var (all));
}
