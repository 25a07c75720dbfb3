// The shared auto-advance file that every instance on the machine writes and polls, read from disk by a
// watcher's poll as another plug-in left it.

#include "FuzzInput.h"
#include "sync/SharedAutoAdvance.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzFolder root;
    const auto file = root.folder.getChildFile ("TAVRIN").getChildFile ("Shared").getChildFile ("auto-advance.json");
    file.deleteFile();

    // Started on a missing file, so the bytes arrive as a new message at the first poll.
    tavrin::SharedAutoAdvance watcher (file, [] { return (juce::int64) 1700000000000; });
    watcher.getSectionNames = [] { return juce::StringArray { "Verse", "Chorus" }; };
    int applied = 0;
    watcher.onAutoAdvance = [&] (bool) { ++applied; };
    watcher.onAutoAdvanceForSection = [&] (int section, bool) { FUZZ_CHECK (section >= 0); ++applied; };

    if (! FuzzInput { data, size }.writeTo (file))
        return 0;

    watcher.poll();

    const auto state = tavrin::SharedAutoAdvance::parseAutoAdvanceFile (watcher.getLastText());
    FUZZ_CHECK (state.valid || (state.changedAtMs == 0 && state.sections.isEmpty()));
    FUZZ_CHECK (applied == 0 || state.valid);
    return 0;
}
