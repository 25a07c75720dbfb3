/*
 * Checks that a Tracker attached to a root component turns the shared keyboardNavigationActive
 * flag on at Tab, clears it on a mouse press, and never reports a key as consumed.
 */
#include "kit/interface/KeyboardNavigationFocus.h"

#include <gtest/gtest.h>

namespace
{
    juce::MouseEvent pressOn (juce::Component& c)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    }
}

TEST (KeyboardNavigationFocus, TabShowsRingsUntilTheNextMousePressAndIsNeverConsumed)
{
    // The flag is global state, so it is cleared before the test and again after it, and other
    // tests don't see it.
    tavrin::keyboardNavigationActive = false;
    juce::Component root, child;
    root.addAndMakeVisible (child);

    {
        // The tracker lives in an inner block, so it is destroyed before the flag is reset.
        tavrin::KeyboardNavigationFocus::Tracker tracker (root);
        const juce::KeyPress tab (juce::KeyPress::tabKey);
        EXPECT_EQ (tab.getKeyCode(), 9);

        EXPECT_FALSE (tracker.keyPressed (juce::KeyPress ('x'), &child));
        EXPECT_FALSE (tavrin::keyboardNavigationActive) << "only Tab turns the rings on";

        EXPECT_FALSE (tracker.keyPressed (tab, &child));
        EXPECT_TRUE (tavrin::keyboardNavigationActive);
        EXPECT_FALSE (tracker.keyPressed (tab, &child));
        EXPECT_TRUE (tavrin::keyboardNavigationActive);

        // a press anywhere in the editor clears them
        juce::MouseListener* listener = &tracker;
        // The press is delivered through the MouseListener interface, as a listener would get it.
        listener->mouseDown (pressOn (child));
        EXPECT_FALSE (tavrin::keyboardNavigationActive);

        // A Tab whose origin is the root itself counts as well.
        tracker.keyPressed (tab, &root);
        EXPECT_TRUE (tavrin::keyboardNavigationActive);
    }

    tavrin::keyboardNavigationActive = false;
}
