/*
 * Checks the pure rules behind the output-layer pills and the MIDI clip chips: how a click on a
 * layer changes the output mode, which pills light, and when each chip is enabled and what it
 * shows. Modes 0 to 6 are All, Bass, Body, Shimmer, Bass+Body, Bass+Shimmer and Body+Shimmer, and
 * layers 1 to 3 are Bass, Body and Shimmer. Missing Shimmer is a separate input that dims the
 * Shimmer pill and chip.
 */
#include "editor/ClipChips.h"
#include "editor/OutputLayers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

TEST (OutputLayers, TogglingEveryLayerFromEveryMode)
{
    // Rows: current mode; columns: the mode after clicking Bass, Body, Shimmer.
    const int expected[7][3] {
        { 1, 2, 3 },   // All: that layer alone
        { 0, 4, 5 },   // Bass: Bass leaves (none -> All), Body joins, Shimmer joins
        { 4, 0, 6 },   // Body
        { 5, 6, 0 },   // Shimmer
        { 2, 1, 0 },   // Bass + Body: +Shimmer makes all three -> All
        { 3, 0, 1 },   // Bass + Shimmer
        { 0, 3, 2 },   // Body + Shimmer
    };

    for (int mode = 0; mode < 7; ++mode)
        for (int layer = 1; layer <= 3; ++layer)
            EXPECT_EQ (toggledOutputMode (mode, layer), expected[mode][layer - 1]) << "mode " << mode << " layer " << layer;

    for (int mode = 0; mode < 7; ++mode)
    {
        // Modes that send Shimmer drop to All when the progression has no Shimmer; the other modes
        // are kept, and with Shimmer present every mode is kept.
        const auto carriesShimmer = mode == 0 || mode == 3 || mode == 5 || mode == 6;
        EXPECT_EQ (outputModeWithoutMissingShimmer (mode, false), carriesShimmer ? 0 : mode) << mode;
        EXPECT_EQ (outputModeWithoutMissingShimmer (mode, true), mode) << mode;
    }
}

TEST (OutputLayers, PillStates)
{
    struct Case { int mode; bool hasShimmer; const char* lit; };
    // Without Shimmer, Bass+Shimmer lights only Bass and Shimmer alone lights nothing, while the
    // Shimmer pill is disabled and drawn at 0.45 alpha.
    const Case cases[] {
        { 0, true, "A" }, { 1, true, "B" }, { 2, true, "D" }, { 3, true, "S" },
        { 4, true, "BD" }, { 5, true, "BS" }, { 6, true, "DS" }, { 5, false, "B" }, { 3, false, "" },
    };

    for (const auto& c : cases)
    {
        const auto s = outputPillStates (c.mode, c.hasShimmer);
        juce::String lit;
        if (s.all) lit << "A";
        if (s.bass) lit << "B";
        if (s.body) lit << "D";
        if (s.shimmer) lit << "S";
        EXPECT_EQ (lit, c.lit) << c.mode << " " << c.hasShimmer;
        EXPECT_EQ (s.shimmerEnabled, c.hasShimmer);
        EXPECT_FLOAT_EQ (s.shimmerAlpha, c.hasShimmer ? 1.0f : 0.45f);
    }

    EXPECT_EQ (outputPillStates (0, true).shimmerTooltip, "Choose whether MIDI channel 1 includes the Shimmer layer");
    EXPECT_EQ (outputPillStates (0, false).shimmerTooltip, "Shimmer is unavailable for MIDI channel 1 in this progression");
    EXPECT_EQ (outputPillTooltip(), "Choose which arrangement layers this instance sends on MIDI channel 1");
}

TEST (ClipChips, EnablingLabelsAndTooltips)
{
    const ClipChip chips[] { ClipChip::all, ClipChip::bass, ClipChip::body, ClipChip::shimmer };
    for (auto chip : chips)
    {
        // Every chip is off for a follower and when nothing valid can be exported; the Shimmer
        // chip alone is also off when either of the last two inputs is false.
        EXPECT_FALSE (clipChipEnabled (chip, true, true, true, true));    // a follower
        EXPECT_FALSE (clipChipEnabled (chip, false, false, true, true));  // nothing valid to export
        EXPECT_TRUE (clipChipEnabled (chip, false, true, true, true));
        EXPECT_EQ (clipChipEnabled (chip, false, true, false, true), chip != ClipChip::shimmer);
        EXPECT_EQ (clipChipEnabled (chip, false, true, true, false), chip != ClipChip::shimmer);
    }

    EXPECT_FLOAT_EQ (clipChipAlpha (false), 0.3f);
    EXPECT_EQ (clipChipTooltip (ClipChip::all, false), "Drag All MIDI clip | Right-click: copy or save");
    EXPECT_EQ (clipChipTooltip (ClipChip::shimmer, true), "Drag Shimmer MIDI clip | Right-click: copy or save");
    EXPECT_EQ (clipChipTooltip (ClipChip::shimmer, false), "Shimmer MIDI clip is unavailable for this progression");
    EXPECT_EQ (clipChipLabel (ClipChip::body) + juce::String (clipChipLayer (ClipChip::body)), "Body2");
}

TEST (ClipChips, IconParsesForEveryColour)
{
    // The fill is written as six hex digits without alpha, so the transparent and half-alpha
    // colours must still give SVG that parses into a drawable.
    for (auto colour : { juce::Colour (0xff89b4fa), juce::Colour (0x00000000), juce::Colour (0x80ffffff) })
    {
        const auto svg = clipChipIconSvg (colour);
        EXPECT_TRUE (svg.contains ("fill=\"#" + colour.toDisplayString (false) + "\"")) << svg;
        const auto xml = juce::XmlDocument::parse (svg);
        ASSERT_NE (xml, nullptr);
        EXPECT_NE (juce::Drawable::createFromSVG (*xml), nullptr);
    }
}
