/*
 * Runs native file drags out of the editor. A start is limited to one per mouse gesture through
 * the shared State, and to one per process through a weak pointer to the latest Operation. start
 * checks the file from makeFile, traces each step, and gives the backend an end function that
 * holds the Operation strongly and the State weakly. That end function clears the Operation's flag
 * and calls onEnded only when the controller, the gesture and the source component all still
 * match.
 */
#include "kit/services/FileDragController.h"

#include "kit/platform/ExternalFileDrag.h"

#include <cstdio>
#include <cstdlib>

// Build ids for the drag trace; the build sets them where it knows them.
#ifndef TAVRIN_PLUGIN_COMMIT
 #define TAVRIN_PLUGIN_COMMIT "unknown"
#endif
#ifndef TAVRIN_KIT_COMMIT
 #define TAVRIN_KIT_COMMIT "unknown"
#endif
#ifndef TAVRIN_JUCE_COMMIT
 #define TAVRIN_JUCE_COMMIT "unknown"
#endif

namespace tavrin
{

namespace
{
    // The most recent native drag of any controller in this module.
    std::weak_ptr<FileDragController::Operation> currentOperation;
}

FileDragController::FileDragController (Backend backendToUse)
    : state (std::make_shared<State>()),
      backend (backendToUse ? std::move (backendToUse) : Backend (&ExternalFileDrag::start))
{
}

FileDragController::~FileDragController() = default;

void FileDragController::beginGesture()
{
    // Clearing the flag allows one start; raising the counter lets the end functions of older
    // drags see that a newer gesture began, so they skip onEnded.
    state->startedInGesture = false;
    ++state->gestureCounter;
}

FileDragController::Result FileDragController::start (juce::Component& source, std::function<juce::File()> makeFile,
                                                      const juce::String& label, std::function<void()> onEnded)
{
    if (state->startedInGesture)
        return Result::Ignored;

    // This is set before any check that can fail, so an invalid file or a failed start still uses
    // up the gesture's one attempt.
    state->startedInGesture = true;
    const auto context = label + " gesture=" + juce::String (state->gestureCounter);

    // A drag whose Operation was released, or was marked inactive, no longer blocks a new one.
    if (const auto running = currentOperation.lock(); running != nullptr && running->active)
    {
        traceMidiDrag (context, "ignored: another native drag is active");
        return Result::Ignored;
    }

    const auto file = makeFile ? makeFile() : juce::File();
    const auto bytes = file.existsAsFile() ? file.getSize() : (juce::int64) 0;

    traceMidiDrag (context, juce::String ("build=plugin:") + TAVRIN_PLUGIN_COMMIT + ",kit:" + TAVRIN_KIT_COMMIT
                                + ",juce:" + TAVRIN_JUCE_COMMIT + " " + juce::SystemStats::getJUCEVersion()
                                + " peer=" + (source.getPeer() != nullptr ? "present" : "missing")
                                + " file=" + file.getFullPathName() + " bytes=" + juce::String (bytes));

    const auto readable = file.existsAsFile() && bytes > 0 && juce::FileInputStream (file).openedOk();

    if (! readable)
    {
        traceMidiDrag (context, "invalid or unreadable file");
        return Result::InvalidFile;
    }

    juce::StringArray files (file.getFullPathName());
    traceMidiDrag (context, "argument=" + files[0]);

    auto operation = std::make_shared<Operation>();
    // This is reached only when the previous operation is gone or inactive, so overwriting the
    // pointer drops no running drag.
    currentOperation = operation;

    auto onFinished = [operation,
                       weakState = std::weak_ptr<State> (state),
                       gesture = state->gestureCounter,
                       safeSource = juce::Component::SafePointer<juce::Component> (&source),
                       context,
                       onEnded = std::move (onEnded)]
    {
        // Guards against a second end call, and against a late call after a failed start.
        if (! operation->active)
            return;

        operation->active = false;
        traceMidiDrag (context, "native operation ended (import outcome unknown)");

        const auto ownerState = weakState.lock();

        // For example, a drag started in gesture 3 ends after a press has raised the counter to 4:
        // active is still cleared, but onEnded is skipped.
        if (ownerState != nullptr && ownerState->gestureCounter == gesture && safeSource != nullptr && onEnded)
            onEnded();
    };

    // The false argument asks the drop target not to move the file.
    const auto started = backend (files, false, &source, std::move (onFinished));
    traceMidiDrag (context, started ? "native start=true" : "native start=false");

    if (! started)
    {
        // Free the process for the next drag at once; a late end call then finds it inactive.
        operation->active = false;
        return Result::StartFailed;
    }

    return Result::Started;
}

juce::String midiDragMessage (FileDragController::Result result, const juce::String& label)
{
    switch (result)
    {
        case FileDragController::Result::Started:     return label + " MIDI drag started";
        case FileDragController::Result::InvalidFile: return "Could not create a readable " + label + " MIDI file.";
        case FileDragController::Result::StartFailed: return "Could not start " + label + " MIDI drag. Try again or use Save to Disk.";
        case FileDragController::Result::Ignored:     break;
    }

    return {};
}

void traceMidiDrag (const juce::String& context, const juce::String& message)
{
    const auto* value = std::getenv ("TAVRIN_MIDI_DRAG_TRACE");

    if (value == nullptr || juce::String (value) != "1")
        return;

    std::fprintf (stderr, "[Tavrin MIDI drag] %s: %s\n", context.toRawUTF8(), message.toRawUTF8());
    // The stream is flushed after every line, so each trace appears at once even if the host stops
    // soon after.
    std::fflush (stderr);
}

} // namespace tavrin
