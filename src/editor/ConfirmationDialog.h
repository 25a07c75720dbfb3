#pragma once

#include "editing/PanelComponent.h"

#include <functional>

/** A yes/no question on a panel: a message, a confirm button that runs the pending action once, and Cancel,
    which drops it. The owner sets title, message, confirm text and action, then shows and places it.
    Message thread only. */
class ConfirmationDialog : public PanelComponent,
                           private juce::Button::Listener
{
public:
    ConfirmationDialog();
    ~ConfirmationDialog() override;

    /** Called after either button closed the dialog (after the action, when confirmed). */
    std::function<void()> onDismissed;

    /** The action Confirm runs; taken out of the dialog on the first click, so it can never run twice. */
    std::function<void()> onConfirm;

    void setMessage (const juce::String& text);
    const juce::String& getMessage() const noexcept { return message; }

    /** Recolours the buttons from the current theme. */
    void applyTheme();

    juce::TextButton confirmButton { "Confirm" };
    juce::TextButton cancelButton { "Cancel" };

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;

    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmationDialog)
};
