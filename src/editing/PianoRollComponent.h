#pragma once

#include "editing/CellLabel.h"
#include "harmony/ChordEvent.h"
#include "processor/compile/CompiledTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VeltraneProcessor;

/** The selected section drawn as a piano roll: one column per compiled chord, a header band with each chord's
    name, marker and length that stays in view while the roll scrolls, and every Bass, Body and Shimmer note as
    a cell striped by layer. While adding is allowed an add-chord column sits at the right edge; an empty
    progression shows a first-use invitation instead.

    The roll keeps copies of what it shows and decides nothing: every press, drag, release, right click and
    hover goes to the owner's callbacks, and the owner feeds the roll back through the setters. The one thing
    it does by itself is to end an audition on release when nobody listens for releases.

    Lives inside a vertically scrolling viewport (it reads the scroll position only to keep its header band in
    view). Message thread only; it holds no timer and no thread. */
class PianoRollComponent : public juce::Component
{
public:
    /** One layer's notes of a chord of the viewed section: chord index, layer 1 Bass, 2 Body, 3 Shimmer.
        An empty list for an unknown chord or layer. */
    using LayerNotesSource = std::function<std::vector<int> (int chord, int layer)>;

    /** Reads layer notes from the processor and ends auditions through it; the processor must outlive the
        roll. A null processor gives empty note lists and no stop. */
    explicit PianoRollComponent (VeltraneProcessor* processor);

    /** Reads layer notes from `layerNotes` and runs `stopAction` to end an audition (either may be empty). */
    PianoRollComponent (LayerNotesSource layerNotes, std::function<void()> stopAction);

    ~PianoRollComponent() override;

    //==============================================================================
    /** Called after updateNoteRange has sized the roll. */
    std::function<void()> onLayoutChanged;
    /** Left button pressed on a chord; the position is local to the roll. */
    std::function<void (int index, juce::Component* source, juce::Point<int> position)> onChordPressed;
    /** Every drag event; index -1 when off any chord. */
    std::function<void (int index, juce::Component* source, juce::Point<int> position)> onChordDragged;
    /** Button released (index -1 when off any chord). Without it, the roll ends any audition itself. */
    std::function<void (int index, juce::Component* source, juce::Point<int> position)> onChordReleased;
    /** The chord under the pointer changed (-1 none). With it installed the roll leaves the hovered index to
        the owner, who stores it back through setHoveredIndex. */
    std::function<void (int index)> onHoverChanged;
    /** Right button pressed (index may be -1); the position is in screen coordinates. */
    std::function<void (int index, juce::Component* source, juce::Point<int> screenPosition)> onChordContextMenu;
    /** Left click on a roll with no chords, outside the add-chord area. */
    std::function<void()> onEmptyRollClicked;
    /** Left click inside the add-chord area. */
    std::function<void()> onAddChordClicked;
    /** The pointer entered or left the add-chord area. */
    std::function<void (bool hovered)> onAddChordHoverChanged;

    //==============================================================================
    /** Shows a section's chords. Called on every editor tick: an unchanged list (with no draft shown) does
        nothing at all; otherwise it copies the list, drops the draft's notes, fits the note range and repaints. */
    void setChordEvents (const std::vector<ChordEvent>& events);
    /** Shows a compiled draft that is not committed yet: its chords and its own layer notes. */
    void setDraftChords (const CompiledProgression& draft);
    /** The header labels, one per chord in order (may be shorter); the owner repaints. */
    void setCellLabels (std::vector<CellLabel> labels);

    /** These store the value; the owner repaints what changed. A new output mode also fits the note range. */
    void setOutputLayerMode (int mode);
    void setLegatoFlags (bool bass, bool body, bool shimmer);
    void setPlayheadBars (double bars);
    void setHoveredIndex (int index);
    void setSelectedIndex (int index);
    void setAddChordEnabled (bool enabled);
    void setAddChordHovered (bool hovered);
    void setInteractive (bool shouldTakeClicks);
    /** The height of the viewport showing the roll (0 unknown); fits the note range. */
    void setViewportHeight (int height);

    const std::vector<ChordEvent>& getChordEvents() const noexcept   { return chordEvents; }
    const std::vector<CellLabel>& getCellLabels() const noexcept     { return cellLabels; }
    int getOutputLayerMode() const noexcept                          { return outputLayerMode; }
    bool isBassLegato() const noexcept                               { return bassLegato; }
    bool isBodyLegato() const noexcept                               { return bodyLegato; }
    bool isShimmerLegato() const noexcept                            { return shimmerLegato; }
    double getPlayheadBars() const noexcept                          { return playheadBars; }
    int getHoveredIndex() const noexcept                             { return hoveredIndex; }
    int getSelectedIndex() const noexcept                            { return selectedIndex; }
    bool isAddChordEnabled() const noexcept                          { return addChordEnabled; }
    bool isAddChordHovered() const noexcept                          { return addChordHovered; }
    bool isInteractive() const noexcept                              { return interactive; }
    int getViewportHeight() const noexcept                           { return viewportHeight; }
    int getLowNote() const noexcept                                  { return lowNote; }
    int getHighNote() const noexcept                                 { return highNote; }
    bool hasDraftNotes() const noexcept                              { return ! layerNoteCache.empty(); }

    //==============================================================================
    /** The label drawn for a chord: the owner's entry where it has one, each empty field filled from the chord. */
    CellLabel getCellLabel (int index, const ChordEvent& chord) const;
    /** The caption for the hovered chord ("Am7 | V/V | Outside selected scale"), empty when none. */
    juce::String getHoverText() const;

    /** The chord whose column holds the point, or -1 (top margin, add-chord column, no chords). */
    int chordIndexAt (juce::Point<int> position) const;
    bool isInAddChordArea (juce::Point<int> position) const;
    /** The add-chord column, the whole inset roll while it is empty, or nothing while adding is off. */
    juce::Rectangle<float> getAddChordArea() const;
    /** The width the chord columns share (the roll less the add-chord column), at least 1. */
    float getContentWidth() const;
    /** The section's length in bars, at least 1. */
    double getTotalBars() const;
    /** The top of the header band: below the top margin, moved down to stay in the viewport's view. */
    int getHeaderBandTop() const;

    /** Fits the rows to the notes shown (two spare rows each side, at least a viewport full), sizes the roll
        and calls onLayoutChanged. */
    void updateNoteRange();

    /** Where the last paint put the chords, so the owner can repaint just the strips a moving playhead
        crosses. Valid only after a paint with chords. */
    struct PaintGeometry
    {
        float xOrigin = 0.0f;
        float pixelsPerBar = 0.0f;
        double totalBars = 0.0;
        bool valid = false;
    };

    const PaintGeometry& getPaintGeometry() const noexcept   { return paintGeometry; }

    //==============================================================================
    /** Fixed geometry in logical pixels from the roll's top. */
    static constexpr int topMargin = 36;
    static constexpr int headerBandHeight = 42;
    static constexpr int gridTop = 78;
    static constexpr int rowHeight = 8;
    static constexpr int addChordColumnWidth = 40;
    static constexpr int defaultLowNote = 46, defaultHighNote = 74;
    static constexpr double ticksPerBar = ChordEvent::ticksPerBar;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;

private:
    /** A chord's three layers, from the draft when it has them, else from the source. */
    LayerNoteTriple layerNotesOf (int chord) const;
    /** x and width of a chord's column. */
    juce::Range<float> columnOf (const ChordEvent& chord, float pixelsPerBar) const;
    bool isMarked (const ChordEvent& chord, const CellLabel& label) const;

    void changeAddChordHover (bool hovered);
    void changeHover (int index);

    void paintEmptyRoll (juce::Graphics& g);
    void paintChords (juce::Graphics& g, float pixelsPerBar, float gridHeight);
    void paintHeaderBand (juce::Graphics& g, float pixelsPerBar);
    void paintAddChordButton (juce::Graphics& g, juce::Rectangle<float> area, float fontSize);

    int hoveredIndex = -1, selectedIndex = -1;
    LayerNotesSource layerNotesSource;
    std::function<void()> stopAudition;
    std::vector<ChordEvent> chordEvents;
    std::vector<CellLabel> cellLabels;
    std::vector<LayerNoteTriple> layerNoteCache;
    int outputLayerMode = 0;
    double playheadBars = -1.0;
    PaintGeometry paintGeometry;
    bool bassLegato = false, bodyLegato = true, shimmerLegato = true;
    bool addChordEnabled = false;
    bool addChordHovered = false;
    bool interactive = true;
    int lowNote = 0, highNote = 127;
    int viewportHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollComponent)
};
