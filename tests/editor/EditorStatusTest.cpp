/*
 * Checks the editor's pure text and number helpers with tables of cases, each run through a loop
 * that tags a failure with its input: tempo texts reduced to a BPM range, compile states turned
 * into status rows, the status hold across the 32-bit millisecond counter's wrap, the playhead in
 * bars from a transport snapshot, knob combo ids and tick positions, and widget hints. No editor
 * or processor is created, so each helper is tested by its inputs alone.
 */
#include "editor/EditorHints.h"
#include "editor/EditorStatus.h"
#include "editor/KnobChoices.h"

#include <gtest/gtest.h>

#include <limits>

TEST (EditorStatus, RecommendedTempoTexts)
{
    // Twenty and two hundred digits overflow an int; the last two cases expect such numbers to be
    // clamped to the int maximum instead of wrapping or failing.
    const auto twentyDigits = juce::String::repeatedString ("9", 20);
    const auto twoHundredDigits = juce::String::repeatedString ("7", 200);
    const auto maxInt = juce::String (std::numeric_limits<int>::max());

    struct Case { juce::String text; juce::String expected; };
    // Both orders of a range give low-high ("110...90" gives "90-110"), equal ends collapse to one
    // number, only the first two numbers count, a text with no number or a zero range gives the
    // fallback, and a leading "~" is skipped.
    const Case cases[] {
        { "120 BPM", "120" },
        { juce::String::fromUTF8 ("90 \xe2\x80\x93 110 bpm"), "90-110" },
        { juce::String::fromUTF8 ("110\xe2\x80\x94" "90"), "90-110" },
        { "100 to 100", "100" },
        { "fast", "fallback" },
        { "", "fallback" },
        { "80-100-120", "80-100" },
        { "0-0", "fallback" },
        { "~96", "96" },
        { twentyDigits + " BPM", maxInt },
        { "90-" + twoHundredDigits, "90-" + maxInt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatBpmRange (c.text, "fallback"), c.expected) << c.text;
}

TEST (EditorStatus, CompileStateRowsInOrder)
{
    // Each case gives a state, whether a line is expected at all, its text and its colour; a state
    // with no line leaves the status label as it is.
    struct Case { CompileState state; bool line; juce::String text; StatusColour colour; };
    // Rows are listed by priority: the first member set means Compiling whatever else is true, so
    // a state that matches an earlier row never reaches a later one. The only state with no line
    // is the seventh, and an idle state with nothing else set gives Ready.
    const Case cases[] {
        { { true, 3, { "Xq" }, true, true }, true, "Status: Compiling...", StatusColour::neutral },
        { { false, 3, { "Xq", "Xq" }, true, true }, true, "Status: Using last valid result - Unrecognized: Xq, Xq", StatusColour::warning },
        { { false, 3, {}, false, false }, true, "Status: Using last valid result", StatusColour::warning },
        { { false, 2, { "H7", "Zz" }, true, false }, true, "Status: Warning - Unrecognized: H7, Zz", StatusColour::warning },
        { { false, 2, {}, true, false }, true, "Status: Generating...", StatusColour::neutral },
        { { false, 0, {}, true, false }, true, "Status: Generating...", StatusColour::neutral },
        { { false, 0, {}, false, true }, false, {}, StatusColour::info },
        { { false, 0, {}, false, false }, true, "Status: Ready", StatusColour::ok },
    };

    for (const auto& c : cases)
    {
        const auto line = compileStatusLine (c.state);
        // ASSERT here stops the loop at the first mismatch, since the text and colour checks below
        // would read an empty optional.
        ASSERT_EQ (line.has_value(), c.line) << c.text;

        if (line)
        {
            EXPECT_EQ (line->text, c.text);
            EXPECT_EQ (line->colour, c.colour) << c.text;
        }
    }

    EXPECT_EQ (updateNoticeText ("1.4.0"), "Update available: v1.4.0");
}

TEST (EditorStatus, TransientHoldAcrossTheCounterWrap)
{
    // statusHeld takes the deadline (setAt + statusHoldMs) and the current counter; the first four
    // cases pin the hold at 2000 ms: 1000 + 2000 = 3000, so 2999 is held and 3000 is not.
    struct Case { juce::uint32 setAt, now; bool held; };
    const Case cases[] {
        { 1000, 1000, true }, { 1000, 2999, true }, { 1000, 3000, false }, { 1000, 90000, false },
        { 0xFFFFFF00u, 0xFFFFFFF0u, true },     // set just before the wrap
        { 0xFFFFFF00u, 100u, true },            // the deadline wrapped, now too
        { 0xFFFFFF00u, 0x700u, false },         // 2000 ms after, past the wrap
    };

    for (const auto& c : cases)
        EXPECT_EQ (statusHeld (c.setAt + statusHoldMs, c.now), c.held) << c.setAt << " " << c.now;

    // A deadline of 0 with the counter at 5 is past, so nothing is held.
    EXPECT_FALSE (statusHeld (0, 5));
}

TEST (EditorStatus, PlayheadFromTheTransportSnapshot)
{
    TransportSnapshot::Values v;
    v.sectionIndex = 2;
    v.positionBeats = 4.0;
    v.sectionLengthBeats = 16.0;
    v.beatsPerSecond = 2.0;
    v.blockSeconds = 0.01;
    v.timestampMs = 1000.0;

    // The expected value is in bars: beats times 0.25, so 4 beats at the snapshot gives 1.0. Any
    // case that cannot place the playhead expects -1.
    struct Case { const char* name; bool read; int selected; double now; double positionBeats, length, bps; double expected; };
    const Case cases[] {
        { "at the snapshot", true, 2, 1000.0, 4.0, 16.0, 2.0, 1.0 },
        { "runs ahead for a while", true, 2, 1050.0, 4.0, 16.0, 2.0, (4.0 + 0.1) * 0.25 },
        { "stops after 0.07 s", true, 2, 5000.0, 4.0, 16.0, 2.0, (4.0 + 0.14) * 0.25 },
        { "clock behind the snapshot", true, 2, 900.0, 4.0, 16.0, 2.0, 1.0 },
        { "wraps at the section end", true, 2, 1070.0, 15.9, 16.0, 2.0, std::fmod (15.9 + 0.14, 16.0) * 0.25 },
        { "torn reads", false, 2, 1000.0, 4.0, 16.0, 2.0, -1.0 },
        { "another section selected", true, 1, 1000.0, 4.0, 16.0, 2.0, -1.0 },
        { "no length", true, 2, 1000.0, 4.0, 0.0, 2.0, -1.0 },
        { "stopped", true, 2, 1000.0, -1.0, 16.0, 2.0, -1.0 },
        { "no tempo", true, 2, 1500.0, 4.0, 16.0, -3.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        auto values = v;
        values.positionBeats = c.positionBeats;
        values.sectionLengthBeats = c.length;
        values.beatsPerSecond = c.bps;
        EXPECT_NEAR (playheadBars (c.read, values, c.selected, c.now), c.expected, 1.0e-9) << c.name;
    }

    // A snapshot that never holds still gives no playhead.
    TransportSnapshot snapshot;
    // The sequence is left at 1 and no writer ever moves it, so read gives up after its bounded
    // tries and reports failure.
    snapshot.sequence = 1;
    TransportSnapshot::Values out;
    EXPECT_FALSE (snapshot.read (out, 8));
}

TEST (KnobChoices, IdsTextsAndTicks)
{
    struct Octave { int octave, id; const char* text; };
    // The combo id is the octave plus 5, clamped to ids 1..9; octave 7 clamps to id 9 and reads
    // back "+4", and -9 clamps to id 1, "-4". Positive octaves carry a "+" sign.
    const Octave octaves[] { { -4, 1, "-4" }, { 0, 5, "0" }, { 3, 8, "+3" }, { 7, 9, "+4" }, { -9, 1, "-4" } };

    for (const auto& o : octaves)
    {
        EXPECT_EQ (KnobChoices::octaveComboId (o.octave), o.id) << o.octave;
        EXPECT_EQ (KnobChoices::octaveText (KnobChoices::octaveFromComboId (o.id)), o.text) << o.octave;
    }

    struct Voicing { int id, style; const char* text; };
    // Ids 1..7 map to styles 0..6; ids out of that range (0 and 12) fall back to style 2,
    // "Smooth".
    const Voicing voicings[] { { 1, 0, "None" }, { 2, 1, "1st Inv" }, { 3, 2, "Smooth" }, { 4, 3, "Guitar" },
                               { 5, 4, "Piano" }, { 6, 5, "Bass" }, { 7, 6, "Jazz" }, { 0, 2, "Smooth" }, { 12, 2, "Smooth" } };

    for (const auto& v : voicings)
    {
        EXPECT_EQ (KnobChoices::voicingStyleFromComboId (v.id), v.style) << v.id;
        EXPECT_EQ (KnobChoices::voicingText (v.id), v.text) << v.id;
    }

    // A knob value is rounded before it becomes an id: -2.4 as an octave becomes -2, id 3; 5.6 as
    // a voicing becomes id 6.
    EXPECT_EQ (KnobChoices::comboIdFromKnob (-2.4, true), 3);
    EXPECT_EQ (KnobChoices::comboIdFromKnob (5.6, false), 6);

    // Tick count is (max - min) / step + 1: -4..4 by 1 gives 9, 1..7 gives 7; a zero step gives 5
    // ticks, and a range shorter than one step still gives its two ends.
    EXPECT_EQ (KnobChoices::tickCount (-4.0, 4.0, 1.0), 9);
    EXPECT_EQ (KnobChoices::tickCount (1.0, 7.0, 1.0), 7);
    EXPECT_EQ (KnobChoices::tickCount (0.0, 1.0, 0.0), 5);
    EXPECT_EQ (KnobChoices::tickCount (0.0, 0.5, 1.0), 2);
    // 2.0 on a scale from -4 in steps of 1 is tick 6; with a zero step the fourth argument 0.6
    // picks tick 2 of 5, and 99.0 clamps to the last tick, 8.
    EXPECT_EQ (KnobChoices::selectedTick (2.0, -4.0, 1.0, 0.0, 9), 6);
    EXPECT_EQ (KnobChoices::selectedTick (0.0, 0.0, 0.0, 0.6, 5), 2);
    EXPECT_EQ (KnobChoices::selectedTick (99.0, 0.0, 1.0, 0.0, 9), 8);
}

TEST (EditorHints, TextsByWidget)
{
    EditorHints::Context plain, update, otherLeader;
    update.updateAvailable = true;
    otherLeader.leaderHeldByOther = true;

    // The context is held by reference; the three contexts above outlive the table.
    struct Case { const char* widget; const EditorHints::Context& context; const char* hint; };
    const Case cases[] {
        { "helpButton", plain, "Show Help" },
        { "helpButton", update, "Update available - show details" },
        { "syncLeaderButton", plain, "Publish progression, key, scale, BPM, and sections to followers" },
        { "syncLeaderButton", otherLeader, "Another Veltrane leader is active; click to take over" },
        { "bodyVoicingKnob", plain, "Drag to change voicing; right-click for exact choices" },
        { "shimmerOctaveKnob", plain, "Drag to change octave; right-click for exact choices" },
        { "bodyShimmerTonesToggle", plain, "Body includes written Shimmer color tones" },
        { "shimmerTab", plain, "Show Shimmer arrangement controls" },
        { "legatoToggle", plain, "Tie common notes for the selected voice" },
        { "autoAdvanceButton", plain, "Auto-Advance: Follow the DAW playhead through Sections; the last returns to the first" },
        { "keyCombo", plain, "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (EditorHints::hintFor (c.widget, c.context), c.hint) << c.widget;
        // hasHint must agree with hintFor: a widget has a hint exactly when its text is non-empty,
        // so keyCombo, with an empty hint, reports none.
        EXPECT_EQ (EditorHints::hasHint (c.widget), juce::String (c.hint).isNotEmpty()) << c.widget;
    }

    EXPECT_EQ (EditorHints::outputDescription ("outputShimmerPill", false), "Shimmer unavailable");
    EXPECT_EQ (EditorHints::outputDescription ("outputShimmerPill", true), "Shimmer output voice");
    EXPECT_EQ (EditorHints::outputDescription ("outputAllPill", false), "All voices active");
}
