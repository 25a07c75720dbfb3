/*
 * Builds the texts shown around the section row and applies the small index rules of section
 * actions, all as pure functions of a SectionList and plain indices. Each index goes through
 * isSection before use, so -1 or a stale index falls back instead of reading outside the list.
 */
#include "editor/SectionListText.h"

#include <cmath>

namespace
{
    bool isSection (const SectionList& sections, int index)
    {
        return juce::isPositiveAndBelow (index, sections.size());
    }
}

juce::String playingLineText (const SectionList& sections, int selected, const juce::String& selectedTitle,
                              bool hostPlaying, int playing, int next, double beatsToNext)
{
    // With the host stopped, or nothing valid playing, only the selected section's title is shown;
    // an invalid selection gives an empty line.
    if (! hostPlaying || ! isSection (sections, playing))
        return isSection (sections, selected) ? selectedTitle : juce::String();

    auto line = "Playing " + sections[playing].name;

    if (isSection (sections, next) && beatsToNext >= 0.0)
    {
        // Beats become bars at four beats a bar, rounded up past a small tolerance and never below
        // 1: 4.0 beats gives 1 bar, 4.5 gives 2, 0.0 gives 1.
        const auto bars = juce::jmax (1, (int) std::ceil (beatsToNext * 0.25 - 0.001));
        line << ", " << sections[next].name << " in " << bars << (bars < 2 ? " bar" : " bars");
    }

    if (isSection (sections, selected) && selected != playing && selected != next)
        line << ", editing " << sections[selected].name;

    return line;
}

juce::String followPlayingText (const SectionList& sections, int playing, int selected, bool isFollower,
                                bool chordHovered)
{
    if (! isSection (sections, playing) || playing == selected || isFollower || chordHovered)
        return {};

    return sections[playing].name + " is playing. Show it";
}

int selectionAfterDelete (int index, int newCount)
{
    // The old index is kept unless it now lies past the end: deleting index 2 of 3 (newCount 2)
    // selects 1, and deleting the only section gives -1.
    return juce::jmin (index, newCount - 1);
}

SectionList nameGeneratedSections (const SectionList& generated)
{
    SectionList named;

    for (const auto& section : generated)
    {
        if (named.size() >= maxSections)
            break;

        auto copy = section;
        // Each name is chosen against the copies already named, so duplicate names in the input
        // still end up distinct.
        copy.name = nextFreeSectionName (named);
        named.add (copy);
    }

    return named;
}
