/*
 * Checks computeEditorLayout as a pure function. Each test builds an EditorLayoutInput from
 * baseInput, changes one or a few fields, and compares the returned rectangles, visibility flags,
 * label texts and stacking order with hand-computed values. Widgets are looked up by string name
 * through boundsOf and at. The full-window overlays and the 580 wide rows in the expected numbers
 * describe a 600 by 860 editor with a 10 pixel margin.
 */
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{

using R = juce::Rectangle<int>;

// Fixes every text measurement the layout reads, so expected positions depend only on the scale
// and on the flags each test sets. Every other field keeps its EditorLayoutInput default.
EditorLayoutInput baseInput (double scale = 1.0)
{
    EditorLayoutInput in;
    in.scale = scale;
    in.makerWordWidth = 80.0f;
    in.separatorWidth = 16.0f;
    in.productWordWidth = 90.0f;
    in.productFontHeight = 28.0f;
    in.displayMenuTextWidth = 50.0f;
    in.themeButtonTextWidth = 40.0f;
    in.followToggleTextWidth = 60.0f;
    return in;
}

} // namespace

TEST (EditorLayout, FrameKeepsRoomForTheResizeCornerAtEveryScale)
{
    // Each row gives the scale and whether scaling is on, then the expected top, content height,
    // status card and viewport. The card sits at the bottom of the content (10 + 832 - 28 = 814),
    // and the viewport ends 6 above it (294 + 514 = 808).
    struct Case { bool scaling; double scale; int top, height; R statusCard, viewport; };
    // The content height depends on scale: 840 without scaling and at 2.0, 832 at 1.0 and 814 at
    // 0.5. The viewport absorbs the difference while its top stays at 294.
    const Case cases[] {
        { true, 1.0, 10, 832, { 10, 814, 580, 28 }, { 10, 294, 580, 514 } },
        { true, 2.0, 10, 840, { 10, 822, 580, 28 }, { 10, 294, 580, 522 } },
        { true, 0.5, 10, 814, { 10, 796, 580, 28 }, { 10, 294, 580, 496 } },
        { false, 1.0, 10, 840, { 10, 822, 580, 28 }, { 10, 294, 580, 522 } },
    };

    for (const auto& c : cases)
    {
        auto in = baseInput (c.scale);
        in.hasScaling = c.scaling;
        const auto layout = computeEditorLayout (in);
        EXPECT_EQ (layout.top, c.top) << c.scale;
        EXPECT_EQ (layout.contentHeight, c.height) << c.scale;
        EXPECT_EQ (layout.statusCard, c.statusCard) << c.scale;
        EXPECT_EQ (layout.boundsOf ("pianoRollViewport"), c.viewport) << c.scale;
        // The inner status area is the card inset 12 left and right and 2 top and bottom: x = 10 +
        // 12 = 22, width = 580 - 24 = 556, height = 28 - 4 = 24.
        EXPECT_EQ (layout.statusInner, R (22, c.statusCard.getY() + 2, 556, 24)) << c.scale;
    }
}

TEST (EditorLayout, HeaderAndSecondRow)
{
    auto in = baseInput();
    const auto layout = computeEditorLayout (in);

    // 80 + 1.12 + 16 + 10.08 + 90 = 197.2 -> 197 + 2
    EXPECT_EQ (layout.boundsOf ("brandTitle"), R (10, 12, 199, 30));
    // Header buttons are packed leftwards from 590 with 8 pixel gaps: help ends at 590, chord
    // preset at 546 - 8 = 538, projects at 486 and the mood generator at 380.
    EXPECT_EQ (layout.boundsOf ("helpButton"), R (546, 12, 44, 30));
    EXPECT_EQ (layout.boundsOf ("chordPresetButton"), R (494, 12, 44, 30));
    EXPECT_EQ (layout.boundsOf ("projectsButton"), R (388, 12, 98, 30));
    EXPECT_EQ (layout.boundsOf ("moodGeneratorButton"), R (238, 12, 142, 30));
    EXPECT_EQ (layout.divider, R (10, 55, 580, 1));

    // The second row starts at 64, and each combo follows its label directly (40 = 10 + 30). There
    // are 8 pixels between the key combo's right edge at 112 and the scale label at 120.
    EXPECT_EQ (layout.boundsOf ("keyLabel"), R (10, 64, 30, 24));
    EXPECT_EQ (layout.boundsOf ("keyCombo"), R (40, 64, 72, 24));
    EXPECT_EQ (layout.boundsOf ("scaleLabel"), R (120, 64, 42, 24));
    EXPECT_EQ (layout.boundsOf ("scaleCombo"), R (162, 64, 132, 24));

    // A very wide title is cut to 212 and the buttons still fit exactly.
    in.productWordWidth = 400.0f;
    // With the title capped, its right edge is 10 + 212 = 222, and the mood generator stays at
    // 238, where it sits with the narrower title.
    const auto wide = computeEditorLayout (in);
    EXPECT_EQ (wide.boundsOf ("brandTitle").getWidth(), 212);
    EXPECT_EQ (wide.boundsOf ("moodGeneratorButton"), R (238, 12, 142, 30));
}

TEST (EditorLayout, TempoDecidesTheSyncButtons)
{
    // With the tempo shown, the sync group starts at 402 and its buttons are 48 wide. Without the
    // tempo, the BPM rectangles are empty, the sync label moves to 306 (12 past the scale combo's
    // edge at 294) and the buttons widen to 80. Both rows end at 590.
    struct Case { bool tempo; R bpmLabel, bpmValue, syncLabel, off, leader, follower; int tempoVisible; };
    const Case cases[] {
        { true, { 306, 64, 34, 24 }, { 340, 64, 56, 24 }, { 402, 64, 38, 24 }, { 446, 64, 48, 24 },
          { 494, 64, 48, 24 }, { 542, 64, 48, 24 }, 1 },
        { false, {}, {}, { 306, 64, 38, 24 }, { 350, 64, 80, 24 }, { 430, 64, 80, 24 }, { 510, 64, 80, 24 }, 0 },
    };

    for (const auto& c : cases)
    {
        auto in = baseInput();
        in.tempoShown = c.tempo;
        const auto layout = computeEditorLayout (in);
        EXPECT_EQ (layout.boundsOf ("bpmLabel"), c.bpmLabel);
        EXPECT_EQ (layout.boundsOf ("bpmValueLabel"), c.bpmValue);
        EXPECT_EQ (layout.at ("bpmValueLabel").visible, c.tempoVisible);
        EXPECT_EQ (layout.boundsOf ("syncLabel"), c.syncLabel);
        EXPECT_EQ (layout.boundsOf ("syncOffButton"), c.off);
        EXPECT_EQ (layout.boundsOf ("syncLeaderButton"), c.leader);
        EXPECT_EQ (layout.boundsOf ("syncFollowerButton"), c.follower);
    }
}

TEST (EditorLayout, CardsAndArrangementPanelPerTab)
{
    // The sections card (10..360) and outputs card (368..590) share the row at 104 with an 8 pixel
    // gap. Contents are padded 10 from each card's left and 7 from its top (111 = 104 + 7).
    const auto layout = computeEditorLayout (baseInput());
    EXPECT_EQ (layout.sectionsCard, R (10, 104, 350, 88));
    EXPECT_EQ (layout.outputsCard, R (368, 104, 222, 88));
    EXPECT_EQ (layout.boundsOf ("sectionsLabel"), R (20, 111, 72, 16));
    EXPECT_EQ (layout.boundsOf ("sectionHoverLabel"), R (92, 111, 258, 16));
    EXPECT_EQ (layout.boundsOf ("sectionRow"), R (20, 131, 330, 24));
    EXPECT_EQ (layout.boundsOf ("sectionSummaryLabel"), R (20, 161, 206, 24));
    EXPECT_EQ (layout.boundsOf ("autoAdvanceButton"), R (226, 161, 124, 24));
    EXPECT_EQ (layout.boundsOf ("outputsLabel"), R (378, 111, 70, 16));
    EXPECT_EQ (layout.boundsOf ("outputDescriptionLabel"), R (448, 111, 132, 16));
    EXPECT_EQ (layout.boundsOf ("outputAllPill"), R (378, 131, 50, 24));
    EXPECT_EQ (layout.boundsOf ("outputBassPill"), R (428, 131, 50, 24));
    EXPECT_EQ (layout.boundsOf ("outputBodyPill"), R (478, 131, 50, 24));
    // The first three pills are 50 wide and the last is 52, so the row ends at 580, 10 inside the
    // card's right edge at 590.
    EXPECT_EQ (layout.boundsOf ("outputShimmerPill"), R (528, 131, 52, 24));
    // The drag button and chips are 24 square on a 32 pixel pitch: 419, 451, 483, 515.
    EXPECT_EQ (layout.boundsOf ("dragMidiButton"), R (419, 161, 24, 24));
    EXPECT_EQ (layout.boundsOf ("bassChip"), R (451, 161, 24, 24));
    EXPECT_EQ (layout.boundsOf ("bodyChip"), R (483, 161, 24, 24));
    EXPECT_EQ (layout.boundsOf ("shimmerChip"), R (515, 161, 24, 24));

    // Panel at y1 = 198; tabs stacked with Shimmer on top; the control row at y1 + 17.
    EXPECT_EQ (layout.arrangementPanel, R (10, 198, 580, 88));
    // Tabs are 24 tall and touch, running from 206 = 198 + 8 down to 278, all at x 18.
    EXPECT_EQ (layout.boundsOf ("shimmerTab"), R (18, 206, 74, 24));
    EXPECT_EQ (layout.boundsOf ("bodyTab"), R (18, 230, 74, 24));
    EXPECT_EQ (layout.boundsOf ("bassTab"), R (18, 254, 74, 24));

    struct Widget { const char* name; R bounds; };
    // Each case gives a voice tab index, the rectangles that tab's controls must get, and names
    // that must be shown or hidden. Tab 0 shows the bass controls, 1 the body controls and 2 the
    // shimmer controls.
    struct Case { int tab; std::vector<Widget> widgets; std::vector<const char*> shown, hidden; };
    const Case cases[] {
        { 0, { { "bassOctaveLabel", { 100, 206, 50, 20 } }, { "bassOctaveKnob", { 100, 206, 116, 72 } },
               { "bassAddOctaveToggle", { 224, 215, 176, 24 } }, { "bassAddFifthToggle", { 406, 215, 176, 24 } },
               { "legatoToggle", { 512, 246, 70, 22 } } },
          { "bassOctaveKnob", "bassAddOctaveToggle", "legatoToggle" }, { "bodyOctaveKnob", "shimmerHaloButton", "bodyVoicingCombo" } },
        { 1, { { "bodyOctaveKnob", { 100, 206, 116, 72 } }, { "bodyVoicingLabel", { 224, 206, 50, 20 } },
               { "bodyVoicingKnob", { 224, 206, 116, 72 } }, { "bodyAddRootToggle", { 348, 215, 74, 24 } },
               { "bodyAddFifthToggle", { 428, 215, 74, 24 } }, { "bodyShimmerTonesToggle", { 508, 215, 74, 24 } } },
          { "bodyOctaveKnob", "bodyVoicingLabel", "bodyShimmerTonesToggle" }, { "bassOctaveKnob", "shimmerVoicingLabel" } },
        { 2, { { "shimmerOctaveKnob", { 100, 206, 116, 72 } }, { "shimmerVoicingKnob", { 224, 206, 116, 72 } },
               { "shimmerOffButton", { 348, 215, 58, 24 } }, { "shimmerTopButton", { 406, 215, 58, 24 } },
               { "shimmerColorButton", { 464, 215, 58, 24 } }, { "shimmerHaloButton", { 522, 215, 60, 24 } } },
          { "shimmerOffButton", "shimmerVoicingLabel" }, { "bodyVoicingLabel", "bassAddFifthToggle" } },
    };

    for (const auto& c : cases)
    {
        auto in = baseInput();
        in.voiceTab = c.tab;
        const auto tabLayout = computeEditorLayout (in);

        for (const auto& w : c.widgets)
            EXPECT_EQ (tabLayout.boundsOf (w.name), w.bounds) << c.tab << " " << w.name;

        for (auto* name : c.shown)
            EXPECT_EQ (tabLayout.at (name).visible, 1) << c.tab << " " << name;

        for (auto* name : c.hidden)
            EXPECT_EQ (tabLayout.at (name).visible, 0) << c.tab << " " << name;

        // On all three tabs the octave combos stay hidden, while the tab's octave knob is placed
        // at 100, 206.
        for (auto* combo : { "bassOctaveCombo", "bodyOctaveCombo", "shimmerOctaveCombo" })
            EXPECT_EQ (tabLayout.at (combo).visible, 0);
    }
}

TEST (EditorLayout, PopoverDraftAndFollowerStates)
{
    // With the popover open, the voicing labels and combos move up to y 104, and the cards row is
    // hidden or empty.
    auto in = baseInput();
    in.popoverOpen = true;
    // A rollHeight of 1000 does not fit. The popover (335) and viewport (331) share the 674 pixels
    // from 134 to 808 with an 8 pixel gap: 134 + 335 + 8 = 477, and 477 + 331 = 808.
    in.rollHeight = 1000;
    const auto layout = computeEditorLayout (in);

    EXPECT_EQ (layout.boundsOf ("bodyVoicingLabel"), R (10, 104, 40, 24));
    EXPECT_EQ (layout.boundsOf ("bodyVoicingCombo"), R (50, 104, 245, 24));
    EXPECT_EQ (layout.boundsOf ("shimmerVoicingLabel"), R (305, 104, 62, 24));
    EXPECT_EQ (layout.boundsOf ("shimmerVoicingCombo"), R (367, 104, 223, 24));
    EXPECT_EQ (layout.boundsOf ("chordEditPopover"), R (10, 134, 580, 335));
    EXPECT_EQ (layout.boundsOf ("pianoRollViewport"), R (10, 477, 580, 331));
    EXPECT_EQ (layout.statusCard, R (10, 814, 580, 28));
    // The highlight spans popover and viewport together, 134 to 808, grown by 4 on each side.
    EXPECT_EQ (layout.popoverHighlight, R (10, 134, 580, 674).expanded (4));
    EXPECT_EQ (layout.labels.at ("bodyVoicingLabel").text, "Body:");
    EXPECT_EQ (layout.stripMaxContentWidth, 580 - 10 - 40);
    EXPECT_TRUE (layout.sectionsCard.isEmpty());
    EXPECT_TRUE (layout.addChordEnabled);

    for (auto* hidden : { "bassTab", "legatoToggle", "outputAllPill", "sectionRow", "bassChip" })
        EXPECT_EQ (layout.at (hidden).visible, 0) << hidden;

    for (auto* shown : { "bodyVoicingCombo", "shimmerVoicingCombo", "bodyVoicingLabel" })
        EXPECT_EQ (layout.at (shown).visible, 1) << shown;

    // Follower mode turns off adding chords even with the popover open.
    in.follower = true;
    EXPECT_FALSE (computeEditorLayout (in).addChordEnabled);

    // A fresh input with a draft active and no popover hides the legato toggle on the default tab.
    auto draft = baseInput();
    draft.draftActive = true;
    EXPECT_EQ (computeEditorLayout (draft).at ("legatoToggle").visible, 0);
}

TEST (EditorLayout, RollTitleAndStatusDocking)
{
    auto in = baseInput();
    in.rollBars = 8.0;
    const auto layout = computeEditorLayout (in);

    // Title and caption split the card row at 240, ending at 580. The follow toggle, 84 wide for
    // 60 of text, is right-aligned at 580 over the caption.
    EXPECT_EQ (layout.boundsOf ("pianoRollTitle"), R (20, 302, 220, 24));
    EXPECT_EQ (layout.boundsOf ("pianoRollCaption"), R (240, 302, 340, 24));
    EXPECT_EQ (layout.boundsOf ("followPlayingToggle"), R (496, 302, 84, 24));
    // The title text takes the bar count from rollBars, and 8.0 prints as 8.
    EXPECT_EQ (layout.labels.at ("pianoRollTitle").text, "Piano Roll | 8 bars");

    // Display menu 50 + 8 wide from the right, a gap of 8, the theme button 40 + 39, a gap of 8.
    EXPECT_EQ (layout.boundsOf ("displayMenu"), R (520, 816, 58, 24));
    EXPECT_EQ (layout.boundsOf ("themeButton"), R (433, 816, 79, 24));
    // The dock tip fills the status area up to 8 before the theme button (22 + 403 = 425 = 433 -
    // 8). It spans 815 to 841, one pixel beyond the inner area's 816 to 840 on each side.
    EXPECT_EQ (layout.boundsOf ("dockTipLabel"), R (22, 815, 403, 26));
    EXPECT_EQ (layout.boundsOf ("statusLabel"), layout.boundsOf ("dockTipLabel"));
    EXPECT_EQ (layout.at ("statusLabel").visible, 1);

    // With dockTipEmpty at its default, the status label takes the dock tip's place and is shown.
    // Once a tip is present, the label is hidden.
    in.dockTipEmpty = false;
    EXPECT_EQ (computeEditorLayout (in).at ("statusLabel").visible, 0);
}

TEST (EditorLayout, OverlaysScrimAndScalePopover)
{
    // Each case names an overlay, points at the input flag that shows it through a pointer to
    // member, and gives its bounds. The shown overlay must be the last entry of toFront.
    struct Case { const char* name; bool EditorLayoutInput::* flag; R bounds; bool dims; };
    const Case cases[] {
        { "helpComponent", &EditorLayoutInput::helpVisible, { 0, 0, 600, 860 }, true },
        { "supportDialog", &EditorLayoutInput::supportVisible, { 0, 0, 600, 860 }, true },
        { "moodGenerator", &EditorLayoutInput::moodVisible, { 60, 94, 480, 672 }, true },
        { "arrangementHelp", &EditorLayoutInput::arrangementHelpVisible, { 90, 240, 420, 380 }, true },
        { "progressionPanel", &EditorLayoutInput::progressionPanelVisible, { 30, 102, 540, 112 }, true },
        { "confirmationDialog", &EditorLayoutInput::confirmationVisible, { 50, 345, 500, 170 }, true },
        { "sectionRenameDialog", &EditorLayoutInput::renameVisible, { 90, 345, 420, 170 }, true },
        { "chordJsonOverlay", &EditorLayoutInput::chordJsonVisible, { 0, 0, 600, 860 }, true },
    };

    for (const auto& c : cases)
    {
        auto in = baseInput();
        // Sets only the flag this case points at; every other overlay flag keeps its default.
        in.*(c.flag) = true;
        const auto layout = computeEditorLayout (in);
        EXPECT_EQ (layout.boundsOf (c.name), c.bounds) << c.name;
        EXPECT_FALSE (layout.toFront.empty());
        EXPECT_EQ (layout.toFront.back().first, c.name);

        // The library and preset overlays cover everything themselves; the others sit on the scrim.
        if (c.flag != &EditorLayoutInput::chordJsonVisible)
        {
            EXPECT_EQ (layout.at ("modalScrim").visible, 1) << c.name;
            EXPECT_EQ (layout.scrimDimming, c.dims) << c.name;
        }
    }

    // The scale popover: below its chip, or above it near the bottom; a clear scrim behind it.
    struct Anchor { R anchor; R popover; };
    // Popovers are 248 by 112. Below the chip, y = 131 + 24 + 6 = 161, and x follows the anchor,
    // clamped to 8 on the left and to 600 - 8 - 248 = 344 on the right. With the anchor at 716 it
    // flips above: 716 - 6 - 112 = 598.
    const Anchor anchors[] {
        { { 100, 131, 60, 24 }, { 100, 161, 248, 112 } },
        { { 2, 131, 60, 24 }, { 8, 161, 248, 112 } },
        { { 400, 131, 60, 24 }, { 344, 161, 248, 112 } },
        { { 100, 716, 60, 24 }, { 100, 598, 248, 112 } },
    };

    for (const auto& a : anchors)
    {
        auto in = baseInput();
        in.scalePopoverVisible = true;
        in.scaleAnchor = a.anchor;
        const auto layout = computeEditorLayout (in);
        EXPECT_EQ (layout.boundsOf ("sectionScalePopover"), a.popover);
        EXPECT_FALSE (layout.scrimDimming);
    }

    // The welcome card goes above everything but the support form.
    auto in = baseInput();
    in.welcomeVisible = in.supportVisible = true;
    const auto layout = computeEditorLayout (in);
    // Stops the test before indexing toFront if it holds fewer than two entries.
    ASSERT_GE (layout.toFront.size(), 2u);
    EXPECT_EQ (layout.toFront[layout.toFront.size() - 2].first, "welcomeDialog");
    EXPECT_EQ (layout.toFront.back().first, "supportDialog");
}
