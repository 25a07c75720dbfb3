// The settings file that every plug-in of the maker shares, read as a real file through the store and
// through the theme attachment's poll, which reads other products' files four times a second.

#include "FuzzInput.h"
#include "kit/services/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzFolder root;
    const tavrin::SettingsStore store ("TAVRIN/Veltrane", root.folder);

    if (! FuzzInput { data, size }.writeTo (store.settingsFileFor()))
        return 0;

    const auto section = store.readSettingsSection ("theme");
    FUZZ_CHECK (section.isVoid() || section.isObject());
    store.getDouble ("ui", "scale", 1.0);

    // The theme attachment's poll, from a state that has seen nothing yet.
    juce::String lastSeen;
    juce::var polled;
    const auto pollFindsSettings = store.pollSettings (lastSeen, polled);

    // The poll and the store agree on which files hold settings: no theme from a file the store refuses.
    juce::var stored;
    FUZZ_CHECK (pollFindsSettings == (store.readSettingsFile (stored) == tavrin::SettingsStore::FileState::readable));

    if (pollFindsSettings)
    {
        polled.getProperty ("ui", {}).getProperty ("theme", {});
        FUZZ_CHECK (! store.pollSettings (lastSeen, polled));
    }

    return 0;
}
