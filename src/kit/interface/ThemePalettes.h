#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tavrin::theme
{

/** The colour roles of a palette; the value is the index into a palette's colours. */
enum ColourSlot
{
    rosewater, flamingo, pink, mauve, red, maroon, peach, yellow, green, teal, sky, sapphire, blue, lavender,
    text, subtext1, subtext0, overlay2, overlay1, overlay0, surface2, surface1, surface0, base, mantle, crust
};

constexpr int numColourSlots = 26;

/** How a family picks between its dark and light palette. */
enum Mode
{
    dark = 0,
    light = 1,
    system = 2
};

/** One entry of the constant palette table: colours are opaque ARGB in slot order. */
struct Palette
{
    const char* id;
    const char* displayNameUtf8;
    int isDark;
    juce::uint32 colours[numColourSlots];

    juce::String displayName() const { return juce::String (juce::CharPointer_UTF8 (displayNameUtf8)); }
    juce::Colour colour (ColourSlot slot) const { return juce::Colour (colours[slot]); }
};

/** One entry of the family table: the id is the stored setting value. */
struct Family
{
    const char* id;
    const char* displayNameUtf8;

    juce::String displayName() const { return juce::String (juce::CharPointer_UTF8 (displayNameUtf8)); }
};

constexpr int numFamilies = 10;
constexpr int numPalettes = 2 * numFamilies;

/** Families in menu order; family f owns palettes 2f (dark) and 2f + 1 (light). */
const std::array<Family, numFamilies>& families();

/** The twenty palettes, ordered by family. */
const std::array<Palette, numPalettes>& palettes();

/** The palette a family shows in the given darkness; the family index is clamped. */
const Palette& paletteFor (int family, bool dark);

} // namespace tavrin::theme
