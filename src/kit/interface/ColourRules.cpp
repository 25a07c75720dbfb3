/*
 * Measures luminance contrast and perceptual colour distance, and uses them to pick readable theme
 * colours. contrastRatio gives a value from 1 to 21, and ensureContrast mixes a colour toward
 * white or black until a target is met. Most other functions choose a theme colour, list the fills
 * it must sit on and hand the weakest of them to ensureContrast. Translucent colours are
 * composited over their backdrop first, because contrastRatio reads only red, green and blue.
 * chooseAccentColourPair ranks candidate pairs by CIEDE2000 distance computed in the detail
 * functions.
 */
#include "kit/interface/ColourRules.h"

#include <cmath>

namespace tavrin
{

namespace
{
    // This is slack on contrast checks. ensureContrast accepts target minus it, and callers that
    // must reach the full target pass target plus it.
    constexpr float tolerance = 0.015f;


    // Several rules below skip the extra state checks, or use a simpler rule, when this palette is
    // active.
    bool isMocha() { return theme::currentPaletteIs ("catppuccin-mocha"); }

    const juce::Colour white { 0xffffffff };
    const juce::Colour black { 0xff000000 };

    double linearChannel (juce::uint8 channel, double threshold)
    {
        // Converts an 8-bit channel to linear light. The threshold marks where the linear segment
        // gives way to the power curve, and each caller passes its own value.
        const auto c = channel / 255.0;
        return c <= threshold ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    }

    double degrees (double radians) { return radians * 180.0 / juce::MathConstants<double>::pi; }
    double radians (double degreesValue) { return degreesValue * juce::MathConstants<double>::pi / 180.0; }
}

float relativeLuminance (juce::Colour colour)
{
    const auto r = linearChannel (colour.getRed(), 0.03928);
    const auto g = linearChannel (colour.getGreen(), 0.03928);
    const auto b = linearChannel (colour.getBlue(), 0.03928);
    // This is a weighted sum of the linear channels. Alpha is never read, so a translucent colour
    // scores as if it were opaque.
    return (float) (0.2126 * r + 0.7152 * g + 0.0722 * b);
}

float contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a);
    const auto lb = relativeLuminance (b);
    // The lighter luminance goes on top, so argument order does not matter. White against black
    // gives 1.05/0.05 = 21, and equal colours give 1.
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}

juce::Colour ensureContrast (juce::Colour foreground, juce::Colour background, float target)
{
    const auto goal = target - tolerance;

    if (contrastRatio (foreground, background) >= goal)
        return foreground;

    // The end colour is white or black, whichever already contrasts more with the background, and
    // it keeps the foreground's alpha.
    const auto end = (contrastRatio (background, white) >= contrastRatio (background, black) ? white : black)
                         .withAlpha (foreground.getAlpha());

    // Each step mixes from the original so rounding never accumulates.
    for (int k = 1; k <= 40; ++k)
    {
        // Steps of 2.5% reach the pure end colour at k = 40. The first mix that passes is
        // returned, so the change is only as large as needed to the step size.
        const auto candidate = foreground.interpolatedWith (end, 0.025f * (float) k);

        if (contrastRatio (candidate, background) >= goal)
            return candidate;
    }

    // When no step passes, the result is pure white or black.
    return end;
}

juce::Colour ensureContrastAgainstAll (juce::Colour foreground, const std::vector<juce::Colour>& backgrounds, float target)
{
    // With no backgrounds, release builds return the foreground unchanged.
    jassert (! backgrounds.empty());

    if (backgrounds.empty())
        return foreground;

    auto weakest = backgrounds.front();

    // The background with the lowest ratio is the one to satisfy; on a tie the earlier one is
    // kept.
    for (const auto& background : backgrounds)
        if (contrastRatio (foreground, background) < contrastRatio (foreground, weakest))
            weakest = background;

    // Adding tolerance makes ensureContrast's goal exactly the target, since ensureContrast
    // subtracts it again.
    return ensureContrast (foreground, weakest, target + tolerance);
}

juce::Colour readableOnSurfaces (juce::Colour colour)
{
    const auto surface = themeColour (theme::surface0);
    const auto base = themeColour (theme::base);
    // The colour is adjusted against whichever of surface0 and base it contrasts with less.
    const auto weaker = contrastRatio (colour, surface) < contrastRatio (colour, base) ? surface : base;
    return ensureContrast (colour, weaker, 4.5f);
}

juce::Colour textTint (juce::Colour fill, float proportion)
{
    // Mixes toward the theme text colour by proportion while keeping the fill's alpha. The 0.08
    // and 0.16 tints below serve as the hover and pressed shades.
    return fill.interpolatedWith (themeColour (theme::text).withAlpha (fill.getAlpha()), proportion);
}

juce::Colour focusRingColour()
{
    using theme::currentPaletteIdStartsWith;

    // Checks run in order: the platform theme or the first prefix group gives mauve, the second
    // group gives blue, and anything else gives lavender.
    if (isPlatformTheme() || currentPaletteIdStartsWith ({ "rose-pine" }))
        return themeColour (theme::mauve);

    if (currentPaletteIdStartsWith ({ "solarized", "gruvbox", "everforest" }))
        return themeColour (theme::blue);

    return themeColour (theme::lavender);
}

juce::Colour secondaryAccentColour()
{
    const auto lavender = themeColour (theme::lavender);

    // Lavender is used only when it is also the focus ring colour and the palette is neither retro
    // nor the platform theme. Otherwise the accent is mixed 20% toward text.
    if (! theme::currentPaletteIdStartsWith ({ "retro" }) && ! isPlatformTheme() && focusRingColour() == lavender)
        return lavender;

    return currentTheme().accentColour.interpolatedWith (themeColour (theme::text), 0.2f);
}

juce::Colour accentTextColour()
{
    const auto mauve = themeColour (theme::mauve);
    const auto surface = themeColour (theme::surface0);

    // readableTextColour returns its text unchanged for this palette, so ensureContrast is called
    // directly instead.
    if (isMocha())
        return ensureContrast (mauve, surface, 4.5f);

    // Surface serves as both the fill and the only backdrop, and the text is at full opacity.
    return readableTextColour (mauve, surface, { surface }, 4.5f, 1.0f);
}

juce::Colour textOnAccentColour()
{
    const auto mantle = themeColour (theme::mantle);
    const auto mauve = themeColour (theme::mauve);

    // Mantle is used whenever it already reaches 4.5:1 on mauve, except under the platform theme.
    if (! isPlatformTheme() && contrastRatio (mantle, mauve) >= 4.5f)
        return mantle;

    return contrastingTextColour (mauve, 4.5f);
}

juce::Colour textColourOnFill (juce::Colour fill)
{
    if (isMocha())
        return ensureContrastAgainstAll (themeColour (theme::text), { fill }, 4.5f);

    // Outside that palette, the text must also read on the fill tinted 16% toward text.
    return ensureContrastAgainstAll (themeColour (theme::text), { fill, textTint (fill, 0.16f) }, 4.5f);
}

juce::Colour contrastingTextColour (juce::Colour fill, float target)
{
    // Under the platform theme, white is accepted at 3:1 whatever target was asked for.
    if (isPlatformTheme() && contrastRatio (white, fill) >= 3.0f)
        return white;

    const auto base = themeColour (theme::base);
    const auto text = themeColour (theme::text);

    // Base is tried before text, so base wins when both reach the target.
    for (auto candidate : { base, text })
        if (contrastRatio (candidate, fill) >= target)
            return candidate;

    const auto textIsLighter = relativeLuminance (text) >= relativeLuminance (base);
    const auto lighter = textIsLighter ? text : base;
    const auto darker = textIsLighter ? base : text;

    // Steps from the start colour toward the end colour by 20% and stops at the first that meets
    // the target. If none does, the result is the pure end colour at k = 5.
    auto push = [&] (juce::Colour from, juce::Colour to)
    {
        auto candidate = from;

        for (int k = 1; k <= 5; ++k)
        {
            candidate = from.interpolatedWith (to, 0.2f * (float) k);

            if (contrastRatio (candidate, fill) >= target)
                break;
        }

        return candidate;
    };

    const auto lightened = push (lighter, white);
    const auto darkened = push (darker, black);
    // The lightened and darkened tries are compared, and the one with more contrast wins; a tie
    // goes to the lightened one.
    return contrastRatio (lightened, fill) >= contrastRatio (darkened, fill) ? lightened : darkened;
}

std::array<juce::Colour, 3> compositeFillStates (juce::Colour fill, juce::Colour backdrop)
{
    // Returns the plain fill and its 8% and 16% text tints, each composited over the backdrop the
    // way the text will actually see them.
    return { backdrop.overlaidWith (fill),
             backdrop.overlaidWith (textTint (fill, 0.08f)),
             backdrop.overlaidWith (textTint (fill, 0.16f)) };
}

juce::Colour readableTextColour (juce::Colour textColour, juce::Colour fill, const std::vector<juce::Colour>& backdrops,
                                 float target, float textOpacity)
{
    jassert (! backdrops.empty());
    // Opacity scales the text's alpha. The checks below composite it over each state, because
    // contrastRatio ignores alpha.
    const auto ct = textColour.withMultipliedAlpha (textOpacity);

    if (backdrops.empty())
        return ct;

    auto textContrastOn = [&] (juce::Colour background)
    {
        return contrastRatio (background, background.overlaidWith (ct));
    };

    // Find the fill state, over any backdrop, on which the text is hardest to read.
    auto weakest = backdrops.front().overlaidWith (fill);

    for (const auto& backdrop : backdrops)
    {
        const auto states = compositeFillStates (fill, backdrop);
        const auto plain = backdrop.overlaidWith (fill);

        // Each backdrop contributes five states: the three composites plus the plain composite
        // tinted 8% and 16%. The strict comparison keeps the earliest of equally weak states.
        for (const auto& candidate : { states[0], states[1], states[2], textTint (plain, 0.08f), textTint (plain, 0.16f) })
            if (textContrastOn (weakest) > textContrastOn (candidate))
                weakest = candidate;
    }

    // For this palette the text comes back unadjusted, whatever the search found.
    if (isMocha())
        return ct;

    const auto onWeakest = weakest.overlaidWith (ct);

    if (contrastRatio (onWeakest, weakest) >= target + tolerance)
        return ct;

    // In this case the result is the text already composited over the weakest state, not the
    // translucent text colour.
    return ensureContrast (onWeakest, weakest, target + tolerance);
}

juce::Colour contrastingOverlay (juce::Colour colour, juce::Colour background, float target, float alpha)
{
    const auto translucent = colour.withMultipliedAlpha (alpha);
    const auto composited = background.overlaidWith (translucent);

    // The translucent colour is returned when its composite already contrasts enough. Otherwise
    // the composited colour itself is adjusted and returned.
    if (isMocha() || contrastRatio (composited, background) >= target)
        return translucent;

    return ensureContrast (composited, background, target + tolerance);
}

ToggleColours toggleColours (bool on, bool highlighted, bool down, juce::Colour accent)
{
    const auto mocha = isMocha();
    ToggleColours c;

    if (on)
    {
        // When the toggle is on, hovering does not change the fill.
        c.fill = themeColour (theme::surface0).interpolatedWith (themeColour (theme::overlay2), 0.28f);
        c.highlightedFill = c.fill;
    }
    else
    {
        c.fill = themeColour (theme::surface0).interpolatedWith (accent, 0.06f);
        c.highlightedFill = themeColour (theme::surface1).interpolatedWith (accent, 0.10f);
    }

    c.currentFill = highlighted ? c.highlightedFill : c.fill;

    // Pressing replaces the current fill: an on toggle takes its 16% text tint, an off toggle
    // takes surface2.
    if (down)
        c.currentFill = on ? textTint (c.currentFill, 0.16f) : themeColour (theme::surface2);

    // This is the pressed shade of the plain fill. Outside this palette the text must also read on
    // it.
    const auto pressed = on ? textTint (c.fill, 0.16f) : themeColour (theme::surface2);

    if (on)
    {
        const auto text = accent.interpolatedWith (themeColour (theme::text), 0.52f);
        c.text = mocha ? ensureContrastAgainstAll (text, { c.fill }, 4.5f)
                       : ensureContrastAgainstAll (text, { c.fill, pressed }, 4.5f);
    }
    else
    {
        const auto text = themeColour (theme::subtext1).interpolatedWith (accent, 0.4f);
        c.text = mocha ? ensureContrastAgainstAll (text, { c.fill, c.highlightedFill }, 3.5f)
                       : ensureContrastAgainstAll (text, { c.fill, c.highlightedFill, pressed }, 3.5f);
    }

    c.indicator = on ? accent : themeColour (theme::subtext1).withAlpha (0.6f);

    // The indicator is checked composited over the fill actually shown. Below 3:1 it is replaced
    // by its composite on the plain fill, adjusted to reach 3:1 against all three fills.
    if (contrastRatio (c.currentFill, c.currentFill.overlaidWith (c.indicator)) < 3.0f)
        c.indicator = ensureContrastAgainstAll (c.fill.overlaidWith (c.indicator),
                                                { c.fill, c.highlightedFill, c.currentFill }, 3.0f);

    return c;
}

void applyTintedButtonColours (juce::TextButton& button, juce::Colour tint)
{
    const auto surface = themeColour (theme::surface0);
    const auto onFill = surface.interpolatedWith (tint, 0.18f);

    auto states = [] (juce::Colour fill, bool withPressed)
    {
        std::vector<juce::Colour> list { fill, textTint (fill, 0.08f) };

        if (withPressed)
            list.push_back (textTint (fill, 0.16f));

        return list;
    };

    // Pressed shades are checked only outside this palette. Off text needs 3.5:1 and on text needs
    // 4.5:1.
    const auto withPressed = ! isMocha();
    button.setColour (juce::TextButton::buttonColourId, surface);
    button.setColour (juce::TextButton::buttonOnColourId, onFill);
    button.setColour (juce::TextButton::textColourOffId,
                      ensureContrastAgainstAll (themeColour (theme::subtext1), states (surface, withPressed), 3.5f));
    button.setColour (juce::TextButton::textColourOnId,
                      ensureContrastAgainstAll (themeColour (theme::text), states (onFill, withPressed), 4.5f));
}

TintedChipColours tintedChipColours (juce::Colour tint)
{
    const auto surface = themeColour (theme::surface0);
    const auto surface1 = themeColour (theme::surface1);
    const auto mocha = isMocha();

    TintedChipColours c;
    c.fill = surface.interpolatedWith (tint, 0.06f);
    c.activeFill = surface.interpolatedWith (tint, 0.18f);

    const auto secondary = themeColour (theme::subtext1).interpolatedWith (tint, 0.3f);
    // Secondary text must read on both the chip fill and surface1.
    c.secondaryText = mocha ? ensureContrastAgainstAll (secondary, { c.fill, surface1 }, 3.5f)
                            : ensureContrastAgainstAll (secondary, { c.fill, surface1, textTint (surface1, 0.16f) }, 3.5f);

    c.text = mocha ? ensureContrastAgainstAll (themeColour (theme::text), { c.activeFill }, 4.5f)
                   : ensureContrastAgainstAll (themeColour (theme::text), { c.activeFill, textTint (c.activeFill, 0.16f) }, 4.5f);
    return c;
}

AccentPair chooseAccentColourPair()
{
    using namespace theme;
    // The order sets preference: the first pair scoring 16 or more is returned without checking
    // the rest.
    static const AccentPair candidates[] { { teal, blue }, { green, blue }, { teal, sapphire }, { teal, lavender },
                                           { teal, sky }, { green, sapphire }, { green, sky } };

    const auto surface = themeColour (surface0);

    // The score is the smallest of the three pairwise distances among the two accents and mauve,
    // so one close pair sinks it.
    auto spread = [] (juce::Colour p, juce::Colour q, juce::Colour accent)
    {
        return juce::jmin (colourDifferenceCiede2000 (p, accent),
                           colourDifferenceCiede2000 (q, accent),
                           colourDifferenceCiede2000 (p, q));
    };

    auto best = candidates[0];
    // The starting score sits below any distance, so the first candidate is always recorded. Later
    // candidates must beat it strictly.
    auto bestScore = -1.0;

    for (const auto& candidate : candidates)
    {
        const auto p = themeColour (candidate.first);
        const auto q = themeColour (candidate.second);
        const auto m = themeColour (mauve);

        const auto raw = spread (p, q, m);
        // Distances are measured again after each colour is lifted to 3:1 on surface0, and the
        // lower of the raw and lifted scores counts.
        const auto readable = spread (ensureContrast (p, surface, 3.0f), ensureContrast (q, surface, 3.0f),
                                      ensureContrast (m, surface, 3.0f));
        const auto score = juce::jmin (raw, readable);

        if (score >= 16.0)
            return candidate;

        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }

    return best;
}

double colourDifferenceCiede2000 (juce::Colour a, juce::Colour b)
{
    return detail::ciede2000 (detail::labFromColour (a), detail::labFromColour (b));
}

namespace detail
{

std::array<double, 3> labFromColour (juce::Colour colour)
{
    const auto r = linearChannel (colour.getRed(), 0.04045);
    const auto g = linearChannel (colour.getGreen(), 0.04045);
    const auto b = linearChannel (colour.getBlue(), 0.04045);

    // Converts linear RGB to XYZ, with each component divided by the reference white's, so that
    // white maps to 1, 1, 1.
    const auto x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const auto y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / 1.0;
    const auto z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;

    auto f = [] (double t)
    {
        // This is the CIELAB companding function: a cube root above the threshold and a linear
        // segment below it.
        return t > 0.008856451679035631 ? std::cbrt (t) : (903.2962962962963 * t + 16.0) / 116.0;
    };

    const auto fx = f (x), fy = f (y), fz = f (z);
    // L runs from 0 for black to 100 for white; a and b are the green-red and blue-yellow axes.
    return { 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz) };
}

double ciede2000 (const std::array<double, 3>& lab1, const std::array<double, 3>& lab2)
{
    const auto [l1, a1, b1] = lab1;
    const auto [l2, a2, b2] = lab2;

    const auto pow7 = [] (double v) { return std::pow (v, 7.0); };
    const auto twentyFive7 = pow7 (25.0);

    const auto cBar = (std::hypot (a1, b1) + std::hypot (a2, b2)) / 2.0;
    // Boosts the a axis depending on chroma; g falls from 0.5 at zero mean chroma toward 0 as
    // chroma grows.
    const auto g = 0.5 * (1.0 - std::sqrt (pow7 (cBar) / (pow7 (cBar) + twentyFive7)));

    const auto a1p = (1.0 + g) * a1;
    const auto a2p = (1.0 + g) * a2;
    const auto c1p = std::hypot (a1p, b1);
    const auto c2p = std::hypot (a2p, b2);

    auto hue = [] (double b, double ap)
    {
        // A neutral colour has no hue and is given hue 0.
        if (b == 0.0 && ap == 0.0)
            return 0.0;

        auto h = degrees (std::atan2 (b, ap));
        return h < 0.0 ? h + 360.0 : h;
    };

    const auto h1p = hue (b1, a1p);
    const auto h2p = hue (b2, a2p);

    const auto deltaLp = l2 - l1;
    const auto deltaCp = c2p - c1p;

    auto deltahp = 0.0;

    // If either chroma is zero, the hue difference stays 0. Otherwise it is wrapped into
    // -180..180, so hues 350 and 10 differ by 20, not 340.
    if (c1p * c2p != 0.0)
    {
        deltahp = h2p - h1p;

        if (deltahp > 180.0)
            deltahp -= 360.0;
        else if (deltahp < -180.0)
            deltahp += 360.0;
    }

    const auto deltaHp = 2.0 * std::sqrt (c1p * c2p) * std::sin (radians (deltahp / 2.0));

    const auto lBarp = (l1 + l2) / 2.0;
    const auto cBarp = (c1p + c2p) / 2.0;

    auto hBarp = h1p + h2p;

    // The mean hue takes the short way round the circle: 350 and 10 average to 0. If either chroma
    // is zero, the plain sum is kept.
    if (c1p * c2p != 0.0)
    {
        if (std::abs (h1p - h2p) <= 180.0)
            hBarp = (h1p + h2p) / 2.0;
        else if (h1p + h2p < 360.0)
            hBarp = (h1p + h2p + 360.0) / 2.0;
        else
            hBarp = (h1p + h2p - 360.0) / 2.0;
    }

    const auto t = 1.0 - 0.17 * std::cos (radians (hBarp - 30.0)) + 0.24 * std::cos (radians (2.0 * hBarp))
                   + 0.32 * std::cos (radians (3.0 * hBarp + 6.0)) - 0.20 * std::cos (radians (4.0 * hBarp - 63.0));

    const auto deltaTheta = 30.0 * std::exp (-std::pow ((hBarp - 275.0) / 25.0, 2.0));
    const auto rc = 2.0 * std::sqrt (pow7 (cBarp) / (pow7 (cBarp) + twentyFive7));
    const auto lOffset = (lBarp - 50.0) * (lBarp - 50.0);
    const auto sl = 1.0 + 0.015 * lOffset / std::sqrt (20.0 + lOffset);
    const auto sc = 1.0 + 0.045 * cBarp;
    const auto sh = 1.0 + 0.015 * cBarp * t;
    const auto rt = -std::sin (radians (2.0 * deltaTheta)) * rc;

    const auto dl = deltaLp / sl;
    const auto dc = deltaCp / sc;
    const auto dh = deltaHp / sh;
    // The result is 0 for identical colours and grows with perceived difference.
    return std::sqrt (dl * dl + dc * dc + dh * dh + rt * dc * dh);
}

} // namespace detail
} // namespace tavrin
