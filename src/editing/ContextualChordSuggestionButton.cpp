/*
 * Draws and drives one suggestion row that tells a quick click from a press-and-hold. mouseDown
 * starts a one-shot timer of holdDelayMs. If the button is still down when timerCallback fires,
 * the row sets holding and calls onHoldStart. endHold runs from mouseUp and when the row becomes
 * invisible: it cancels a pending timer and, for a running hold, returns the button to normal and
 * calls onHoldEnd. paintButton gets its colours from suggestionButtonColours using the holding
 * flag, then lays out label, chord, badge and description from left to right.
 */
#include "editing/ContextualChordSuggestionButton.h"

#include "kit/interface/ColourRules.h"
#include "kit/interface/KeyboardNavigationFocus.h"
#include "kit/juce7/Fonts.h"

namespace
{
    using tavrin::themeColour;

    // Gives the slot's theme colour after ensureContrast against surface0 with a 4.5 target; the
    // hold tint and the badge pills use it.
    juce::Colour onSurface0 (tavrin::theme::ColourSlot slot)
    {
        return tavrin::ensureContrast (themeColour (slot), themeColour (tavrin::theme::surface0), 4.5f);
    }
}

SuggestionButtonColours suggestionButtonColours (bool toggled, bool highlighted, bool down, bool holding)
{
    using namespace tavrin::theme;
    SuggestionButtonColours colours;

    // The cases are tried in priority order: holding beats toggled, toggled beats pressed, pressed
    // beats hover. So a toggled row that is also pressed keeps surface1, not surface2.
    if (holding)
        colours.fill = onSurface0 (green).withAlpha (0.16f);
    else if (toggled)
        colours.fill = themeColour (surface1);
    else if (down)
        colours.fill = themeColour (surface2);
    else if (highlighted)
        colours.fill = themeColour (surface1);
    else
        colours.fill = juce::Colours::transparentBlack;

    // Label, chord and description are all fitted against this composite of mantle and fill, not
    // against the translucent fill alone. For the transparent idle fill the backdrop is plain
    // mantle.
    colours.backdrop = themeColour (mantle).overlaidWith (colours.fill);
    colours.label = tavrin::contrastingOverlay (themeColour (subtext0), colours.backdrop, 4.5f, 1.0f);

    // raised matches the surface1 cases of the fill above, so the chord is first fitted to
    // surface1 and then to the actual backdrop.
    const auto raised = ! holding && (toggled || (highlighted && ! down));
    const auto chord = raised ? tavrin::ensureContrast (themeColour (tavrin::theme::text), themeColour (surface1), 4.5f) : themeColour (tavrin::theme::text);
    colours.chord = tavrin::contrastingOverlay (chord, colours.backdrop, 4.5f, 1.0f);

    colours.description = holding ? onSurface0 (green)
                                  : tavrin::contrastingOverlay (themeColour (subtext1), colours.backdrop, 4.5f, 1.0f);
    return colours;
}

ContextualChordSuggestionButton::~ContextualChordSuggestionButton()
{
    // Stops a pending hold timer; unlike endHold, it does not call onHoldEnd.
    stopTimer();
}

void ContextualChordSuggestionButton::setTexts (const juce::String& label, const juce::String& chord,
                                                const juce::String& description)
{
    labelText = label;
    chordText = chord;
    descriptionText = description;
    // paintButton draws these three strings directly, so a change needs a repaint of its own.
    repaint();
}

void ContextualChordSuggestionButton::setBadge (int newBadge)
{
    badge = newBadge;
    repaint();
}

// Any other code, noBadge included, gives an empty string, and paintButton treats that as no
// badge.
juce::String ContextualChordSuggestionButton::badgeText (int badgeCode)
{
    switch (badgeCode)
    {
        case bestFit:    return "Best fit";
        case current:    return "Current";
        case outsideKey: return "Outside key";
        default:         return {};
    }
}

void ContextualChordSuggestionButton::endHold()
{
    // Stopping the timer first means a press released before holdDelayMs never becomes a hold; the
    // early return then makes the call a no-op.
    stopTimer();

    if (! holding)
        return;

    // Leaving buttonDown here keeps the release that follows from counting as a click. holding is
    // cleared before onHoldEnd runs, so the callback already sees isHolding() false.
    setState (buttonNormal);
    holding = false;

    if (onHoldEnd != nullptr)
        onHoldEnd();

    repaint();
}

void ContextualChordSuggestionButton::mouseDown (const juce::MouseEvent& event)
{
    juce::TextButton::mouseDown (event);

    // Only a left press on an enabled row arms the hold. The base handler runs first, so the
    // button is already down when the timer starts.
    if (isEnabled() && event.mods.isLeftButtonDown())
        startTimer (holdDelayMs);
}

void ContextualChordSuggestionButton::timerCallback()
{
    stopTimer();

    // If the pointer has slid off, the state is no longer buttonDown and the press stays an
    // ordinary one. The holding check keeps onHoldStart from running twice.
    if (getState() != buttonDown || holding)
        return;

    holding = true;

    if (onHoldStart != nullptr)
        onHoldStart();

    repaint();
}

void ContextualChordSuggestionButton::mouseUp (const juce::MouseEvent& event)
{
    // A hold is not a click: the button leaves its pressed state before the release is handled.
    endHold();
    juce::TextButton::mouseUp (event);
}

void ContextualChordSuggestionButton::visibilityChanged()
{
    // Hiding the row mid-hold still calls onHoldEnd, so whatever started playing is told to stop
    // without a mouseUp.
    if (! isVisible())
        endHold();

    juce::TextButton::visibilityChanged();
}

void ContextualChordSuggestionButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using namespace tavrin::theme;
    const auto colours = suggestionButtonColours (getToggleState(), highlighted, down, holding);
    const auto width = getWidth();
    const auto height = getHeight();
    const auto alpha = isEnabled() ? 1.0f : 0.5f;

    if (! colours.fill.isTransparent())
    {
        g.setColour (colours.fill);
        // The fill is inset one pixel top and bottom so it stays clear of the separator drawn on
        // the bottom row.
        g.fillRoundedRectangle (0.0f, 1.0f, (float) width, (float) height - 2.0f, 4.0f);
    }

    g.setColour (themeColour (surface2).withAlpha (0.3f));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);

    // Each removeFromLeft below is clamped with jmin, so no part gets a negative width. For
    // example, width 300 gives 284: label 40, chord 118, leaving 126 for the badge and
    // description.
    auto area = juce::Rectangle<int> (8, 0, width > 16 ? width - 16 : 0, height);

    const auto labelArea = area.removeFromLeft (juce::jmin (40, area.getWidth()));
    g.setColour (colours.label.withMultipliedAlpha (alpha));
    g.setFont (tavrin::makeFont (11.0f));
    g.drawText (labelText, labelArea, juce::Justification::centredLeft, true);

    const auto chordArea = area.removeFromLeft (juce::jmin (118, area.getWidth()));
    g.setColour (colours.chord.withMultipliedAlpha (alpha));
    g.setFont (tavrin::makeFont (14.0f, true));
    g.drawText (chordText, chordArea, juce::Justification::centredLeft, true);

    const auto badgeLabel = badgeText (badge);

    // While holding, the badge is skipped and the whole remaining width goes to the hold text.
    if (badgeLabel.isNotEmpty() && ! holding)
    {
        const auto badgeFont = tavrin::makeFont (10.5f);
        // The badge is as wide as its text, rounded up, plus 7 px each side, clamped to what is
        // left. It is taken from the right before the description gets the rest, with an 8 px gap.
        const auto badgeWidth = juce::jmin ((int) std::ceil (tavrin::stringWidth (badgeFont, badgeLabel)) + 14, area.getWidth());
        const auto badgeArea = area.removeFromRight (badgeWidth).withSizeKeepingCentre (badgeWidth, 17);
        area.removeFromRight (juce::jmin (8, area.getWidth()));

        auto textColour = themeColour (subtext0);

        // Only bestFit (green) and current (mauve) get a tinted pill; outsideKey is plain subtext0
        // text with no fill.
        if (badge == bestFit || badge == current)
        {
            const auto tint = onSurface0 (badge == bestFit ? green : mauve);
            const auto badgeFill = tint.withAlpha (0.16f);
            g.setColour (badgeFill.withMultipliedAlpha (alpha));
            g.fillRoundedRectangle (badgeArea.toFloat(), 4.0f);
            textColour = tavrin::contrastingOverlay (tint, colours.backdrop.overlaidWith (badgeFill), 4.5f, 1.0f);
        }

        g.setColour (textColour.withMultipliedAlpha (alpha));
        g.setFont (badgeFont);
        g.drawText (badgeLabel, badgeArea, juce::Justification::centred, true);
    }

    area.removeFromLeft (juce::jmin (8, area.getWidth()));
    g.setColour (colours.description.withMultipliedAlpha (alpha));
    g.setFont (tavrin::makeFont (12.0f));
    g.drawText (holding ? juce::String ("Playing in context") : descriptionText, area, juce::Justification::centredLeft, true);

    // The focus ring shows only while keyboard navigation is active, so focus gained by a click
    // draws no ring.
    if (tavrin::keyboardNavigationActive && isEnabled() && hasKeyboardFocus (false))
    {
        g.setColour (tavrin::focusRingColour());
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.5f), 4.0f, 1.0f);
    }
}
