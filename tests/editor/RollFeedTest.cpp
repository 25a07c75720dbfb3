/*
 * Checks the editor's roll feed helpers as plain functions, with no editor on screen. They cover
 * which output layer mode the roll draws, which strips a moving playhead repaints, how the roll is
 * sized and scrolled inside its viewport, and how long the chords are in bars. Each test is a
 * table of cases, and each case's name is printed with any failure.
 */
#include "editor/RollFeed.h"

#include <gtest/gtest.h>

// Editing forces mode 0. Without Shimmer notes, modes 3 and 5 also fall to 0, while mode 4 passes
// through unchanged.
TEST (RollFeed, OutputModeIsAllWhileEditingAndCarriesNoMissingShimmer)
{
    struct Case { const char* name; bool editing; int mode; bool hasShimmer; int expected; };
    const Case cases[] {
        { "Bass", false, 1, true, 1 },
        { "Body + Shimmer", false, 6, true, 6 },
        { "a chord being edited shows every layer", true, 1, true, 0 },
        { "editing without Shimmer notes", true, 4, false, 0 },
        { "Shimmer without Shimmer notes", false, 3, false, 0 },
        { "Bass + Shimmer without Shimmer notes", false, 5, false, 0 },
        { "Bass + Body needs no Shimmer", false, 4, false, 4 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rollOutputMode (c.editing, c.mode, c.hasShimmer), c.expected) << c.name;
}

TEST (RollFeed, AMovingPlayheadRepaintsOnlyTheColumnsOfItsOldAndNewPlace)
{
    // 16 bars over 400 px: 25 px a bar, in a roll 500 px high placed at the origin.
    const PianoRollComponent::PaintGeometry geometry { 0.0f, 25.0f, 16.0, true };
    const juce::Rectangle<int> roll (0, 0, 400, 500);
    using Areas = std::vector<juce::Rectangle<int>>;

    struct Case { const char* name; double from, to; Areas expected; };
    // Each strip is the playhead's x (bars times 25 px) widened by 6 px on each side to 12 px: 1.0
    // bar is x 25, giving 19. The old place comes before the new one, and 16.2 bars wraps to 0.2,
    // so x 5 gives -1.
    const Case cases[] {
        { "appears", -1.0, 1.0, { { 19, 0, 12, 500 } } },
        { "moves", 1.0, 1.1, { { 19, 0, 12, 500 }, { 22, 0, 12, 500 } } },
        { "wraps past the section's end", 15.9, 16.2, { { 392, 0, 12, 500 }, { -1, 0, 12, 500 } } },
        { "disappears", 2.0, -1.0, { { 44, 0, 12, 500 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (playheadRepaintAreas (geometry, roll, c.from, c.to), c.expected) << c.name;

    // Before the roll's first paint the columns are unknown: the whole roll repaints once.
    EXPECT_EQ (playheadRepaintAreas ({}, roll, -1.0, 1.0), Areas { roll });
}

TEST (RollFeed, AViewAtTheBottomStaysThereAndOthersAreClamped)
{
    // A view of 580 x 400 with an 8 px scroll bar.
    struct Case { const char* name; int rollHeight, previousHeight, scrollY; RollFit expected; };
    // The bottom scroll position is rollHeight minus 400, so a 500 px roll scrolled to 100 is at
    // the bottom and the 600 px roll moves to 200. A roll taller than 400 px gets the bar and 580
    // - 8 = 572 px of width; a shorter one is raised to 400 px.
    const Case cases[] {
        { "a roll that fits: no bar, the whole width, at the top", 400, 400, 0, { false, 580, 400, 0 } },
        { "a short roll fills the view", 300, 400, 0, { false, 580, 400, 0 } },
        { "grows while at the bottom: stays at the bottom", 600, 500, 100, { true, 572, 600, 200 } },
        { "within 2 px of the bottom counts as the bottom", 600, 500, 98, { true, 572, 600, 200 } },
        { "grows while higher up: keeps its place", 600, 500, 50, { true, 572, 600, 50 } },
        { "grows from fitting: stays at the top", 600, 400, 0, { true, 572, 600, 0 } },
        { "shrinks below the place: clamped", 450, 600, 150, { true, 572, 450, 50 } },
        { "shrinks into the view: back to the top", 380, 600, 200, { false, 580, 400, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto fit = fitRoll (580, 400, 8, c.rollHeight, c.previousHeight, c.scrollY);
        EXPECT_EQ (fit.scrollBar, c.expected.scrollBar) << c.name;
        EXPECT_EQ (fit.rollWidth, c.expected.rollWidth) << c.name;
        EXPECT_EQ (fit.rollHeight, c.expected.rollHeight) << c.name;
        EXPECT_EQ (fit.scrollY, c.expected.scrollY) << c.name;
    }

    EXPECT_EQ (fitRoll (0, 0, 8, 500, 0, 0).rollWidth, 0) << "a view without a size leaves the roll's size alone";
}

TEST (RollFeed, LengthIsTheSumOfTheChords)
{
    std::vector<ChordEvent> events (3);
    events[0].lengthTicks = 512.0;
    events[1].lengthTicks = 256.0;
    events[2].lengthTicks = 1024.0;
    // 512 ticks make a bar: 512 + 256 + 1024 = 1792 ticks, which is 3.5 bars.
    EXPECT_DOUBLE_EQ (rollLengthBars (events), 3.5);
    EXPECT_DOUBLE_EQ (rollLengthBars ({}), 0.0);
}
