#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tavrin
{

/*  Fonts as JUCE 7 builds them. Newer JUCE describes a font with FontOptions and measures text with
    GlyphArrangement; 7.0.5 takes a height and style flags and measures with the font itself. Every font the
    interface makes comes through here, so moving JUCE changes one file. */

/** A font of the default typeface at a height in logical pixels. */
inline juce::Font makeFont (float height, bool bold = false)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

/** The default monospaced typeface at a height in logical pixels. */
inline juce::Font makeMonospacedFont (float height)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
}

/** The width of a single line of text in the font, in logical pixels. */
inline float stringWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

} // namespace tavrin
