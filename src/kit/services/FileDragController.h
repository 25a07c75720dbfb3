#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tavrin
{

/** Lets the user drag an exported file out of the editor into a host's track or a file browser.

    One mouse gesture starts at most one native drag, and only one native drag runs in the whole
    process at a time (every controller of this module shares the check). The file handed to the
    operating system must exist, be non-empty and readable; the controller never writes or deletes
    files itself. The native drag cannot tell whether the drop target imported the file, so the end
    of the drag is the only outcome. Message thread only. */
class FileDragController
{
public:
    /** The outcome of start. */
    enum class Result
    {
        Ignored = 0,     ///< this gesture already tried a start, or another native drag is active
        Started = 1,     ///< the backend reported a started drag
        InvalidFile = 2, ///< the file is missing, empty or unreadable
        StartFailed = 3  ///< the backend reported failure
    };

    /** Starts a native drag of the given full paths; true when it started. It must call onFinished at
        most once per drag, on the message thread. */
    using Backend = std::function<bool (const juce::StringArray& files, bool canMoveFiles,
                                        juce::Component* source, std::function<void()> onFinished)>;

    /** Uses the given backend, or the platform's native file drag when it is empty. */
    explicit FileDragController (Backend backend = {});

    /** Drags that are still running afterwards call nothing of the caller's when they end. */
    ~FileDragController();

    /** Opens a new gesture; call on every left-button press on a draggable item. */
    void beginGesture();

    /** Starts the native drag of the file that makeFile writes, once per gesture. label names the drag
        in traces only. onEnded (may be empty) is called when the drag ends, unless a new gesture
        began meanwhile or the source component is gone. */
    Result start (juce::Component& source, std::function<juce::File()> makeFile, const juce::String& label,
                  std::function<void()> onEnded);

    /** The gesture state, shared weakly with the end functions of running drags. */
    struct State
    {
        bool startedInGesture = true; ///< true until the first beginGesture, so a start needs a press first
        juce::int64 gestureCounter = 0;
    };

    /** One native drag; only its end function holds it strongly. */
    struct Operation
    {
        bool active = true;
    };

private:
    std::shared_ptr<State> state;
    Backend backend;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileDragController)
};

/** The user's text for a drag outcome, or an empty string when there is nothing to show.
    label names the layer, such as "Bass". */
juce::String midiDragMessage (FileDragController::Result result, const juce::String& label);

/** Writes "[Tavrin MIDI drag] context: message" to standard error when the environment variable
    TAVRIN_MIDI_DRAG_TRACE is exactly "1". The variable is read for every line, so tracing can be
    switched while the host runs. */
void traceMidiDrag (const juce::String& context, const juce::String& message);

} // namespace tavrin
