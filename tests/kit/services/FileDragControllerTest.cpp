/*
 * Tests a controller that allows at most one file drag per press gesture. It checks the file a
 * callback makes before handing the file's full path to a backend, and it lets only one native
 * drag run in the process at a time. RecordingBackend takes the place of the native drag: it
 * records each call, returns a chosen answer and keeps each end function, so a test can end the
 * drag later or never. The fixture gives each test a temporary file, a source component and a
 * counter of how often a file function ran. Tracing to standard error depends on an environment
 * variable, and the tests capture that output with StandardErrorCapture.
 */
#include "kit/services/FileDragController.h"

#include "kit/platform/ExternalFileDrag.h"

#include "FileServicesTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using tavrin::FileDragController;
using Result = FileDragController::Result;

/** A backend that records its calls and keeps each end function, as a native drag would. */
struct RecordingBackend
{
    // One recorded backend call: the paths handed over, whether moving was allowed and the source
    // component.
    struct Call
    {
        juce::StringArray files;
        bool canMoveFiles = true;
        juce::Component* source = nullptr;
    };

    // Value each backend call returns; false makes the controller report StartFailed.
    bool answer = true;
    std::vector<Call> calls;
    // Kept in call order so endLast reaches the newest drag; a kept function holds its drag open,
    // which is why TearDown clears them.
    std::vector<std::function<void()>> endFunctions;

    // The lambda captures this, so the recorder must outlive every controller built from it; as a
    // fixture member it outlives the controllers that each test makes locally.
    FileDragController::Backend make()
    {
        return [this] (const juce::StringArray& files, bool canMove, juce::Component* source, std::function<void()> onFinished)
        {
            calls.push_back ({ files, canMove, source });
            endFunctions.push_back (std::move (onFinished));
            return answer;
        };
    }

    // Ends the newest kept drag; it needs at least one backend call first, because back() on an
    // empty vector is not allowed.
    void endLast() { endFunctions.back()(); }
};

class FileDragControllerTest : public testing::Test
{
protected:
    // Dropping the kept end functions frees every drag, so no test blocks the next one.
    void TearDown() override { backend.endFunctions.clear(); }

    // Wraps a file in a function that bumps filesMade on each call, so tests can see whether and
    // how often the controller asked for the file.
    std::function<juce::File()> makeFile (const juce::File& file)
    {
        return [this, file] { ++filesMade; return file; };
    }

    ScopedTempFolder temp;
    // A non-empty existing file of 13 bytes, the length of "MThd and more"; the trace test expects
    // exactly that size.
    juce::File midi = temp.write ("Bass.mid", "MThd and more");
    RecordingBackend backend;
    juce::Component source;
    int filesMade = 0;
};

TEST_F (FileDragControllerTest, OneStartPerGestureWhateverItsOutcome)
{
    // Each case gives the result expected from the first start after beginGesture; whatever that
    // result is, the file function must run exactly once per gesture.
    const struct { const char* name; bool fileValid; bool backendAnswer; Result first; } cases[] {
        { "started", true, true, Result::Started },
        { "invalid file", false, true, Result::InvalidFile },
        { "backend refused", true, false, Result::StartFailed },
    };

    for (const auto& c : cases)
    {
        FileDragController controller (backend.make());
        backend.answer = c.backendAnswer;
        // missing.mid is never written, so that case gets InvalidFile.
        const auto file = c.fileValid ? midi : temp.get().getChildFile ("missing.mid");

        filesMade = 0;
        // With no beginGesture yet, start is ignored before it even asks for the file, so
        // filesMade stays 0.
        EXPECT_EQ (controller.start (source, makeFile (file), "Test ", {}), Result::Ignored) << "before any press: " << c.name;
        EXPECT_EQ (filesMade, 0) << c.name;

        controller.beginGesture();
        EXPECT_EQ (controller.start (source, makeFile (file), "Test ", {}), c.first) << c.name;
        // A second start in the same gesture is ignored even after a refusal, and it does not ask
        // for the file again.
        EXPECT_EQ (controller.start (source, makeFile (file), "Test ", {}), Result::Ignored) << c.name;
        EXPECT_EQ (filesMade, 1) << c.name;

        // Drops the drag left running by the "started" case, so the process-wide single-drag rule
        // does not block the next case's controller.
        backend.endFunctions.clear();
    }
}

TEST_F (FileDragControllerTest, HandsTheBackendOneFullPathToCopy)
{
    FileDragController controller (backend.make());
    controller.beginGesture();

    ASSERT_EQ (controller.start (source, makeFile (midi), "Test ", {}), Result::Started);
    ASSERT_EQ (backend.calls.size(), 1u);
    EXPECT_EQ (backend.calls[0].files, juce::StringArray (midi.getFullPathName()));
    // The controller asks for a copy-only drag, so canMoveFiles is false.
    EXPECT_FALSE (backend.calls[0].canMoveFiles);
    EXPECT_EQ (backend.calls[0].source, &source);
}

TEST_F (FileDragControllerTest, RefusesFilesThatCannotBeDropped)
{
    // Each kind of input the controller refuses: a path that does not exist, a zero-length file, a
    // directory and an empty function.
    const struct { const char* name; std::function<juce::File()> make; } cases[] {
        { "missing", makeFile (temp.get().getChildFile ("missing.mid")) },
        { "empty", makeFile (temp.write ("empty.mid", {})) },
        { "folder", makeFile (temp.get()) },
        { "no file function", {} },
    };

    for (const auto& c : cases)
    {
        FileDragController controller (backend.make());
        controller.beginGesture();
        EXPECT_EQ (controller.start (source, c.make, "Test ", {}), Result::InvalidFile) << c.name;
    }

    // None of the refusals reaches the backend.
    EXPECT_TRUE (backend.calls.empty());
}

TEST_F (FileDragControllerTest, OnlyOneNativeDragRunsInTheProcess)
{
    // Both controllers share one recorder, but the single-drag rule applies across the whole
    // process, not per controller.
    FileDragController first (backend.make()), second (backend.make());
    first.beginGesture();
    second.beginGesture();
    ASSERT_EQ (first.start (source, makeFile (midi), "First ", {}), Result::Started);

    {
        // Tracing is on only inside this scope; the expected line shows the label passed to start,
        // then the gesture number 1.
        ScopedEnvironmentVariable trace ("TAVRIN_MIDI_DRAG_TRACE", "1");
        StandardErrorCapture capture;
        EXPECT_EQ (second.start (source, makeFile (midi), "Second ", {}), Result::Ignored);
        // The label "Second " already ends in a space, hence the two spaces before gesture=1.
        EXPECT_EQ (capture.finish(), juce::StringArray ("[Tavrin MIDI drag] Second  gesture=1: ignored: another native drag is active"));
    }

    // The refused start used up the second controller's gesture, even once the first drag ended.
    backend.endLast();
    // endLast above ended the first controller's drag, so this start fails only because the
    // gesture was already spent.
    EXPECT_EQ (second.start (source, makeFile (midi), "Second ", {}), Result::Ignored);

    // A new press gives the second controller a fresh gesture, and it can now start.
    second.beginGesture();
    EXPECT_EQ (second.start (source, makeFile (midi), "Second ", {}), Result::Started);
    // Only two backend calls were made, because the ignored starts never reached the backend.
    EXPECT_EQ (backend.calls.size(), 2u);
}

TEST_F (FileDragControllerTest, AFailedStartFreesTheProcessAtOnce)
{
    FileDragController controller (backend.make());
    int ended = 0;

    backend.answer = false;
    controller.beginGesture();
    // The backend refuses but still keeps this start's end function.
    ASSERT_EQ (controller.start (source, makeFile (midi), "Test ", [&] { ++ended; }), Result::StartFailed);

    // The backend still holds the failed drag's end function, yet the next gesture may drag.
    backend.answer = true;
    controller.beginGesture();
    ASSERT_EQ (controller.start (source, makeFile (midi), "Test ", {}), Result::Started);

    // Running the refused drag's end function does not deliver its end notice and does not disturb
    // the drag that is running.
    backend.endFunctions.front()();
    EXPECT_EQ (ended, 0);
}

TEST_F (FileDragControllerTest, EndNoticeOnlyForTheSameGestureAndALiveSource)
{
    // What happens between a successful start and the backend ending the drag.
    enum class Then { nothing, newPress, sourceDeleted, controllerDeleted };
    const struct { const char* name; Then then; int expectedEnds; } cases[] {
        { "drag ends", Then::nothing, 1 },
        { "pressed again before the end", Then::newPress, 0 },
        { "source component deleted", Then::sourceDeleted, 0 },
        { "controller deleted", Then::controllerDeleted, 0 },
    };

    for (const auto& c : cases)
    {
        auto controller = std::make_unique<FileDragController> (backend.make());
        // Held by unique_ptr so the sourceDeleted case can destroy the component while its drag is
        // running.
        auto dragSource = std::make_unique<juce::Component>();
        int ended = 0;

        controller->beginGesture();
        ASSERT_EQ (controller->start (*dragSource, makeFile (midi), "Test ", [&] { ++ended; }), Result::Started) << c.name;

        if (c.then == Then::newPress)
            controller->beginGesture();
        else if (c.then == Then::sourceDeleted)
            dragSource.reset();
        else if (c.then == Then::controllerDeleted)
            controller.reset();

        // The end notice arrives only when the same gesture is still current and both the source
        // and the controller are alive.
        backend.endLast();
        backend.endLast(); // a second end call does nothing
        EXPECT_EQ (ended, c.expectedEnds) << c.name;

        // Drops the kept drag so it does not block the next case's controller.
        backend.endFunctions.clear();
    }
}

TEST_F (FileDragControllerTest, TracesOnlyWhenTheSwitchIsExactlyOne)
{
    // The trace tag, then the label passed to start, then the gesture number.
    const auto prefix = juce::String ("[Tavrin MIDI drag] Veltrane 1.3.7 Bass gesture=1: ");

    {
        ScopedEnvironmentVariable trace ("TAVRIN_MIDI_DRAG_TRACE", "1");
        FileDragController controller (backend.make());
        controller.beginGesture();
        StandardErrorCapture capture;

        ASSERT_EQ (controller.start (source, makeFile (midi), "Veltrane 1.3.7 Bass", {}), Result::Started);
        backend.endLast();
        const auto lines = capture.finish();

        // Four lines are expected: build details, the path argument, the backend's answer, and the
        // end notice written when endLast runs.
        ASSERT_EQ (lines.size(), 4) << lines.joinIntoString ("\n");
        EXPECT_TRUE (lines[0].startsWith (prefix + "build=plugin:")) << lines[0];
        // The first line ends with the JUCE version, the peer state, the file path and its size of
        // 13 bytes.
        EXPECT_TRUE (lines[0].endsWith (" " + juce::SystemStats::getJUCEVersion() + " peer=missing file="
                                        + midi.getFullPathName() + " bytes=13")) << lines[0];
        EXPECT_EQ (lines[1], prefix + "argument=" + midi.getFullPathName());
        EXPECT_EQ (lines[2], prefix + "native start=true");
        EXPECT_EQ (lines[3], prefix + "native operation ended (import outcome unknown)");
    }

    // Any value other than exactly "1" keeps tracing off: another word, a leading zero, an empty
    // string, or an unset variable (nullptr unsets it).
    const char* const silentValues[] { "true", "01", "", nullptr };

    for (const auto* value : silentValues)
    {
        ScopedEnvironmentVariable trace ("TAVRIN_MIDI_DRAG_TRACE", value);
        FileDragController controller (backend.make());
        controller.beginGesture();
        StandardErrorCapture capture;

        controller.start (source, makeFile (midi), "Veltrane 1.3.7 Bass", {});
        backend.endLast();
        // A direct call to traceMidiDrag must stay silent as well.
        tavrin::traceMidiDrag ("context", "message");
        EXPECT_EQ (capture.finish(), juce::StringArray()) << (value != nullptr ? value : "unset");
    }
}

/** The native drag grabs the display's pointer: its tests run one at a time on the display. */
class FileDragControllerOnScreen : public FileDragControllerTest {};

TEST_F (FileDragControllerOnScreen, TheNativeDragNeedsAWindow)
{
    // The default backend on a component that is not on the desktop cannot grab the pointer.
    FileDragController controller;
    controller.beginGesture();
    EXPECT_EQ (controller.start (source, makeFile (midi), "Test ", {}), Result::StartFailed);

    // Called directly, the native start also fails with no files, and with a file but no source
    // component.
    EXPECT_FALSE (tavrin::ExternalFileDrag::start ({}, false, &source, {}));
    EXPECT_FALSE (tavrin::ExternalFileDrag::start (juce::StringArray (midi.getFullPathName()), false, nullptr, {}));
}

TEST (MidiDragMessageTest, TextsForEachOutcome)
{
    // Only the three real outcomes have texts; Ignored and an out-of-range value both give an
    // empty string.
    const struct { Result result; const char* text; } cases[] {
        { Result::Started, "Bass MIDI drag started" },
        { Result::InvalidFile, "Could not create a readable Bass MIDI file." },
        { Result::StartFailed, "Could not start Bass MIDI drag. Try again or use Save to Disk." },
        { Result::Ignored, "" },
        { static_cast<Result> (7), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tavrin::midiDragMessage (c.result, "Bass"), c.text) << static_cast<int> (c.result);
}

} // namespace
