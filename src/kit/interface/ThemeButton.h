#pragma once

#include "kit/interface/KeyboardFocusButton.h"
#include "kit/interface/ThemePicker.h"

namespace tavrin
{

/** The "Theme" button of the display menu: shows three dots of the current palette and opens the
    theme picker next to itself, with a transparent backdrop that keeps the tried theme when the
    user clicks anywhere else. A second click applies an open picker. Destroying the button while
    a picker is open cancels the picker. Message thread only. */
class ThemeButton : public KeyboardFocusButton,
                    public theme::Listener
{
public:
    /** A transparent layer under the open picker; a click on it calls onClick. */
    class ClickCatcher : public juce::Component
    {
    public:
        ClickCatcher();
        std::function<void()> onClick;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickCatcher)
    };

    explicit ThemeButton (ThemeMenu& themeMenu);
    ~ThemeButton() override;

    /** The open picker, or null. */
    ThemePicker* getPicker() const { return picker.get(); }

    /** The open picker's backdrop, or null. */
    ClickCatcher* getBackdrop() const { return backdrop.get(); }

    void themeChanged() override;
    using juce::TextButton::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void openPicker();
    void closePicker();

    ThemeMenu& menu;
    std::unique_ptr<ThemePicker> picker, pickerToDelete;
    std::unique_ptr<ClickCatcher> backdrop, backdropToDelete;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeButton)
};

} // namespace tavrin
