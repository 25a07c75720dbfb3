/*
 * Paints the MIDI routing help card and forwards Close clicks to the owner's onClose. paint draws
 * the rounded card, a header strip with the title, a fixed table of text lines, a divider and a
 * tip, all coloured from the current theme. The two channel headings use an accent pair from
 * headingPair. That pair is recomputed with chooseAccentColourPair only when the palette index
 * changes; otherwise the cached pair is reused.
 */
#include "kit/interface/ArrangementHelpComponent.h"

using tavrin::currentTheme;
namespace theme = tavrin::theme;

ArrangementHelpComponent::ArrangementHelpComponent()
{
    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.onClick = [this]
    {
        // onClose may be unset, in which case a click does nothing.
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);
}

void ArrangementHelpComponent::resized()
{
    // The button is 80 px wide at x = width-105, which leaves a 25 px right margin matching the
    // text inset. y 14 with height 28 keeps it inside the 55 px header.
    closeButton.setBounds (getWidth() - 105, 14, 80, 28);
}

tavrin::AccentPair ArrangementHelpComponent::headingPair()
{
    // choosing the pair compares colours across the palette, so it is worked out once per palette
    if (pairPalette != currentTheme().paletteIndex)
    {
        pair = tavrin::chooseAccentColourPair();
        pairPalette = currentTheme().paletteIndex;
    }

    return pair;
}

void ArrangementHelpComponent::paint (juce::Graphics& g)
{
    const auto& state = currentTheme();
    const auto w = getWidth();
    const auto h = getHeight();
    const auto mantle = state.colour (theme::mantle);
    // Heading and tip colours are lifted to 4.5:1 against the mantle fill they sit on.
    const auto readable = [&] (juce::Colour c) { return tavrin::ensureContrast (c, mantle, 4.5f); };
    // The card is inset by half a pixel; the same rectangle is filled here and outlined after the
    // header is drawn.
    const juce::Rectangle<float> card (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f);

    g.setColour (mantle);
    g.fillRoundedRectangle (card, 6.0f);

    juce::Path header;
    // Only the top two corners are rounded, so the strip meets the card body with a square bottom
    // edge at y 55.
    header.addRoundedRectangle (0.0f, 0.0f, (float) w, 55.0f, 6.0f, 6.0f, true, true, false, false);
    g.setColour (state.colour (theme::base));
    g.fillPath (header);

    g.setColour (state.colour (theme::text));
    g.setFont (juce::Font (24.0f, juce::Font::bold));
    g.drawText ("MIDI routing", juce::Rectangle<int> (25, 0, w - 50, 55), juce::Justification::centredLeft, true);

    g.setColour (state.colour (theme::overlay2));
    g.drawRoundedRectangle (card, 6.0f, 2.0f);

    const auto accents = headingPair();

    // Each line's width is the component width minus widthLess. Both x 25 with 50 and x 40 with 65
    // leave a 25 px right margin.
    struct Line { int y, x, widthLess, height; const char* text; float size; bool bold; juce::Colour colour; };
    const Line lines[] {
        { 65, 25, 50, 22, "Channel 1 follows Output.", 14.0f, false, state.colour (theme::text) },
        { 87, 25, 50, 24, "Channel 2: Bass", 16.0f, true, readable (state.colour (accents.first)) },
        { 111, 40, 65, 20, "+Oct adds a lower octave; +5th adds a fifth.", 13.0f, false, state.colour (theme::subtext1) },
        { 129, 40, 65, 20, "Route to your bass instrument.", 12.0f, false, state.colour (theme::subtext0) },
        { 151, 25, 50, 24, "Channel 3: Body", 16.0f, true, readable (state.colour (accents.second)) },
        { 175, 40, 65, 20, "Set Voicing, Root, 5th and Shimmer.", 13.0f, false, state.colour (theme::subtext1) },
        { 193, 40, 65, 20, "Shimmer keeps written color tones in Body.", 12.0f, false, state.colour (theme::subtext0) },
        { 215, 25, 50, 24, "Channel 4: Shimmer", 16.0f, true, readable (state.colour (theme::mauve)) },
        { 239, 40, 65, 20, "Top: one note. Color: written extensions.", 13.0f, false, state.colour (theme::subtext1) },
        { 257, 40, 65, 20, "Halo: color tones plus a chord tone.", 12.0f, false, state.colour (theme::subtext0) },
        { 275, 40, 65, 20, "No extensions? Color is silent; Halo uses Top.", 11.0f, false, state.colour (theme::subtext0) },
    };

    for (const auto& line : lines)
    {
        g.setColour (line.colour);
        g.setFont (juce::Font (line.size, line.bold ? juce::Font::bold : juce::Font::plain));
        g.drawText (line.text, juce::Rectangle<int> (line.x, line.y, w - line.widthLess, line.height),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (state.colour (theme::surface2));
    // jmax keeps the divider width from going negative when the card is narrower than 50 px.
    g.fillRect (juce::Rectangle<int> (25, 300, juce::jmax (0, w - 50), 1));

    g.setColour (readable (state.colour (theme::mauve)));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText ("Tip:", juce::Rectangle<int> (25, 312, 40, 18), juce::Justification::topLeft, true);

    g.setColour (state.colour (theme::subtext1));
    g.setFont (juce::Font (12.0f));
    // The tip wraps onto at most two lines inside a 36 px high box to the right of the Tip label.
    g.drawFittedText ("Receive channel 1 or separate channels 2-4 to avoid duplicate notes.",
                      juce::Rectangle<int> (65, 312, w - 90, 36), juce::Justification::topLeft, 2);
}
