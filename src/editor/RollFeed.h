#pragma once

#include "editing/PianoRollComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/*  What the editor feeds the piano roll, as pure functions: the output-layer mode it shows, the columns a
    moving playhead repaints, where the roll's viewport scrolls after the roll changed height, and the length
    its title names. The editor's feeding code (VeltraneEditorRollFeed.cpp) hands them its widgets' values. */

/** The mode the roll shows: All while a chord is being edited (the popover is open or a draft exists, and the
    draft's preview shows every layer), else the processor's mode, where a mode carrying Shimmer falls back to
    All when the section has no Shimmer notes. */
int rollOutputMode (bool editingChord, int processorMode, bool hasShimmer);

/** The width of the column repainted around each playhead position. */
constexpr int playheadColumnWidth = 12;

/** What to repaint when the playhead moves from `oldBars` to `newBars` (-1 = none): a 12 px column of the
    roll's full height around each position that is drawn, from the geometry of the roll's last paint; the
    whole roll while that geometry is not known yet. */
std::vector<juce::Rectangle<int>> playheadRepaintAreas (const PianoRollComponent::PaintGeometry& geometry,
                                                        juce::Rectangle<int> rollBounds, double oldBars, double newBars);

/** Where the roll and its viewport go after the roll changed its height. */
struct RollFit
{
    bool scrollBar = false;     ///< a vertical scroll bar shows (the roll is taller than the view)
    int rollWidth = 0;          ///< 0: the view has no width yet and the roll keeps its size
    int rollHeight = 0;
    int scrollY = 0;
};

/** Fits a roll of `rollHeight` into a view of `viewWidth` x `viewHeight` scrolled to `scrollY`.
    `previousRollHeight` is the height the view showed when it was last fitted: a view then scrolled to its
    bottom stays at the bottom when the roll grows (the lowest notes stay in sight); any other view keeps its
    position, clamped to the new height. */
RollFit fitRoll (int viewWidth, int viewHeight, int scrollBarThickness, int rollHeight, int previousRollHeight, int scrollY);

/** A section's length in bars, the sum of its chords' lengths, for "Piano Roll | n bars". */
double rollLengthBars (const std::vector<ChordEvent>& events);
