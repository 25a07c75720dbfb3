#include "kit/services/ClipboardExportFolder.h"

#include "kit/platform/SafeFiles.h"
#include "kit/services/ClipboardExportCleanup.h"

namespace tavrin
{

juce::File userCacheFolder()
{
   #if JUCE_WINDOWS
    // The user's own temporary folder (inside the profile, closed to other accounts), which the
    // system's disk clean-up also empties.
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
   #else
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});

    // A relative XDG_CACHE_HOME is to be ignored, as every desktop program does.
    if (configured.startsWithChar ('/'))
        return juce::File (configured);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
   #endif
}

juce::File makeClipboardExportFolder (const juce::String& label)
{
    // The shared temporary folder is open to every user: another one could place a link or a folder
    // of their own where ours belongs. The cache folder is the user's.
    const auto cache = userCacheFolder();

    if (! cache.isDirectory() && cache.createDirectory().failed())
        return {};

    removeOldClipboardExportsOnce (cache.getChildFile ("Tavrin MIDI Exports"));

    auto folder = cache;

    for (const auto& name : { juce::String ("Tavrin MIDI Exports"), juce::File::createLegalFileName (label),
                              juce::Uuid().toString() })
    {
        folder = folder.getChildFile (name);

        if (! SafeFiles::makeOwnerOnlyFolder (folder))
            return {};
    }

    return folder;
}

} // namespace tavrin
