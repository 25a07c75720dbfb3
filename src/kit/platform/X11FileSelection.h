#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

namespace tavrin
{

/** Offers one file on the X11 clipboard (the CLIPBOARD selection) in the forms file managers, hosts
    and text fields paste: "text/uri-list", "x-special/gnome-copied-files" and UTF-8 text.

    JUCE 7's X11 clipboard offers text only. This owner has its own connection to the display, a hidden
    window and an event thread that answers other programs' requests until another owner takes the
    selection; so it answers while the message thread is busy, and keeps offering after the editor closes.
    One per process (the clipboard is the display's); any thread may call it. */
class X11FileSelection
{
public:
    /** The process's owner, started on first use. */
    static X11FileSelection& getInstance();

    ~X11FileSelection();

    /** Takes the clipboard for this file. Returns an empty string on success, else a sentence naming
        the failed step and the reason. Waits for the event thread (at most a few seconds). */
    juce::String publish (const juce::File& file);

    /** True while this process still owns the clipboard with a file (no other program took it). */
    bool ownsSelection() const;

    /** The file offered while this process owns the clipboard, else the empty File. */
    juce::File ownedFile() const;

private:
    X11FileSelection();

    class Owner;
    mutable std::mutex ownerLock;
    std::unique_ptr<Owner> owner;   // guarded by ownerLock; made on the first publish

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (X11FileSelection)
};

} // namespace tavrin
