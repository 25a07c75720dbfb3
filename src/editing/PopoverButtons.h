#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The small buttons of the chord edit popover. All are drawn from the current theme with the colour
    rules, show a focus ring only after Tab was used, and live on the message thread. */

/** The large caption button that plays the chord while it is held: the hold starts at the press, with
    any mouse button, and ends at the release or when the button is disabled. */
class HoldToPreviewButton : public juce::TextButton
{
public:
    HoldToPreviewButton() = default;

    /** Called when a hold starts and when it ends. */
    std::function<void()> onHoldStart, onHoldEnd;

    /** The text drawn on the button; the owner sets it. */
    juce::String captionText;

    bool isHolding() const noexcept { return holding; }

    /** Ends a running hold as a release would (the owner ends holds before acting on other buttons). */
    void endHold();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool holding = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoldToPreviewButton)
};

/** A low-emphasis chip ("Rest", "+", "Remove", the bass chips). */
class QuietChipButton : public juce::TextButton
{
public:
    QuietChipButton() = default;
    explicit QuietChipButton (const juce::String& buttonText) : juce::TextButton (buttonText) {}

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuietChipButton)
};

/** A button whose right click calls `onRightClick` instead of pressing or clicking it; the release that
    follows is swallowed. */
class ShortcutTextButton : public juce::TextButton
{
public:
    ShortcutTextButton() = default;
    explicit ShortcutTextButton (const juce::String& buttonText) : juce::TextButton (buttonText) {}

    std::function<void()> onRightClick;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    bool rightClickPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutTextButton)
};

/** A text field whose right click calls `onRightClick` instead of moving the caret or opening the field's
    own menu, and which reports when it gains keyboard focus. */
class ShortcutTextEditor : public juce::TextEditor
{
public:
    ShortcutTextEditor() = default;

    std::function<void()> onRightClick;
    std::function<void()> onFocusGained;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void focusGained (FocusChangeType cause) override;

private:
    bool rightClickPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutTextEditor)
};

/** The fill, outline and text colours of a quiet chip in a state; the text colour is the enabled one,
    drawn at alpha 0.45 when the chip is disabled. Message thread only (reads the theme). */
struct QuietChipColours
{
    juce::Colour fill, outline, text;
};

QuietChipColours quietChipColours (bool on, bool highlighted, bool down);
