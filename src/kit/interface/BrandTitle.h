#pragma once

#include "kit/interface/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** The editor header's title: the maker word "TAVRIN" in a colour gradient, a "//" separator in the
    accent colour and the product name in the text colour, all made readable against `base`.
    Purely painted; clicks pass through. Message thread only. */
class BrandTitle : public juce::Component,
                   public theme::Listener
{
public:
    /** The three fonts of a title of height h: maker word, separator and product name. */
    struct Fonts
    {
        juce::Font maker, separator, product;
    };

    explicit BrandTitle (const juce::String& productName);
    ~BrandTitle() override;

    /** The fonts for a title of the given height; the editor's layout measures the title with them. */
    static Fonts makeFonts (float height);

    void paint (juce::Graphics& g) override;
    void themeChanged() override;

    static constexpr const char* makerWord = "TAVRIN";
    static constexpr const char* separatorText = "//";

private:
    juce::String productName;
    theme::ColourSlot background = theme::base;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrandTitle)
};

} // namespace tavrin
