#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Puts an exported file on the system clipboard as a file list, the form in which file managers
    and hosts paste files. */
namespace tavrin::FileClipboard
{

/** The outcome of one copy. */
struct Result
{
    bool ok = false;
    juce::String method;   ///< the clipboard form used, or "validation" when the file was refused first
    juce::String message;  ///< empty when ok, otherwise the reason
};

/** Copies one existing, non-empty file to the clipboard. The result always arrives later, on the
    message thread, through onComplete (skipped when empty), so code after the call runs first.
    Call on the message thread; owner may be null. */
void copyFileToClipboard (const juce::File& file, juce::Component* owner, std::function<void (Result)> onComplete);

/** The clipboard step of copyFileToClipboard: publishes the file as the clipboard's only content
    and returns the outcome at once. Message thread. */
Result publishFileDrop (const juce::File& file, juce::Component* owner);

/** Logs the outcome in one line and delivers it to onComplete asynchronously on the message thread.
    Any thread. */
void complete (Result result, std::function<void (Result)> onComplete);

/** The user's text for an outcome; label names the exported layer, such as "Bass". */
juce::String clipboardMessage (const Result& result, const juce::String& label);

} // namespace tavrin::FileClipboard
