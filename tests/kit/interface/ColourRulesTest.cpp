/*
 * Tests for the colour rules: the WCAG luminance and contrast maths, raising a foreground until it
 * reaches a contrast target against one or several backgrounds, and the text, accent, toggle, chip
 * and overlay colours derived from the current theme. It also checks CIEDE2000 against reference
 * data, the choice of the accent pair, and the theme written into a LookAndFeel. Tests that depend
 * on the theme hold a ScopedThemeReset and usually run through forEveryPalette, which sets each
 * family in both modes before calling the body.
 */
#include "kit/interface/ColourRules.h"
#include "kit/interface/LookAndFeelColours.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavrin
{
namespace
{

const juce::Colour white { 0xffffffff };
const juce::Colour black { 0xff000000 };

// Reads the theme that is current right now, so its value changes after every setTheme call.
juce::Colour role (theme::ColourSlot slot) { return currentTheme().colour (slot); }

/** Runs the body once in each of the twenty palettes. */
template <typename Body>
void forEveryPalette (Body&& body)
{
    for (int family = 0; family < theme::numFamilies; ++family)
    {
        for (int mode : { theme::dark, theme::light })
        {
            theme::setTheme ({ family, mode }, true);
            // The palette id is passed to the body so failure messages name the palette.
            body (juce::String (currentTheme().palette().id));
        }
    }
}

TEST (ColourRules, LuminanceAndContrastFollowTheWcagFormula)
{
    // Values worked out by hand from the sRGB linearisation.
    struct Case { juce::uint32 a, b; float contrast; };
    // Contrast is (lighter L + 0.05) / (darker L + 0.05), so order doesn't matter. Grey 0x80 on
    // white is 1.05 / 0.26586 = 3.949, and pure red on black is 0.2626 / 0.05 = 5.252.
    const Case cases[] {
        { 0xffffffff, 0xff000000, 21.0f },
        { 0xff000000, 0xffffffff, 21.0f },
        { 0xff808080, 0xff808080, 1.0f },
        { 0xff808080, 0xffffffff, 3.949f },  // L(0x80) = 0.21586
        { 0xffff0000, 0xff000000, 5.252f },  // L = 0.2126
        { 0x00ffffff, 0xff000000, 21.0f },   // alpha is ignored
    };

    for (const auto& c : cases)
        EXPECT_NEAR (contrastRatio (juce::Colour (c.a), juce::Colour (c.b)), c.contrast, 0.002f)
            << std::hex << c.a << " on " << c.b;

    // Pure green's luminance is just its coefficient. 0x0a lies in the linear segment of sRGB, and
    // since all channels are equal and the coefficients sum to 1, L = 10 / 255 / 12.92.
    EXPECT_NEAR (relativeLuminance (juce::Colour (0xff00ff00)), 0.7152f, 1e-6f);
    EXPECT_NEAR (relativeLuminance (juce::Colour (0xff0a0a0a)), 10.0f / 255.0f / 12.92f, 1e-6f);
}

TEST (ColourRules, EnsureContrastKeepsPassesAndRaisesFailures)
{
    testing::ScopedThemeReset reset;

    // Mocha text on base is far above 4.5.
    EXPECT_EQ (ensureContrast (role (theme::text), role (theme::base), 4.5f), role (theme::text));

    // A grey on the same grey can never reach 21: black (the stronger end) with the foreground's alpha.
    EXPECT_EQ (ensureContrast (juce::Colour (0x80808080), juce::Colour (0xff808080), 21.0f), juce::Colour (0x80000000));

    // 0x767777 on white measures 4.4916: inside the tolerance for one background,
    // but the list form asks for 4.5 exactly.
    const juce::Colour nearly (0xff767777);
    ASSERT_NEAR (contrastRatio (nearly, white), 4.4916f, 0.0005f);
    // The single-background form accepts 4.4916 for 4.5, which shows it allows a small shortfall,
    // measured at up to 0.015 below.
    EXPECT_EQ (ensureContrast (nearly, white, 4.5f), nearly);
    const auto strict = ensureContrastAgainstAll (nearly, { white }, 4.5f);
    EXPECT_NE (strict, nearly);
    EXPECT_GE (contrastRatio (strict, white), 4.5f);
    EXPECT_LT (relativeLuminance (strict), relativeLuminance (nearly));  // darkened toward black

    // Any foreground on any background reaches a reachable target, keeping its alpha.
    juce::Random random (42);

    for (int i = 0; i < 500; ++i)
    {
        // The foreground is random, alpha included. The background is forced opaque by setting the
        // top byte. Targets stay at or below 4.5 because any opaque background reaches about 4.58
        // against black or white.
        const juce::Colour fg ((juce::uint32) random.nextInt());
        const juce::Colour bg (0xff000000 | (juce::uint32) random.nextInt());
        const auto target = 1.0f + random.nextFloat() * 3.5f;
        const auto result = ensureContrast (fg, bg, target);
        // Allows the same 0.015 shortfall the single form keeps when it judges a colour close
        // enough.
        EXPECT_GE (contrastRatio (result, bg), target - 0.015f);
        // Only the RGB channels may change; the foreground's alpha passes through unchanged.
        EXPECT_EQ (result.getAlpha(), fg.getAlpha());
    }
}

TEST (ColourRules, EnsureContrastAgainstAllCorrectsAgainstTheWeakestBackground)
{
    testing::ScopedThemeReset reset;

    forEveryPalette ([] (const juce::String& id)
    {
        for (auto slot : { theme::overlay0, theme::overlay1, theme::subtext0, theme::surface2 })
        {
            const auto fg = role (slot);
            const auto surface = role (theme::surface0);
            const auto base = role (theme::base);
            // The weaker background is the one the foreground contrasts with least, so it is the
            // only one that needs correcting.
            const auto weaker = contrastRatio (fg, surface) < contrastRatio (fg, base) ? surface : base;
            const auto result = ensureContrastAgainstAll (fg, { surface, base }, 4.5f);
            // The list form matches the single form aimed at 4.515, which is why its result still
            // clears a strict 4.5 on both surfaces.
            EXPECT_EQ (result, ensureContrast (fg, weaker, 4.515f)) << id << " slot " << (int) slot;
            EXPECT_GE (contrastRatio (result, surface), 4.5f) << id;
            EXPECT_GE (contrastRatio (result, base), 4.5f) << id;
            // readableOnSurfaces behaves like the single form at exactly 4.5 against the weaker of
            // surface0 and base.
            EXPECT_EQ (readableOnSurfaces (fg), ensureContrast (fg, weaker, 4.5f)) << id;
        }
    });
}

TEST (ColourRules, FocusRingAndSecondaryAccentByFamily)
{
    testing::ScopedThemeReset reset;

    // Family index -> role of the focus ring.
    const theme::ColourSlot ring[] { theme::lavender, theme::lavender, theme::blue, theme::blue, theme::lavender,
                                     theme::mauve, theme::blue, theme::lavender, theme::mauve, theme::mauve };
    const bool lavenderSecondary[] { true, true, false, false, false, false, false, true, false, false };

    forEveryPalette ([&] (const juce::String& id)
    {
        const auto family = currentTheme().family;
        EXPECT_EQ (focusRingColour(), role (ring[family])) << id;

        // Families without lavender take mauve mixed 20 % toward text.
        const auto expected = lavenderSecondary[family]
                                  ? role (theme::lavender)
                                  : role (theme::mauve).interpolatedWith (role (theme::text), 0.2f);
        EXPECT_EQ (secondaryAccentColour(), expected) << id;
    });
}

TEST (ColourRules, TextRulesReachTheirTargetsInEveryPalette)
{
    testing::ScopedThemeReset reset;

    forEveryPalette ([] (const juce::String& id)
    {
        // Mocha is exempt from two checks below, and its translucent text is expected unchanged.
        const auto mocha = id == "catppuccin-mocha";
        const auto mauve = role (theme::mauve);
        const auto surface = role (theme::surface0);

        // Platform families take white on the accent from a contrast of 3, as their systems do.
        const auto accentTarget = isPlatformTheme() ? 3.0f : 4.5f;
        EXPECT_GE (contrastRatio (textOnAccentColour(), mauve), accentTarget) << id;
        EXPECT_GE (contrastRatio (contrastingTextColour (mauve, 4.5f), mauve), accentTarget) << id;
        // 4.485 is 4.5 less the 0.015 shortfall the rules allow.
        EXPECT_GE (contrastRatio (accentTextColour(), surface), 4.485f) << id;

        // Text is raised against the weakest state only; on mid-tone fills (accents, some surface2)
        // that can flip it to the other end, so the all-states checks use the two darkest surfaces.
        for (auto fillSlot : { theme::surface0, theme::surface1 })
        {
            const auto fill = role (fillSlot);
            const auto onFill = textColourOnFill (fill);
            EXPECT_GE (contrastRatio (onFill, fill), 4.5f) << id;

            if (! mocha)
            {
                // The text chosen for the fill must also pass on the fill tinted by 0.16.
                EXPECT_GE (contrastRatio (onFill, textTint (fill, 0.16f)), 4.5f) << id;
            }

            EXPECT_GE (contrastRatio (contrastingTextColour (fill, 4.5f), fill), 4.5f) << id;

            // Half-transparent fills over the window background, text at 86 %: every state passes.
            const auto translucent = fill.withAlpha (0.5f);
            // Text at 86 % alpha over a 50 % fill that is itself over base. Base is the only
            // background in the list.
            const auto text = readableTextColour (role (theme::text), translucent, { role (theme::base) }, 4.5f, 0.86f);

            if (mocha)
            {
                EXPECT_EQ (text, role (theme::text).withMultipliedAlpha (0.86f));
                continue;
            }

            // The text is composited over each state colour before measuring, because the text
            // itself is translucent.
            for (auto state : compositeFillStates (translucent, role (theme::base)))
                EXPECT_GE (contrastRatio (state.overlaidWith (text), state), 4.485f) << id;
        }
    });
}

TEST (ColourRules, ContrastingTextColourPrefersWhiteOnPlatformFills)
{
    testing::ScopedThemeReset reset;
    theme::setTheme ({ 8, theme::light }, true);  // cupertino light: text is dark, base light

    // Blue 007AFF reaches 3 with white, so white wins although text would reach 4.5 too.
    EXPECT_EQ (contrastingTextColour (role (theme::mauve), 4.5f), white);

    theme::setTheme ({ 0, theme::light }, true);  // latte: base first, then text
    const juce::Colour darkFill (0xff202020);
    // A dark fill takes base and a white fill takes text, showing base is tried first in the light
    // palette.
    EXPECT_EQ (contrastingTextColour (darkFill, 4.5f), role (theme::base));
    EXPECT_EQ (contrastingTextColour (white, 4.5f), role (theme::text));
}

TEST (ColourRules, ToggleAndChipColoursStayLegibleInEveryState)
{
    testing::ScopedThemeReset reset;

    forEveryPalette ([] (const juce::String& id)
    {
        for (auto accentSlot : { theme::mauve, theme::teal, theme::peach })
        {
            const auto accent = role (accentSlot);

            for (int bits = 0; bits < 8; ++bits)
            {
                // The three low bits give all eight combinations of on, highlighted and down.
                const bool on = bits & 1, highlighted = bits & 2, down = bits & 4;
                const auto c = toggleColours (on, highlighted, down, accent);
                // The fill stays the same on hover only when the toggle is on.
                EXPECT_EQ (c.fill == c.highlightedFill, on) << id;
                // On states need 4.5 for their text; off states need 3.5.
                EXPECT_GE (contrastRatio (c.text, c.fill), on ? 4.5f : 3.5f) << id << " bits " << bits;
                // The indicator needs 3 less the 0.015 allowance against the fill it is drawn on.
                EXPECT_GE (contrastRatio (c.currentFill.overlaidWith (c.indicator), c.currentFill), 2.985f)
                    << id << " bits " << bits;
            }

            const auto chip = tintedChipColours (accent);
            EXPECT_GE (contrastRatio (chip.text, chip.activeFill), 4.5f) << id;
            EXPECT_GE (contrastRatio (chip.secondaryText, chip.fill), 3.5f) << id;
            EXPECT_GE (contrastRatio (chip.secondaryText, role (theme::surface1)), 3.5f) << id;

            juce::TextButton button;
            applyTintedButtonColours (button, accent);
            const auto onFill = button.findColour (juce::TextButton::buttonOnColourId);
            EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), role (theme::surface0));
            // The on fill is surface0 moved 18 % toward the accent, and its text must pass on that
            // fill tinted by 0.08.
            EXPECT_EQ (onFill, role (theme::surface0).interpolatedWith (accent, 0.18f));
            EXPECT_GE (contrastRatio (button.findColour (juce::TextButton::textColourOnId), textTint (onFill, 0.08f)), 4.5f) << id;
            EXPECT_GE (contrastRatio (button.findColour (juce::TextButton::textColourOffId), role (theme::surface0)), 3.5f) << id;
        }
    });
}

TEST (ColourRules, ContrastingOverlayStaysTranslucentWhenItPasses)
{
    testing::ScopedThemeReset reset;
    theme::setTheme ({ 0, theme::light }, true);

    const auto background = role (theme::base);
    // Black at 0.9 alpha already passes, so it comes back translucent.
    EXPECT_EQ (contrastingOverlay (black, background, 3.0f, 0.9f), black.withAlpha (0.9f));

    // overlay0 at 0.3 alpha falls short, so the result is made opaque and raised to 3.
    const auto faint = contrastingOverlay (role (theme::overlay0), background, 3.0f, 0.3f);
    EXPECT_TRUE (faint.isOpaque());
    EXPECT_GE (contrastRatio (faint, background), 3.0f);

    theme::setTheme ({ 0, theme::dark }, true);  // mocha keeps the translucent colour
    // In mocha the expected value is overlay0 with its alpha multiplied, not replaced.
    EXPECT_EQ (contrastingOverlay (role (theme::overlay0), role (theme::base), 3.0f, 0.3f),
               role (theme::overlay0).withMultipliedAlpha (0.3f));
}

TEST (ColourRules, Ciede2000MatchesPublishedReferencePairs)
{
    // Sharma, Wu and Dalal's test data for CIEDE2000.
    struct Case { std::array<double, 3> lab1, lab2; double difference; };
    const Case cases[] {
        { { 50.0, 2.6772, -79.7751 }, { 50.0, 0.0, -82.7485 }, 2.0425 },
        { { 50.0, 3.1571, -77.2803 }, { 50.0, 0.0, -82.7485 }, 2.8615 },
        { { 50.0, -1.3802, -84.2814 }, { 50.0, 0.0, -82.7485 }, 1.0000 },
        { { 50.0, 0.0, 0.0 }, { 50.0, -1.0, 2.0 }, 2.3669 },
        { { 50.0, 2.4900, -0.0010 }, { 50.0, -2.4900, 0.0009 }, 7.1792 },
        { { 50.0, 2.4900, -0.0010 }, { 50.0, -2.4900, 0.0011 }, 7.2195 },
        { { 50.0, 2.5, 0.0 }, { 73.0, 25.0, -18.0 }, 27.1492 },
        { { 50.0, 2.5, 0.0 }, { 61.0, -5.0, 29.0 }, 22.8977 },
        { { 50.0, 2.5, 0.0 }, { 56.0, -27.0, -3.0 }, 31.9030 },
        { { 60.2574, -34.0099, 36.2677 }, { 60.4626, -34.1751, 39.4387 }, 1.2644 },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (detail::ciede2000 (c.lab1, c.lab2), c.difference, 1e-4);
        // Swapping the arguments must give the same difference.
        EXPECT_NEAR (detail::ciede2000 (c.lab2, c.lab1), c.difference, 1e-4);
    }

    // White maps to L = 100 and a = b = 0.
    const auto whiteLab = detail::labFromColour (white);
    EXPECT_NEAR (whiteLab[0], 100.0, 1e-3);
    EXPECT_NEAR (whiteLab[1], 0.0, 1e-2);
    EXPECT_NEAR (whiteLab[2], 0.0, 1e-2);
    EXPECT_NEAR (colourDifferenceCiede2000 (black, white), 100.0, 1e-3);
    // Alpha plays no part: the same RGB at alpha 0 and 255 differ by 0.
    EXPECT_EQ (colourDifferenceCiede2000 (juce::Colour (0x00123456), juce::Colour (0xff123456)), 0.0);
}

TEST (ColourRules, AccentPairIsACandidatePairAndTealBlueInMocha)
{
    testing::ScopedThemeReset reset;
    using namespace theme;
    // The chosen pair must match one of these seven in its exact order.
    const std::pair<ColourSlot, ColourSlot> candidates[] { { teal, blue }, { green, blue }, { teal, sapphire },
                                                           { teal, lavender }, { teal, sky }, { green, sapphire },
                                                           { green, sky } };

    forEveryPalette ([&] (const juce::String& id)
    {
        const auto pair = chooseAccentColourPair();
        EXPECT_TRUE (std::find (std::begin (candidates), std::end (candidates), std::make_pair (pair.first, pair.second))
                     != std::end (candidates)) << id;
    });

    // Mocha's teal and blue sit far from each other and from its mauve.
    setTheme ({ 0, dark }, true);
    const auto mocha = chooseAccentColourPair();
    EXPECT_EQ (mocha.first, teal);
    EXPECT_EQ (mocha.second, blue);
}

TEST (ColourRules, ApplyThemeToLookAndFeelWritesTheTheme)
{
    testing::ScopedThemeReset reset;
    juce::LookAndFeel_V4 lookAndFeel;

    forEveryPalette ([&] (const juce::String& id)
    {
        // Applied again for each palette, so every check reflects the current theme.
        applyThemeToLookAndFeel (lookAndFeel);
        const auto& scheme = lookAndFeel.getCurrentColourScheme();
        using UI = juce::LookAndFeel_V4::ColourScheme;
        EXPECT_EQ (scheme.getUIColour (UI::windowBackground), role (theme::base)) << id;
        EXPECT_EQ (scheme.getUIColour (UI::defaultFill), role (theme::mauve)) << id;
        EXPECT_EQ (scheme.getUIColour (UI::highlightedFill), role (theme::surface1)) << id;

        EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), role (theme::base)) << id;
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId),
                   role (theme::mantle).withAlpha ((juce::uint8) 254)) << id;
        EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId), focusRingColour()) << id;
        EXPECT_EQ (lookAndFeel.findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000)) << id;
        EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightColourId), role (theme::overlay2).withAlpha (0.3f)) << id;

        const auto link = lookAndFeel.findColour (juce::HyperlinkButton::textColourId);
        EXPECT_GE (contrastRatio (link, role (theme::surface0)), 4.485f) << id;
        EXPECT_GE (contrastRatio (link, role (theme::base)), 4.485f) << id;
        EXPECT_GE (contrastRatio (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), role (theme::surface1)),
                   4.485f) << id;
    });
}

} // namespace
} // namespace tavrin
