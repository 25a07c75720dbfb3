/*
 * Custom painting and mouse handling for small popover controls. HoldToPreviewButton reports the
 * start and end of a press through onHoldStart and onHoldEnd. QuietChipButton takes its fill,
 * outline and text colours from quietChipColours. ShortcutTextButton and ShortcutTextEditor send a
 * right press to onRightClick and swallow the rest of that gesture. The buttons share one focus
 * ring, which is drawn only while keyboard navigation is active.
 */
#include "editing/PopoverButtons.h"

#include "kit/interface/ColourRules.h"
#include "kit/interface/KeyboardNavigationFocus.h"
#include "kit/juce7/Fonts.h"

namespace
{
    using tavrin::themeColour;

    // The ring shows only when the button itself holds keyboard focus (false excludes focused
    // children). Reducing the bounds by 1.5 keeps the 1-pixel stroke inside the component.
    void drawFocusRing (juce::Graphics& g, juce::Component& button, float radius)
    {
        if (tavrin::keyboardNavigationActive && button.isEnabled() && button.hasKeyboardFocus (false))
        {
            g.setColour (tavrin::focusRingColour());
            g.drawRoundedRectangle (button.getLocalBounds().toFloat().reduced (1.5f), radius, 1.0f);
        }
    }
}

//==============================================================================
void HoldToPreviewButton::endHold()
{
    // Guarding on holding makes onHoldEnd fire once per hold, so a second release or a later
    // disable reports nothing.
    if (! holding)
        return;

    holding = false;

    if (onHoldEnd != nullptr)
        onHoldEnd();

    repaint();
}

void HoldToPreviewButton::mouseDown (const juce::MouseEvent& event)
{
    // The base handler runs first so normal button pressing still happens. A press while already
    // holding, or on a disabled button, starts no second hold.
    juce::TextButton::mouseDown (event);

    if (isEnabled() && ! holding)
    {
        holding = true;

        if (onHoldStart != nullptr)
            onHoldStart();

        repaint();
    }
}

void HoldToPreviewButton::mouseUp (const juce::MouseEvent& event)
{
    juce::TextButton::mouseUp (event);
    endHold();
}

void HoldToPreviewButton::enablementChanged()
{
    // Disabling during a hold ends it here and reports onHoldEnd, so a listener is not left in the
    // middle of a preview. The repaint below runs on every enablement change.
    if (! isEnabled() && holding)
    {
        holding = false;

        if (onHoldEnd != nullptr)
            onHoldEnd();
    }

    repaint();
}

void HoldToPreviewButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    using namespace tavrin::theme;
    const auto surface1Colour = themeColour (surface1);
    juce::Colour fill, textColour;

    if (holding)
    {
        // Green is first pushed to 4.5:1 contrast against surface0 and then made 18% opaque. The
        // text contrast is measured against that translucent fill laid over mantle.
        fill = tavrin::ensureContrast (themeColour (green), themeColour (surface0), 4.5f).withAlpha (0.18f);
        textColour = tavrin::contrastingOverlay (themeColour (tavrin::theme::text), themeColour (mantle).overlaidWith (fill), 4.5f, 1.0f);
    }
    else
    {
        fill = highlighted ? tavrin::textTint (surface1Colour, 0.08f) : surface1Colour;
        textColour = tavrin::contrastingOverlay (tavrin::ensureContrast (themeColour (tavrin::theme::text), surface1Colour, 4.5f),
                                                 fill, 4.5f, 1.0f);
    }

    // Disabled text keeps its hue but gets half its alpha.
    if (! isEnabled())
        textColour = textColour.withMultipliedAlpha (0.5f);

    g.setColour (fill);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    g.setColour (textColour);
    g.setFont (tavrin::makeFont (26.0f, true));
    g.drawText (captionText, getLocalBounds().reduced (12, 0), juce::Justification::centred, true);

    drawFocusRing (g, *this, 3.0f);
}

//==============================================================================
QuietChipColours quietChipColours (bool on, bool highlighted, bool down)
{
    using namespace tavrin::theme;
    const auto surface1Colour = themeColour (surface1);
    QuietChipColours colours;

    // A pressed chip always gets surface2, whatever its toggle state. Hover only changes the fill
    // of a chip that is not pressed.
    if (down)
        colours.fill = themeColour (surface2);
    else if (! on)
        colours.fill = highlighted ? surface1Colour : themeColour (surface0);
    else
        colours.fill = highlighted ? tavrin::textTint (surface1Colour, 0.06f) : surface1Colour;

    colours.outline = on ? themeColour (mauve) : themeColour (surface2).withAlpha (highlighted ? 0.9f : 0.6f);

    // Text is used as-is when the chip is pressed, or when it is off and not hovered. Otherwise it
    // is raised to 4.5:1 against surface1. Either way it is then checked against the actual fill,
    // with 1.0 as the last argument when on and 0.86 when off.
    const auto plainText = down || (! on && ! highlighted);
    const auto textColour = plainText ? themeColour (tavrin::theme::text) : tavrin::ensureContrast (themeColour (tavrin::theme::text), surface1Colour, 4.5f);
    colours.text = tavrin::contrastingOverlay (textColour, colours.fill, 4.5f, on ? 1.0f : 0.86f);
    return colours;
}

void QuietChipButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto colours = quietChipColours (getToggleState(), highlighted, down);
    const auto area = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (colours.fill.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.fillRoundedRectangle (area, 4.0f);

    g.setColour (colours.outline);
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setColour (isEnabled() ? colours.text : colours.text.withAlpha (0.45f));
    g.setFont (tavrin::makeFont (12.5f));
    g.drawText (getButtonText(), getLocalBounds().reduced (4, 0), juce::Justification::centred, true);

    drawFocusRing (g, *this, 4.0f);
}

//==============================================================================
void ShortcutTextButton::mouseDown (const juce::MouseEvent& event)
{
    // A right press never reaches TextButton, so the button is not armed and cannot click. The
    // flag marks the whole gesture as belonging to the right click.
    if (event.mods.isRightButtonDown())
    {
        rightClickPending = true;

        if (onRightClick != nullptr)
            onRightClick();

        return;
    }

    juce::TextButton::mouseDown (event);
}

void ShortcutTextButton::mouseDrag (const juce::MouseEvent& event)
{
    // Drags belonging to a right-click gesture are dropped.
    if (! rightClickPending)
        juce::TextButton::mouseDrag (event);
}

void ShortcutTextButton::mouseUp (const juce::MouseEvent& event)
{
    // Clearing the flag on release lets the next gesture go to the base class as normal.
    if (rightClickPending)
    {
        rightClickPending = false;
        return;
    }

    juce::TextButton::mouseUp (event);
}

//==============================================================================
void ShortcutTextEditor::mouseDown (const juce::MouseEvent& event)
{
    // As in ShortcutTextButton, a right press never reaches TextEditor, so the editor's own
    // right-click handling does not run.
    if (event.mods.isRightButtonDown())
    {
        rightClickPending = true;

        if (onRightClick != nullptr)
            onRightClick();

        return;
    }

    juce::TextEditor::mouseDown (event);
}

void ShortcutTextEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (! rightClickPending)
        juce::TextEditor::mouseDrag (event);
}

void ShortcutTextEditor::mouseUp (const juce::MouseEvent& event)
{
    if (rightClickPending)
    {
        rightClickPending = false;
        return;
    }

    juce::TextEditor::mouseUp (event);
}

void ShortcutTextEditor::focusGained (FocusChangeType cause)
{
    // The base handler runs first, so the editor's own focus work is done before onFocusGained
    // fires.
    juce::TextEditor::focusGained (cause);

    if (onFocusGained != nullptr)
        onFocusGained();
}
