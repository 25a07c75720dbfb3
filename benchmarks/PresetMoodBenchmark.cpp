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

    /** A palette of 32 presets in multi-line JSON, as large as a paste may be: just under the reader's cap. */
    juce::String largestAcceptedPresetText()
    {
        const auto item = [] (int index, int repeats)
        {
            return "  {\n    \"name\": \"P" + juce::String (index + 1) + "\",\n    \"progression\": \""
                 + juce::String::repeatedString ("Cmaj7 Am7 Dm G7 ", repeats) + "C\"\n  }";
        };

        const auto repeats = (int) (maxChordPresetTextBytes / 32 / 16) - 8;
        juce::StringArray items;

        for (int index = 0; index < 32; ++index)
            items.add (item (index, repeats));

        return "[\n" + items.joinIntoString (",\n") + "\n]";
    }

    // Pasting the largest text the overlay accepts: the message thread is blocked for as long as this takes.
    // Shown in JUCE's text editor it took close to a second; the overlay holds such text instead.
    void setLargestAcceptedPresetText (benchmark::State& state)
    {
        const auto text = largestAcceptedPresetText();

        if (text.getNumBytesAsUTF8() > maxChordPresetTextBytes || ! isRecognizedPresetJson (text))
        {
            state.SkipWithError ("the text is not one the overlay accepts");
            return;
        }

        ChordJsonOverlay overlay;
        overlay.setSize (600, 860);
        state.counters["bytes"] = (double) text.getNumBytesAsUTF8();

        timeEachIteration (state, [&]
        {
            overlay.setJsonText ({});
            overlay.setJsonText (text);
        });
    }

    // The largest texts the field still shows, in lines of unbroken runs of the given length: the worst
    // wrapped one (runs of maxWrappedRun) and the worst unwrapped one (runs of maxShownRun) stay under 100 ms.
    void setLargestShownText (benchmark::State& state)
    {
        const auto run = (int) state.range (0);
        const auto line = juce::String::repeatedString ("C", run) + "\n";
        const auto text = juce::String::repeatedString (line, ChordJsonOverlay::maxShownLength / (run + 1));

        ChordJsonOverlay overlay;
        overlay.setSize (600, 860);

        timeEachIteration (state, [&]
        {
            overlay.setJsonText ({});
            overlay.setJsonText (text);
        });

        if (overlay.isHoldingText())
            state.SkipWithError ("the text was held, not shown");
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
BENCHMARK (setLargestAcceptedPresetText)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (setLargestShownText)->Unit (benchmark::kMillisecond)->Iterations (3)
    ->Arg (8)->Arg (ChordJsonOverlay::maxWrappedRun)->Arg (ChordJsonOverlay::maxShownRun);
BENCHMARK (generateFiveAtSixteenBars)->DenseRange (0, 15)->Unit (benchmark::kMillisecond);
BENCHMARK (paintMoodGenerator)->Unit (benchmark::kMillisecond);
