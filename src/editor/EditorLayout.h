#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

/*  The editor window's geometry as a pure function: from the state it reads (scale, voice tab, what is open,
    a few text widths) to every widget's rectangle and visibility by member name, the order in which the open
    overlays come to the front, and the rectangles the content wrapper paints behind the widgets.
    All coordinates are logical pixels of the 600 x 860 content. Pure; any thread. */

/** What the layout reads. Text widths are measured by the caller (the fonts live on the message thread). */
struct EditorLayoutInput
{
    /** The scaling component exists (always in the real editor); without it the frame is 10..850. */
    bool hasScaling = true;
    double scale = 1.0;

    /** 0 Bass, 1 Body, 2 Shimmer. */
    int voiceTab = 1;

    bool popoverOpen = false;
    bool draftActive = false;
    bool follower = false;

    /** The recommended tempo text is not empty. */
    bool tempoShown = false;

    /** Widths of the brand title's three words in its fonts for height 30, and the product font's height. */
    float makerWordWidth = 0.0f, separatorWidth = 0.0f, productWordWidth = 0.0f, productFontHeight = 0.0f;

    /** Widths of the Display menu's and the theme button's texts in the button font for height 24. */
    float displayMenuTextWidth = 0.0f, themeButtonTextWidth = 0.0f;

    /** Width of the follow-playing toggle's text in an 11.5 px font. */
    float followToggleTextWidth = 0.0f;

    /** Length of the roll's chords in bars, for the piano-roll title. */
    double rollBars = 0.0;

    /** The roll's own height (taller than the viewport means a vertical scroll bar). */
    int rollHeight = 0;
    int scrollBarThickness = 10;

    /** Overlays and dialogs that are showing. */
    bool helpVisible = false, supportVisible = false, moodVisible = false, arrangementHelpVisible = false,
         progressionPanelVisible = false, chordJsonVisible = false, projectLibraryVisible = false,
         confirmationVisible = false, renameVisible = false, scalePopoverVisible = false, welcomeVisible = false;

    /** The mood dialog's preferred height. */
    int moodPreferredHeight = 672;

    /** The scale popover's anchor (its section's chip, or the whole row) in content coordinates. */
    juce::Rectangle<int> scaleAnchor;

    /** The hover-hint label shows nothing, so the status line takes its place. */
    bool dockTipEmpty = true;
};

/** Where one widget goes. */
struct EditorPlacement
{
    /** The layout sets the bounds only when `placed`; hidden widgets keep the ones they had. */
    bool placed = false;
    juce::Rectangle<int> bounds;

    /** 1 shown, 0 hidden, -1 left as it is. */
    int visible = -1;
};

/** A label's text and justification as the layout sets them; fontHeight 0 keeps the label's font. */
struct EditorLabelStyle
{
    juce::String text;
    juce::Justification justification = juce::Justification::centredLeft;
    float fontHeight = 0.0f;
};

/** Everything the layout decides. */
struct EditorLayout
{
    std::map<std::string, EditorPlacement> widgets;

    /** Components brought to the front, in order; the flag says whether with keyboard focus. */
    std::vector<std::pair<std::string, bool>> toFront;

    std::map<std::string, EditorLabelStyle> labels;

    // The painted rectangles (empty when not shown).
    juce::Rectangle<int> divider, sectionsCard, outputsCard, arrangementPanel, statusCard, statusInner,
                         popoverHighlight;

    int top = 10, contentHeight = 840;
    bool scrimDimming = true;
    bool addChordEnabled = false;
    int stripMaxContentWidth = 0;
    int viewportHeight = 0;

    /** The placement of a member, or an unplaced one. */
    EditorPlacement at (const std::string& name) const;

    /** The bounds of a member (empty when not placed). */
    juce::Rectangle<int> boundsOf (const std::string& name) const { return at (name).bounds; }
};

/** The logical content size. */
constexpr int editorContentWidth = 600;
constexpr int editorContentHeight = 860;

/** Lays the whole content out. Pure. */
EditorLayout computeEditorLayout (const EditorLayoutInput& input);

/** The brand title's width for the header: the three words with their spacing, rounded, + 2, at most 212. */
int brandTitleWidth (const EditorLayoutInput& input);
