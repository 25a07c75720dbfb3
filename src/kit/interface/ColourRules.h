#pragma once

#include "kit/interface/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace tavrin
{

/** Colours of a toggle in one state: what it fills, writes and marks with. */
struct ToggleColours
{
    juce::Colour fill, highlightedFill, currentFill, text, indicator;
};

/** Colours of a chip tinted with an accent. */
struct TintedChipColours
{
    juce::Colour fill, activeFill, secondaryText, text;
};

/** Two accent roles that stay apart from each other and from the main accent. */
struct AccentPair
{
    theme::ColourSlot first, second;
};

/*  The colour rules: every colour that text, outlines or focus rings are drawn in comes through
    here, raised to a contrast target against what it is drawn on, so all twenty palettes stay
    legible. All of them read the current theme and return colours by value; message thread only
    (they read the theme without a lock). Targets used by callers: 4.5 text, 3.5 secondary text,
    3 outlines and indicators. */

/** WCAG relative luminance (0..1); alpha is ignored. */
float relativeLuminance (juce::Colour colour);

/** WCAG contrast ratio of two colours (1..21); alpha is ignored. */
float contrastRatio (juce::Colour a, juce::Colour b);

/** The foreground itself when it reaches the target (within 0.015) against the background,
    else the nearest 2.5 % step toward white or black (whichever contrasts more with the
    background) that does, and at worst that end colour; the foreground's alpha is kept. */
juce::Colour ensureContrast (juce::Colour foreground, juce::Colour background, float target);

/** ensureContrast against the background that contrasts least with the foreground, meeting the
    target exactly (no tolerance). `backgrounds` must not be empty. */
juce::Colour ensureContrastAgainstAll (juce::Colour foreground, const std::vector<juce::Colour>& backgrounds, float target);

/** A colour made readable (4.5) on both the widget fill and the window background. */
juce::Colour readableOnSurfaces (juce::Colour colour);

/** The fill mixed toward the text colour (at the fill's alpha): 8 % hovered, 16 % pressed. */
juce::Colour textTint (juce::Colour fill, float proportion);

/** The family's colour for keyboard focus rings. */
juce::Colour focusRingColour();

/** A second accent that keeps apart from the main one. */
juce::Colour secondaryAccentColour();

/** Accent-coloured text on widget fills. */
juce::Colour accentTextColour();

/** Text on an accent-filled button. */
juce::Colour textOnAccentColour();

/** The text colour made readable on a fill and its pressed variant. */
juce::Colour textColourOnFill (juce::Colour fill);

/** Base, text or a lightened or darkened form of them that reaches the target on the fill. */
juce::Colour contrastingTextColour (juce::Colour fill, float target);

/** The text colour at the given opacity, raised where needed so it reaches the target on every
    state (plain, hovered, pressed) of a possibly translucent fill over each backdrop.
    `backdrops` must not be empty. */
juce::Colour readableTextColour (juce::Colour textColour, juce::Colour fill, const std::vector<juce::Colour>& backdrops,
                                 float target, float textOpacity);

/** The fill over the backdrop, plain, hovered and pressed. */
std::array<juce::Colour, 3> compositeFillStates (juce::Colour fill, juce::Colour backdrop);

/** A translucent outline colour, made opaque and raised when it would not reach the target. */
juce::Colour contrastingOverlay (juce::Colour colour, juce::Colour background, float target, float alpha);

/** Fill, text and indicator colours of a toggle in the given state. */
ToggleColours toggleColours (bool on, bool highlighted, bool down, juce::Colour accent);

/** Sets a text button's fills and text colours (off and on) for a tint. */
void applyTintedButtonColours (juce::TextButton& button, juce::Colour tint);

/** Fills and text colours of a chip tinted with an accent. */
TintedChipColours tintedChipColours (juce::Colour tint);

/** The first of a fixed list of accent pairs whose hues stay at least 16 apart from each other and
    from the main accent, raw and made readable; else the pair that stays furthest apart. */
AccentPair chooseAccentColourPair();

/** The CIEDE2000 difference (kL = kC = kH = 1) of two colours' CIE L*a*b* values (sRGB, D65). */
double colourDifferenceCiede2000 (juce::Colour a, juce::Colour b);

namespace detail
{
    /** CIE L*a*b* of an sRGB colour (D65). */
    std::array<double, 3> labFromColour (juce::Colour colour);

    /** CIEDE2000 between two L*a*b* values. */
    double ciede2000 (const std::array<double, 3>& lab1, const std::array<double, 3>& lab2);
}

} // namespace tavrin
