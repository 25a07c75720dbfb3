/*
 * Computes every widget's rectangle, visibility and label text for the fixed logical content from
 * an EditorLayoutInput, without touching any component. computeEditorLayout sets the vertical
 * frame, then runs the header, visibility, the middle area (the popover, or the cards plus the
 * arrangement panel), the piano roll, the status card and the overlays, in that order. Each middle
 * step takes y and the remaining height left by reference and reduces them, so later parts shrink
 * when height runs out. Builder writes everything into the EditorLayout's widget map, label map
 * and ordered toFront list.
 */
#include "editor/EditorLayout.h"

#include "editing/DurationLabels.h"

#include <cmath>

namespace
{

using Rect = juce::Rectangle<int>;

// A thin writer over an EditorLayout. place marks a widget placed and sets its bounds; show sets
// visibility separately, stored as 1 or 0, so a widget can be placed without its visibility being
// decided. map operator[] creates an entry the first time a name is used.
class Builder
{
public:
    explicit Builder (EditorLayout& target) : layout (target) {}

    void place (const char* name, Rect bounds)
    {
        auto& p = layout.widgets[name];
        p.placed = true;
        p.bounds = bounds;
    }

    void show (const char* name, bool visible) { layout.widgets[name].visible = visible ? 1 : 0; }

    void placeShown (const char* name, Rect bounds)
    {
        place (name, bounds);
        show (name, true);
    }

    // The order of front calls is kept, and each name carries its withFocus flag.
    void front (const char* name, bool withFocus) { layout.toFront.emplace_back (name, withFocus); }

    void label (const char* name, const juce::String& text, juce::Justification justification, float fontHeight = 0.0f)
    {
        layout.labels[name] = { text, justification, fontHeight };
    }

    EditorLayout& layout;
};

/** A caption and its knob: the label at the left top, the knob over the whole rectangle. */
void labelledKnob (Builder& b, const char* labelName, const char* knobName, const juce::String& word, Rect area)
{
    // The caption takes a 50 px column at the top left, at most 20 high; drawRotarySlider leaves
    // the left 55 px of the knob free for it.
    b.label (labelName, word, juce::Justification::centredRight, 11.5f);
    b.place (labelName, { area.getX(), area.getY(), 50, juce::jmin (area.getHeight(), 20) });
    b.place (knobName, area);
}

void layoutHeader (Builder& b, const EditorLayoutInput& in, int top, int h)
{
    // The header is capped at 84 px and its button band at 34. With the full band, the 30 px title
    // sits at top + 2.
    const auto header = juce::jmin (h, 84);
    const auto band = juce::jmin (header, 34);
    const auto titleWidth = brandTitleWidth (in);
    b.place ("brandTitle", { 10, top + (band - 30) / 2, titleWidth, 30 });

    struct Slot { const char* name; int width; };
    const Slot slots[] { { "helpButton", 44 }, { "chordPresetButton", 44 }, { "projectsButton", 98 },
                         { "moodGeneratorButton", 142 } };
    const auto buttonHeight = juce::jmax (band - 4, 0);
    // Buttons are placed leftward from x 590, and space is what remains right of the title plus a
    // 26 px margin. Each gap and width is clipped to space, so buttons shrink toward zero instead
    // of overlapping the title. With a 200 px title, space is 364 and the row needs 352.
    auto space = juce::jmax (0, 590 - (titleWidth + 26));
    auto right = 590;

    for (size_t i = 0; i < std::size (slots); ++i)
    {
        if (i > 0)
        {
            const auto gap = juce::jmin (8, space);
            right -= gap;
            space -= gap;
        }

        const auto w = juce::jmin (slots[i].width, space);
        b.place (slots[i].name, { right - w, top + 2, w, buttonHeight });
        right -= w;
        space -= w;
    }

    // Key, scale, tempo and sync.
    const auto y = top + 54;
    b.place ("keyLabel", { 10, y, 30, 24 });
    b.place ("keyCombo", { 40, y, 72, 24 });
    b.place ("scaleLabel", { 120, y, 42, 24 });
    b.place ("scaleCombo", { 162, y, 132, 24 });

    // With the tempo shown, the sync buttons narrow to 48 px to make room for the BPM fields;
    // otherwise they are 80 px wide and the BPM widgets get empty bounds and are hidden.
    if (in.tempoShown)
    {
        b.placeShown ("bpmLabel", { 306, y, 34, 24 });
        b.placeShown ("bpmValueLabel", { 340, y, 56, 24 });
        b.place ("syncLabel", { 402, y, 38, 24 });
        b.place ("syncOffButton", { 446, y, 48, 24 });
        b.place ("syncLeaderButton", { 494, y, 48, 24 });
        b.place ("syncFollowerButton", { 542, y, 48, 24 });
    }
    else
    {
        b.place ("bpmLabel", {});
        b.place ("bpmValueLabel", {});
        b.show ("bpmLabel", false);
        b.show ("bpmValueLabel", false);
        b.place ("syncLabel", { 306, y, 38, 24 });
        b.place ("syncOffButton", { 350, y, 80, 24 });
        b.place ("syncLeaderButton", { 430, y, 80, 24 });
        b.place ("syncFollowerButton", { 510, y, 80, 24 });
    }

    for (auto* name : { "keyLabel", "keyCombo", "scaleLabel", "scaleCombo", "syncLabel", "syncOffButton",
                        "syncLeaderButton", "syncFollowerButton" })
        b.show (name, true);

    // The divider is stored for ContentWrapper to paint as a hairline under the button band.
    b.layout.divider = { 10, top + 45, 580, 1 };
}

void layoutVisibility (Builder& b, const EditorLayoutInput& in)
{
    const auto open = in.popoverOpen;
    const auto tab = in.voiceTab;
    // Tab controls show only while the popover is closed and their tab is selected: 0 is Bass, 1
    // is Body, 2 is Shimmer.
    const auto onTab = [&] (int t) { return ! open && tab == t; };

    for (auto* name : { "bassTab", "bodyTab", "shimmerTab" })
        b.show (name, ! open);

    for (auto* name : { "bassOctaveLabel", "bassOctaveKnob", "bassAddOctaveToggle", "bassAddFifthToggle" })
        b.show (name, onTab (0));

    for (auto* name : { "bodyOctaveLabel", "bodyOctaveKnob", "bodyVoicingKnob", "bodyAddRootToggle",
                        "bodyAddFifthToggle", "bodyShimmerTonesToggle" })
        b.show (name, onTab (1));

    // The voicing labels also show while the popover is open, where layoutPopoverMiddle relabels
    // them and places them beside the voicing combos.
    b.show ("bodyVoicingLabel", onTab (1) || open);

    for (auto* name : { "shimmerOctaveLabel", "shimmerOctaveKnob", "shimmerVoicingKnob", "shimmerOffButton",
                        "shimmerTopButton", "shimmerColorButton", "shimmerHaloButton" })
        b.show (name, onTab (2));

    b.show ("shimmerVoicingLabel", onTab (2) || open);

    for (auto* name : { "bodyVoicingCombo", "shimmerVoicingCombo" })
        b.show (name, open);

    // Legato is hidden while a draft is active as well as under the popover.
    b.show ("legatoToggle", ! open && ! in.draftActive);
    b.show ("arrangementHelpButton", ! open);

    for (auto* name : { "outputsLabel", "outputDescriptionLabel", "outputAllPill", "outputBassPill", "outputBodyPill",
                        "outputShimmerPill", "dragMidiButton", "bassChip", "bodyChip", "shimmerChip",
                        "sectionsLabel", "sectionHoverLabel", "sectionSummaryLabel", "sectionRow" })
        b.show (name, ! open);

    // The octave combos are always hidden.
    for (auto* name : { "bassOctaveCombo", "bodyOctaveCombo", "shimmerOctaveCombo" })
        b.show (name, false);
}

/** The popover's layout of the middle area; returns the new y and what is left below it. */
void layoutPopoverMiddle (Builder& b, int& y, int& left)
{
    // Card and output widgets get empty bounds, so none keeps its previous rectangle under the
    // popover.
    for (auto* name : { "sectionsLabel", "sectionHoverLabel", "sectionSummaryLabel", "sectionRow", "outputsLabel",
                        "outputDescriptionLabel", "legatoToggle", "outputAllPill" })
        b.place (name, {});

    b.label ("bodyVoicingLabel", "Body:", juce::Justification::centredLeft);
    b.label ("shimmerVoicingLabel", "Shimmer:", juce::Justification::centredLeft);

    // c is the combo row (up to 24), d a gap (up to 6), and the popover gets up to 335 of the
    // rest. With left 560: c is 24, d is 6, e is 335, and 195 is left.
    const auto c = juce::jmin (left, 24);
    b.place ("bodyVoicingLabel", { 10, y, 40, c });
    b.place ("bodyVoicingCombo", { 50, y, 245, c });
    b.place ("shimmerVoicingLabel", { 305, y, 62, c });
    b.place ("shimmerVoicingCombo", { 367, y, 223, c });

    const auto d = juce::jmin (left - c, 6);
    const auto e = juce::jmax (0, juce::jmin (left - c - d, 335));
    b.place ("chordEditPopover", { 10, y + c + d, 580, e });

    y += c + d + e;
    left = juce::jmax (0, left - (c + d + e));
}

void layoutCards (Builder& b, int& y, int& left)
{
    const auto c = juce::jmin (left, 88);
    // Cards are up to 88 high; with no height left they become empty rectangles, which
    // ContentWrapper skips.
    b.layout.sectionsCard = c > 0 ? Rect (10, y, 350, c) : Rect();
    b.layout.outputsCard = c > 0 ? Rect (368, y, 222, c) : Rect();

    // There are 7 px of padding at top and bottom. With c 88: inner is 74, t is 16, used becomes
    // 20, the row takes 24 (used 44), the gap 6 (used 50), and the summary gets 24.
    const auto inner = juce::jmax (0, c - 14);
    const auto t = juce::jmin (inner, 16);
    b.label ("sectionsLabel", "Sections", juce::Justification::centredLeft);
    b.place ("sectionsLabel", { 20, y + 7, 72, t });
    b.place ("sectionHoverLabel", { 92, y + 7, 258, t });

    auto used = t + juce::jmin (inner - t, 4);
    const auto r = juce::jmin (inner - used, 24);
    b.place ("sectionRow", { 20, y + 7 + used, 330, r });
    used += r;

    const auto gap = juce::jmin (inner - used, 6);
    used += gap;
    const auto summaryHeight = juce::jmax (0, inner - used);
    b.place ("sectionSummaryLabel", { 20, y + 7 + used, 206, summaryHeight });
    b.place ("autoAdvanceButton", { 226, y + 7 + used, 124, summaryHeight });

    // Outputs card.
    const auto cardX = 368, cardWidth = 222;
    const auto labelWidth = juce::jmin (cardWidth - 20, 70);
    b.place ("outputsLabel", { cardX + 10, y + 7, labelWidth, 16 });
    b.place ("outputDescriptionLabel", { cardX + 10 + labelWidth, y + 7, 580 - (cardX + 10 + labelWidth), 16 });

    // rowWidth is min(202, 320) = 202 and quarter is 50. Three pills take 50 each starting at x
    // 378, and the Shimmer pill takes the remaining 52, so the row fills exactly.
    const auto rowWidth = juce::jmin (cardWidth - 20, 320);
    const auto quarter = rowWidth / 4;
    auto x = cardX + (cardWidth - rowWidth) / 2;
    const char* pills[] { "outputAllPill", "outputBassPill", "outputBodyPill" };

    for (auto* name : pills)
    {
        b.place (name, { x, y + 27, quarter, 24 });
        x += quarter;
    }

    b.place ("outputShimmerPill", { x, y + 27, rowWidth - 3 * quarter, 24 });

    // x0 is 368 + 41 + 10 = 419; the four 24 px buttons are spaced 32 px apart.
    const auto x0 = cardX + (cardWidth - 140) / 2 + 10;
    b.place ("dragMidiButton", { x0, y + 57, 24, 24 });
    b.place ("bassChip", { x0 + 32, y + 57, 24, 24 });
    b.place ("bodyChip", { x0 + 64, y + 57, 24, 24 });
    b.place ("shimmerChip", { x0 + 96, y + 57, 24, 24 });

    y += c;
    left -= c;
}

void layoutArrangementPanel (Builder& b, const EditorLayoutInput& in, int& y, int& left)
{
    const auto gapAbove = juce::jmin (left, 6);
    const auto y1 = y + gapAbove;
    left -= gapAbove;
    // After a gap of up to 6 px, the panel takes up to 88.
    const auto p = juce::jmin (left, 88);
    b.layout.arrangementPanel = p > 0 ? Rect (10, y1, 580, p) : Rect();

    // m, the panel's inner height (up to 72), is split into three equal tab rows, stacked Shimmer
    // at the top, Body in the middle and Bass at the bottom.
    const auto m = juce::jmax (0, juce::jmin (p - 16, 72));
    b.place ("shimmerTab", { 18, y1 + 8, 74, m / 3 });
    b.place ("bodyTab", { 18, y1 + 8 + m / 3, 74, m / 3 });
    b.place ("bassTab", { 18, y1 + 8 + 2 * (m / 3), 74, m / 3 });

    const auto k = juce::jmin (m, 54);
    const auto n = juce::jmin (k, 24);
    const auto g = juce::jmin (k - n, 6);
    // With m 72: k is 54, n is 24, g is 6, and 54 - 30 = 24 gives l 22; row is centred at y1 + 8 +
    // 9.
    const auto l = (k - n - g >= 24) ? 22 : juce::jmax (0, k - n - g - 2);
    const auto row = y1 + 8 + (m - k) / 2;
    const Rect octaveArea (100, y1 + 8, 116, m), voicingArea (224, y1 + 8, 116, m);

    // Tab 0 is Bass, tab 2 is Shimmer, and any other value lays out Body.
    switch (in.voiceTab)
    {
        case 0:
            labelledKnob (b, "bassOctaveLabel", "bassOctaveKnob", "Octave", octaveArea);
            b.place ("bassAddOctaveToggle", { 224, row, 176, n });
            b.place ("bassAddFifthToggle", { 406, row, 176, n });
            break;

        case 2:
            labelledKnob (b, "shimmerOctaveLabel", "shimmerOctaveKnob", "Octave", octaveArea);
            labelledKnob (b, "shimmerVoicingLabel", "shimmerVoicingKnob", "Voicing", voicingArea);
            b.place ("shimmerOffButton", { 348, row, 58, n });
            b.place ("shimmerTopButton", { 406, row, 58, n });
            b.place ("shimmerColorButton", { 464, row, 58, n });
            b.place ("shimmerHaloButton", { 522, row, 60, n });
            break;

        default:
            labelledKnob (b, "bodyOctaveLabel", "bodyOctaveKnob", "Octave", octaveArea);
            labelledKnob (b, "bodyVoicingLabel", "bodyVoicingKnob", "Voicing", voicingArea);
            b.place ("bodyAddRootToggle", { 348, row, 74, n });
            b.place ("bodyAddFifthToggle", { 428, row, 74, n });
            b.place ("bodyShimmerTonesToggle", { 508, row, 74, n });
            break;
    }

    // Legato and the help button share the line below the toggles; the help button is a square of
    // at most 20 px.
    b.place ("legatoToggle", { 512, row + n + g + 1, 70, l });
    b.place ("arrangementHelpButton", { 486, row + n + g + 1, juce::jmin (l, 20), l });

    y = y1 + p;
    left -= p;
}

void layoutRoll (Builder& b, const EditorLayoutInput& in, int& y, int& left)
{
    const auto gap = juce::jmin (left, 8);
    y += gap;
    left -= gap;

    // 34 px are left below the viewport for the status card: a 6 px gap plus 28.
    const Rect viewport (10, y, 580, juce::jmax (0, left - 34));
    b.place ("pianoRollViewport", viewport);
    b.layout.viewportHeight = viewport.getHeight();
    b.label ("pianoRollTitle", "Piano Roll | " + formatBarCount (in.rollBars), juce::Justification::centredLeft);

    const auto band = juce::jmin (juce::jmax (viewport.getHeight() - 8, 0), 24);
    const auto inner = juce::jmax (viewport.getWidth() - 20, 0);
    const Rect title (viewport.getX() + 10, viewport.getY() + 8, juce::jmin (inner / 2, 220), band);
    const Rect caption (title.getRight(), title.getY(), viewport.getRight() - 10 - title.getRight(), band);
    // The follow toggle is its measured text width plus 24, clipped to the caption width and
    // right-aligned in the title band.
    const auto followWidth = juce::jmin (juce::roundToInt (in.followToggleTextWidth + 24.0f), caption.getWidth());
    b.place ("pianoRollTitle", title);
    b.place ("pianoRollCaption", caption);
    b.place ("followPlayingToggle", { viewport.getRight() - 10 - followWidth, title.getY(), followWidth, band });
    b.front ("pianoRollTitle", false);
    b.front ("pianoRollCaption", false);
    b.front ("followPlayingToggle", false);

    // The strip is kept hidden; only its content width follows the viewport.
    auto stripWidth = viewport.getWidth();

    // A vertical scroll bar takes width when the roll is taller than the viewport, and the popover
    // takes another 40.
    if (in.rollHeight > viewport.getHeight())
        stripWidth -= in.scrollBarThickness;

    if (in.popoverOpen)
        stripWidth -= 40;

    b.layout.stripMaxContentWidth = juce::jmax (0, stripWidth);
    b.place ("progressionStrip", {});
    b.show ("progressionStrip", false);

    // The highlight is the union of the popover bounds placed by layoutPopoverMiddle and the
    // viewport, grown by 4.
    if (in.popoverOpen)
        b.layout.popoverHighlight = b.layout.boundsOf ("chordEditPopover").getUnion (viewport).expanded (4);

    y = viewport.getBottom();
}

void layoutStatusCard (Builder& b, const EditorLayoutInput& in, int viewportBottom, int limit)
{
    const auto y2 = viewportBottom + 6;
    // The status card appears only if all 28 px fit above limit; otherwise it stays empty and the
    // docked items get zero height.
    const auto height = (y2 + 28 <= limit) ? 28 : 0;

    if (height > 0)
    {
        b.layout.statusCard = { 10, y2, 580, height };
        b.layout.statusInner = { 22, y2 + 2, 556, height - 4 };
    }

    auto area = Rect (22, y2 + 2, 556, juce::jmax (0, height - 4));

    // Items are docked from the right with 8 px gaps, each at most 24 high and centred vertically.
    const auto dock = [&] (const char* name, float textWidth)
    {
        const auto w = juce::jmin (area.getWidth(), juce::roundToInt (textWidth));
        const auto h = juce::jmin (area.getHeight(), 24);
        b.place (name, { area.getRight() - w, area.getY() + (area.getHeight() - h) / 2, w, h });
        area.removeFromRight (w);
        area.removeFromRight (juce::jmin (8, area.getWidth()));
    };

    dock ("displayMenu", in.displayMenuTextWidth + 8.0f);
    dock ("themeButton", in.themeButtonTextWidth + 39.0f);

    // The status line shows in the hint's place while there is no hint.
    const Rect tip (area.getX(), area.getY() - 1, area.getWidth(), 26);
    // The hint and the status line share one rectangle; the status line shows only while the hint
    // label is empty.
    b.place ("dockTipLabel", tip);
    b.place ("statusLabel", tip);
    b.show ("statusLabel", in.dockTipEmpty);
    b.front ("dockTipLabel", false);
    b.front ("statusLabel", false);
}

void layoutOverlays (Builder& b, const EditorLayoutInput& in)
{
    // The chord JSON overlay and the project library block the popover without raising a scrim;
    // the progression panel dims the editor without blocking the popover.
    const auto fullOverlay = in.helpVisible || in.supportVisible || in.moodVisible || in.arrangementHelpVisible
                          || in.progressionPanelVisible;
    const auto blocksPopover = in.helpVisible || in.supportVisible || in.moodVisible || in.arrangementHelpVisible
                            || in.chordJsonVisible || in.projectLibraryVisible;
    const auto dialogOpen = in.confirmationVisible || in.renameVisible;

    if (fullOverlay || dialogOpen || in.scalePopoverVisible)
    {
        b.placeShown ("modalScrim", { 0, 0, editorContentWidth, editorContentHeight });
        // The scale popover alone gets an undimmed scrim.
        b.layout.scrimDimming = fullOverlay || dialogOpen;
        b.front ("modalScrim", true);
    }
    else
    {
        b.show ("modalScrim", false);
    }

    const Rect whole (0, 0, editorContentWidth, editorContentHeight);

    if (in.helpVisible)      { b.place ("helpComponent", whole); b.front ("helpComponent", true); }
    if (in.supportVisible)   { b.place ("supportDialog", whole); b.front ("supportDialog", true); }

    if (in.moodVisible)
    {
        const auto hm = in.moodPreferredHeight;
        // The mood generator is centred vertically but kept at least 5 px from the top.
        b.place ("moodGenerator", { 60, juce::jmax ((editorContentHeight - hm) / 2, 5), 480, hm });
        b.front ("moodGenerator", true);
    }

    if (in.arrangementHelpVisible) { b.place ("arrangementHelp", { 90, 240, 420, 380 }); b.front ("arrangementHelp", true); }
    if (in.chordJsonVisible)       { b.place ("chordJsonOverlay", whole); b.front ("chordJsonOverlay", true); }
    if (in.projectLibraryVisible)  { b.place ("projectLibrary", whole); b.front ("projectLibrary", true); }

    if (in.progressionPanelVisible)
    {
        const Rect panel (30, 102, 540, 112);
        b.place ("progressionPanel", panel);
        b.place ("progressionEditor", { 25, 68, panel.getWidth() - 120, 28 });
        b.place ("closeProgressionButton", { panel.getWidth() - 95, 14, 70, 28 });

        // The progression panel is brought forward only when no blocking overlay is open.
        if (! blocksPopover)
            b.front ("progressionPanel", true);
    }

    if (in.popoverOpen && ! blocksPopover && ! dialogOpen)
        b.front ("chordEditPopover", true);

    if (in.scalePopoverVisible)
    {
        const auto anchor = in.scaleAnchor;
        // x is clamped to 8..344, so the 248 px popover stays between 8 and 592. It opens above
        // the anchor when placing it below would pass 852.
        const auto x = juce::jlimit (8, 344, anchor.getX());
        const auto y = (anchor.getBottom() + 118 > 852) ? anchor.getY() - 118 : anchor.getBottom() + 6;
        b.place ("sectionScalePopover", { x, y, 248, 112 });
        b.front ("sectionScalePopover", false);
    }

    if (in.confirmationVisible) { b.place ("confirmationDialog", { 50, 345, 500, 170 }); b.front ("confirmationDialog", true); }
    if (in.renameVisible)       { b.place ("sectionRenameDialog", { 90, 345, 420, 170 }); b.front ("sectionRenameDialog", true); }

    if (in.welcomeVisible)
    {
        b.place ("welcomeDialog", whole);
        b.front ("welcomeDialog", true);

        // The support dialog is listed again after the welcome dialog so it comes forward above it
        // when both are visible.
        if (in.supportVisible)
            b.front ("supportDialog", true);
    }
}

} // namespace

EditorPlacement EditorLayout::at (const std::string& name) const
{
    const auto found = widgets.find (name);
    // An unknown name yields a default placement.
    return found != widgets.end() ? found->second : EditorPlacement {};
}

int brandTitleWidth (const EditorLayoutInput& in)
{
    // The title's width is the sum of both words, the separator and two spacings scaled by the
    // product font height, plus 2 px of slack, capped at 212.
    const auto raw = in.makerWordWidth + 0.04f * in.productFontHeight + in.separatorWidth
                   + 0.36f * in.productFontHeight + in.productWordWidth;
    return juce::jmin (juce::roundToInt (raw) + 2, 212);
}

EditorLayout computeEditorLayout (const EditorLayoutInput& in)
{
    EditorLayout layout;
    Builder b (layout);

    // Vertical frame: the bottom keeps room for the resize corner at every scale.
    auto top = 10, h = 840;

    // The reserve keeps 18 physical pixels for the resize corner: at scale 2 that is 9 logical
    // pixels. A scale of zero or below counts as 1.
    if (in.hasScaling)
    {
        const auto scale = in.scale > 0.0 ? in.scale : 1.0;
        const auto reserve = (int) std::ceil (18.0 / scale);
        const auto limit = juce::jmin (editorContentHeight - reserve, 850);
        top = juce::jmin (limit, 10);
        h = limit - top;
    }

    layout.top = top;
    layout.contentHeight = h;

    layoutHeader (b, in, top, h);
    layoutVisibility (b, in);
    // Adding chords is enabled only while the popover is open and this instance is not a follower.
    layout.addChordEnabled = in.popoverOpen && ! in.follower;

    // The header takes 84 px, then a gap of up to 10 px before the middle area.
    const auto rest = juce::jmax (0, h - 84);
    const auto gap = juce::jmin (rest, 10);
    auto y = top + 84 + gap;
    auto left = rest - gap;

    if (in.popoverOpen)
    {
        layoutPopoverMiddle (b, y, left);
    }
    else
    {
        layoutCards (b, y, left);
        layoutArrangementPanel (b, in, y, left);
    }

    // left is clamped at zero before the roll, since the steps above can leave it negative.
    left = juce::jmax (0, left);
    layoutRoll (b, in, y, left);
    // The status card is placed below the viewport's bottom and must end by top + h.
    layoutStatusCard (b, in, y, top + h);
    layoutOverlays (b, in);
    return layout;
}
