/*
 * Tests for the arrangement help card: where its close button sits and how it reaches the owner,
 * and which theme colours it paints for the header, card body, rule and three channel headings.
 * The painting test switches theme families while it checks, so it saves the theme setting first
 * and restores it at the end.
 */
#include "kit/interface/ArrangementHelpComponent.h"

#include "InterfaceTestSupport.h"

#include <gtest/gtest.h>

TEST (ArrangementHelpComponent, CloseButtonCallsTheOwner)
{
    ArrangementHelpComponent card;
    card.setBounds (90, 240, 420, 380);
    // The bounds are relative to the card, so only the width of 420 matters: 315 plus the button's
    // 80 leaves a 25-pixel margin on the right.
    EXPECT_EQ (card.getCloseButton().getBounds(), juce::Rectangle<int> (315, 14, 80, 28));
    EXPECT_EQ (card.getNumChildComponents(), 1);

    // With onClose still empty, the click handler has to skip the call rather than invoke an empty
    // function.
    card.getCloseButton().onClick();   // nothing installed: skipped

    int closes = 0;
    card.onClose = [&] { ++closes; };
    card.getCloseButton().onClick();
    EXPECT_EQ (closes, 1);
}

TEST (ArrangementHelpComponent, PaintsTheCardAndChannelHeadingsInTheThemesPair)
{
    const auto saved = tavrin::currentTheme().setting();
    ArrangementHelpComponent card;
    card.setSize (420, 380);

    // Repaints the card on every call, so each check sees the theme the loop has just set, then
    // scans a 24-pixel band from y0 between x 25 and 199.
    const auto headingHasColour = [&] (int y0, juce::Colour colour)
    {
        const auto image = paintToImage (card);
        for (int y = y0; y < y0 + 24; ++y)
            for (int x = 25; x < 200; ++x)
                if (coloursClose (image.getPixelAt (x, y), colour, 6))
                    return true;
        return false;
    };

    // The expected heading colour is the slot's colour raised to 4.5 against mantle, the card
    // body's colour.
    const auto readable = [] (tavrin::theme::ColourSlot slot)
    {
        const auto& theme = tavrin::currentTheme();
        return tavrin::ensureContrast (theme.colour (slot), theme.colour (tavrin::theme::mantle), 4.5f);
    };

    const auto image = paintToImage (card);
    const auto& theme = tavrin::currentTheme();
    EXPECT_TRUE (coloursClose (image.getPixelAt (300, 50), theme.colour (tavrin::theme::base))) << "header";
    EXPECT_TRUE (coloursClose (image.getPixelAt (300, 360), theme.colour (tavrin::theme::mantle))) << "card";
    EXPECT_TRUE (coloursClose (image.getPixelAt (200, 300), theme.colour (tavrin::theme::surface2))) << "rule";

    for (int family = 0; family < 3; ++family)
    {
        // Uses the dark mode of the first three families; the chosen accent pair can differ
        // between families.
        tavrin::theme::setTheme ({ family, tavrin::theme::dark }, true);
        const auto pair = tavrin::chooseAccentColourPair();
        // The heading bands start 64 pixels apart, at 87, 151 and 215. The first two use the
        // accent pair; the third is always mauve.
        EXPECT_TRUE (headingHasColour (87, readable (pair.first))) << family;
        EXPECT_TRUE (headingHasColour (151, readable (pair.second))) << family;
        EXPECT_TRUE (headingHasColour (215, readable (tavrin::theme::mauve))) << family;
    }

    tavrin::theme::setTheme (saved, true);
}
