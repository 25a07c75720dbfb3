/*
 * A LookAndFeel for windowed editing tests. Its constructor sets popup-menu and focus colours from
 * the current theme. drawButtonBackground picks a fill from the toggle, press and enabled state,
 * shapes it by the connected edges, then strokes an outline derived from that same fill.
 */
#pragma once

#include "kit/interface/ColourRules.h"
#include "kit/interface/LookAndFeelColours.h"
#include "kit/interface/RoundedShapes.h"

/** The editor window's button and menu look, as the popover sits in it, for windowed tests and screenshots
    of editing components shown on their own: themed colours, rounded menus, and text buttons filled with
    their (on) colour, rounded at 4 except on connected edges, outlined faintly (a transparent button, none). */
class PopoverTestLookAndFeel : public tavrin::theme::RoundedShapes<juce::LookAndFeel_V4>
{
public:
    /* The colours are read from the theme once, here. A theme change after construction does not
       reach the four ids set below. */
    PopoverTestLookAndFeel()
    {
        using namespace tavrin::theme;
        const auto& theme = tavrin::currentTheme();
        /* The whole theme is applied first, so that the setColour calls after it override whatever
           it set for the same ids. */
        tavrin::applyThemeToLookAndFeel (*this);
        setColour (juce::PopupMenu::backgroundColourId, theme.colour (mantle).withAlpha ((juce::uint8) 254));
        setColour (juce::PopupMenu::textColourId, theme.colour (text));
        setColour (juce::PopupMenu::highlightedBackgroundColourId, theme.colour (surface1));
        setColour (juce::TextEditor::focusedOutlineColourId, tavrin::focusRingColour());
    }

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool highlighted, bool down) override
    {
        using namespace tavrin::theme;
        const auto on = button.getToggleState();
        /* A toggled-on button uses its buttonOnColourId instead of the background it was given. */
        auto base = on ? button.findColour (juce::TextButton::buttonOnColourId) : background;

        /* When a button is both down and highlighted, the down tint of 0.16 is used. */
        if (down || highlighted)
            base = tavrin::textTint (base, down ? 0.16f : 0.08f);

        /* The disabled dimming is applied after the tint, so a disabled button that is held down
           is still drawn at 48 percent alpha. */
        if (! button.isEnabled())
            base = base.withMultipliedAlpha (0.48f);

        /* Insetting by half a pixel keeps the 1 px stroke, centred on the path, inside the
           button's bounds. */
        const auto area = button.getLocalBounds().toFloat().reduced (0.5f);
        const auto flat = [&] (int edge) { return (button.getConnectedEdgeFlags() & edge) != 0; };
        juce::Path shape;
        /* A corner is rounded only when neither of its two edges is connected. For example,
           ConnectedOnLeft makes both left corners square. */
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 4.0f, 4.0f,
                                   ! (flat (juce::Button::ConnectedOnLeft) || flat (juce::Button::ConnectedOnTop)),
                                   ! (flat (juce::Button::ConnectedOnRight) || flat (juce::Button::ConnectedOnTop)),
                                   ! (flat (juce::Button::ConnectedOnLeft) || flat (juce::Button::ConnectedOnBottom)),
                                   ! (flat (juce::Button::ConnectedOnRight) || flat (juce::Button::ConnectedOnBottom)));
        g.setColour (base);
        g.fillPath (shape);

        const auto& theme = tavrin::currentTheme();
        /* The outline is the on colour when toggled. Otherwise it is the fill brightened on a dark
           theme, or the fill moved 26 percent toward the text colour at the fill's alpha on a
           light theme. */
        auto outline = on ? button.findColour (juce::TextButton::buttonOnColourId)
                          : (theme.isDark ? base.brighter (0.35f)
                                          : base.interpolatedWith (theme.colour (text).withAlpha (base.getAlpha()), 0.26f));
        /* The outline is drawn at 70 percent alpha when enabled and 34 percent when disabled. It
           is 1.4 px wide when toggled on and 1 px otherwise. */
        g.setColour (outline.withMultipliedAlpha (button.isEnabled() ? 0.7f : 0.34f));
        g.strokePath (shape, juce::PathStrokeType (on ? 1.4f : 1.0f));
    }
};
