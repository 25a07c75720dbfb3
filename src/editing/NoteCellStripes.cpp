/*
 * Splits one piano-roll note cell into horizontal stripes, one for each layer drawn, and fills a
 * fixed three-slot result from the top down along with its count. It first chooses which layers to
 * draw and how faint they are. It then sizes the stripes, with 1 px gaps when the cell is tall
 * enough. Last, it decides which corners are rounded from where the stripe sits and whether the
 * note continues into the neighbouring chords.
 */
#include "editing/NoteCellStripes.h"

NoteCellStripes noteCellStripes (juce::Rectangle<float> cell, int allLayers, int mixedLayers,
                                 bool continuesFromPrevious, bool continuesIntoNext)
{
    NoteCellStripes result;
    // Bits outside the three layers are dropped here, so they can neither add to the count nor
    // make a stripe.
    allLayers &= LayerSet::all;

    if (cell.isEmpty() || allLayers == 0)
        return result;

    const auto heard = allLayers & mixedLayers;
    const auto drawn = heard != 0 ? heard : allLayers;
    const auto n = LayerSet::count (drawn);

    // A gap is used only if every stripe keeps at least 1 px. For example, three layers in a 10 px
    // cell give gaps of 1 and stripes (10 - 2) / 3 ≈ 2.67 high, while a 4 px cell gets no gaps.
    const auto gap = (n >= 2 && cell.getHeight() >= (float) (2 * n - 1)) ? 1.0f : 0.0f;
    const auto stripeHeight = (cell.getHeight() - gap * (float) (n - 1)) / (float) n;
    result.backed = gap > 0.0f;

    const auto alphaOf = [&] (int layer)
    {
        if (heard == 0)
            return 0.16f;   // sounds only on the layer channels
        if (n >= 2)
            return 0.95f;
        return layer == 1 ? 0.8f : (layer == 2 ? 0.7f : 0.9f);
    };

    auto y = cell.getY();
    for (auto layer : { 3, 2, 1 })
    {
        if ((drawn & LayerSet::of (layer)) == 0)
            continue;

        auto& stripe = result.stripes[(size_t) result.count];
        const auto first = result.count == 0;
        const auto last = result.count == n - 1;

        stripe.area = { cell.getX(), y, cell.getWidth(), stripeHeight };
        stripe.layer = layer;
        stripe.alpha = alphaOf (layer);
        // The first stripe owns the cell's top corners and the last its bottom ones; a single
        // stripe is both. Left corners stay square when the note continues from the previous
        // chord, and right corners when it continues into the next.
        stripe.roundTopLeft = first && ! continuesFromPrevious;
        stripe.roundTopRight = first && ! continuesIntoNext;
        stripe.roundBottomLeft = last && ! continuesFromPrevious;
        stripe.roundBottomRight = last && ! continuesIntoNext;

        ++result.count;
        y += stripeHeight + gap;
    }

    return result;
}
