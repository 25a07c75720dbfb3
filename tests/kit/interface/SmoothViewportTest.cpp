/*
 * Checks that SmoothViewport moves exactly like a plain juce::Viewport under keys, a wheel step
 * and a resize, and that a wheel over content that already fits goes to the parent instead.
 * WheelCatcher counts wheel events that reach a parent. eventOn builds a synthetic mouse event at
 * (10, 10) from the main mouse source, and downwardWheel gives a single downward wheel step.
 */
#include "kit/interface/SmoothViewport.h"

#include <gtest/gtest.h>

namespace
{
    struct WheelCatcher : public juce::Component
    {
        int wheels = 0;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    };

    juce::MouseWheelDetails downwardWheel()
    {
        juce::MouseWheelDetails wheel {};
        // A negative deltaY scrolls down.
        wheel.deltaY = -0.5f;
        return wheel;
    }

    juce::MouseEvent eventOn (juce::Component& c)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source, { 10.0f, 10.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 juce::Time::getCurrentTime(), { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 1, false);
    }
}

// The kit's viewport must behave exactly like juce::Viewport: the same moves for the same input.
TEST (SmoothViewport, ScrollsLikeAJuceViewport)
{
    juce::Component parentA, parentB;
    tavrin::SmoothViewport smooth;
    juce::Viewport plain;
    juce::Component contentA, contentB;

    // Both viewports get the same setup: 200 by 200 over 200 by 2000 content that they don't own
    // (false), with 16 and 48 px single steps.
    for (auto [parent, viewport, content] : { std::tuple<juce::Component*, juce::Viewport*, juce::Component*> { &parentA, &smooth, &contentA },
                                               { &parentB, &plain, &contentB } })
    {
        parent->setSize (300, 300);
        parent->addAndMakeVisible (viewport);
        viewport->setBounds (0, 0, 200, 200);
        content->setSize (200, 2000);
        viewport->setViewedComponent (content, false);
        viewport->setSingleStepSizes (16, 48);
    }

    const juce::KeyPress keys[] { juce::KeyPress (juce::KeyPress::downKey), juce::KeyPress (juce::KeyPress::pageDownKey),
                                  juce::KeyPress (juce::KeyPress::upKey), juce::KeyPress (juce::KeyPress::endKey),
                                  juce::KeyPress (juce::KeyPress::homeKey), juce::KeyPress ('a') };

    // Keys run in sequence, so each one starts from the position the previous key left; the return
    // value and the new position must match after each.
    for (const auto& key : keys)
    {
        EXPECT_EQ (smooth.keyPressed (key), plain.keyPressed (key)) << key.getTextDescription();
        EXPECT_EQ (smooth.getViewPosition(), plain.getViewPosition()) << key.getTextDescription();
    }

    smooth.mouseWheelMove (eventOn (smooth), downwardWheel());
    plain.mouseWheelMove (eventOn (plain), downwardWheel());
    // Checks that the wheel really moved the view, so the equality below doesn't compare two views
    // that never moved.
    EXPECT_GT (smooth.getViewPositionY(), 0);
    EXPECT_EQ (smooth.getViewPosition(), plain.getViewPosition());

    // Shrinking both compares the visible area and whether the vertical scroll bar appears.
    smooth.setBounds (0, 0, 150, 120);
    plain.setBounds (0, 0, 150, 120);
    EXPECT_EQ (smooth.getViewArea(), plain.getViewArea());
    EXPECT_EQ (smooth.getVerticalScrollBar().isVisible(), plain.getVerticalScrollBar().isVisible());
}

TEST (SmoothViewport, WheelOverContentThatFitsGoesToTheParent)
{
    WheelCatcher parent;
    tavrin::SmoothViewport viewport;
    juce::Component content;

    parent.setSize (300, 300);
    parent.addAndMakeVisible (viewport);
    viewport.setBounds (0, 0, 200, 200);
    // The 100 px content fits in the 200 px view, so the wheel is forwarded to the parent and the
    // view stays at 0.
    content.setSize (200, 100);
    viewport.setViewedComponent (&content, false);

    viewport.mouseWheelMove (eventOn (viewport), downwardWheel());

    EXPECT_EQ (parent.wheels, 1);
    EXPECT_EQ (viewport.getViewPositionY(), 0);
}
