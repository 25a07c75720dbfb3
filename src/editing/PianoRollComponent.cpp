/*
 * Draws a section's chords as columns sized by their length in bars. Each column holds note cells
 * on a pitch grid, split into layer stripes, with a header band of labels, an optional add-chord
 * column and a playhead. Chords come from setChordEvents, whose layer notes are read lazily
 * through a LayerNotesSource, or from setDraftChords, whose layer notes arrive as a cache.
 * updateNoteRange picks the pitch rows and the component's height whenever the chords, the output
 * mode or the viewport height change, then calls onLayoutChanged. The plain setters for hover,
 * selection, playhead, labels and flags only store their values and do not repaint. Mouse events
 * become callbacks, and a hover goes through onHoverChanged when one is set.
 */
#include "editing/PianoRollComponent.h"

#include "editing/DurationLabels.h"
#include "editing/LayerColours.h"
#include "editing/NoteCellStripes.h"
#include "harmony/ProgressionTokens.h"
#include "kit/interface/ColourRules.h"
#include "kit/juce7/Fonts.h"
#include "processor/VeltraneProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace
{
    /** Every field the roll shows or hit-tests with; the tick compares with it to skip unchanged lists. */
    bool sameChordEvent (const ChordEvent& a, const ChordEvent& b)
    {
        return a.symbol == b.symbol && a.startTick == b.startTick && a.lengthTicks == b.lengthTicks
            && a.notes == b.notes && a.voicedNotes == b.voicedNotes && a.root == b.root && a.valid == b.valid
            && a.bassNote == b.bassNote && a.slashBass == b.slashBass && a.marker == b.marker;
    }

    // Layer 1 gives the bass list and 2 the body list; any other value gives the shimmer list.
    const std::vector<int>& layerOf (const LayerNoteTriple& notes, int layer)
    {
        return layer == 1 ? notes.bass : (layer == 2 ? notes.body : notes.shimmer);
    }

    /** The layers of a chord that hold a note. */
    int layersHolding (const LayerNoteTriple& notes, int note)
    {
        // A bit set built with LayerSet::of, holding one bit for each of layers 1 to 3 whose list
        // contains the note.
        int set = 0;
        for (int layer = 1; layer <= 3; ++layer)
        {
            const auto& list = layerOf (notes, layer);
            if (std::find (list.begin(), list.end(), note) != list.end())
                set |= LayerSet::of (layer);
        }
        return set;
    }

    /** A rectangle with only some corners rounded; plain shapes take the cheaper fills. */
    void fillStripe (juce::Graphics& g, const NoteStripe& stripe)
    {
        // Counts the rounded corners so that the two common cases, none and all four, can use the
        // plain fills.
        const auto rounded = (int) stripe.roundTopLeft + (int) stripe.roundTopRight
                           + (int) stripe.roundBottomLeft + (int) stripe.roundBottomRight;

        if (rounded == 0)
        {
            g.fillRect (stripe.area);
        }
        else if (rounded == 4)
        {
            g.fillRoundedRectangle (stripe.area, noteCellCorner);
        }
        else
        {
            // A mixed case, such as the top stripe of a cell that continues into the next chord
            // with only its top-left corner rounded, needs a path with a flag for each corner.
            juce::Path path;
            path.addRoundedRectangle (stripe.area.getX(), stripe.area.getY(), stripe.area.getWidth(), stripe.area.getHeight(),
                                      noteCellCorner, noteCellCorner, stripe.roundTopLeft, stripe.roundTopRight,
                                      stripe.roundBottomLeft, stripe.roundBottomRight);
            g.fillPath (path);
        }
    }

    using tavrin::themeColour;

    /** The outline of a marked chord: peach leaning a little toward the text colour. */
    juce::Colour markedOutlineBase()
    {
        using namespace tavrin::theme;
        return themeColour (peach).interpolatedWith (themeColour (text), 0.06f);
    }

    const char* const emptyRollHints[] {
        "Click the piano roll to add your first chord",
        "Tap chords to edit, hold to audition",
        "Use {} above to import or export JSON chord ideas"
    };
}

//==============================================================================
PianoRollComponent::PianoRollComponent (VeltraneProcessor* processor)
    : PianoRollComponent (processor == nullptr ? LayerNotesSource()
                                               : LayerNotesSource ([processor] (int chord, int layer)
                                                                   { return processor->getChordLayerNotes (chord, layer); }),
                          processor == nullptr ? std::function<void()>() : std::function<void()> ([processor] { processor->stopPreview(); }))
{
}

// When the processor is null, the other constructor passes empty functions. Uncached chords then
// have no layer notes, and mouseUp has no audition to stop.
PianoRollComponent::PianoRollComponent (LayerNotesSource layerNotes, std::function<void()> stopAction)
    : layerNotesSource (std::move (layerNotes)),
      stopAudition (std::move (stopAction))
{
    setOpaque (false);
}

PianoRollComponent::~PianoRollComponent() = default;

//==============================================================================
void PianoRollComponent::setChordEvents (const std::vector<ChordEvent>& events)
{
    // Identical events are skipped only when no draft cache is held. After setDraftChords, even an
    // identical list clears the cache so that the notes come from the source again.
    if (layerNoteCache.empty() && events.size() == chordEvents.size()
        && std::equal (events.begin(), events.end(), chordEvents.begin(), sameChordEvent))
        return;

    chordEvents = events;
    // The cache is cleared before updateNoteRange so that the range is measured from the new
    // chords' notes, not a draft's.
    layerNoteCache.clear();
    updateNoteRange();
    repaint();
}

void PianoRollComponent::setDraftChords (const CompiledProgression& draft)
{
    chordEvents = draft.events;
    // The draft's layer notes are indexed by chord, and layerNotesOf prefers them over the source.
    layerNoteCache = draft.layers;
    updateNoteRange();
    repaint();
}

void PianoRollComponent::setCellLabels (std::vector<CellLabel> labels)
{
    // The labels are not repainted here; getCellLabel reads them on the next paint.
    cellLabels = std::move (labels);
}

void PianoRollComponent::setOutputLayerMode (int mode)
{
    if (mode == outputLayerMode)
        return;

    // The mode matters to updateNoteRange, where mode 0 lets a chord with no layer notes fall back
    // to its voiced notes.
    outputLayerMode = mode;
    updateNoteRange();
}

void PianoRollComponent::setLegatoFlags (bool bass, bool body, bool shimmer)
{
    bassLegato = bass;
    bodyLegato = body;
    shimmerLegato = shimmer;
}

void PianoRollComponent::setPlayheadBars (double bars)          { playheadBars = bars; }
void PianoRollComponent::setHoveredIndex (int index)            { hoveredIndex = index; }
void PianoRollComponent::setSelectedIndex (int index)           { selectedIndex = index; }
void PianoRollComponent::setAddChordEnabled (bool enabled)      { addChordEnabled = enabled; }
void PianoRollComponent::setAddChordHovered (bool hovered)      { addChordHovered = hovered; }
void PianoRollComponent::setInteractive (bool shouldTakeClicks) { interactive = shouldTakeClicks; }

void PianoRollComponent::setViewportHeight (int height)
{
    // The viewport height sets how many pitch rows the grid fills, so the range and the
    // component's height are worked out again.
    viewportHeight = height;
    updateNoteRange();
}

//==============================================================================
CellLabel PianoRollComponent::getCellLabel (int index, const ChordEvent& chord) const
{
    // Labels are matched to chords by index. An index past the list, or any empty field, is filled
    // from the chord itself; for example, a label with only its kind set still gets the chord's
    // symbol, bar count and marker text.
    auto label = (index >= 0 && index < (int) cellLabels.size()) ? cellLabels[(size_t) index] : CellLabel();

    if (label.symbol.isEmpty())
        label.symbol = chord.isRest() ? juce::String ("Rest") : chord.symbol;

    if (label.bars.isEmpty())
        label.bars = formatBarCount (chord.lengthTicks / ticksPerBar);

    if (label.marker.isEmpty())
        label.marker = markerLabel (harmonicMarkerText (chord.marker));

    return label;
}

juce::String PianoRollComponent::getHoverText() const
{
    // An index of -1 or any other out-of-range index means nothing is hovered, which gives empty
    // text.
    if (hoveredIndex < 0 || hoveredIndex >= (int) chordEvents.size())
        return {};

    const auto& chord = chordEvents[(size_t) hoveredIndex];
    // A rest gives just "Rest", even when a label or a marker exists for it.
    if (chord.isRest())
        return "Rest";

    const auto label = getCellLabel (hoveredIndex, chord);
    auto text = label.symbol;

    if (label.marker.isNotEmpty())
        text << " | " << label.marker;

    if (label.kind == CellLabel::outsideScale)
        text << " | Outside selected scale";

    return text;
}

bool PianoRollComponent::isMarked (const ChordEvent& chord, const CellLabel& label) const
{
    // A chord is marked if it has a harmonic marker or if its label puts it outside the selected
    // scale; both draw the peach outline and bar.
    return chord.marker != HarmonicMarker::None || label.kind == CellLabel::outsideScale;
}

//==============================================================================
double PianoRollComponent::getTotalBars() const
{
    // The lengths are summed, not the last chord's end, and the result is at least 1 bar. An empty
    // or very short section still divides the width without a zero, so a single half-bar chord
    // fills half the width.
    double ticks = 0.0;
    for (const auto& chord : chordEvents)
        ticks += chord.lengthTicks;

    return juce::jmax (ticks / ticksPerBar, 1.0);
}

float PianoRollComponent::getContentWidth() const
{
    auto width = getWidth();

    // With chords shown, the add-chord column is taken off the right edge. The width never drops
    // below 1 px; for example, a 60 px roll with an 80 px column is clamped to 1.
    if (addChordEnabled && ! chordEvents.empty())
        width -= juce::jmin (width, addChordColumnWidth);

    return (float) juce::jmax (width, 1);
}

juce::Range<float> PianoRollComponent::columnOf (const ChordEvent& chord, float pixelsPerBar) const
{
    // Columns are placed by start tick and scaled by the same pixelsPerBar that paint and
    // hit-testing use, so both agree.
    return juce::Range<float>::withStartAndLength ((float) (chord.startTick / ticksPerBar) * pixelsPerBar,
                                                   (float) (chord.lengthTicks / ticksPerBar) * pixelsPerBar);
}

int PianoRollComponent::chordIndexAt (juce::Point<int> position) const
{
    // Points above topMargin, over the header band, hit no chord.
    if (chordEvents.empty() || position.y < topMargin)
        return -1;

    const auto pixelsPerBar = (float) (getContentWidth() / getTotalBars());
    const auto x = (float) position.x;

    // juce::Range::contains excludes the end, so a point on a boundary between two columns belongs
    // to the later chord.
    for (size_t i = 0; i < chordEvents.size(); ++i)
        if (columnOf (chordEvents[i], pixelsPerBar).contains (x))
            return (int) i;

    return -1;
}

juce::Rectangle<float> PianoRollComponent::getAddChordArea() const
{
    if (! addChordEnabled)
        return {};

    const auto width = getWidth();
    const auto height = getHeight();

    // With no chords, the add area fills the whole roll below topMargin, inset by 10 px.
    if (chordEvents.empty())
        return { 10.0f, (float) (topMargin + 10), (float) juce::jmax (width - 20, 0),
                 (float) juce::jmax (juce::jmax (height - topMargin, 0) - 20, 0) };

    // Otherwise it is the right-hand column, no wider than the roll, which matches the width
    // getContentWidth leaves out.
    const auto columnWidth = juce::jmin (width, addChordColumnWidth);
    return { (float) (width - columnWidth), (float) topMargin, (float) columnWidth,
             (float) juce::jmax (height - topMargin, 1) };
}

bool PianoRollComponent::isInAddChordArea (juce::Point<int> position) const
{
    const auto area = getAddChordArea();
    // A disabled or zero-sized area is never hit.
    return ! area.isEmpty() && area.contains (position.toFloat());
}

int PianoRollComponent::getHeaderBandTop() const
{
    // Inside a Viewport, the band follows the scroll position so it stays at the top of the
    // visible part. It is clamped so that it never starts more than getHeight() - gridTop down.
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
    {
        const auto scrolled = viewport->getViewPositionY();

        if (scrolled >= 0)
            return juce::jlimit (0, juce::jmax (getHeight() - gridTop, 0), topMargin + scrolled);
    }

    return topMargin;
}

//==============================================================================
LayerNoteTriple PianoRollComponent::layerNotesOf (int chord) const
{
    // Cached draft notes win. Otherwise the source is asked once for each layer, and with no
    // source every list is empty.
    if (chord >= 0 && chord < (int) layerNoteCache.size())
        return layerNoteCache[(size_t) chord];

    LayerNoteTriple notes;
    if (layerNotesSource)
    {
        notes.bass = layerNotesSource (chord, 1);
        notes.body = layerNotesSource (chord, 2);
        notes.shimmer = layerNotesSource (chord, 3);
    }
    return notes;
}

void PianoRollComponent::updateNoteRange()
{
    // Start values that any real note replaces; highest staying -1 shows that no note in 0 to 127
    // was found.
    int lowest = 128, highest = -1;
    const auto take = [&] (const std::vector<int>& notes)
    {
        for (auto note : notes)
        {
            if (note >= 0 && note <= 127)
            {
                lowest = juce::jmin (lowest, note);
                highest = juce::jmax (highest, note);
            }
        }
    };

    for (size_t i = 0; i < chordEvents.size(); ++i)
    {
        const auto& chord = chordEvents[i];
        // Chords that are not valid add nothing to the range.
        if (! chord.valid)
            continue;

        const auto notes = layerNotesOf ((int) i);

        // In output mode 0, a chord whose three layer lists are all empty is measured by its
        // voiced notes instead.
        if (outputLayerMode == 0 && notes.bass.empty() && notes.body.empty() && notes.shimmer.empty())
        {
            take (chord.voicedNotes);
        }
        else
        {
            take (notes.bass);
            take (notes.body);
            take (notes.shimmer);
        }
    }

    int low = defaultLowNote, high = defaultHighNote;
    if (highest >= 0)
    {
        // Two semitones of margin on each side, kept inside MIDI 0 to 127.
        low = juce::jmax (lowest - 2, 0);
        high = juce::jmin (highest + 2, 127);
    }

    // The rows that fit below gridTop, with at least 8 px of space counted. Without a known
    // viewport height, 384 px is used.
    const auto rows = (viewportHeight <= 0 ? 384 : juce::jmax (viewportHeight - gridTop, 8)) / rowHeight;

    // A range smaller than the rows that fit is widened about its centre. For example, 58 to 69
    // (12 notes) with 20 rows gives low = 58 - (20 + 58 - 69 - 1) / 2 = 54 and high = 73.
    if (high - low + 1 < rows)
    {
        low = juce::jmax (low - (rows + low - high - 1) / 2, 0);
        high = low + rows - 1;

        // Widening past 127 moves the whole range down so the top row is 127; with more than 128
        // rows, low stays at 0.
        if (high > 127)
        {
            high = 127;
            low = rows > 128 ? 0 : 128 - rows;
        }
    }

    lowNote = low;
    highNote = high;

    auto wantedHeight = gridTop + (high - low + 1) * rowHeight;
    // A height within one row of the viewport's is made equal to it, so the grid fills the
    // viewport exactly instead of overshooting or falling short by the remainder.
    if (viewportHeight > 0 && std::abs (viewportHeight - wantedHeight) < rowHeight)
        wantedHeight = viewportHeight;

    if (getWidth() > 0 || wantedHeight > 0)
        setSize (getWidth(), wantedHeight);

    // This fires on every call, even when the range and the size did not change.
    if (onLayoutChanged)
        onLayoutChanged();
}

//==============================================================================
void PianoRollComponent::changeAddChordHover (bool hovered)
{
    // Notifies and repaints only on a real change.
    if (hovered == addChordHovered)
        return;

    addChordHovered = hovered;
    if (onAddChordHoverChanged)
        onAddChordHoverChanged (hovered);
    repaint();
}

void PianoRollComponent::changeHover (int index)
{
    if (index == hoveredIndex)
        return;

    // With a listener set, the new index is only reported. hoveredIndex keeps its old value until
    // setHoveredIndex is called.
    if (onHoverChanged)
    {
        onHoverChanged (index);
    }
    else
    {
        hoveredIndex = index;
        repaint();
    }
}

void PianoRollComponent::mouseMove (const juce::MouseEvent& event)
{
    if (! interactive)
        return;

    const auto position = event.getPosition();

    if (isInAddChordArea (position))
    {
        changeAddChordHover (true);
        // Over the add-chord column, no chord stays hovered.
        changeHover (-1);
        return;
    }

    changeAddChordHover (false);
    changeHover (chordIndexAt (position));
}

void PianoRollComponent::mouseExit (const juce::MouseEvent&)
{
    // Runs even when the roll is not interactive, so leaving it always clears both kinds of hover.
    changeAddChordHover (false);

    // With a listener, -1 is reported even when nothing was hovered, since changeHover would skip
    // an unchanged index.
    if (onHoverChanged)
        onHoverChanged (-1);
    else
        changeHover (-1);
}

void PianoRollComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! interactive)
        return;

    const auto position = event.getPosition();

    // Menu clicks are handled first, even over the add column or an empty roll. The index passed
    // may be -1 when no chord is under the pointer.
    if (event.mods.isPopupMenu())
    {
        if (onChordContextMenu)
            onChordContextMenu (chordIndexAt (position), this, event.getScreenPosition());
        return;
    }

    if (isInAddChordArea (position))
    {
        if (onAddChordClicked)
            onAddChordClicked();
        return;
    }

    // Reached only when the click missed the add area, for example when the add chord is disabled.
    if (chordEvents.empty())
    {
        if (onEmptyRollClicked)
            onEmptyRollClicked();
        return;
    }

    const auto index = chordIndexAt (position);
    // Clicks in the gaps that no column covers are ignored.
    if (index >= 0 && onChordPressed)
        onChordPressed (index, this, position);
}

void PianoRollComponent::mouseDrag (const juce::MouseEvent& event)
{
    // The index becomes -1 once the drag leaves every column.
    if (interactive && onChordDragged)
        onChordDragged (chordIndexAt (event.getPosition()), this, event.getPosition());
}

void PianoRollComponent::mouseUp (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // A release over the add column does nothing, since mouseDown handled that click as an add.
    if (! interactive || isInAddChordArea (position))
        return;

    // Without a release handler, the release stops any preview that a held press started.
    if (onChordReleased)
        onChordReleased (chordIndexAt (position), this, position);
    else if (stopAudition)
        stopAudition();
}

juce::MouseCursor PianoRollComponent::getMouseCursor()
{
    return interactive ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

//==============================================================================
void PianoRollComponent::paint (juce::Graphics& g)
{
    using namespace tavrin::theme;

    // The geometry is marked invalid until this paint completes. An empty roll leaves it invalid.
    paintGeometry.valid = false;
    g.fillAll (themeColour (mantle));

    if (chordEvents.empty())
    {
        paintEmptyRoll (g);
        return;
    }

    const auto totalBars = getTotalBars();
    const auto contentWidth = getContentWidth();
    const auto pixelsPerBar = (float) (contentWidth / totalBars);
    const auto gridHeight = (float) juce::jmax (getHeight() - gridTop, 1);
    const auto clip = g.getClipBounds();

    // Bar lines, only those the clip can show (a very long section has more bars than pixels).
    g.setColour (themeColour (surface0).withAlpha (0.74f));
    // Only the bars the clip can show are drawn, with one extra on each side, up to the last whole
    // bar. For example, 40 px per bar and a clip from 100 to 300 draw bars 1 to 9, or fewer if the
    // section is shorter.
    if (pixelsPerBar >= 1.0f)
    {
        const auto firstBar = juce::jmax (0.0, std::floor ((double) clip.getX() / pixelsPerBar) - 1.0);
        const auto lastBar = juce::jmin (std::floor (totalBars), std::ceil ((double) clip.getRight() / pixelsPerBar) + 1.0);

        for (auto bar = firstBar; bar <= lastBar; bar += 1.0)
            g.drawVerticalLine ((int) (bar * pixelsPerBar), (float) gridTop, (float) getHeight());
    }
    else if (pixelsPerBar > 0.0f)
    {
        // Below 1 px per bar the lines would merge, so the bar span is filled with the line colour
        // in one call.
        g.fillRect (0.0f, (float) gridTop, (float) (int) (std::floor (totalBars) * pixelsPerBar) + 1.0f, gridHeight);
    }

    paintChords (g, pixelsPerBar, gridHeight);

    if (addChordEnabled && interactive)
        paintAddChordButton (g, getAddChordArea(), 18.0f);

    // Records the scale and bar count used by this paint; it is valid only with a positive bar
    // count and a finite pixelsPerBar.
    paintGeometry = { 0.0f, pixelsPerBar, totalBars, totalBars > 0.0 && std::isfinite (pixelsPerBar) };

    if (playheadBars >= 0.0)
    {
        // The playhead wraps around the section; for example, 9.5 bars in an 8-bar section is
        // drawn at bar 1.5.
        const auto x = (float) (std::fmod (playheadBars, totalBars) * pixelsPerBar);

        if (x >= 0.0f && x <= contentWidth)
        {
            g.setColour (themeColour (text));
            g.fillRect (x, (float) gridTop, 1.0f, gridHeight);
        }
    }

    // Painted last so the header band lies over the note cells when it follows the scroll.
    paintHeaderBand (g, pixelsPerBar);
}

void PianoRollComponent::paintEmptyRoll (juce::Graphics& g)
{
    using namespace tavrin::theme;

    // The add-chord button, drawn larger here, replaces the hints when adding is enabled.
    if (addChordEnabled && interactive)
    {
        paintAddChordButton (g, getAddChordArea(), 30.0f);
        return;
    }

    if (! interactive)
        return;

    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (themeColour (subtext1));
    g.setFont (tavrin::makeFont (17.0f));
    g.drawFittedText ("Get started", juce::Rectangle<int> (0, 0, width, height / 2 - 50), juce::Justification::centredBottom, 1);

    g.setColour (themeColour (subtext0));
    g.setFont (tavrin::makeFont (13.0f));

    auto y = height / 2 - 20;
    for (const auto* hint : emptyRollHints)
    {
        // Each hint gets 22 px. The last one is squeezed into whatever height is left, and drawing
        // stops when none is left.
        const auto lineHeight = juce::jmin (22, height - y);
        if (lineHeight <= 0)
            break;

        g.drawFittedText (hint, juce::Rectangle<int> (0, y, width, lineHeight), juce::Justification::centred, 1);
        y += 22;
    }
}

void PianoRollComponent::paintChords (juce::Graphics& g, float pixelsPerBar, float gridHeight)
{
    using namespace tavrin::theme;

    const auto clip = g.getClipBounds().toFloat();
    const auto chordCount = chordEvents.size();
    // Rows come from the grid height, not rowHeight, because updateNoteRange may have snapped the
    // height to the viewport.
    const auto rowPitch = gridHeight / (float) (highNote - lowNote + 1);
    // The layers the main output carries in this mode; noteCellStripes draws the other layers
    // faint.
    const auto mixed = LayerSet::mixedByMode (outputLayerMode);
    const auto legato = (bassLegato ? LayerSet::bass : 0) | (bodyLegato ? LayerSet::body : 0)
                      | (shimmerLegato ? LayerSet::shimmer : 0);
    const auto markedOutline = markedOutlineBase().withAlpha (0.76f);

    // Layer notes are read once per chord that the clip needs, neighbours included (for legato).
    std::vector<std::optional<LayerNoteTriple>> notesRead (chordCount);
    // Each chord's layer notes are fetched at most once per paint, and only for chords that are
    // drawn or that neighbour a drawn one.
    const auto notesOf = [&] (size_t index) -> const LayerNoteTriple&
    {
        auto& slot = notesRead[index];
        if (! slot.has_value())
            slot = layerNotesOf ((int) index);
        return *slot;
    };

    const auto continues = [&] (size_t neighbour, int heldBy, int note)
    {
        // A note continues when the neighbour is valid and one of the layers holding the note in
        // both chords is set to legato. For example, with bass legato, bass holding 48 in both
        // chords joins the two cells.
        return chordEvents[neighbour].valid && (layersHolding (notesOf (neighbour), note) & heldBy & legato) != 0;
    };

    for (size_t i = 0; i < chordCount; ++i)
    {
        const auto& chord = chordEvents[i];
        const auto column = columnOf (chord, pixelsPerBar);
        const auto x = column.getStart();
        const auto w = column.getLength();

        // Columns wholly outside the clip are skipped.
        if (x > clip.getRight() || x + w < clip.getX())
            continue;

        const auto selected = (int) i == selectedIndex;
        const auto marked = isMarked (chord, getCellLabel ((int) i, chord));

        if (selected)
        {
            g.setColour (themeColour (surface1));
            g.fillRoundedRectangle (x, (float) gridTop, w, gridHeight, 4.0f);
            g.setColour (marked ? markedOutline : themeColour (mauve));
            g.drawRoundedRectangle (x + 1.0f, (float) gridTop + 1.0f, juce::jmax (w - 2.0f, 0.0f), gridHeight - 2.0f,
                                    4.0f, marked ? 1.5f : 2.0f);
        }
        else
        {
            // Hover shows strongest and rests a little stronger than chords, so rests stand out in
            // the empty grid.
            const auto alpha = (int) i == hoveredIndex ? 0.72f : (chord.isRest() ? 0.42f : 0.26f);
            g.setColour (themeColour (base).withAlpha (alpha));
            g.fillRect (x, (float) gridTop, w, gridHeight);
        }

        if (chord.isRest())
        {
            // On a selected rest, the text colour is pushed to at least 3.5:1 contrast against the
            // selection fill.
            const auto restColour = selected ? tavrin::ensureContrastAgainstAll (themeColour (subtext1), { themeColour (surface1) }, 3.5f)
                                             : themeColour (subtext0);
            g.setColour (restColour);
            g.setFont (tavrin::makeFont (16.0f, true));
            g.drawText ("Rest", juce::Rectangle<float> (x + 6.0f, (float) gridTop + 6.0f, juce::jmax (w - 12.0f, 0.0f),
                                                        juce::jmax (gridHeight - 12.0f, 0.0f)),
                        juce::Justification::centred, false);
            continue;
        }

        // Chords that are not valid keep their column shading but get no note cells.
        if (! chord.valid)
            continue;

        // Which layers hold each note of the chord.
        std::array<int, 128> heldBy {};
        const auto& notes = notesOf (i);
        for (int layer = 1; layer <= 3; ++layer)
            for (auto note : layerOf (notes, layer))
                if (note >= 0 && note <= 127)
                    heldBy[(size_t) note] |= LayerSet::of (layer);

        const auto hasNext = i + 1 < chordCount;
        const auto hasPrevious = i > 0;

        // Only the rows from lowNote to highNote are drawn; notes outside the range, even when
        // held, are not.
        for (int note = juce::jmax (lowNote, 0); note <= juce::jmin (highNote, 127); ++note)
        {
            const auto layers = heldBy[(size_t) note];
            if (layers == 0)
                continue;

            const auto intoNext = hasNext && continues (i + 1, layers, note);
            const auto fromPrevious = hasPrevious && continues (i - 1, layers, note);
            // Rows rise from the bottom, so lowNote sits in the bottom row at gridTop + gridHeight
            // - rowPitch.
            const auto y = (float) gridTop + gridHeight - (float) (note - lowNote + 1) * rowPitch;
            // Cells are 1 px short so that rows and columns keep a visible gap. A note that
            // continues into the next chord keeps its full width and so meets the next cell.
            const juce::Rectangle<float> cell (x, y, intoNext ? w : w - 1.0f, rowPitch - 1.0f);

            const auto stripes = noteCellStripes (cell, layers, mixed, fromPrevious, intoNext);

            // A cell with gaps is first filled with the background colour. Without that, the
            // column shading would show through the 1 px gaps.
            if (stripes.backed)
            {
                g.setColour (themeColour (mantle));
                g.fillRoundedRectangle (cell, noteCellCorner);
            }

            for (int s = 0; s < stripes.count; ++s)
            {
                const auto& stripe = stripes.stripes[(size_t) s];
                g.setColour (layerColour (stripe.layer).withAlpha (stripe.alpha));
                fillStripe (g, stripe);
            }
        }
    }
}

void PianoRollComponent::paintHeaderBand (juce::Graphics& g, float pixelsPerBar)
{
    using namespace tavrin::theme;

    // May be below topMargin when the roll is scrolled inside a viewport.
    const auto top = (float) getHeaderBandTop();
    const auto clip = g.getClipBounds().toFloat();

    g.setColour (themeColour (mantle).withAlpha (0.88f));
    g.fillRect (0.0f, top, getContentWidth(), (float) headerBandHeight);

    // The marker bar colour is pushed to at least 4.5:1 contrast against surface0.
    const auto markerBar = tavrin::ensureContrast (themeColour (peach), themeColour (surface0), 4.5f).withAlpha (0.88f);
    const auto markedOutline = markedOutlineBase();
    const auto textBoxTop = juce::roundToInt (top + 1.0f);
    const auto titleFont = tavrin::makeFont (13.0f, true);
    const auto barsFont = tavrin::makeFont (10.0f);

    for (size_t i = 0; i < chordEvents.size(); ++i)
    {
        const auto& chord = chordEvents[i];
        const auto column = columnOf (chord, pixelsPerBar);
        const auto x = column.getStart();
        const auto w = column.getLength();

        // One px of slack on each side, because the dividers are drawn at a rounded x.
        if (x > clip.getRight() + 1.0f || x + w < clip.getX() - 1.0f)
            continue;

        const auto selected = (int) i == selectedIndex;
        const auto hovered = (int) i == hoveredIndex;
        const auto label = getCellLabel ((int) i, chord);
        const auto marked = isMarked (chord, label);

        // Columns 1 px wide or narrower get no label background.
        if (w > 1.0f)
        {
            if (selected || hovered)
            {
                g.setColour (themeColour (surface1));
                g.fillRoundedRectangle (x, top + 1.0f, w, 40.0f, 4.0f);
            }
            else
            {
                g.setColour (themeColour (base).withAlpha (0.68f));
                g.fillRect (x, top + 1.0f, w, 40.0f);
            }
        }

        // Dividers go between chords only, never before the first.
        if (i > 0)
        {
            g.setColour (themeColour (surface2).withAlpha (0.76f));
            g.drawVerticalLine (juce::roundToInt (x), top + 6.0f, top + 36.0f);
        }

        if (marked)
        {
            g.setColour (markerBar);
            g.fillRoundedRectangle (x + 1.0f, top + 5.0f, 3.0f, 32.0f, 2.0f);
        }

        const juce::Rectangle<float> outline (x + 1.0f, top + 2.0f, juce::jmax (w - 2.0f, 0.0f), 38.0f);

        if (selected)
        {
            g.setColour (marked ? markedOutline.withAlpha (0.76f) : themeColour (mauve));
            g.drawRoundedRectangle (outline, 4.0f, marked ? 1.5f : 2.0f);

            if (marked)
            {
                g.setColour (themeColour (mauve).withAlpha (0.34f));
                g.fillRoundedRectangle (x + 6.0f, top + 38.0f, juce::jmax (w - 12.0f, 0.0f), 2.0f, 2.0f);
            }
        }
        else if (marked)
        {
            g.setColour (markedOutline.withAlpha (hovered ? 0.58f : 0.44f));
            g.drawRoundedRectangle (outline, 4.0f, hovered ? 1.2f : 0.9f);
        }
        else if (hovered)
        {
            g.setColour (themeColour (overlay2));
            g.drawRoundedRectangle (outline, 4.0f, 1.0f);
        }

        auto left = juce::roundToInt (x) + 6;
        auto width = juce::jmax (juce::roundToInt (w) - 12, 0);
        // Marked labels move right by up to 4 px to clear the marker bar, never by more than the
        // room left.
        if (marked)
        {
            const auto shift = juce::jmin (4, width);
            left += shift;
            width -= shift;
        }

        // Too narrow for text, so this chord's labels are skipped.
        if (width <= 0)
            continue;

        const auto lit = selected || hovered;
        auto title = label.symbol;
        if (label.marker.isNotEmpty())
            title << " | " << label.marker;

        // Lit labels sit on surface1, so their colours are pushed to a readable contrast against
        // it.
        g.setColour (lit ? tavrin::ensureContrast (themeColour (text), themeColour (surface1), 4.5f) : themeColour (text));
        g.setFont (titleFont);
        g.drawFittedText (title, juce::Rectangle<int> (left, textBoxTop + 4, width, 18), juce::Justification::centredLeft, 1);

        g.setColour (lit ? tavrin::ensureContrastAgainstAll (themeColour (subtext0), { themeColour (surface1) }, 3.5f)
                         : themeColour (subtext0));
        g.setFont (barsFont);
        g.drawFittedText (label.bars, juce::Rectangle<int> (left, textBoxTop + 22, width, 14), juce::Justification::centredLeft, 1);
    }
}

void PianoRollComponent::paintAddChordButton (juce::Graphics& g, juce::Rectangle<float> area, float fontSize)
{
    using namespace tavrin::theme;

    if (area.isEmpty())
        return;

    // The face is inset 1 px and the outline 1.5 px, so the stroke stays inside the area.
    const auto face = area.reduced (1.0f);

    g.setColour (addChordHovered ? themeColour (surface1).withAlpha (0.58f) : themeColour (surface0).withAlpha (0.44f));
    g.fillRoundedRectangle (face, 4.0f);

    if (addChordHovered)
    {
        g.setColour (tavrin::secondaryAccentColour().withAlpha (0.62f));
        g.drawRoundedRectangle (area.reduced (1.5f), 4.0f, 1.5f);
    }
    else
    {
        g.setColour (themeColour (surface2));
        g.drawRoundedRectangle (area.reduced (1.5f), 4.0f, 1.0f);
    }

    g.setColour (addChordHovered ? tavrin::secondaryAccentColour().withAlpha (0.88f) : themeColour (mauve).withAlpha (0.46f));
    g.setFont (tavrin::makeFont (fontSize, true));
    g.drawText ("+", face, juce::Justification::centred, false);
}
