#include "kit/interface/LookAndFeelColours.h"
#include "kit/interface/PopupMenuPlacement.h"
#include "kit/interface/RoundedShapes.h"
#include "InterfaceTestSupport.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace tavrin
{
namespace
{

struct PopupMenuPlacementTest : ::testing::Test
{
    PopupMenuPlacementTest()
    {
        window.setSize (600, 860);
        window.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 600, 860);
        panel.addAndMakeVisible (target);
    }

    juce::PopupMenu::Options optionsFor (juce::Rectangle<int> bounds)
    {
        target.setBounds (bounds);
        return juce::PopupMenu::Options().withTargetComponent (&target);
    }

    juce::Component window, panel, target;
};

TEST_F (PopupMenuPlacementTest, WithoutAHostOptionsStayAsJuceMakesThem)
{
    const auto options = optionsFor ({ 100, 700, 80, 24 });
    const auto placed = placePopupInHost (options);
    EXPECT_EQ (placed.getParentComponent(), nullptr);
    EXPECT_EQ (placed.getTargetScreenArea(), options.getTargetScreenArea());
    EXPECT_EQ (placePopupInHost (juce::PopupMenu::Options()).getParentComponent(), nullptr);
}

TEST_F (PopupMenuPlacementTest, HostCoversTheSideTheMenuOpensTo)
{
    PopupMenuPlacement::Host host;
    window.addAndMakeVisible (host);
    const auto origin = window.getScreenPosition();
    using Direction = juce::PopupMenu::Options::PopupDirection;

    struct Case { const char* name; juce::Rectangle<int> target; juce::Rectangle<int> host; juce::Rectangle<int> line; Direction direction; };
    const Case cases[] {
        // Near the bottom: opens upwards, the host spans from the inset top to the target's top; the line lies
        // the menu border (2) inside the host, where JUCE still takes it as the menu's target.
        { "bottom", { 100, 700, 80, 24 }, { 4, 4, 592, 696 }, { 100, 697, 80, 1 }, Direction::upwards },
        // Upper half: opens downwards below the target.
        { "top", { 100, 100, 80, 24 }, { 4, 124, 592, 732 }, { 100, 126, 80, 1 }, Direction::downwards },
        // 40 px above the bottom edge: less than 48 px below, lower half so upwards has room.
        { "low", { 10, 810, 800, 24 }, { 4, 4, 592, 806 }, { 4, 807, 592, 1 }, Direction::upwards },
        // A tall target leaving under 48 px either way: the host spans the whole inset area.
        { "tall", { 0, 30, 600, 800 }, { 4, 4, 592, 852 }, { 4, 830, 592, 1 }, Direction::downwards },
    };

    for (const auto& c : cases)
    {
        const auto placed = placePopupInHost (optionsFor (c.target));
        EXPECT_EQ (placed.getParentComponent(), &host) << c.name;
        EXPECT_EQ (host.getBounds(), c.host) << c.name;
        EXPECT_EQ (placed.getTargetScreenArea(), c.line + origin) << c.name;
        EXPECT_EQ (placed.getPreferredPopupDirection(), c.direction) << c.name;
        EXPECT_EQ (placed.getItemThatMustBeVisible(), 0) << c.name;
    }
}

TEST (RoundedShapes, UnthemedLookDrawsAsJuceAndThemedLookDrawsRounded)
{
    testing::ScopedThemeReset reset;
    juce::LookAndFeel_V4 plain;
    theme::RoundedShapes<juce::LookAndFeel_V4> rounded;
    juce::PopupMenu::Options options;

    auto drawBackground = [&] (juce::LookAndFeel_V4& lf)
    {
        juce::Image image (juce::Image::ARGB, 60, 40, true);
        juce::Graphics g (image);
        lf.drawPopupMenuBackgroundWithOptions (g, 60, 40, options);
        return image;
    };

    const auto expected = drawBackground (plain);
    const auto same = drawBackground (rounded);

    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 60; x += 3)
            ASSERT_EQ (same.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;

    applyThemeToLookAndFeel (rounded);
    const auto themed = drawBackground (rounded);
    EXPECT_EQ (themed.getPixelAt (0, 0).getAlpha(), 0);  // the corner is cut
    EXPECT_EQ (themed.getPixelAt (30, 20), currentTheme().colour (theme::mantle));  // painted opaque
    EXPECT_TRUE (coloursClose (themed.getPixelAt (30, 0), currentTheme().colour (theme::overlay2), 40));
}

} // namespace
} // namespace tavrin
