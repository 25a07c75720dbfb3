#include <benchmark/benchmark.h>

#include "WorstIteration.h"
#include "editing/ChordJsonOverlay.h"
#include "editing/MoodGeneratorComponent.h"
#include "kit/juce7/StrictJson.h"
#include "mood/MoodMenu.h"
#include "processor/model/PortableProject.h"

// The preset overlay and the Mood Generator panel as a musician uses them: APPLY of the largest song the
// editor writes into the overlay, "Generate 5" at 16 bars for each mood, and painting the panel.
namespace
{
    /** 32 sections with 16384-byte progressions, as multi-line JSON: the largest pre-fill. */
    juce::String largestSongText()
    {
        const auto progression = juce::String::repeatedString ("Cmaj7 Am7 Dm G7 ", 1023) + "Cmaj7 Am7 Dm7 G7";
        juce::Array<juce::var> sections;

        for (int index = 0; index < 32; ++index)
        {
            SectionMode::SectionData section;
            section.name = "Section " + juce::String (index + 1);
            section.progression = progression;
            sections.add (sectionToJson (section));
        }

        return tavrin::StrictJson::toText (sections);
    }

    void applyLargestSong (benchmark::State& state)
    {
        ChordJsonOverlay overlay;
        overlay.setSize (600, 860);
        overlay.setJsonText (largestSongText());
        size_t presets = 0;
        overlay.onPaletteApplied = [&presets] (const std::vector<ChordPreset>& palette) { presets = palette.size(); };

        timeEachIteration (state, [&] { overlay.parseChordPresetJson(); });

        if (presets != 32)
            state.SkipWithError ("the song did not read back as 32 presets");
    }

    void generateFiveAtSixteenBars (benchmark::State& state)
    {
        auto moods = moodMenuItems();
        moods.removeString ("---");
        const auto mood = moods[(int) state.range (0)];
        state.SetLabel (mood.toStdString());

        MoodGeneratorComponent panel (1234u);
        panel.setSize (480, 672);
        panel.setSelectedMoodId (moodMenuItems().indexOf (mood) + 1);
        panel.setBars (16);

        timeEachIteration (state, [&] { panel.generateFive(); });
    }

    void paintMoodGenerator (benchmark::State& state)
    {
        MoodGeneratorComponent panel (1234u);
        panel.setSize (480, 672);
        juce::Image image (juce::Image::ARGB, 480, 672, true);

        timeEachIteration (state, [&]
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, false);
        });
    }
}

BENCHMARK (applyLargestSong)->Unit (benchmark::kMillisecond);
BENCHMARK (generateFiveAtSixteenBars)->DenseRange (0, 15)->Unit (benchmark::kMillisecond);
BENCHMARK (paintMoodGenerator)->Unit (benchmark::kMillisecond);
