/*
 * Paints the brand title as three runs on one baseline: the maker word filled with a three-stop
 * gradient, the separator in the accent colour and the product name in the text colour. Each
 * colour is lifted to 3:1 against the base colour. makeFonts derives all three fonts from the
 * height, and paint places each run after measuring the one before. Theme changes trigger a
 * repaint.
 */
#include "kit/interface/BrandTitle.h"

#include "kit/interface/ColourRules.h"

#include <cmath>

namespace tavrin
{

BrandTitle::BrandTitle (const juce::String& name) : productName (name)
{
    setName ("TAVRIN title");
    setTitle ("TAVRIN " + productName);
    // Clicks pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    theme::addListener (this);
}

BrandTitle::~BrandTitle()
{
    // Unregisters so the theme stops calling themeChanged on a destroyed object.
    theme::removeListener (this);
}

BrandTitle::Fonts BrandTitle::makeFonts (float height)
{
    // The base size is 72% of the height, with a floor of 8. A 40 px title gives 28.8, so the
    // maker font is 19.0 and the separator font 27.4.
    const auto size = juce::jmax (0.72f * height, 8.0f);
    return { juce::Font (0.66f * size, juce::Font::bold).withExtraKerningFactor (0.3f),
             juce::Font (0.95f * size, juce::Font::plain),
             juce::Font (size, juce::Font::bold) };
}

void BrandTitle::themeChanged()
{
    repaint();
}

void BrandTitle::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    const auto fonts = makeFonts (h);
    const auto& state = currentTheme();
    const auto back = state.colour (background);

    const auto start = ensureContrast (state.colour (theme::sky), back, 3.0f);
    const auto middle = ensureContrast (state.colour (theme::blue), back, 3.0f);
    const auto end = ensureContrast (state.colour (theme::mauve), back, 3.0f);
    const auto separatorColour = ensureContrast (state.accentColour, back, 3.0f);

    // This baseline centres the product font's ascent-to-descent span vertically within the
    // component.
    const auto baseline = (fonts.product.getAscent() + h - fonts.product.getDescent()) / 2.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (fonts.maker, makerWord, 0.0f, baseline);
    juce::Path makerPath;
    // The word is drawn as a path so the gradient can run across its glyph bounds from top-left to
    // bottom-right.
    glyphs.createPath (makerPath);
    const auto bounds = makerPath.getBounds();

    juce::ColourGradient gradient (start, bounds.getTopLeft(), end, bounds.getBottomRight(), false);
    gradient.addColour (0.5, middle);
    g.setGradientFill (gradient);
    g.fillPath (makerPath);

    const auto productHeight = fonts.product.getHeight();
    const auto separatorX = (int) std::round (fonts.maker.getStringWidthFloat (makerWord) + 0.04f * productHeight);
    g.setFont (fonts.separator);
    g.setColour (separatorColour);
    g.drawSingleLineText (separatorText, separatorX, (int) std::round (baseline));

    // The gaps after the maker word and after the separator scale with the product font's height,
    // at 0.04 and 0.36 of it.
    const auto productX = (int) std::round ((float) separatorX + fonts.separator.getStringWidthFloat (separatorText)
                                            + 0.36f * productHeight);
    g.setFont (fonts.product);
    g.setColour (state.colour (theme::text));
    g.drawSingleLineText (productName, productX, (int) std::round (baseline));
}

} // namespace tavrin
