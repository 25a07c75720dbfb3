#include <benchmark/benchmark.h>

#include "WorstIteration.h"
#include "editing/PianoRollComponent.h"
#include "processor/VeltraneProcessor.h"

// The piano roll the editor shows: a 64-chord section in a 580 x 500 roll, painted into an image.
// Each benchmark reports its mean (the benchmark's time) and its slowest iteration (worst_ms).
namespace
{
    constexpr int rollWidth = 580, rollHeight = 500, chordCount = 64;

    const char* const chordCycle[] { "Cmaj7", "Am7", "Dm9", "G13", "Em7", "A7b9", "Fmaj7", "Bb7" };

    /** 64 half-bar chords, each with three layers of 3-4 notes that partly repeat from chord to chord,
        so legato continuation is worked out too. */
    struct DenseSection
    {
        DenseSection()
        {
            for (int i = 0; i < chordCount; ++i)
            {
                const auto shift = i % 5;
                ChordEvent e;
                e.symbol = chordCycle[i % 8];
                e.root = e.symbol.substring (0, 1);
                e.startTick = i * 256.0;
                e.lengthTicks = 256.0;
                e.valid = true;
                e.marker = i % 11 == 3 ? HarmonicMarker::TritoneSub : HarmonicMarker::None;
                e.notes = e.voicedNotes = { 60 + shift, 64 + shift, 67 + shift, 71 + shift };
                events.push_back (e);

                layers.push_back ({ { 36 + shift, 43 + shift, 48 },
                                    { 60 + shift, 64, 67 + shift, 71 },
                                    { 76 + shift, 79, 83 } });
            }
        }

        PianoRollComponent::LayerNotesSource source() const
        {
            return [this] (int chord, int layer) -> std::vector<int>
            {
                if (chord < 0 || chord >= (int) layers.size())
                    return {};
                const auto& l = layers[(size_t) chord];
                return layer == 1 ? l.bass : layer == 2 ? l.body : layer == 3 ? l.shimmer : std::vector<int>();
            };
        }

        std::vector<ChordEvent> events;
        std::vector<LayerNoteTriple> layers;
    };

    /** A roll as the editor leaves it mid-edit: a selection, a hover, a marked chord, the playhead, the add column. */
    void prepare (PianoRollComponent& roll, const std::vector<ChordEvent>& events)
    {
        roll.setSize (rollWidth, 10);
        roll.setViewportHeight (rollHeight);
        roll.setAddChordEnabled (true);
        roll.setChordEvents (events);
        roll.setSize (rollWidth, rollHeight);
        roll.setSelectedIndex (5);
        roll.setHoveredIndex (9);
        roll.setPlayheadBars (13.3);
    }
}

// A full repaint: background, bar lines, 64 columns with striped notes, the add column, playhead and header band.
static void pianoRollFullPaint (benchmark::State& state)
{
    const DenseSection section;
    PianoRollComponent roll (section.source(), {});
    prepare (roll, section.events);
    juce::Image image (juce::Image::ARGB, rollWidth, rollHeight, true);

    timeEachIteration (state, [&]
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    });
}
BENCHMARK (pianoRollFullPaint)->Unit (benchmark::kMillisecond);

// What a moving playhead repaints: a 12 px strip around it, full height.
static void pianoRollPlayheadStrip (benchmark::State& state)
{
    const DenseSection section;
    PianoRollComponent roll (section.source(), {});
    prepare (roll, section.events);
    juce::Image image (juce::Image::ARGB, rollWidth, rollHeight, true);

    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    }
    const auto& geometry = roll.getPaintGeometry();
    const auto x = juce::roundToInt (std::fmod (roll.getPlayheadBars(), geometry.totalBars) * geometry.pixelsPerBar);

    timeEachIteration (state, [&]
    {
        juce::Graphics g (image);
        g.reduceClipRegion (x - 6, 0, 12, rollHeight);
        roll.paintEntireComponent (g, false);
    });
}
BENCHMARK (pianoRollPlayheadStrip)->Unit (benchmark::kMillisecond);

// The editor tick's work on an unchanged section: read the chord list, hand it to the roll (which finds it
// unchanged), then fit the note range, which reads every chord's layers from the processor.
static void pianoRollTick (benchmark::State& state)
{
    juce::StringArray tokens;
    for (int i = 0; i < chordCount; ++i)
        tokens.add (juce::String (chordCycle[i % 8]) + ":0.5");

    VeltraneProcessor processor;
    processor.setProgression (tokens.joinIntoString (" "));
    for (int i = 0; i < 20000 && processor.isGenerationPending(); ++i)
        juce::Thread::sleep (1);

    if (processor.getChordEvents().size() != (size_t) chordCount)
    {
        state.SkipWithError ("the section did not compile to 64 chords");
        return;
    }

    PianoRollComponent roll (&processor);
    prepare (roll, processor.getChordEvents());

    timeEachIteration (state, [&]
    {
        roll.setChordEvents (processor.getChordEvents());
        roll.updateNoteRange();
    });
}
BENCHMARK (pianoRollTick)->Unit (benchmark::kMillisecond);
