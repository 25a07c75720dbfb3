/*
 * Tests for the brand title: how its three fonts scale with the component height, and which colour
 * it paints each part in. The second test rebuilds the layout from the same fonts and offsets to
 * find where the separator and product word begin, then looks for each part's colour only within
 * its own span.
 */
#include "kit/interface/BrandTitle.h"

#include "kit/interface/ColourRules.h"
#include "InterfaceTestSupport.h"

#include <gtest/gtest.h>

TEST (BrandTitle, FontSizesFollowTheHeight)
{
    struct Case { float height, maker, separator, product; };
    // The product font is 0.72 of the height, the maker 0.66 of the product and the separator 0.95
    // of it. At 20 that gives 14.4, 9.504 and 13.68. The heights 8 and 4 both give the floor
    // values of 8, 5.28 and 7.6, because 0.72 × 8 = 5.76 would fall below a product size of 8.
    const Case cases[] {
        { 20.0f, 9.504f, 13.68f, 14.4f },
        { 8.0f, 5.28f, 7.6f, 8.0f },
        { 4.0f, 5.28f, 7.6f, 8.0f },
        { 50.0f, 23.76f, 34.2f, 36.0f },
    };

    for (const auto& c : cases)
    {
        const auto fonts = tavrin::BrandTitle::makeFonts (c.height);
        EXPECT_NEAR (fonts.maker.getHeight(), c.maker, 0.001f) << c.height;
        EXPECT_NEAR (fonts.separator.getHeight(), c.separator, 0.001f) << c.height;
        EXPECT_NEAR (fonts.product.getHeight(), c.product, 0.001f) << c.height;
        EXPECT_TRUE (fonts.maker.isBold());
        EXPECT_FALSE (fonts.separator.isBold());
        EXPECT_TRUE (fonts.product.isBold());
        EXPECT_NEAR (fonts.maker.getExtraKerningFactor(), 0.3f, 0.0001f);
    }
}

TEST (BrandTitle, PaintsTheThreePartsInTheirColours)
{
    tavrin::BrandTitle title ("Veltrane");
    EXPECT_EQ (title.getName(), "TAVRIN title");
    EXPECT_EQ (title.getTitle(), "TAVRIN Veltrane");
    bool self = true, children = true;
    title.getInterceptsMouseClicks (self, children);
    // Both flags are false, so clicks pass through the title to whatever lies beneath it.
    EXPECT_FALSE (self || children);

    title.setSize (300, 40);
    juce::Image image (juce::Image::ARGB, 300, 40, true);
    {
        juce::Graphics g (image);
        g.fillAll (tavrin::currentTheme().colour (tavrin::theme::base));
        title.paintEntireComponent (g, false);
    }

    const auto fonts = tavrin::BrandTitle::makeFonts (40.0f);
    // The separator starts after the maker word plus a gap of 0.04 product heights. The product
    // starts after "//" plus 0.36 product heights. Both are rounded to whole pixels, like the
    // painted positions.
    const auto separatorX = (int) std::round (fonts.maker.getStringWidthFloat ("TAVRIN") + 0.04f * fonts.product.getHeight());
    const auto productX = (int) std::round ((float) separatorX + fonts.separator.getStringWidthFloat ("//") + 0.36f * fonts.product.getHeight());
    const auto& theme = tavrin::currentTheme();
    const auto back = theme.colour (tavrin::theme::base);

    const auto anyPixel = [&] (int x0, int x1, juce::Colour colour)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < 40; ++y)
                if (coloursClose (image.getPixelAt (x, y), colour, 6))
                    return true;
        return false;
    };

    // Only the first third of the maker span is checked, where the gradient is still near sky
    // raised to 3 against base.
    EXPECT_TRUE (anyPixel (0, separatorX / 3, tavrin::ensureContrast (theme.colour (tavrin::theme::sky), back, 3.0f)))
        << "the maker word starts in the gradient's first colour";
    EXPECT_TRUE (anyPixel (separatorX, productX, tavrin::ensureContrast (theme.accentColour, back, 3.0f)));
    EXPECT_TRUE (anyPixel (productX, 300, theme.colour (tavrin::theme::text)));
    // The maker word must not fall back to plain text colour anywhere in its span.
    EXPECT_FALSE (anyPixel (0, separatorX, theme.colour (tavrin::theme::text)));
}
