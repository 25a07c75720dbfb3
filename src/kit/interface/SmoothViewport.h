#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tavrin
{

/** Scroll animation state shared by the kit's viewports. Animation is never switched on by any
    owner in this plug-in, so the viewport scrolls exactly as juce::Viewport does; the animator only
    keeps the flag that every user input clears. Message thread only. */
class SmoothScrollAnimator
{
public:
    /** `flags` reports whether smooth wheel and smooth key scrolling are wanted. */
    SmoothScrollAnimator (juce::Viewport& viewport, std::function<bool()> flags);
    ~SmoothScrollAnimator();

    /** Ends an animation in progress (user input takes over). */
    void stop() noexcept { animating = false; }

    bool isAnimating() const noexcept { return animating; }

private:
    juce::Viewport& viewport;
    std::function<bool()> smoothWanted;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    bool animating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmoothScrollAnimator)
};

namespace SmoothScrollDetail
{
    /** Stops the animation when the user presses the mouse anywhere inside the viewport. */
    class ClickStopper : public juce::MouseListener
    {
    public:
        explicit ClickStopper (SmoothScrollAnimator& animatorToStop) : animator (animatorToStop) {}
        void mouseDown (const juce::MouseEvent&) override { animator.stop(); }

    private:
        SmoothScrollAnimator& animator;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickStopper)
    };
}

/** The kit's scrolling container. Wheel, keys, scroll bars and dragging behave exactly as in
    juce::Viewport; the smooth-scrolling flags exist for the maker's other plug-ins and stay off here.
    Message thread only. */
class SmoothViewport : public juce::Viewport
{
public:
    SmoothViewport();
    ~SmoothViewport() override;

    /** Both left false by every owner in this plug-in. */
    bool smoothWheelScrolling = false;
    bool smoothKeyScrolling = false;

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    SmoothScrollAnimator animator;
    SmoothScrollDetail::ClickStopper clickStopper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmoothViewport)
};

} // namespace tavrin
