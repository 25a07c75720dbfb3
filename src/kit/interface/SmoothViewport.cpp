/*
 * Wraps juce::Viewport so scrolling stays JUCE's own, while mouse presses, keys, resizes and
 * visibility changes each clear the animator's flag.
 */
#include "kit/interface/SmoothViewport.h"

namespace tavrin
{

SmoothScrollAnimator::SmoothScrollAnimator (juce::Viewport& viewportToAnimate, std::function<bool()> flags)
    : viewport (viewportToAnimate), smoothWanted (std::move (flags))
{
}

SmoothScrollAnimator::~SmoothScrollAnimator()
{
    vblank.reset();
    // Drops the flag callback, which captures the owning viewport, before the animator's remaining
    // members go.
    smoothWanted = nullptr;
}

SmoothViewport::SmoothViewport()
    : juce::Viewport (juce::String()),
      animator (*this, [this] { return smoothWheelScrolling || smoothKeyScrolling; }),
      clickStopper (animator)
{
    // With true, presses on any child inside the viewport also reach the stopper; the destructor
    // removes it again.
    addMouseListener (&clickStopper, true);
}

SmoothViewport::~SmoothViewport()
{
    removeMouseListener (&clickStopper);
}

void SmoothViewport::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::Viewport::mouseWheelMove (event, wheel);
}

void SmoothViewport::visibilityChanged()
{
    animator.stop();
}

bool SmoothViewport::keyPressed (const juce::KeyPress& key)
{
    animator.stop();
    return juce::Viewport::keyPressed (key);
}

void SmoothViewport::resized()
{
    animator.stop();
    juce::Viewport::resized();
}

} // namespace tavrin
