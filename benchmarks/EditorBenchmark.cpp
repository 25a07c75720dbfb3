#include "WorstIteration.h"
#include "editor/VeltraneEditor.h"
#include "kit/services/KitTestSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

/** A processor with a full song of 32 four-chord sections. */
std::unique_ptr<VeltraneProcessor> makeFullSong()
{
    auto processor = std::make_unique<VeltraneProcessor>();
    processor->prepareToPlay (48000.0, 512);
    processor->setProgression ("Am F C G");
    SectionList sections;

    for (int i = 0; i < maxSections; ++i)
    {
        auto section = processor->getWorkspaceSection();
        section.name = juce::String::charToString ((juce::juce_wchar) ('A' + i % 26)) + juce::String (i / 26 + 1);
        sections.add (section);
    }

    processor->replaceSections (sections, 0, true);
    return processor;
}

/** Plays blocks on a second thread while it lives, as a host's audio thread would. */
struct BlocksPlaying
{
    explicit BlocksPlaying (VeltraneProcessor& p)
        : thread ([this, &p]
          {
              juce::AudioBuffer<float> audio (2, 512);
              juce::MidiBuffer midi;

              while (running)
              {
                  midi.clear();
                  p.processBlock (audio, midi);
                  std::this_thread::yield();
              }
          })
    {
    }

    ~BlocksPlaying()
    {
        running = false;
        thread.join();
    }

    std::atomic<bool> running { true };
    std::thread thread;
};

/** The host's transport rolling at 120 BPM: every block the audio thread asks for moves it on by one
    512-sample block at 48 kHz, through the 32 sections of four bars and round again. */
struct RollingTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        const auto now = ppq.load();
        info.setPpqPosition (now);
        ppq.store (std::fmod (now + 512.0 / 48000.0 * 2.0, 4.0 * 4.0 * maxSections));
        return info;
    }

    mutable std::atomic<double> ppq { 0.0 };
};

/** Times the editor's refresh tick, called by hand, while blocks play on a second thread; the label shows the
    row's playing line as the last tick wrote it. */
void timeEditorTicks (benchmark::State& state, VeltraneProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> holder (processor.createEditorIfNeeded());
    auto& editor = dynamic_cast<VeltraneEditor&> (*holder);
    editor.stopTimer (VeltraneEditor::refreshTimer);

    {
        BlocksPlaying playing (processor);
        timeEachIteration (state, [&editor] { editor.timerCallback (VeltraneEditor::refreshTimer); });
        state.SetLabel (editor.sectionSummaryLabel.getText().toStdString());
    }

    processor.editorBeingDeleted (holder.get());
}

} // namespace

// The refresh tick while the host plays through the 32 sections with Auto-Advance: the row follows the playing
// and next sections and writes the playing line ("Playing A1, B1 in 2 bars, editing ...") and "Show it" each
// tick. Goal under 2 ms.
static void BM_EditorTickWith32SectionsPlaying (benchmark::State& state)
{
    ScopedTempHome home;
    auto processor = makeFullSong();
    RollingTransport transport;
    processor->setPlayHead (&transport);
    processor->setSectionPlaybackMode (1);
    timeEditorTicks (state, *processor);
    processor->setPlayHead (nullptr);
}
BENCHMARK (BM_EditorTickWith32SectionsPlaying)->Unit (benchmark::kMicrosecond);

// The 33 ms refresh tick of the editor with 32 sections while blocks play: goal under 2 ms.
static void BM_EditorTickWith32Sections (benchmark::State& state)
{
    ScopedTempHome home;
    auto processor = makeFullSong();
    timeEditorTicks (state, *processor);
}
BENCHMARK (BM_EditorTickWith32Sections)->Unit (benchmark::kMicrosecond);

// The refresh tick of a follower's editor while another instance leads: the tick's sync check reads the live
// leader file's lease every time. Goal under 2 ms.
static void BM_EditorTickFollowingALeader (benchmark::State& state)
{
    ScopedTempHome home;
    auto leader = makeFullSong();

    if (! leader->setSyncMode (1))
    {
        state.SkipWithError ("the leader could not claim the lease");
        return;
    }

    auto processor = makeFullSong();
    processor->setSyncMode (2);
    timeEditorTicks (state, *processor);
    processor->setSyncMode (0);
    leader->setSyncMode (0);
}
BENCHMARK (BM_EditorTickFollowingALeader)->Unit (benchmark::kMicrosecond);

// The refresh tick and the display callback while the host plays one section of 64 half-bar chords: the
// playhead moves on every call, so each call repaints the two 12 px columns of its old and new place (the roll
// was painted once, so its geometry is known). Goal under 2 ms.
static void BM_EditorTickWithPlayheadOver64Chords (benchmark::State& state)
{
    ScopedTempHome home;
    auto processor = std::make_unique<VeltraneProcessor>();
    processor->prepareToPlay (48000.0, 512);

    const char* const cycle[] { "Cmaj7", "Am7", "Dm9", "G13", "Em7", "A7b9", "Fmaj7", "Bb7" };
    juce::StringArray tokens;

    for (int i = 0; i < 64; ++i)
        tokens.add (juce::String (cycle[i % 8]) + ":0.5");

    processor->setProgression (tokens.joinIntoString (" "));
    SectionList sections;
    sections.add (processor->getWorkspaceSection());
    sections.getReference (0).name = "A";
    processor->replaceSections (sections, 0, true);

    for (int i = 0; i < 20000 && processor->isGenerationPending(); ++i)
        juce::Thread::sleep (1);

    if (processor->getChordEvents().size() != 64)
    {
        state.SkipWithError ("the section did not compile to 64 chords");
        return;
    }

    RollingTransport transport;
    processor->setPlayHead (&transport);

    {
        std::unique_ptr<juce::AudioProcessorEditor> holder (processor->createEditorIfNeeded());
        auto& editor = dynamic_cast<VeltraneEditor&> (*holder);
        editor.stopTimer (VeltraneEditor::refreshTimer);
        editor.timerCallback (VeltraneEditor::refreshTimer);
        benchmark::DoNotOptimize (editor.pianoRoll.createComponentSnapshot (editor.pianoRoll.getLocalBounds()).getWidth());

        {
            BlocksPlaying playing (*processor);

            for (int i = 0; i < 2000 && ! processor->getPlaybackInfo().isPlaying; ++i)
                juce::Thread::sleep (1);

            timeEachIteration (state, [&editor]
            {
                editor.timerCallback (VeltraneEditor::refreshTimer);
                editor.updatePlayheadFromTransport();
            });
        }

        if (editor.pianoRoll.getPlayheadBars() < 0.0)
            state.SkipWithError ("the playhead did not show");

        state.SetLabel ("playhead at bar " + juce::String (editor.pianoRoll.getPlayheadBars(), 2).toStdString());
        processor->editorBeingDeleted (holder.get());
    }

    processor->setPlayHead (nullptr);
}
BENCHMARK (BM_EditorTickWithPlayheadOver64Chords)->Unit (benchmark::kMicrosecond);

// Opening the editor: createEditor to the first painted frame: goal under 300 ms.
static void BM_EditorOpenToFirstPaint (benchmark::State& state)
{
    ScopedTempHome home;
    auto processor = makeFullSong();

    timeEachIteration (state, [&]
    {
        std::unique_ptr<juce::AudioProcessorEditor> holder (processor->createEditorIfNeeded());
        const auto frame = holder->createComponentSnapshot (holder->getLocalBounds());
        benchmark::DoNotOptimize (frame.getWidth());
        processor->editorBeingDeleted (holder.get());
    });
}
BENCHMARK (BM_EditorOpenToFirstPaint)->Unit (benchmark::kMillisecond)->Iterations (10);
