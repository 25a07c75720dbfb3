#pragma once

#include "processor/compile/CompiledTypes.h"

#include <vector>

/** A compiled chord built by hand: its timing and the notes of each layer, nothing else. */
inline CompiledChord compiledChord (double startTick, double lengthTicks, std::vector<int> bass,
                                    std::vector<int> body, std::vector<int> shimmer)
{
    CompiledChord c;
    c.event.startTick = startTick;
    c.event.lengthTicks = lengthTicks;
    c.bassNotes = std::move (bass);
    c.bodyNotes = std::move (body);
    c.shimmerNotes = std::move (shimmer);
    return c;
}
