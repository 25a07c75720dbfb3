/*
 * Measures undoing one chord Apply in a song of maxSections copies of a 64-chord section. Only
 * undoProgression is timed. Untimed waits for the generation thread's bank, then a redo and a
 * second wait, return the song to the same state before the next iteration. The counters report
 * the slowest undo and the mean time until the bank is installed.
 */
#include "editor/VeltraneEditor.h"
#include "harmony/ProgressionTokens.h"
#include "kit/services/KitTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{

using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    // Steady clock difference as fractional milliseconds, e.g. 1500 microseconds gives 1.5.
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** True once the generation thread installed a bank for the newest change. */
bool bankIsCurrent (VeltraneProcessor& processor)
{
    const auto bank = processor.loadSectionBank();
    // A bank built for an older request counts as stale, as does any pending generation.
    return ! processor.isGenerationPending() && bank != nullptr
        && bank->generation == processor.getBankExchange().latestRequest();
}

} // namespace

// Ctrl+Z of an Apply that changed one chord of a 64-chord section, in a song of 32 sections: the message
// thread's work (goal under 16 ms), and, as "bank_ms", until the recompiled bank is installed.
static void BM_UndoOfOneChordApplyIn64ChordSection (benchmark::State& state)
{
    ScopedTempHome home;
    VeltraneProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    const juce::StringArray cycle { "C", "Am7", "F", "G7", "Dm9", "Em", "Fmaj7", "G:0.5" };
    juce::StringArray chords;

    // i % 8 repeats the cycle eight times: chord 5 is "Em" and chord 63 is "G:0.5".
    for (int i = 0; i < 64; ++i)
        chords.add (cycle[i % cycle.size()]);

    processor.setProgression (chords.joinIntoString (" "));
    SectionList sections;

    for (int i = 0; i < maxSections; ++i)
    {
        auto section = processor.getWorkspaceSection();
        section.name = "S" + juce::String (i + 1);
        sections.add (section);
    }

    processor.replaceSections (sections, 0, true);
    std::unique_ptr<juce::AudioProcessorEditor> holder (processor.createEditorIfNeeded());
    auto& editor = dynamic_cast<VeltraneEditor&> (*holder);
    // Stopping the refresh timer keeps editor ticks out of the timed undo.
    editor.stopTimer (VeltraneEditor::refreshTimer);
    editor.syncControlsFromProcessor (true);

    // One Apply that changes chord 5: the step Ctrl+Z undoes.
    editor.openChordEditor (5);
    auto& popover = editor.chordEditPopover;
    const auto open = popover.getChordText();

    // Stops at the first quick choice that changes the chord text, or after trying them all.
    for (int i = 0; i < (int) popover.getQuickChoices().size() && popover.getChordText() == open; ++i)
        popover.applyQuickChord (i);

    editor.applyChordDraft ("Status: Chord updated");

    double worst = 0.0, bankTotal = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        const auto undone = editor.undoProgression();
        const auto elapsed = millisecondsSince (start);
        worst = std::max (worst, elapsed);

        if (! undone)
        {
            state.SkipWithError ("nothing to undo");
            break;
        }

        state.PauseTiming();

        // Timing is paused, but bank_ms still counts from start, so it spans the undo plus this
        // wait.
        while (! bankIsCurrent (processor))
            juce::Thread::yield();

        bankTotal += millisecondsSince (start);
        // Redo restores the Apply so the next iteration has the same step to undo; the second wait
        // keeps its bank work out of that undo.
        editor.redoProgression();

        while (! bankIsCurrent (processor))
            juce::Thread::yield();

        state.ResumeTiming();
    }

    state.counters["worst_ms"] = worst;
    // Guards the mean against zero iterations, as when the first undo fails.
    state.counters["bank_ms"] = state.iterations() > 0 ? bankTotal / (double) state.iterations() : 0.0;
    processor.editorBeingDeleted (holder.get());
}
BENCHMARK (BM_UndoOfOneChordApplyIn64ChordSection)->Unit (benchmark::kMillisecond)->Iterations (200);
