#pragma once

#include "processor/CompiledTypes.h"

#include <initializer_list>
#include <memory>

/** Hand-built compiled data for playback tests. */
namespace PlaybackTestSupport
{
    /** A snapshot of the given length with no chords (enough for the transport). */
    inline CompiledSnapshotPtr snapshotOfLength (double lengthBeats)
    {
        auto s = std::make_shared<CompiledSnapshot>();
        s->lengthBeats = lengthBeats;
        return s;
    }

    /** A bank whose sections have the given lengths in beats. */
    inline CompiledSectionBank bankOfLengths (std::initializer_list<double> lengths)
    {
        CompiledSectionBank bank;
        bank.workspace = snapshotOfLength (4.0);
        for (auto l : lengths)
            bank.sections.push_back (snapshotOfLength (l));
        return bank;
    }
}
