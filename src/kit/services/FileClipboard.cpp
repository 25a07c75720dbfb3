/*
 * Checks a file, publishes it to the system clipboard as a file list through the platform layer,
 * then logs the outcome and passes it to the caller's callback on a later turn of the message
 * loop.
 */
#include "kit/services/FileClipboard.h"

#include "kit/platform/ClipboardFiles.h"

namespace tavrin::FileClipboard
{

void copyFileToClipboard (const juce::File& file, juce::Component* owner, std::function<void (Result)> onComplete)
{
    auto result = file.existsAsFile() && file.getSize() > 0
                      ? publishFileDrop (file, owner)
                      : Result { false, "validation", "The MIDI file is missing or empty." };

    // A refused file takes the same asynchronous path as a published one.
    complete (std::move (result), std::move (onComplete));
}

Result publishFileDrop (const juce::File& file, juce::Component* owner)
{
    const auto error = ClipboardFiles::publish (file, owner);
    // ok depends only on the error text being empty. The format name is recorded as the method
    // whether or not the publish worked.
    return { error.isEmpty(), ClipboardFiles::formatName(), error };
}

void complete (Result result, std::function<void (Result)> onComplete)
{
    juce::Logger::writeToLog ("MIDI file clipboard [" + result.method + "]: "
                              + (result.ok ? juce::String ("file published") : result.message));

    // The result and the callback are moved into the lambda, so they live until the queued call
    // runs.
    juce::MessageManager::callAsync ([result = std::move (result), onComplete = std::move (onComplete)]
                                     {
                                         if (onComplete)
                                             onComplete (result);
                                     });
}

juce::String clipboardMessage (const Result& result, const juce::String& label)
{
    if (result.ok)
        return label + " MIDI file copied to clipboard.";

    return "Could not copy " + label + " MIDI file. " + result.message + " Use Save to Disk.";
}

} // namespace tavrin::FileClipboard
