/*
 * Builds the audition sequence for a chord heard in context from the compiled layers of the chord
 * at position and its two neighbours. An index outside events or layers, or an event marked
 * invalid, is skipped, so the result holds zero to three steps in order.
 */
#include "editor/ContextPreview.h"

std::vector<PreviewStep> makeContextPreviewSteps (const CompiledProgression& compiled, int position)
{
    constexpr int editedMs = 1500, neighbourMs = 800;
    std::vector<PreviewStep> steps;

    for (int offset = -1; offset <= 1; ++offset)
    {
        const auto index = position + offset;
        // For example, position 0 skips offset -1, so the result starts with the chord itself
        // (1500 ms) followed by the next chord (800 ms).
        if (index < 0 || index >= (int) compiled.events.size() || index >= (int) compiled.layers.size()
            || ! compiled.events[(size_t) index].valid)
            continue;

        const auto& layers = compiled.layers[(size_t) index];
        steps.push_back ({ layers.bass, layers.body, layers.shimmer, offset == 0 ? editedMs : neighbourMs });
    }

    return steps;
}
