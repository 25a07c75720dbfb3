#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tavrin
{

/** The frame the kit's dialogs share (help, welcome, support): the veil over the editor behind them,
    and a card with a rounded header band and a rounded footer band under a hairline. Each dialog
    paints its own title and content on top. Paints from the current theme; message thread only. */
struct DialogFrame
{
    /** The footer band's opacity over the card. */
    float footerAlpha = 1.0f;

    /** The opacity of the hairline between the content and the footer band. */
    float dividerAlpha = 0.5f;

    /** How far the hairline stays off the card's left and right edges, in pixels. */
    int dividerInset = 0;

    /** Corner radius of the card and its bands. */
    static constexpr float cornerRadius = 6.0f;

    /** The veil behind a dialog: dark themes darken the editor, light ones dim it towards the text colour. */
    static juce::Colour scrimColour();

    /** A rectangle inset by half a pixel (never below zero size), so an outline drawn on it falls on
        whole pixels: the card's area, and that of the dialogs' rounded buttons. */
    static juce::Rectangle<float> cardArea (juce::Rectangle<int> panel);

    /** Fills the card, the header band of headerHeight at its top and the footer band of footerHeight
        at its bottom, with the hairline above the footer. */
    void paintCard (juce::Graphics& g, juce::Rectangle<int> panel, int headerHeight, int footerHeight) const;
};

} // namespace tavrin
