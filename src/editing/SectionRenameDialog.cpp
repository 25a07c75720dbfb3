/*
 * Renames one section through a single-line field. The owner hands it the index and current name.
 * Return or Rename commits, and Escape or Cancel closes. commit trims the text and refuses a blank
 * name through onStatus, leaving the dialog open. Otherwise the dialog hides, calls onClosed, then
 * calls onRenamed with the index from setSection. Colours come from the current theme when the
 * dialog is built and again whenever applyTheme is called.
 */
#include "editing/SectionRenameDialog.h"

#include "kit/interface/ColourRules.h"
#include "kit/juce7/Fonts.h"

SectionRenameDialog::SectionRenameDialog()
{
    setTitle ("Rename Section");

    nameField.setMultiLine (false);
    nameField.setFont (tavrin::makeFont (15.0f));
    nameField.setIndents (8, 6);
    nameField.setTitle ("Section name");
    // Return and Escape in the field act like the Rename and Cancel buttons.
    nameField.onReturnKey = [this] { commit(); };
    nameField.onEscapeKey = [this] { cancel(); };
    addAndMakeVisible (nameField);

    for (auto* button : { &renameButton, &cancelButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    applyTheme();
}

SectionRenameDialog::~SectionRenameDialog()
{
    // The buttons are members destroyed after this body runs, so the listener pointer to this
    // panel is taken off them first.
    renameButton.removeListener (this);
    cancelButton.removeListener (this);
}

void SectionRenameDialog::setSection (int index, const juce::String& currentName)
{
    sectionIndex = index;
    // The text is set without notification, so filling the field raises no change callback.
    nameField.setText (currentName, juce::dontSendNotification);
}

void SectionRenameDialog::focusNameField()
{
    // A component that is not on screen cannot take focus, so the owner must show and place the
    // dialog before calling this.
    if (! nameField.isShowing())
        return;

    nameField.grabKeyboardFocus();
    nameField.selectAll();
}

void SectionRenameDialog::applyTheme()
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();

    nameField.setColour (juce::TextEditor::backgroundColourId, theme.colour (base));
    nameField.setColour (juce::TextEditor::textColourId, theme.colour (text));
    nameField.setColour (juce::TextEditor::outlineColourId, theme.colour (overlay2));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, theme.colour (mauve));
    nameField.applyColourToAllText (theme.colour (text));

    const auto fill = theme.colour (surface0);
    const auto accent = tavrin::accentTextColour();
    // Cancel's text is the theme's text colour, made readable on the button fill at a 4.5 contrast
    // ratio; Rename uses the accent colour to mark the main action.
    const auto plain = tavrin::readableTextColour (theme.colour (text), fill, { fill }, 4.5f, 1.0f);

    for (auto* button : { &renameButton, &cancelButton })
    {
        const auto textColour = button == &renameButton ? accent : plain;
        button->setColour (juce::TextButton::buttonColourId, fill);
        button->setColour (juce::TextButton::textColourOffId, textColour);
        button->setColour (juce::TextButton::textColourOnId, textColour);
    }

    repaint();
}

void SectionRenameDialog::paint (juce::Graphics& g)
{
    PanelComponent::paint (g);

    g.setColour (tavrin::currentTheme().colour (tavrin::theme::subtext0));
    g.setFont (tavrin::makeFont (11.0f));
    // The caption sits just above the field: caption at y 62, field at y 82, both inset 25 pixels
    // from each side.
    g.drawText ("SECTION NAME", 25, 62, getWidth() - 50, 16, juce::Justification::centredLeft, true);
}

void SectionRenameDialog::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    nameField.setBounds (25, 82, w - 50, 28);

    // Cancel is at most 88 pixels wide, right-aligned 25 pixels in and 46 pixels up from the
    // bottom.
    const auto c = juce::jmin (w - 50, 88);
    cancelButton.setBounds (w - 25 - c, h - 46, c, 28);

    // Rename ends 10 pixels left of Cancel and is at most 100 wide. At width 400, Cancel spans
    // 287..375; a = 262 - 10 = 252 and b = 100, so Rename spans 177..277. Below width 138, a and b
    // are 0 and Rename has no width.
    auto a = w - 50 < 88 ? 0 : w - 138;
    a -= juce::jmin (a, 10);
    const auto b = juce::jmin (a, 100);
    renameButton.setBounds (25 + a - b, h - 46, b, 28);
}

void SectionRenameDialog::buttonClicked (juce::Button* button)
{
    if (button == &renameButton)
        commit();
    else if (button == &cancelButton)
        cancel();
}

void SectionRenameDialog::commit()
{
    // Surrounding spaces are dropped, so a name made only of spaces counts as blank.
    const auto name = nameField.getText().trim();

    if (name.isEmpty())
    {
        if (onStatus)
            onStatus ("Status: Section name required");

        return;
    }

    // The dialog hides before the callbacks run. onRenamed therefore sees it closed, and
    // sectionIndex still holds the value from setSection.
    setVisible (false);

    if (onClosed)
        onClosed();

    if (onRenamed)
        onRenamed (sectionIndex, name);
}

void SectionRenameDialog::cancel()
{
    setVisible (false);

    if (onClosed)
        onClosed();
}
