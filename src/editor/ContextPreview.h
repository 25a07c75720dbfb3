#pragma once

#include "processor/compile/CompiledTypes.h"

#include <vector>

/** One audition of the in-context preview: the chord's layer notes and how long they sound. */
struct PreviewStep
{
    std::vector<int> bass, body, shimmer;
    int durationMs = 0;
};

/** The chord before, the chord itself and the chord after `position`, in that order, each only when it is a
    valid chord of the compiled draft: the chord sounds 1500 ms, a neighbour 800 ms. */
std::vector<PreviewStep> makeContextPreviewSteps (const CompiledProgression& compiled, int position);
