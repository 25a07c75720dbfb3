/*
 * A panel that shows a message and two buttons, both of which close it through buttonClicked. The
 * buttons are pinned to the bottom right, with Cancel at the edge. A click hides the dialog, runs
 * the confirm action only for Confirm, then calls onDismissed.
 */
#include "editor/ConfirmationDialog.h"

#include "kit/interface/ColourRules.h"
#include "kit/juce7/Fonts.h"

ConfirmationDialog::ConfirmationDialog()
{
    for (auto* button : { &confirmButton, &cancelButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // Colours are set once here; a theme change needs another call.
    applyTheme();
}

ConfirmationDialog::~ConfirmationDialog()
{
    confirmButton.removeListener (this);
    cancelButton.removeListener (this);
}

void ConfirmationDialog::setMessage (const juce::String& text)
{
    message = text;
    repaint();
}

void ConfirmationDialog::applyTheme()
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();

    const auto confirmFill = theme.colour (red).withAlpha (0.36f);
    const auto confirmText = tavrin::readableTextColour (theme.colour (text), confirmFill,
                                                         { theme.colour (mantle), theme.colour (base) }, 4.5f, 1.0f);
    confirmButton.setColour (juce::TextButton::buttonColourId, confirmFill);
    confirmButton.setColour (juce::TextButton::textColourOffId, confirmText);
    confirmButton.setColour (juce::TextButton::textColourOnId, confirmText);

    const auto cancelFill = theme.colour (surface0);
    const auto cancelText = tavrin::readableTextColour (theme.colour (text), cancelFill, { cancelFill }, 4.5f, 1.0f);
    cancelButton.setColour (juce::TextButton::buttonColourId, cancelFill);
    cancelButton.setColour (juce::TextButton::textColourOffId, cancelText);
    cancelButton.setColour (juce::TextButton::textColourOnId, cancelText);

    repaint();
}

void ConfirmationDialog::paint (juce::Graphics& g)
{
    PanelComponent::paint (g);

    g.setColour (tavrin::currentTheme().colour (tavrin::theme::subtext1));
    g.setFont (tavrin::makeFont (15.0f));
    g.drawFittedText (message, 25, 64, getWidth() - 50, 56, juce::Justification::centredLeft, 2);
}

void ConfirmationDialog::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Cancel is at most 88 px wide, 25 px from the right edge and 46 px above the bottom.
    const auto c = juce::jmin (w - 50, 88);
    cancelButton.setBounds (w - 25 - c, h - 46, c, 28);

    // With w = 400, a = 262 and then 252, and b = 120, so Confirm spans x 157..277, 10 px left of
    // Cancel at 287; below w = 138 Confirm gets zero width.
    auto a = w - 50 < 88 ? 0 : w - 138;
    a -= juce::jmin (a, 10);
    const auto b = juce::jmin (a, 120);
    confirmButton.setBounds (a - b + 25, h - 46, b, 28);
}

void ConfirmationDialog::buttonClicked (juce::Button* button)
{
    // The action is moved out and cleared before it runs, so it cannot run twice, and an onConfirm
    // set by the action itself is kept.
    auto action = std::move (onConfirm);
    onConfirm = nullptr;
    setVisible (false);

    if (button == &confirmButton && action)
        action();

    if (onDismissed)
        onDismissed();
}
