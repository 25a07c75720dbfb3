// The settings file that every plug-in of the maker shares: read through the store as a real file.

#include "FuzzInput.h"
#include "kit/services/SettingsStore.h"

#include <cstdio>
#include <cstdlib>

namespace
{
    /** One folder for the whole run, removed at exit. */
    struct Root
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("veltrane-fuzz-settings-" + juce::Uuid().toString());
        ~Root() { folder.deleteRecursively(); }
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Root root;
    const tavrin::SettingsStore store ("TAVRIN/Veltrane", root.folder);
    const auto file = store.settingsFileFor();

    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data, size))
        return 0;

    const auto section = store.readSettingsSection ("theme");
    FUZZ_CHECK (section.isVoid() || section.isObject());
    store.getDouble ("ui", "scale", 1.0);
    return 0;
}
