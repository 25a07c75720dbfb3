/*
 * Checks noteCellStripes, which splits a note cell into one horizontal stripe per layer to draw.
 * It covers which layers are drawn, their alphas, sizes and gaps, whether the cell is backed,
 * which stripe corners are rounded, and when nothing is drawn at all. The function takes the cell
 * rectangle, the layers holding the note, the layers the output mode mixes, and whether the note
 * continues from the previous cell or into the next.
 */
#include "editing/NoteCellStripes.h"

#include <gtest/gtest.h>

using namespace LayerSet;

TEST (NoteCellStripes, LayersAlphasAndGaps)
{
    struct Stripe { int layer; float y, height, alpha; };
    struct Case
    {
        const char* name;
        float cellHeight;
        // allLayers are the layers holding the note; mixedLayers are those the output mode plays.
        int allLayers, mixedLayers;
        bool backed;
        std::vector<Stripe> stripes;
    };

    // A cell at y = 10. With n stripes and a gap g: each is (height - g * (n - 1)) / n high, stacked from the top
    // Shimmer, Body, Bass; g = 1 when n >= 2 and the cell is at least 2n - 1 high.
    const Case cases[] {
        { "mode Bass: Bass and Body hold it, only Bass is heard", 7.0f, bass | body, bass, false, { { 1, 10.0f, 7.0f, 0.8f } } },
        { "mode Bass: Body alone holds it, drawn faint", 7.0f, body, bass, false, { { 2, 10.0f, 7.0f, 0.16f } } },
        { "mode Bass: Body and Shimmer, neither heard", 7.0f, body | shimmer, bass, true,
          { { 3, 10.0f, 3.0f, 0.16f }, { 2, 14.0f, 3.0f, 0.16f } } },
        { "All: three layers", 7.0f, all, all, true,
          { { 3, 10.0f, 5.0f / 3.0f, 0.95f }, { 2, 10.0f + 5.0f / 3.0f + 1.0f, 5.0f / 3.0f, 0.95f },
            { 1, 10.0f + 10.0f / 3.0f + 2.0f, 5.0f / 3.0f, 0.95f } } },
        { "All: three layers in a cell too low for gaps", 4.0f, all, all, false,
          { { 3, 10.0f, 4.0f / 3.0f, 0.95f }, { 2, 10.0f + 4.0f / 3.0f, 4.0f / 3.0f, 0.95f },
            { 1, 10.0f + 8.0f / 3.0f, 4.0f / 3.0f, 0.95f } } },
        { "All: two layers just high enough for a gap", 3.0f, bass | shimmer, all, true,
          { { 3, 10.0f, 1.0f, 0.95f }, { 1, 12.0f, 1.0f, 0.95f } } },
        { "All: two layers too low for a gap", 2.0f, bass | body, all, false,
          { { 2, 10.0f, 1.0f, 0.95f }, { 1, 11.0f, 1.0f, 0.95f } } },
        { "Bass + Body: Bass and Shimmer hold it, Bass heard", 7.0f, bass | shimmer, bass | body, false,
          { { 1, 10.0f, 7.0f, 0.8f } } },
        { "single Body", 7.0f, body, all, false, { { 2, 10.0f, 7.0f, 0.7f } } },
        { "single Shimmer", 7.0f, shimmer, all, false, { { 3, 10.0f, 7.0f, 0.9f } } },
    };

    for (const auto& c : cases)
    {
        // The cell sits at x 20, y 10, 50 wide. For three layers at height 7, 7 is at least 5, so
        // g = 1 and each stripe is (7 - 2) / 3 = 5/3 high. At height 4 there is no gap, so each is
        // 4/3. Two layers at height 3 reach 2 * 2 - 1, so each is (3 - 1) / 2 = 1, with the second
        // at 12.
        const auto result = noteCellStripes ({ 20.0f, 10.0f, 50.0f, c.cellHeight }, c.allLayers, c.mixedLayers, false, false);

        EXPECT_EQ (result.backed, c.backed) << c.name;
        ASSERT_EQ (result.count, (int) c.stripes.size()) << c.name;

        for (size_t i = 0; i < c.stripes.size(); ++i)
        {
            const auto& got = result.stripes[i];
            const auto& want = c.stripes[i];
            EXPECT_EQ (got.layer, want.layer) << c.name << " stripe " << i;
            EXPECT_NEAR (got.area.getY(), want.y, 1.0e-4) << c.name << " stripe " << i;
            EXPECT_NEAR (got.area.getHeight(), want.height, 1.0e-4) << c.name << " stripe " << i;
            EXPECT_FLOAT_EQ (got.alpha, want.alpha) << c.name << " stripe " << i;
            // Stripes always keep the cell's full x and width, because only the vertical split
            // varies.
            EXPECT_EQ (got.area.getX(), 20.0f) << c.name;
            EXPECT_EQ (got.area.getWidth(), 50.0f) << c.name;
        }
    }
}

TEST (NoteCellStripes, CornersAreRoundedOnlyOutsideAndNotWhereTheNoteContinues)
{
    struct Corners { bool tl, tr, bl, br; };
    struct Case
    {
        int layers;
        bool fromPrevious, intoNext;
        std::vector<Corners> stripes;
    };

    // A single stripe gets all four corners. Otherwise the top stripe gets only the top corners
    // and the bottom stripe only the bottom ones. A note coming from the previous cell loses its
    // left corners, and a note running into the next cell loses its right corners.
    const Case cases[] {
        { bass, false, false, { { true, true, true, true } } },
        { bass, true, false, { { false, true, false, true } } },
        { bass, false, true, { { true, false, true, false } } },
        { bass, true, true, { { false, false, false, false } } },
        { all, false, false, { { true, true, false, false }, { false, false, false, false }, { false, false, true, true } } },
        { body | shimmer, true, false, { { false, true, false, false }, { false, false, false, true } } },
        { body | shimmer, false, true, { { true, false, false, false }, { false, false, true, false } } },
    };

    for (const auto& c : cases)
    {
        // mixedLayers is all, so every holding layer is drawn and the stripe count equals the
        // number of layer bits.
        const auto result = noteCellStripes ({ 0.0f, 0.0f, 30.0f, 7.0f }, c.layers, all, c.fromPrevious, c.intoNext);
        ASSERT_EQ (result.count, (int) c.stripes.size());

        for (size_t i = 0; i < c.stripes.size(); ++i)
        {
            const auto& got = result.stripes[i];
            const auto& want = c.stripes[i];
            const auto where = ::testing::Message() << "layers " << c.layers << " from " << c.fromPrevious
                                                    << " into " << c.intoNext << " stripe " << i;
            EXPECT_EQ (got.roundTopLeft, want.tl) << where;
            EXPECT_EQ (got.roundTopRight, want.tr) << where;
            EXPECT_EQ (got.roundBottomLeft, want.bl) << where;
            EXPECT_EQ (got.roundBottomRight, want.br) << where;
        }
    }
}

TEST (NoteCellStripes, EmptyCellsAndLayerlessNotesDrawNothing)
{
    // Zero width, zero or negative height, or an empty layer set each give a count of zero.
    EXPECT_EQ (noteCellStripes ({ 0.0f, 0.0f, 0.0f, 7.0f }, all, all, false, false).count, 0);
    EXPECT_EQ (noteCellStripes ({ 0.0f, 0.0f, 30.0f, 0.0f }, all, all, false, false).count, 0);
    EXPECT_EQ (noteCellStripes ({ 0.0f, 0.0f, 30.0f, -1.0f }, all, all, false, false).count, 0);
    EXPECT_EQ (noteCellStripes ({ 0.0f, 0.0f, 30.0f, 7.0f }, 0, all, false, false).count, 0);
}
