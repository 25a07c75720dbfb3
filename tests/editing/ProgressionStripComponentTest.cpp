/*
 * Tests the progression strip's stored state without showing it: tokens, selection, hover, chord
 * spans in bars, content width, the interactive flag and its unset callbacks. The setters are
 * checked as plain data that the editor feeds in, with no layout or painting.
 */
#include "editing/ProgressionStripComponent.h"

#include <gtest/gtest.h>

namespace
{
    // Each token gets its own text ("C0", "C1", …), so tokens can be told apart.
    std::vector<ProgressionToken> tokensOf (int count)
    {
        std::vector<ProgressionToken> tokens ((size_t) count);
        for (int i = 0; i < count; ++i)
            tokens[(size_t) i].text = "C" + juce::String (i);
        return tokens;
    }

    ChordEvent eventAt (double startTicks, double lengthTicks)
    {
        ChordEvent e;
        e.symbol = "C";
        e.startTick = startTicks;
        e.lengthTicks = lengthTicks;
        e.valid = true;
        return e;
    }
}

TEST (ProgressionStrip, StartsEmptyAndInteractive)
{
    ProgressionStripComponent strip;
    EXPECT_TRUE (strip.getTokens().empty());
    EXPECT_TRUE (strip.getChordSpans().empty());
    EXPECT_EQ (strip.getMaxContentWidth(), 0);
    EXPECT_EQ (strip.getHoveredIndex(), -1);
    EXPECT_EQ (strip.getSelectedIndex(), -1);
    EXPECT_TRUE (strip.isInteractive());
    EXPECT_FALSE ((bool) strip.onChordPressed || (bool) strip.onChordDragged || (bool) strip.onChordReleased
                  || (bool) strip.onHoverChanged || (bool) strip.onChordActivated || (bool) strip.onChordContextMenu
                  || (bool) strip.onEmptyStripClicked);
}

TEST (ProgressionStrip, NewTokensKeepASelectionOnlyWhileItNamesAToken)
{
    struct Case { int selected, newCount, expected; };
    // A selection survives only if it is below the new token count. For example, selection 2 with
    // 3 tokens stays, but with 2 tokens it becomes -1. A selection of -1 stays -1.
    const Case cases[] {
        { 2, 3, 2 },     // still the last token
        { 2, 2, -1 },    // fewer than selected + 1
        { 0, 0, -1 },
        { 0, 1, 0 },
        { -1, 5, -1 },
        { 4, 10, 4 },
    };

    for (const auto& c : cases)
    {
        ProgressionStripComponent strip;
        strip.setTokens (tokensOf (6));
        strip.setSelectedIndex (c.selected);
        // The hover is set to 5, past most of the new counts, to show that setTokens leaves the
        // hover as it is.
        strip.setHoveredIndex (5);

        strip.setTokens (tokensOf (c.newCount));
        EXPECT_EQ (strip.getSelectedIndex(), c.expected) << c.selected << " of " << c.newCount;
        EXPECT_EQ (strip.getTokens().size(), (size_t) c.newCount);
        EXPECT_EQ (strip.getHoveredIndex(), 5) << "the hover is the editor's to clear";
    }
}

TEST (ProgressionStrip, SpansAreBarsOfTheCompiledChords)
{
    CompiledProgression compiled;
    // Ticks are divided by 512 to give bars. For example, the event at 768 lasting 1280 becomes a
    // span starting at 1.5 with length 2.5, and the 96-tick event is 0.1875 bars long.
    compiled.events = { eventAt (0, 512), eventAt (512, 256), eventAt (768, 1280), eventAt (2048, 96) };

    ProgressionStripComponent strip;
    strip.setChordSpans (compiled);

    using Span = ProgressionStripComponent::ChordSpan;
    EXPECT_EQ (strip.getChordSpans(), (std::vector<Span> { { 0.0f, 1.0f }, { 1.0f, 0.5f }, { 1.5f, 2.5f },
                                                            { 4.0f, 96.0f / 512.0f } }));

    // The tick's rebuild from the processor's chord list uses the same division.
    strip.setChordSpans (std::vector<ChordEvent> { eventAt (0, 2048) });
    // The ChordEvent-vector overload divides the same way: 2048 ticks is 4 bars.
    EXPECT_EQ (strip.getChordSpans(), (std::vector<Span> { { 0.0f, 4.0f } }));

    strip.setChordSpans (CompiledProgression {});
    EXPECT_TRUE (strip.getChordSpans().empty());
}

TEST (ProgressionStrip, HoldsWhatTheEditorFeedsIt)
{
    ProgressionStripComponent strip;
    strip.setMaxContentWidth (540);
    strip.setHoveredIndex (3);
    strip.setInteractive (false);

    EXPECT_EQ (strip.getMaxContentWidth(), 540);
    EXPECT_EQ (strip.getHoveredIndex(), 3);
    EXPECT_FALSE (strip.isInteractive());
    EXPECT_TRUE (strip.getBounds().isEmpty()) << "it never sizes or shows itself";
}
