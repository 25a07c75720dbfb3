/*
 * Checks the piano-roll component in three ways: pure geometry queries, offscreen painting probed
 * pixel by pixel, and real mouse input through a window. RollSection lays chords end to end and
 * answers the roll's layer-notes callback from its own `layers`. The callback holds a pointer to
 * the section, so the section must outlive the roll, and edits to `layers` are seen on the next
 * reread. Painting probes compare pixels with colours built from the current theme by
 * `columnColour` and layer colours, and `noteRowTop` finds a note's cell. The on-screen fixture
 * puts the roll in a viewport inside a ComponentHarness window and logs each owner callback in
 * order, so expected sequences can be compared whole.
 */
#include "editing/LayerColours.h"
#include "editing/PianoRollComponent.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/SmoothViewport.h"
#include "kit/interface/ThemeTestSupport.h"
#include "processor/ProcessorTestSupport.h"
#include "support/ComponentHarness.h"

#include <gtest/gtest.h>

namespace
{
    /** The layers most chords of these tests play: a bass note, a two-note body and one shimmer note. */
    const LayerNoteTriple usualLayers { { 48 }, { 60, 64 }, { 72 } };

    /** A section fed to the roll through its layer-notes seam: chords laid end to end, their layers, and how
        often the roll asked to stop an audition. Declare it before the roll that reads it. */
    struct RollSection
    {
        // Each event starts where the previous one ends, because `chord` takes its start from
        // `nextStart`.
        std::vector<ChordEvent> events;
        // Parallel to `events`: entry i holds chord i's bass, body and shimmer notes, and `source`
        // indexes it by chord index.
        std::vector<LayerNoteTriple> layers;
        // Raised by the callback from `stop()`, so tests can count how often the roll asked to end
        // an audition.
        int stops = 0;

        // Appends one valid chord of `bars` bars and returns the section so calls can chain. Both
        // `notes` and `voicedNotes` get `voiced`, and the root is the symbol's first character, so
        // "F#m" gets root "F".
        RollSection& chord (const char* symbol, double bars, LayerNoteTriple notes = usualLayers,
                            HarmonicMarker marker = HarmonicMarker::None, std::vector<int> voiced = { 60, 64, 67 })
        {
            ChordEvent e;
            e.symbol = symbol;
            // Read before the push, so the new chord starts at the end of the last one, not at its
            // own end.
            e.startTick = nextStart();
            // Bars become ticks through ChordEvent::ticksPerBar, so 1.5 bars is one and a half
            // bars' worth of ticks.
            e.lengthTicks = bars * ChordEvent::ticksPerBar;
            e.notes = voiced;
            e.voicedNotes = voiced;
            e.root = juce::String (symbol).substring (0, 1);
            e.valid = true;
            e.marker = marker;
            events.push_back (e);
            // Pushed in step with `events`, so layer index i always matches chord i, rests
            // included.
            layers.push_back (std::move (notes));
            return *this;
        }

        /** A rest ("R") or an unreadable token: not valid, so its notes never show. */
        RollSection& notAChord (const char* symbol, double bars, LayerNoteTriple notes = {})
        {
            // Going through `chord` keeps start, length and layer index aligned with the other
            // chords; only the valid flag differs afterwards.
            chord (symbol, bars, std::move (notes));
            events.back().valid = false;
            return *this;
        }

        double nextStart() const
        {
            // An empty section starts at tick 0. Otherwise the next start is the end of the last
            // chord: after C and Am of one bar each, it is two bars of ticks.
            return events.empty() ? 0.0 : events.back().startTick + events.back().lengthTicks;
        }

        // The returned callback reads `layers` through `this` on each call, not from a copy. The
        // section must outlive every roll built from it, and layer edits show once the roll reads
        // the source again.
        PianoRollComponent::LayerNotesSource source()
        {
            return [this] (int chordIndex, int layer) -> std::vector<int>
            {
                // An index outside `layers` answers with no notes rather than reading out of
                // range.
                if (chordIndex < 0 || chordIndex >= (int) layers.size())
                    return {};
                const auto& l = layers[(size_t) chordIndex];
                // Layer 1 is bass, 2 is body and 3 is shimmer; any other layer number gets an
                // empty list.
                return layer == 1 ? l.bass : layer == 2 ? l.body : layer == 3 ? l.shimmer : std::vector<int>();
            };
        }

        // The returned callback raises `stops` on each call and also points back at this section.
        std::function<void()> stop()
        {
            return [this] { ++stops; };
        }
    };

    /** Four one-bar chords with the usual layers. */
    RollSection fourBars()
    {
        // Starts at 0, 1, 2 and 3 bars, four bars in all; the painting tests rely on this for 100
        // px a bar over 400 px.
        RollSection s;
        s.chord ("C", 1).chord ("Am", 1).chord ("F", 1).chord ("G", 1);
        return s;
    }

    juce::Colour themeColour (tavrin::theme::ColourSlot slot)
    {
        // Reads the theme in force at call time, so expected colours follow any theme a test
        // switches to.
        return tavrin::currentTheme().colour (slot);
    }

    /** The roll's background with a column fill of `base` at an alpha over it. */
    juce::Colour columnColour (float alpha)
    {
        using namespace tavrin::theme;
        // The expected fill of a chord column in these tests: 0.26 for a plain column, 0.42 for a
        // rest, 0.72 for a hovered one.
        return themeColour (mantle).overlaidWith (themeColour (base).withAlpha (alpha));
    }

    /** The top pixel row of a note's cell: grid top + grid height - (note - low + 1) x row pitch. */
    int noteRowTop (const PianoRollComponent& roll, int note)
    {
        // The grid is the part of the roll below PianoRollComponent::gridTop, and each of the
        // low..high notes gets an equal share of it.
        const auto gridHeight = roll.getHeight() - PianoRollComponent::gridTop;
        const auto pitch = (double) gridHeight / (roll.getHighNote() - roll.getLowNote() + 1);
        // The lowest note takes the bottom row, so a higher note's row sits higher up. Rounding up
        // puts the returned row inside the note's cell, and probes add a few pixels to land inside
        // its stripes.
        return (int) std::ceil (PianoRollComponent::gridTop + gridHeight - (note - roll.getLowNote() + 1) * pitch);
    }
}

//==============================================================================
TEST (PianoRoll, HitTestingOfColumnsMarginAndAddArea)
{
    // One probe per row of the table: roll setup, point, and the chord index and add-area answer
    // expected there.
    struct Case
    {
        const char* name;
        bool addChord, withChords;
        juce::Point<int> point;
        int chord;
        bool inAddArea;
    };

    // A 400 x 500 roll. With chords of 1, 1 and 2 bars and the add column on, the columns share
    // 400 - 40 = 360 px over 4 bars: 90 px a bar, so chord 0 is [0, 90), 1 is [90, 180), 2 is [180, 360).
    // Empty with the add column on, the area is the roll below the 36 px margin inset by 10:
    // x 10 .. 10 + (400 - 20), y 46 .. 46 + ((500 - 36) - 20).
    const Case cases[] {
        { "top margin", true, true, { 50, 35 }, -1, false },
        { "first row under the margin", true, true, { 50, 36 }, 0, false },
        { "last pixel of chord 0", true, true, { 89, 200 }, 0, false },
        { "first pixel of chord 1", true, true, { 90, 200 }, 1, false },
        { "last pixel of chord 2", true, true, { 359, 499 }, 2, false },
        { "first pixel of the add column", true, true, { 360, 200 }, -1, true },
        { "add column's top edge", true, true, { 380, 36 }, -1, true },
        { "add column above its top", true, true, { 380, 35 }, -1, false },
        { "add column's last pixel", true, true, { 399, 499 }, -1, true },
        { "right of the roll", true, true, { 400, 200 }, -1, false },
        { "below the roll", true, true, { 380, 500 }, -1, false },
        { "no add column: the columns take all 400 px", false, true, { 360, 200 }, 2, false },
        { "no add column: 100 px a bar", false, true, { 199, 200 }, 1, false },
        { "empty: inset's top left corner", true, false, { 10, 46 }, -1, true },
        { "empty: left of the inset", true, false, { 9, 200 }, -1, false },
        { "empty: above the inset", true, false, { 200, 45 }, -1, false },
        { "empty: inset's last pixel", true, false, { 389, 489 }, -1, true },
        { "empty: right of the inset", true, false, { 390, 200 }, -1, false },
        { "empty: below the inset", true, false, { 200, 490 }, -1, false },
        { "empty without the add column", false, false, { 200, 200 }, -1, false },
    };

    // Each case builds its own section and roll, so no state carries from one case to the next.
    for (const auto& c : cases)
    {
        RollSection section;
        if (c.withChords)
            section.chord ("C", 1).chord ("Am", 1).chord ("F", 2);

        // The empty second argument means no stop callback is given.
        PianoRollComponent roll (section.source(), {});
        // The add flag and the events are set before the size, so the roll has its final layout
        // when the hit tests run.
        roll.setAddChordEnabled (c.addChord);
        roll.setChordEvents (section.events);
        roll.setSize (400, 500);

        // -1 means no chord: the top margin, the add column and points outside the roll all give
        // -1.
        EXPECT_EQ (roll.chordIndexAt (c.point), c.chord) << c.name;
        EXPECT_EQ (roll.isInAddChordArea (c.point), c.inAddArea) << c.name;
    }
}

TEST (PianoRoll, AddAreaAndContentWidthFollowTheRollsSize)
{
    // Each case pairs a roll size and setup with the add area and content width it should produce.
    struct Case
    {
        int width, height;
        bool addChord, withChords;
        juce::Rectangle<float> area;
        float contentWidth;
    };

    // 400 x 500 with chords: the 40 px add column sits right of 360 px of content, from y 36 down
    // to the bottom (500 - 36 = 464). At 30 px wide the column takes all the width and content
    // width bottoms out at 1. At 30 px high the area is 1 px tall. Empty, the area is the 10 px
    // inset below the margin: 380 x (500 - 36 - 20). At 15 x 50 the inset has no room, so its size
    // is 0 x 0. Without the column the area is empty.
    const Case cases[] {
        { 400, 500, true, true, { 360.0f, 36.0f, 40.0f, 464.0f }, 360.0f },
        { 30, 500, true, true, { 0.0f, 36.0f, 30.0f, 464.0f }, 1.0f },         // narrower than the column: all of it
        { 400, 30, true, true, { 360.0f, 36.0f, 40.0f, 1.0f }, 360.0f },       // shorter than the margin: 1 px high
        { 400, 500, true, false, { 10.0f, 46.0f, 380.0f, 444.0f }, 400.0f },
        { 15, 50, true, false, { 10.0f, 46.0f, 0.0f, 0.0f }, 15.0f },          // too small for the inset
        { 400, 500, false, true, {}, 400.0f },
        { 0, 0, false, true, {}, 1.0f },
    };

    for (const auto& c : cases)
    {
        RollSection section;
        if (c.withChords)
            section.chord ("C", 1).chord ("Am", 3);

        PianoRollComponent roll (section.source(), {});
        roll.setAddChordEnabled (c.addChord);
        roll.setChordEvents (section.events);
        roll.setSize (c.width, c.height);

        // Names the case in any failure message, since this table has no name field.
        const auto where = ::testing::Message() << c.width << " x " << c.height << " add " << c.addChord
                                                << " chords " << c.withChords;
        EXPECT_EQ (roll.getAddChordArea(), c.area) << where;
        EXPECT_EQ (roll.getContentWidth(), c.contentWidth) << where;
        EXPECT_EQ (roll.getTotalBars(), c.withChords ? 4.0 : 1.0) << where;
    }
}

TEST (PianoRoll, NoteRangeFitsTheNotesAndTheViewport)
{
    // Each case builds a section, picks an output-layer mode (0 all, 1 bass, 2 body, 3 shimmer)
    // and a viewport height, and gives the expected range and roll height.
    struct Case
    {
        const char* name;
        std::function<void (RollSection&)> build;
        int mode, viewportHeight;
        int low, high, height;
    };

    // Makes a builder for one one-bar C chord holding just the given layers, with default voiced
    // notes that are ignored because layers are present.
    const auto layersOf = [] (std::vector<int> bass, std::vector<int> body, std::vector<int> shimmer)
    {
        return [=] (RollSection& s) { s.chord ("C", 1, { bass, body, shimmer }); };
    };

    // Rows shown = (viewport unknown ? 384 : max(viewport - 78, 8)) / 8; the range gets 2 spare notes each side
    // (46..74 without notes) and is widened around its middle to the rows: low -= (rows + low - high - 1) / 2.
    // The height is 78 + 8 per row, or the viewport's when that is less than 8 px away.
    const Case cases[] {
        { "no chords", [] (RollSection&) {}, 0, 0, 46 - (48 + 46 - 74 - 1) / 2, 37 + 48 - 1, 78 + 48 * 8 },
        { "only a rest and an unreadable token",
          [] (RollSection& s) { s.notAChord ("R", 1).notAChord ("Xq7", 1, { { 10 }, { 10 }, { 10 } }); },
          0, 0, 37, 84, 78 + 48 * 8 },
        { "notes 48..72, viewport unknown", layersOf ({ 48 }, { 60, 64 }, { 72 }), 0, 0,
          46 - (48 + 46 - 74 - 1) / 2, 37 + 48 - 1, 78 + 48 * 8 },
        { "notes near 0", layersOf ({ 0 }, { 3 }, { 5 }), 0, 0, 0, 0 + 48 - 1, 78 + 48 * 8 },
        { "notes near 127: widened downwards", layersOf ({ 120 }, { 124 }, { 127 }), 0, 0, 128 - 48, 127, 78 + 48 * 8 },
        { "a small viewport keeps the fitted range", layersOf ({ 48 }, { 60 }, { 72 }), 0, 100,
          46, 74, 78 + (74 - 46 + 1) * 8 },
        { "a viewport lower than a row", layersOf ({ 48 }, { 60 }, { 72 }), 0, 40, 46, 74, 78 + 29 * 8 },
        { "a viewport 7 px off takes the viewport's height", layersOf ({ 48 }, { 60 }, { 72 }), 0, 78 + 48 * 8 + 7,
          37, 84, 78 + 48 * 8 + 7 },
        { "notes 30..90 under a viewport 8 px too low", layersOf ({ 30 }, { 60 }, { 90 }), 0, 78 + 65 * 8 - 8,
          28, 92, 78 + 65 * 8 },
        { "notes 30..90 under a viewport 7 px too low", layersOf ({ 30 }, { 60 }, { 90 }), 0, 78 + 65 * 8 - 7,
          28, 92, 78 + 65 * 8 - 7 },
        { "the whole MIDI range", layersOf ({ 0 }, {}, { 127 }), 0, 0, 0, 127, 78 + 128 * 8 },
        { "a viewport taller than 128 rows", [] (RollSection&) {}, 0, 2000, 0, 127, 78 + 128 * 8 },
        { "All: a chord without layers shows its voiced notes",
          [] (RollSection& s) { s.chord ("C", 1, {}, HarmonicMarker::None, { 60, 64, 67 }); }, 0, 0,
          58 - (48 + 58 - 69 - 1) / 2, 40 + 48 - 1, 78 + 48 * 8 },
        { "Bass: no fallback to the voiced notes",
          [] (RollSection& s) { s.chord ("C", 1, {}, HarmonicMarker::None, { 60, 64, 67 }); }, 1, 0, 37, 84, 78 + 48 * 8 },
        { "All: voiced notes outside MIDI are skipped",
          [] (RollSection& s) { s.chord ("C", 1, {}, HarmonicMarker::None, { -5, 64, 130 }); }, 0, 0,
          62 - (48 + 62 - 66 - 1) / 2, 41 + 48 - 1, 78 + 48 * 8 },
        { "All: one layer is enough to ignore the voiced notes",
          [] (RollSection& s) { s.chord ("C", 1, { { 50 }, {}, {} }, HarmonicMarker::None, { 90 }); }, 0, 0,
          48 - (48 + 48 - 52 - 1) / 2, 27 + 48 - 1, 78 + 48 * 8 },
        { "Shimmer: every layer still counts", layersOf ({ 30 }, { 60 }, { 90 }), 3, 0, 28, 92, 78 + 65 * 8 },
    };

    // Worked case: notes 48..72 with no viewport show 384 / 8 = 48 rows. The padded range is
    // 46..74 (29 rows), so low = 46 - (48 + 46 - 74 - 1) / 2 = 46 - 9 = 37, high = 37 + 47 = 84,
    // height 78 + 384 = 462. A 100 px viewport asks for (100 - 78) / 8 = 2 rows, fewer than 29, so
    // 46..74 stays. For 30..90 under 78 + 65 * 8 - 7 px, the 598 px height is only 7 px off, so
    // the viewport's 591 is taken.
    for (const auto& c : cases)
    {
        RollSection section;
        c.build (section);

        PianoRollComponent roll (section.source(), {});
        roll.setSize (300, 10);
        roll.setOutputLayerMode (c.mode);
        roll.setViewportHeight (c.viewportHeight);
        // Events go in last, after the mode and the viewport they are fitted against.
        roll.setChordEvents (section.events);

        int layouts = 0;
        // The listener is attached only after setChordEvents, so `layouts` counts just the
        // explicit refit below, which must report exactly once.
        roll.onLayoutChanged = [&] { ++layouts; };
        roll.updateNoteRange();

        EXPECT_EQ (roll.getLowNote(), c.low) << c.name;
        EXPECT_EQ (roll.getHighNote(), c.high) << c.name;
        EXPECT_EQ (roll.getHeight(), c.height) << c.name;
        EXPECT_EQ (roll.getWidth(), 300) << c.name;
        EXPECT_EQ (layouts, 1) << c.name;
    }
}

TEST (PianoRoll, ModeAndViewportChangesRefitTheRange)
{
    RollSection section;
    // The bass layer holds 40, so the voiced 80 is ignored and the fitted range is 38..42 padded.
    section.chord ("C", 1, { { 40 }, {}, {} }, HarmonicMarker::None, { 80 });

    PianoRollComponent roll (section.source(), {});
    roll.setChordEvents (section.events);

    int layouts = 0;
    roll.onLayoutChanged = [&] { ++layouts; };

    // A new viewport height refits at once: (160) / 8 = 20 rows widen the 5 padded notes, and the
    // height becomes 78 + 160, exactly the viewport's.
    roll.setViewportHeight (78 + 20 * 8);
    EXPECT_EQ (layouts, 1);
    EXPECT_EQ (roll.getHeight(), 78 + 20 * 8);

    // A mode change refits and reports a layout, but setting the mode it already has does nothing.
    roll.setOutputLayerMode (1);
    EXPECT_EQ (layouts, 2);
    roll.setOutputLayerMode (1);
    EXPECT_EQ (layouts, 2) << "the same mode again changes nothing";

    // Setters the owner repaints for store their value and leave the layout alone.
    roll.setLegatoFlags (true, false, false);
    roll.setPlayheadBars (0.5);
    roll.setHoveredIndex (0);
    roll.setSelectedIndex (0);
    roll.setAddChordEnabled (true);
    roll.setAddChordHovered (true);
    roll.setInteractive (false);
    // A label holds name, marker text, length text and a scale flag; here only the name is filled.
    roll.setCellLabels ({ { "Cx", "", "", 0 } });
    EXPECT_EQ (layouts, 2);
    EXPECT_EQ (roll.getPlayheadBars(), 0.5);
    EXPECT_EQ (roll.getSelectedIndex(), 0);
    EXPECT_TRUE (roll.isAddChordHovered());
    EXPECT_FALSE (roll.isInteractive());
    EXPECT_EQ (roll.getCellLabels().size(), 1u);
}

TEST (PianoRoll, StartsEmptyWithTheDocumentedDefaults)
{
    // Built from a processor pointer instead of a layer-notes callback; with null it has no layer
    // notes at all.
    PianoRollComponent roll (nullptr);
    EXPECT_FALSE (roll.isOpaque());
    EXPECT_EQ (roll.getHoveredIndex(), -1);
    EXPECT_EQ (roll.getSelectedIndex(), -1);
    EXPECT_EQ (roll.getLowNote(), 0);
    EXPECT_EQ (roll.getHighNote(), 127);
    EXPECT_EQ (roll.getPlayheadBars(), -1.0);
    EXPECT_EQ (roll.getViewportHeight(), 0);
    EXPECT_FALSE (roll.isAddChordEnabled());
    EXPECT_TRUE (roll.isInteractive());
    EXPECT_FALSE (roll.getPaintGeometry().valid);
    // No callback is set at first, so owners must attach every one they want.
    EXPECT_FALSE ((bool) roll.onChordPressed || (bool) roll.onLayoutChanged || (bool) roll.onHoverChanged);

    // Without a processor the roll still shows chords (no layer notes) and a release stops nothing.
    RollSection section;
    // No layers come from anywhere, so in the default all-layers mode the voiced 60 is shown.
    section.chord ("C", 1, {}, HarmonicMarker::None, { 60 });
    roll.setChordEvents (section.events);
    // 60 padded to 58..62, widened to 48 rows: 58 - (48 + 58 - 62 - 1) / 2 = 58 - 21 = 37.
    EXPECT_EQ (roll.getLowNote(), 58 - (48 + 58 - 62 - 1) / 2);
}

//==============================================================================
TEST (PianoRoll, LabelsAndHoverTexts)
{
    RollSection section;
    // Covers rests by both case spellings ("R" and "r"), fractional lengths and the three harmonic
    // markers.
    section.chord ("Am7", 1)
        .notAChord ("R", 2)
        .chord ("D7", 1.5, usualLayers, HarmonicMarker::FifthOfFifth)
        .chord ("Db7", 1, usualLayers, HarmonicMarker::TritoneSub)
        .chord ("E", 1, usualLayers, HarmonicMarker::ChromaticMediant)
        .chord ("F#m", 0.5)
        .chord ("G", 1)
        .notAChord ("r", 1);

    PianoRollComponent roll (section.source(), {});
    // Labels go in after the events; an index beyond the label list falls back to the chord's own
    // name, marker and length.
    roll.setChordEvents (section.events);
    // Labels for the first six chords only; empty fields take the chord's own.
    roll.setCellLabels ({ {}, {}, {}, { "", "", "", CellLabel::outsideScale }, { "E/G#", "", "", CellLabel::insideScale },
                          { "", "", "", CellLabel::outsideScale } });

    // `hover` is the text expected while that chord is hovered.
    struct Case { CellLabel label; const char* hover; };
    // Expected results: markers read "V/V", "TT" and "CM"; invalid chords are named "Rest";
    // lengths read "1 bar", "2 bars", "1.5 bars", "0.5 bars". Scale flags 0, 1 and 2 match
    // unchecked, insideScale and outsideScale. Only an outside-scale chord adds "Outside selected
    // scale" to its hover text, and index 4's own name replaces "E".
    const Case cases[] {
        { { "Am7", "", "1 bar", 0 }, "Am7" },
        { { "Rest", "", "2 bars", 0 }, "Rest" },
        { { "D7", "V/V", "1.5 bars", 0 }, "D7 | V/V" },
        { { "Db7", "TT", "1 bar", 2 }, "Db7 | TT | Outside selected scale" },
        { { "E/G#", "CM", "1 bar", 1 }, "E/G# | CM" },
        { { "F#m", "", "0.5 bars", 2 }, "F#m | Outside selected scale" },
        { { "G", "", "1 bar", 0 }, "G" },
        { { "Rest", "", "1 bar", 0 }, "Rest" },
    };

    // Hovering each chord in turn also checks that the hover text follows setHoveredIndex
    // immediately.
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        EXPECT_EQ (roll.getCellLabel (i, section.events[(size_t) i]), cases[i].label) << i;
        roll.setHoveredIndex (i);
        EXPECT_EQ (roll.getHoverText(), cases[i].hover) << i;
    }

    // An owner's label wins over every field it fills.
    roll.setCellLabels ({ { "Am9", "XX", "7 beats", CellLabel::unchecked } });
    // Every non-empty field replaces the chord's own, even the length text and an unknown marker
    // abbreviation.
    EXPECT_EQ (roll.getCellLabel (0, section.events[0]), (CellLabel { "Am9", "XX", "7 beats", 0 }));
    roll.setHoveredIndex (0);
    // The length text never appears in hover text; only name, marker and the scale note do.
    EXPECT_EQ (roll.getHoverText(), "Am9 | XX");

    // Negative indices and indices at or past the chord count (8 chords here) give empty hover
    // text.
    for (auto index : { -1, -2, 8, 100 })
    {
        roll.setHoveredIndex (index);
        EXPECT_EQ (roll.getHoverText(), "") << index;
    }
}

TEST (PianoRoll, SetChordEventsSkipsAnUnchangedListAndRefreshesOnAnyField)
{
    auto section = fourBars();
    // A bass note on chord 0 and an empty slash bass on chord 1, so the table can change a present
    // value, remove it, and add one.
    section.events[0].bassNote = 48;
    section.events[1].slashBass = "";

    PianoRollComponent roll (section.source(), {});
    int layouts = 0;
    roll.onLayoutChanged = [&] { ++layouts; };

    // The first list always counts as a change and reports one layout.
    roll.setChordEvents (section.events);
    EXPECT_EQ (layouts, 1);
    roll.setChordEvents (section.events);
    EXPECT_EQ (layouts, 1) << "an unchanged list does nothing";

    struct Change { const char* field; std::function<void (std::vector<ChordEvent>&)> apply; };
    // One edit per ChordEvent field. "Bass note 0 where there was none" shows that an empty bass
    // note and a bass note of 0 are told apart, not treated as equal.
    const Change changes[] {
        { "symbol", [] (auto& e) { e[1].symbol = "Am7"; } },
        { "start", [] (auto& e) { e[2].startTick += 1.0; } },
        { "length", [] (auto& e) { e[3].lengthTicks = 256.0; } },
        { "notes", [] (auto& e) { e[0].notes.push_back (71); } },
        { "voiced notes", [] (auto& e) { e[0].voicedNotes[0] = 59; } },
        { "root", [] (auto& e) { e[1].root = "Bbb"; } },
        { "valid flag", [] (auto& e) { e[2].valid = false; } },
        { "bass note value", [] (auto& e) { e[0].bassNote = 49; } },
        { "bass note gone", [] (auto& e) { e[0].bassNote.reset(); } },
        { "bass note 0 where there was none", [] (auto& e) { e[1].bassNote = 0; } },
        { "slash bass", [] (auto& e) { e[1].slashBass = "E"; } },
        { "marker", [] (auto& e) { e[3].marker = HarmonicMarker::ChromaticMediant; } },
        { "one chord fewer", [] (auto& e) { e.pop_back(); } },
        { "one chord more", [] (auto& e) { e.push_back (e.back()); } },
    };

    // Each edit works on a copy, so `section.events` stays the baseline to return to.
    for (const auto& change : changes)
    {
        auto changed = section.events;
        change.apply (changed);

        const auto before = layouts;
        roll.setChordEvents (changed);
        // A change in any one field refreshes once; the same changed list again does nothing, and
        // going back counts as another change.
        EXPECT_EQ (layouts, before + 1) << change.field;
        EXPECT_EQ (roll.getChordEvents().size(), changed.size()) << change.field;
        roll.setChordEvents (changed);
        EXPECT_EQ (layouts, before + 1) << change.field << " again";
        roll.setChordEvents (section.events);
        EXPECT_EQ (layouts, before + 2) << change.field << " back";
    }

    // A draft brings its own notes; the same committed list afterwards drops them and reads the source again.
    const auto afterChanges = 1 + 2 * (int) std::size (changes);
    ASSERT_EQ (layouts, afterChanges);

    // Every chord's three layers hold only note 100, far from the section's 48..72, so the range
    // shows whose notes are used.
    CompiledProgression draft { section.events, std::vector<LayerNoteTriple> (4, LayerNoteTriple { { 100 }, { 100 }, { 100 } }) };
    roll.setDraftChords (draft);
    EXPECT_EQ (layouts, afterChanges + 1);
    EXPECT_TRUE (roll.hasDraftNotes());
    // 100 padded to 98..102: 98 - (48 + 98 - 102 - 1) / 2 = 98 - 21 = 77.
    EXPECT_EQ (roll.getLowNote(), 98 - (48 + 98 - 102 - 1) / 2) << "the draft's notes, not the source's";

    // A list equal to the one shown still refreshes when a draft is shown, so the draft notes are
    // dropped and the source is read again.
    roll.setChordEvents (section.events);
    EXPECT_EQ (layouts, afterChanges + 2) << "a shown draft is replaced even by an equal list";
    EXPECT_FALSE (roll.hasDraftNotes());
    EXPECT_EQ (roll.getLowNote(), 37);

    // With the draft gone, the equal list is skipped once more.
    roll.setChordEvents (section.events);
    EXPECT_EQ (layouts, afterChanges + 2);
}

//==============================================================================
/** Paints without a window: pixel probes at fixed geometry, colours composed from the theme. */
class PianoRollPainting : public ::testing::Test
{
protected:
    /** Four one-bar chords over 400 px (100 px a bar), notes 48..72, so rows 37..84 at 8 px over 384 px. */
    void SetUp() override
    {
        // With no viewport the events fit 48 rows, 462 px high; setSize only sets the width to
        // 400, keeping the fitted height.
        roll.setChordEvents (section.events);
        roll.setSize (400, roll.getHeight());
        ASSERT_EQ (roll.getHeight(), 78 + 48 * 8);
        ASSERT_EQ (roll.getLowNote(), 37);
    }

    // Holds the theme for the fixture's lifetime, so switching themes in one test does not leak
    // into others.
    tavrin::testing::ScopedThemeReset themeReset;
    // Declared before `roll`, so it is built first and destroyed last, because the roll's source
    // points into it.
    RollSection section = fourBars();
    PianoRollComponent roll { section.source(), {} };
};

TEST_F (PianoRollPainting, BackgroundColumnsAndSelection)
{
    using namespace tavrin::theme;
    // Chord 2 covers x 200..300 and is hovered; chord 1 covers x 100..200 and is selected, so each
    // fill is probed mid-column.
    roll.setHoveredIndex (2);
    roll.setSelectedIndex (1);
    const auto image = paintToImage (roll);

    EXPECT_TRUE (coloursClose (image.getPixelAt (200, 10), themeColour (mantle))) << "top margin";
    EXPECT_TRUE (coloursClose (image.getPixelAt (50, 120), columnColour (0.26f))) << "plain column";
    EXPECT_TRUE (coloursClose (image.getPixelAt (150, 120), themeColour (surface1))) << "selected column";
    // x 101 is just inside the selected column's left edge; the wider tolerance of 12 allows for
    // outline edge blending.
    EXPECT_TRUE (coloursClose (image.getPixelAt (101, 120), themeColour (mauve), 12)) << "selected outline";
    EXPECT_TRUE (coloursClose (image.getPixelAt (250, 120), columnColour (0.72f))) << "hovered column";
    EXPECT_TRUE (coloursClose (image.getPixelAt (350, 120), columnColour (0.26f)));

    // The bar line at x = 300 lies under chord 3's column fill.
    const auto barLine = themeColour (mantle).overlaidWith (themeColour (surface0).withAlpha (0.74f))
                                             .overlaidWith (themeColour (base).withAlpha (0.26f));
    EXPECT_TRUE (coloursClose (image.getPixelAt (300, 120), barLine));

    // The paint geometry is valid only after a paint; 400 px over 4 bars gives 100 px a bar,
    // starting at x 0.
    EXPECT_TRUE (roll.getPaintGeometry().valid);
    EXPECT_FLOAT_EQ (roll.getPaintGeometry().pixelsPerBar, 100.0f);
    EXPECT_EQ (roll.getPaintGeometry().totalBars, 4.0);
    EXPECT_EQ (roll.getPaintGeometry().xOrigin, 0.0f);
}

TEST_F (PianoRollPainting, RestColumnIsDarker)
{
    // Chord 2 becomes a rest: not valid, so its layers are never drawn even though `layers[2]`
    // still holds notes.
    section.events[2].valid = false;
    section.events[2].symbol = "R";
    // The changed valid flag makes the list differ, so this call is not skipped.
    roll.setChordEvents (section.events);

    const auto image = paintToImage (roll);
    EXPECT_TRUE (coloursClose (image.getPixelAt (210, 300), columnColour (0.42f)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (210, noteRowTop (roll, 60) + 3), columnColour (0.42f)))
        << "a rest draws no notes";
}

TEST_F (PianoRollPainting, PlayheadWrapsAndHidesWhenNegative)
{
    using namespace tavrin::theme;
    // At 100 px a bar, x 150 is where a playhead at 1.5 bars is drawn.
    const auto x = 150, y = 120;

    struct Case { double bars; bool drawn; };
    // 5.5 and 9.5 bars are one and two loops past 1.5 over 4 bars, so they draw at the same x; any
    // negative value hides the playhead.
    const Case cases[] { { 1.5, true }, { 4.0 + 1.5, true }, { 8.0 + 1.5, true }, { -1.0, false }, { -0.5, false } };

    for (const auto& c : cases)
    {
        roll.setPlayheadBars (c.bars);
        const auto pixel = paintToImage (roll).getPixelAt (x, y);
        EXPECT_TRUE (coloursClose (pixel, c.drawn ? themeColour (text) : columnColour (0.26f))) << c.bars;
    }
}

TEST_F (PianoRollPainting, NotesAreStripedByLayerAndFadedOutsideTheOutputMode)
{
    using namespace tavrin::theme;
    // Chord 0: Bass and Body both hold 60; Body alone holds 64; Shimmer 72.
    section.layers[0] = { { 60 }, { 60, 64 }, { 72 } };
    // The layers changed but the events did not, so an empty list is set first; setting the same
    // events twice would be skipped and the new layers would never be read.
    roll.setChordEvents ({});
    roll.setChordEvents (section.events);
    ASSERT_EQ (roll.getLowNote(), 37);

    struct Case { int mode; int note; juce::Colour expected; const char* name; };
    // A note fill at its alpha over a plain column, the expected colour inside a note's stripe at
    // x 50.
    const auto over = [] (juce::Colour c, float alpha) { return columnColour (0.26f).overlaidWith (c.withAlpha (alpha)); };
    // Modes 1, 2 and 3 show one layer each. The active layer draws strong and other layers faint
    // at 0.16, and a note held by two layers draws once in the active layer's colour.
    const Case cases[] {
        { 1, 60, over (bassLayerColour(), 0.8f), "Bass: one Bass stripe where Bass and Body meet" },
        { 1, 64, over (bodyLayerColour(), 0.16f), "Bass: a Body note is faint" },
        { 1, 72, over (shimmerLayerColour(), 0.16f), "Bass: a Shimmer note is faint" },
        { 2, 64, over (bodyLayerColour(), 0.7f), "Body" },
        { 3, 72, over (shimmerLayerColour(), 0.9f), "Shimmer" },
        { 0, 64, over (bodyLayerColour(), 0.7f), "All: Body alone" },
    };

    for (const auto& c : cases)
    {
        roll.setOutputLayerMode (c.mode);
        const auto image = paintToImage (roll);
        EXPECT_TRUE (coloursClose (image.getPixelAt (50, noteRowTop (roll, c.note) + 3), c.expected)) << c.name;
    }

    // All: Bass and Body share 60 in two 3 px stripes (7 px cell, 1 px gap): Body above, Bass below.
    roll.setOutputLayerMode (0);
    const auto image = paintToImage (roll);
    const auto top = noteRowTop (roll, 60);
    // Probes at +1, +3 and +5 from the cell top hit the upper stripe, the gap between stripes, and
    // the lower stripe.
    EXPECT_TRUE (coloursClose (image.getPixelAt (50, top + 1), over (bodyLayerColour(), 0.95f))) << "Body stripe";
    EXPECT_TRUE (coloursClose (image.getPixelAt (50, top + 3), themeColour (mantle))) << "gap";
    EXPECT_TRUE (coloursClose (image.getPixelAt (50, top + 5), over (bassLayerColour(), 0.95f))) << "Bass stripe";
}

TEST_F (PianoRollPainting, OneLegatoLayerIsEnoughToContinue)
{
    struct Case
    {
        const char* name;
        bool bassLegato, bodyLegato, shimmerLegato;
        LayerNoteTriple first, second;
        bool continues;
    };

    // A note continues only when a legato layer holds it in both this chord and the next, in that
    // same layer. The same pitch in another layer, or in a non-legato layer, ends the cell.
    const Case cases[] {
        { "Body legato, Bass not: the shared note continues", false, true, false,
          { { 60 }, { 60 }, {} }, { { 60 }, { 60 }, {} }, true },
        { "only Bass holds it and Bass is not legato", false, true, true, { { 60 }, {}, {} }, { { 60 }, {}, {} }, false },
        { "Bass legato", true, false, false, { { 60 }, {}, {} }, { { 60 }, {}, {} }, true },
        { "the next chord has it in another layer", true, true, true, { { 60 }, {}, {} }, { {}, { 60 }, {} }, false },
        { "the next chord lacks it", true, true, true, { { 60 }, { 60 }, { 60 } }, { { 62 }, { 62 }, { 62 } }, false },
        { "Shimmer legato", false, false, true, { {}, {}, { 60 } }, { {}, {}, { 60 } }, true },
    };

    for (const auto& c : cases)
    {
        // Only chords 0 and 1 change, because continuation is read from chord 0 into chord 1.
        section.layers[0] = c.first;
        section.layers[1] = c.second;
        // Cleared first so the unchanged events are set again and the new layers are read.
        roll.setChordEvents ({});
        roll.setChordEvents (section.events);
        roll.setLegatoFlags (c.bassLegato, c.bodyLegato, c.shimmerLegato);

        // Chord 0 spans x 0..100: a continuing cell keeps its last pixel column, otherwise it stops 1 px short.
        const auto image = paintToImage (roll);
        // Probing the top stripe finds the note whether one layer holds 60 or two layers split its
        // cell into stripes.
        const auto y = noteRowTop (roll, 60) + 1;   // the top stripe, above any gap
        // x 50 is mid-cell, so any case with note 60 in chord 0 must draw it there.
        EXPECT_FALSE (coloursClose (image.getPixelAt (50, y), columnColour (0.26f), 6)) << c.name << ": drawn at all";
        // x 99 is chord 0's last pixel column, drawn only when the note carries into chord 1.
        EXPECT_EQ (! coloursClose (image.getPixelAt (99, y), columnColour (0.26f), 6), c.continues) << c.name;
    }

    // An invalid neighbour never continues the note.
    section.layers[0] = section.layers[1] = { { 60 }, { 60 }, { 60 } };
    section.events[1].valid = false;
    // The valid flag changes the list, so no clearing is needed to make the roll reread it.
    roll.setChordEvents (section.events);
    roll.setLegatoFlags (true, true, true);
    EXPECT_TRUE (coloursClose (paintToImage (roll).getPixelAt (99, noteRowTop (roll, 60) + 3), columnColour (0.26f), 6));
}

TEST_F (PianoRollPainting, HeaderBandFollowsTheViewportsScroll)
{
    using namespace tavrin::theme;
    // The band's fill is mantle at 0.88 then base at 0.68, laid over whatever lies below it.
    const auto bandOver = [] (juce::Colour below)
    {
        return below.overlaidWith (themeColour (mantle).withAlpha (0.88f)).overlaidWith (themeColour (base).withAlpha (0.68f));
    };
    const auto grid = columnColour (0.26f);
    const auto x = 80;

    // Without a viewport the band sits at y 36; y 56 falls inside it and y 206 on a plain grid
    // column.
    EXPECT_EQ (roll.getHeaderBandTop(), 36) << "no viewport";
    auto image = paintToImage (roll);
    EXPECT_TRUE (coloursClose (image.getPixelAt (x, 36 + 20), bandOver (themeColour (mantle))));
    EXPECT_TRUE (coloursClose (image.getPixelAt (x, 186 + 20), grid));

    juce::Viewport viewport;
    // No scroll bars, but vertical scrolling is still allowed, so setViewPosition moves the view.
    viewport.setScrollBarsShown (false, false, true, false);
    viewport.setViewedComponent (&roll, false);
    viewport.setSize (400, 200);

    // After scrolling 150 px, the band top moves to 36 + 150, and y 206 now shows band over grid.
    viewport.setViewPosition (0, 150);
    EXPECT_EQ (roll.getHeaderBandTop(), 36 + 150);
    image = paintToImage (roll);
    EXPECT_TRUE (coloursClose (image.getPixelAt (x, 36 + 20), themeColour (mantle))) << "the band left its first place";
    EXPECT_TRUE (coloursClose (image.getPixelAt (x, 186 + 20), bandOver (grid))) << "and sits at the top of the view";

    // Scrolled to the very end, the band stays above the grid's last 42 px: clamped to height - 78.
    viewport.setViewPosition (0, 10000);
    // The viewport clamps the scroll to the roll's height minus the 200 px view.
    EXPECT_EQ (viewport.getViewPositionY(), roll.getHeight() - 200);
    EXPECT_EQ (roll.getHeaderBandTop(), juce::jmin (36 + roll.getHeight() - 200, roll.getHeight() - 78));

    // Detached without deleting the roll, which the fixture owns, before the local viewport goes
    // away.
    viewport.setViewedComponent (nullptr, false);
}

TEST_F (PianoRollPainting, EmptyRollPaintsOnlyWhatItOffers)
{
    using namespace tavrin::theme;
    roll.setChordEvents ({});
    // An empty list leaves the fixture's fitted height, so the size is set explicitly.
    roll.setSize (400, 462);

    // Samples every second pixel in each direction, enough to find any drawn shape.
    const auto differsFromBackground = [] (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                if (! coloursClose (image.getPixelAt (x, y), themeColour (mantle)))
                    return true;
        return false;
    };

    roll.setInteractive (false);
    // A non-interactive empty roll paints only its background and fills in no paint geometry.
    EXPECT_FALSE (differsFromBackground (paintToImage (roll))) << "a follower's empty roll offers nothing";
    EXPECT_FALSE (roll.getPaintGeometry().valid);

    roll.setInteractive (true);
    EXPECT_TRUE (differsFromBackground (paintToImage (roll))) << "the invitation";

    // The add button fills the inset below the margin, so (30, 80) lies on its face and x 5 lies
    // in the 10 px border.
    roll.setAddChordEnabled (true);
    const auto image = paintToImage (roll);
    const auto face = themeColour (mantle).overlaidWith (themeColour (surface0).withAlpha (0.44f));
    EXPECT_TRUE (coloursClose (image.getPixelAt (30, 80), face)) << "the large add button";
    EXPECT_TRUE (coloursClose (image.getPixelAt (5, 80), themeColour (mantle))) << "outside its inset";
}

//==============================================================================
TEST (PianoRoll, ProductionPathShowsTheProcessorsLayerNotes)
{
    VeltraneProcessor processor;
    // Seven tokens: six chords, two of half a bar, then a rest.
    processor.setProgression ("Cmaj7 Am7 Dm7 G7 Em7:0.5 A7:0.5 R");
    // The processor's layer notes must be current before the roll reads them; the assertion stops
    // the test otherwise.
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (processor));

    // Built from the processor, so layer notes come from getChordLayerNotes instead of a test
    // section.
    PianoRollComponent roll (&processor);
    roll.setSize (580, 10);
    // 400 px shows (400 - 78) / 8 = 40 rows, used below to predict the range.
    roll.setViewportHeight (400);
    roll.setChordEvents (processor.getChordEvents());
    ASSERT_EQ (roll.getChordEvents().size(), 7u);

    // Gathers the lowest and highest note over all three layers of every chord, the span the roll
    // should fit.
    int lowest = 127, highest = 0;
    for (int chord = 0; chord < 7; ++chord)
    {
        for (int layer = 1; layer <= 3; ++layer)
        {
            for (auto note : processor.getChordLayerNotes (chord, layer))
            {
                lowest = juce::jmin (lowest, note);
                highest = juce::jmax (highest, note);
            }
        }
    }

    ASSERT_LT (lowest, highest);
    const auto rows = (400 - 78) / 8;
    // The padded low note, clamped at 0, moved down by half the spare rows when 40 rows exceed the
    // padded span of highest - lowest + 5.
    EXPECT_EQ (roll.getLowNote(), juce::jmax (lowest - 2, 0) - juce::jmax (0, (rows - (highest - lowest + 5)) / 2));
    // The shown rows are 40 or the padded span, whichever is larger.
    EXPECT_EQ (roll.getHighNote() - roll.getLowNote() + 1, juce::jmax (rows, highest - lowest + 5));

    // The first chord's lowest Bass note is drawn in the Bass colour.
    const auto bass = processor.getChordLayerNotes (0, 1);
    ASSERT_FALSE (bass.empty());
    const auto image = paintToImage (roll);
    // x 10 lies inside chord 0's column, and +3 lands in the note's cell, away from the plain
    // column colour.
    const auto pixel = image.getPixelAt (10, noteRowTop (roll, bass.front()) + 3);
    EXPECT_FALSE (coloursClose (pixel, columnColour (0.26f), 12));
}

//==============================================================================
/** A roll inside the editor's kind of viewport in a real window, driven through the window's peer. */
class PianoRollOnScreen : public ::testing::Test
{
protected:
    // Skips the fixture where no display is available, since every test here opens a window.
    void SetUp() override { VELTRANE_REQUIRE_DISPLAY(); }

    void TearDown() override
    {
        // The window goes first, then the roll leaves the viewport without being deleted; the
        // unique_ptr still owns it.
        window.reset();
        viewport.setViewedComponent (nullptr, false);
    }

    /** Shows the section in a 440 x 300 viewport: with the add column the four chords share 400 px. */
    void show (bool addChord)
    {
        // The stop callback counts into `section.stops`, so auditions ended by the roll itself can
        // be counted.
        roll = std::make_unique<PianoRollComponent> (section.source(), section.stop());
        roll->setAddChordEnabled (addChord);
        // 440 px wide; the 10 px height is replaced when the viewport height fits the range.
        roll->setSize (440, 10);
        roll->setViewportHeight (300);
        roll->setChordEvents (section.events);
        // No scroll bars, so the roll keeps the full 440 px and hit points in window and roll line
        // up.
        viewport.setScrollBarsShown (false, false, true, false);
        viewport.setViewedComponent (roll.get(), false);
        // The window matches the viewport: 440 - 40 px for the add column leaves 100 px a bar;
        // chord 1 is x 100..200 and the add column x 400..440.
        window = std::make_unique<ComponentHarness> (viewport, juce::Rectangle<int> (100, 100, 440, 300));
    }

    /** Records every callback the roll makes, in order. */
    void record()
    {
        // Makes one logger per gesture callback: it checks the callback names the roll as its
        // source and records name, chord index and point.
        const auto gesture = [this] (const char* name)
        {
            return [this, name] (int index, juce::Component* source, juce::Point<int> at)
            {
                EXPECT_EQ (source, roll.get());
                calls.push_back (juce::String (name) + " " + juce::String (index) + " " + at.toString());
            };
        };

        roll->onChordPressed = gesture ("pressed");
        roll->onChordDragged = gesture ("dragged");
        roll->onChordReleased = gesture ("released");
        roll->onChordContextMenu = gesture ("menu");
        roll->onAddChordClicked = [this] { calls.push_back ("add"); };
        roll->onEmptyRollClicked = [this] { calls.push_back ("empty"); };
        roll->onAddChordHoverChanged = [this] (bool on) { calls.push_back (on ? "add hover" : "add unhover"); };
    }

    // The point in global form, as right presses report it, turned into the string the log uses.
    juce::String screen (int x, int y) const
    {
        return roll->localPointToGlobal (juce::Point<int> (x, y)).toString();
    }

    tavrin::testing::ScopedThemeReset themeReset;
    RollSection section = fourBars();
    std::unique_ptr<PianoRollComponent> roll;
    // Declared after `roll`, so it is destroyed before the roll it views.
    tavrin::SmoothViewport viewport;
    std::unique_ptr<ComponentHarness> window;
    std::vector<juce::String> calls;
};

TEST_F (PianoRollOnScreen, PressesDragsAndReleasesReachTheOwner)
{
    show (true);
    record();

    // A press in the top margin sends no press callback, but the release still reaches the owner
    // with -1.
    window->press ({ 150.0f, 20.0f }, roll.get());
    window->release ({ 150.0f, 20.0f }, roll.get());
    EXPECT_EQ (calls, (std::vector<juce::String> { "released -1 150, 20" })) << "a press in the top margin is no chord";

    calls.clear();
    window->separateGestures();
    // Pressing chord 1 and dragging across chord 2 into the add column reports each chord index in
    // turn, -1 for the column. No release callback follows the release in the column.
    window->press ({ 150.0f, 100.0f }, roll.get());
    window->dragTo ({ 250.0f, 100.0f }, roll.get(), 1);
    window->dragTo ({ 420.0f, 100.0f }, roll.get(), 1);
    window->release ({ 420.0f, 100.0f }, roll.get());
    EXPECT_EQ (calls, (std::vector<juce::String> { "pressed 1 150, 100", "dragged 2 250, 100", "dragged -1 420, 100" }))
        << "a release in the add column sends nothing";

    calls.clear();
    window->separateGestures();
    window->click ({ 50.0f, 200.0f }, roll.get());
    EXPECT_EQ (calls, (std::vector<juce::String> { "pressed 0 50, 200", "released 0 50, 200" }));

    calls.clear();
    window->separateGestures();
    window->click ({ 420.0f, 100.0f }, roll.get());
    // In the add column a click hovers it first, then reports the add; the stop counter stays 0
    // while a release callback is set.
    EXPECT_EQ (calls, (std::vector<juce::String> { "add hover", "add" }));
    EXPECT_EQ (section.stops, 0);
    EXPECT_EQ (roll->getSelectedIndex(), -1) << "the roll never selects by itself";
}

TEST_F (PianoRollOnScreen, WithoutAReleaseCallbackTheRollEndsTheAudition)
{
    show (true);
    record();
    // Without a release callback, releasing a chord makes the roll call its stop callback itself.
    roll->onChordReleased = nullptr;

    window->click ({ 250.0f, 100.0f }, roll.get());
    EXPECT_EQ (section.stops, 1);

    window->separateGestures();
    window->click ({ 420.0f, 100.0f }, roll.get());
    EXPECT_EQ (section.stops, 1) << "not after a click on the add column";

    window->separateGestures();
    // y 10 is in the top margin, not on a chord, and the release still calls stop.
    window->click ({ 250.0f, 10.0f }, roll.get());
    EXPECT_EQ (section.stops, 2) << "a release anywhere else stops";
}

TEST_F (PianoRollOnScreen, NothingIsDispatchedWhileNotInteractive)
{
    show (true);
    record();
    // Listens for hover too, so hover changes would appear in the same log.
    roll->onHoverChanged = [this] (int index) { calls.push_back ("hover " + juce::String (index)); };
    roll->setInteractive (false);

    // Moves, clicks, drags, a right click and an add-column click all run while the roll is not
    // interactive; none may reach a callback.
    window->move ({ 250.0f, 100.0f }, roll.get());
    window->click ({ 250.0f, 100.0f }, roll.get());
    window->separateGestures();
    window->press ({ 50.0f, 100.0f }, roll.get());
    window->dragTo ({ 150.0f, 100.0f }, roll.get());
    window->release ({ 150.0f, 100.0f }, roll.get());
    window->separateGestures();
    window->rightClick ({ 250.0f, 100.0f }, roll.get());
    window->separateGestures();
    window->click ({ 420.0f, 100.0f }, roll.get());

    EXPECT_TRUE (calls.empty()) << calls.front();
    EXPECT_EQ (section.stops, 0);
    // The cursor also follows the flag: normal while not interactive, pointing hand once
    // interactive again.
    EXPECT_EQ (roll->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    roll->setInteractive (true);
    EXPECT_EQ (roll->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (PianoRollOnScreen, RightPressGivesTheChordOrMinusOneInScreenCoordinates)
{
    show (true);
    record();
    // Cleared so right clicks are logged only as menu calls.
    roll->onChordReleased = nullptr;

    struct Case { int x, y, chord; };
    // Chord 2, the add column, the top margin, and x 399 as chord 3's last pixel before the add
    // column.
    const Case cases[] { { 250, 100, 2 }, { 420, 100, -1 }, { 50, 10, -1 }, { 399, 250, 3 } };

    for (const auto& c : cases)
    {
        calls.clear();
        window->separateGestures();
        window->rightClick ({ (float) c.x, (float) c.y }, roll.get());
        ASSERT_FALSE (calls.empty());
        // Unlike other gestures, the menu call carries the point in screen coordinates, checked
        // with `screen`.
        EXPECT_EQ (calls.back(), "menu " + juce::String (c.chord) + " " + screen (c.x, c.y)) << c.x;
    }
}

TEST_F (PianoRollOnScreen, HoverIsKeptByTheRollWithoutAnOwner)
{
    show (true);
    record();

    // With no hover listener the roll stores the hovered chord itself, so hover text follows at
    // once.
    window->move ({ 150.0f, 100.0f }, roll.get());
    EXPECT_EQ (roll->getHoveredIndex(), 1);
    EXPECT_EQ (roll->getHoverText(), "Am");

    // The add column clears the chord hover and raises the add hover callback; leaving it raises
    // the unhover callback.
    window->move ({ 420.0f, 100.0f }, roll.get());
    EXPECT_TRUE (roll->isAddChordHovered());
    EXPECT_EQ (roll->getHoveredIndex(), -1);

    window->move ({ 50.0f, 100.0f }, roll.get());
    EXPECT_FALSE (roll->isAddChordHovered());
    EXPECT_EQ (roll->getHoveredIndex(), 0);

    window->move ({ 50.0f, 20.0f }, roll.get());
    EXPECT_EQ (roll->getHoveredIndex(), -1) << "the top margin holds no chord";

    window->move ({ 350.0f, 200.0f }, roll.get());
    // Leaving the window clears the hover; only the add hover pair reached the owner.
    window->exit();
    EXPECT_EQ (roll->getHoveredIndex(), -1);
    EXPECT_EQ (calls, (std::vector<juce::String> { "add hover", "add unhover" }));
}

TEST_F (PianoRollOnScreen, HoverIsLeftToAnOwnerWhoListens)
{
    show (true);
    record();
    std::vector<int> hovers;
    auto storeBack = false;
    // With a listener, the roll reports hover but stores it only if the owner stores it back,
    // depending on `storeBack`.
    roll->onHoverChanged = [&] (int index)
    {
        hovers.push_back (index);
        if (storeBack)
            roll->setHoveredIndex (index);
    };

    window->move ({ 150.0f, 100.0f }, roll.get());
    window->move ({ 160.0f, 100.0f }, roll.get());
    // The stored index stays -1, so moving within chord 1 reports it again.
    EXPECT_EQ (hovers, (std::vector<int> { 1, 1 })) << "told again while the owner has not stored it";
    EXPECT_EQ (roll->getHoveredIndex(), -1);

    storeBack = true;
    window->move ({ 170.0f, 100.0f }, roll.get());
    window->move ({ 180.0f, 100.0f }, roll.get());
    // Once the owner stores 1, further moves within chord 1 report nothing new.
    EXPECT_EQ (hovers, (std::vector<int> { 1, 1, 1 }));
    EXPECT_EQ (roll->getHoveredIndex(), 1);

    window->move ({ 420.0f, 100.0f }, roll.get());
    EXPECT_EQ (hovers, (std::vector<int> { 1, 1, 1, -1 })) << "entering the add column clears the chord hover";
    window->move ({ 250.0f, 100.0f }, roll.get());
    window->exit();
    // Moving to chord 2 reports 2; leaving the window reports -1, and the owner's store brings the
    // roll back to -1.
    EXPECT_EQ (hovers, (std::vector<int> { 1, 1, 1, -1, 2, -1 }));
    EXPECT_EQ (roll->getHoveredIndex(), -1);
    EXPECT_EQ (calls, (std::vector<juce::String> { "add hover", "add unhover" }));
}

TEST_F (PianoRollOnScreen, EmptyRollWithAndWithoutTheAddColumn)
{
    // An empty section is set before show, so the roll fits no notes: padded 46..74.
    section = {};
    show (true);
    record();
    // 300 px shows (300 - 78) / 8 = 27 rows, fewer than 29, so the height stays 78 + 29 x 8 = 310,
    // too far from 300 to snap.
    EXPECT_EQ (roll->getHeight(), 78 + 29 * 8) << "rows 46..74: 10 px more than the viewport";

    // Inside the inset the click hovers and adds. x 5 lies outside the inset and y 10 in the
    // margin; both leave the add hover, report an empty-roll click and pass the release on with
    // -1.
    window->click ({ 220.0f, 150.0f }, roll.get());
    window->separateGestures();
    window->click ({ 5.0f, 150.0f }, roll.get());
    window->separateGestures();
    window->click ({ 220.0f, 10.0f }, roll.get());
    EXPECT_EQ (calls, (std::vector<juce::String> { "add hover", "add", "add unhover", "empty", "released -1 5, 150",
                                                   "empty", "released -1 220, 10" }))
        << "releases outside the add area still reach the owner";

    calls.clear();
    window->separateGestures();
    // Without the add column the whole roll is the empty area, so the same point gives only the
    // empty click and release.
    roll->setAddChordEnabled (false);
    window->click ({ 220.0f, 150.0f }, roll.get());
    EXPECT_EQ (calls, (std::vector<juce::String> { "empty", "released -1 220, 150" }));
}

TEST_F (PianoRollOnScreen, WheelScrollsTheViewportAndTheBandFollows)
{
    show (false);
    // A 150 px viewport makes the roll more than 100 px taller than the view, leaving room to
    // scroll.
    roll->setViewportHeight (150);
    ASSERT_GT (roll->getHeight(), 150 + 100);
    viewport.setSize (440, 150);
    // Processes pending messages so the viewport's new size is in force before the wheel event.
    ComponentHarness::pump();

    // A negative wheel delta scrolls down; waitUntil polls until the view has moved.
    window->wheel ({ 200.0f, 100.0f }, -1.0f, &viewport);
    ASSERT_TRUE (waitUntil ([&] { return viewport.getViewPositionY() > 0; }, 5000));
    // After scrolling, the band top follows the view but stays clamped to height - 78.
    EXPECT_EQ (roll->getHeaderBandTop(), juce::jmin (36 + viewport.getViewPositionY(), roll->getHeight() - 78));
}

TEST_F (PianoRollOnScreen, ScreenshotsForAPerson)
{
    // A real section, compiled by the processor: a rest, two marked chords, legato notes.
    VeltraneProcessor processor;
    // The progression has a rest, half-bar chords, and D7 and Db7 carrying the {V/V} and {TT}
    // markers.
    processor.setProgression ("Cmaj7 Am7 R Dm7:0.5 G7:0.5 D7{V/V} Db7{TT} Cmaj7:2");
    // Turns on shimmer top notes and colour notes, so the shimmer layer has notes to draw.
    processor.setArrangeShimmerTopNoteEnabled (true);
    processor.setArrangeShimmerColorNotesEnabled (true);
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (processor));

    PianoRollComponent real (&processor);
    // Only chord 6 is labelled: it is marked outside the scale, so its look can be checked in the
    // images.
    real.setCellLabels ({ {}, {}, {}, {}, {}, {}, { "", "", "", CellLabel::outsideScale } });
    // Fitted as the editor fits it: the scroll bar takes its width only while the roll is taller than the view.
    const auto fit = [&] (int viewHeight)
    {
        real.setViewportHeight (viewHeight);
        const auto scrolls = real.getHeight() > viewHeight;
        real.setSize (580 - (scrolls ? viewport.getScrollBarThickness() : 0), juce::jmax (real.getHeight(), viewHeight));
        viewport.setSize (580, viewHeight);
    };

    real.setChordEvents (processor.getChordEvents());
    fit (440);
    // Legato flags come from the processor, so notes shared by legato layers draw as continuing
    // across chords.
    real.setLegatoFlags (processor.getBassLegato(), processor.getBodyLegato(), processor.getShimmerLegato());
    real.setSelectedIndex (5);
    real.setHoveredIndex (1);
    real.setPlayheadBars (2.25);

    // A vertical scroll bar is shown only when needed, matching the width `fit` leaves for it.
    viewport.setScrollBarsShown (true, false);
    viewport.setViewedComponent (&real, false);
    window = std::make_unique<ComponentHarness> (viewport, juce::Rectangle<int> (50, 50, 580, 440));

    savePng (viewport, "editing/piano-roll");
    // The same view at twice the scale.
    savePng (viewport, "editing/piano-roll-2x", 2.0f);   // stripes, gaps and corners up close

    real.setAddChordEnabled (true);
    real.setAddChordHovered (true);
    fit (300);
    // A 300 px view is shorter than the roll, so a 60 px scroll moves the header band down with
    // the view.
    viewport.setViewPosition (0, 60);
    savePng (viewport, "editing/piano-roll-scrolled-add-column");

    real.setAddChordHovered (false);
    real.setOutputLayerMode (1);
    fit (440);
    savePng (viewport, "editing/piano-roll-mode-bass");

    // Switches to the light theme for one image, then resets so later images and tests use the
    // default.
    tavrin::theme::setTheme ({ 0, tavrin::theme::light }, false);
    real.setOutputLayerMode (0);
    savePng (viewport, "editing/piano-roll-light");
    tavrin::testing::ScopedThemeReset::reset();

    // Cleared events with the add column off show the plain empty roll; turning it on shows the
    // large add button.
    real.setChordEvents ({});
    real.setAddChordEnabled (false);
    savePng (viewport, "editing/piano-roll-empty");
    real.setAddChordEnabled (true);
    savePng (viewport, "editing/piano-roll-empty-add-column");

    // The window closes first, then the roll leaves the viewport without being deleted, since
    // `real` is a local that outlives neither.
    window.reset();
    viewport.setViewedComponent (nullptr, false);
}
