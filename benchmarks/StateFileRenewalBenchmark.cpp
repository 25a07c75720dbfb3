/*
 * Times one atomic rewrite of a linked-instance state file, once for each of two `FileLifetime`
 * values. `stateFileText` builds the file's text once, before any timing. It loads a four-section
 * song into a processor under a scoped temporary home, waits for its generation, turns the state
 * into a shared payload and wraps that payload with a small header. `BM_StateFileRenewal` then
 * writes that same text to one file in a fresh folder on every iteration. The two registrations at
 * the end differ only in the lifetime they pass.
 */
#include <benchmark/benchmark.h>

#include "kit/services/AtomicTextFile.h"
#include "kit/services/KitTestSupport.h"
#include "processor/VeltraneProcessor.h"
#include "sync/SharedPayload.h"
#include "sync/SyncFileFormat.h"

// One renewal of an instance's linked-instance state file (every 2 s, per instance) through the kit's
// atomic writer, waited onto the disk or not. The file holds a four-section song with its notes, as a
// leader publishes it.
namespace
{
    juce::String stateFileText()
    {
        PersistentState song;

        for (auto* progression : { "C Am F G", "Dm7 G7 Cmaj7 A7", "F G Em Am", "Bb F Gm7 C7sus4" })
        {
            SectionMode::SectionData s;
            s.progression = progression;
            song.sections.add (s);
        }

        // `home` is declared before `processor`, so it is destroyed after it and outlasts the
        // processor for the whole function.
        const ScopedTempHome home;
        VeltraneProcessor processor;
        processor.resetPersistentState (song, false);

        // Polls every millisecond, at most 20000 times (about 20 s), and stops as soon as nothing
        // is pending; if generation is still pending, the payload is built anyway.
        for (int i = 0; i < 20000 && processor.isGenerationPending(); ++i)
            juce::Thread::sleep (1);

        InstanceSync::SharedPayloadBuilder builder;
        const auto payload = builder.build (processor.copyPersistentState(), processor.loadSectionBank(), true);

        auto* header = new juce::DynamicObject();
        // The `var` takes a reference-counted hold on the `DynamicObject`, so properties set
        // through `header` show up in `headerObject` and the object is freed with the last `var`.
        const juce::var headerObject (header);
        header->setProperty ("schemaVersion", 1);
        header->setProperty ("updatedAtMs", juce::Time::currentTimeMillis());
        return InstanceSync::SyncFileFormat::compose (headerObject, InstanceSync::SyncFileFormat::serialisePayload (payload));
    }

    void BM_StateFileRenewal (benchmark::State& state, tavrin::FileLifetime lifetime)
    {
        // Built once, before the timing loop, so the processor and payload work is not counted in
        // each iteration.
        const auto text = stateFileText();
        // The temporary file only supplies a unique path; it becomes a folder here and is deleted
        // recursively after the loop.
        const juce::TemporaryFile folderHolder;
        const auto folder = folderHolder.getFile();
        folder.createDirectory();
        const auto file = folder.getChildFile ("state.json");

        // A failed write marks the benchmark as failed with the given message.
        for (auto _ : state)
            if (! tavrin::writeTextAtomically (file, text, juce::TemporaryFile::useHiddenFile, lifetime))
                state.SkipWithError ("the write failed");

        // Reports the UTF-8 size of one write, so the times can be read against the amount of
        // data.
        state.counters["bytes"] = (double) text.getNumBytesAsUTF8();
        folder.deleteRecursively();
    }
}

BENCHMARK_CAPTURE (BM_StateFileRenewal, synced, tavrin::FileLifetime::kept)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_StateFileRenewal, unsynced, tavrin::FileLifetime::renewed)->Unit (benchmark::kMicrosecond);
