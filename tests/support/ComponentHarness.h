#pragma once

#include "support/Screenshot.h"
#include "support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

/** Skips a windowed test when the process has no display (ctest runs under Xvfb, a bare shell may not). */
#define VELTRANE_REQUIRE_DISPLAY()                                                   \
    if (! ComponentHarness::displayAvailable())                                      \
        GTEST_SKIP() << "No display: windowed tests need an X server (run under xvfb-run)."

/** Shows a component in a real desktop window and feeds it input through that window's peer, where the
    window system's events enter JUCE: so JUCE's own hit-testing, enter/exit, drag, double-click, focus and
    key dispatch run exactly as they do for a musician's mouse. Positions are given in the coordinates of the
    shown component, or of any component inside it.

    Message thread only. Suites that use it are named "...OnScreen" so ctest serialises them on the display. */
class ComponentHarness
{
public:
    /** Puts the component on the desktop at its current size (or the given size) and waits for its window. */
    explicit ComponentHarness (juce::Component& shown, juce::Rectangle<int> bounds = {});
    ~ComponentHarness();

    static bool displayAvailable();

    juce::Component& component() const noexcept { return shown; }
    juce::ComponentPeer& peer() const;

    //==============================================================================
    /** Mouse input. `mods` may carry keyboard modifiers (ctrl, shift, alt); the button comes from the call. */
    void move (juce::Point<float> position, juce::Component* relativeTo = nullptr);
    void press (juce::Point<float> position, juce::Component* relativeTo = nullptr,
                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void dragTo (juce::Point<float> position, juce::Component* relativeTo = nullptr, int steps = 4);
    void release (juce::Point<float> position, juce::Component* relativeTo = nullptr);
    void click (juce::Point<float> position, juce::Component* relativeTo = nullptr,
                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void rightClick (juce::Point<float> position, juce::Component* relativeTo = nullptr);
    void doubleClick (juce::Point<float> position, juce::Component* relativeTo = nullptr);
    void wheel (juce::Point<float> position, float deltaY, juce::Component* relativeTo = nullptr);
    /** Moves the pointer out of the window, so the component under it gets its exit. */
    void exit();

    /** Ends a native drag (files dragged out of the window) by letting go of the left button at a point of
        the screen. Such a drag grabs the pointer and follows only the window system's own events, so the
        release comes that way: JUCE then ends the drag and delivers the release as usual. */
    void releaseNativeDrag (juce::Point<int> screenPosition);

    /** Moves the window system's own pointer, which a native drag asks for its drop target (the events this
        harness sends never move it), and lets JUCE handle what the move told its window. */
    void movePointerOnScreen (juce::Point<int> screenPosition);

    /** False while some program holds the pointer grabbed, as a running native drag does. */
    static bool isPointerFree();

    /** Clicks the centre of a child component. */
    void clickOn (juce::Component& target, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);

    /** Lets time pass between gestures, so two clicks are never read as a double-click. */
    void separateGestures() { clockOffset += 1000; }

    //==============================================================================
    /** Sends one key press to the focused component; returns whether anything used it. */
    bool key (const juce::KeyPress& keyPress);
    bool key (int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0);
    /** Types text character by character into the focused component. */
    void typeText (const juce::String& text);
    /** Gives a component keyboard focus and pumps until it has it. */
    bool focus (juce::Component& target);

    /** Delivers every window-system event already on its way (focus changes above all) before going on. */
    void settle();

    //==============================================================================
    /** Runs the message loop for a while (timers, posted messages, repaints). */
    static void pump (int milliseconds = 20);

private:
    juce::Point<float> toPeer (juce::Point<float> position, juce::Component* relativeTo) const;
    void send (juce::Point<float> peerPosition, juce::ModifierKeys mods);
    juce::int64 nextTime();

    juce::Component& shown;
    bool wasOnDesktop = false;
    juce::Point<float> lastPosition;
    juce::ModifierKeys heldButtons;
    juce::int64 lastTime = 0, clockOffset = 0;

    JUCE_DECLARE_NON_COPYABLE (ComponentHarness)
};
