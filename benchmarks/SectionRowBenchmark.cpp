#include <benchmark/benchmark.h>

#include "editing/SectionRowComponent.h"

// The section row's paint at its size in the editor (330 x 24) with a full song of 32 sections, one with a
// scale of its own, the selected one hidden behind "More sections" and playing and next marks shown. The
// editor repaints the row whenever the playing or next section changes. Goal: at most 1 ms.
static void paintSectionRow (benchmark::State& state)
{
    SectionList sections;
    for (int i = 0; i < maxSections; ++i)
    {
        SectionMode::SectionData section;
        section.name = i == 1 ? juce::String ("V - Verse") : juce::String ("Section ") + juce::String (i + 1);
        sections.add (section);
    }

    auto& scaled = sections.getReference (2);
    scaled.ownScale = true;
    scaled.rootKey = "D";
    scaled.scale = "Dorian";

    SectionRowComponent row;
    row.setSize (330, 24);
    row.setSections (sections);
    row.setSelectedIndex (20);
    row.setPlayingIndex (1);
    row.setNextIndex (2);

    juce::Image image (juce::Image::ARGB, 330, 24, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        row.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

BENCHMARK (paintSectionRow)->Unit (benchmark::kMicrosecond);
