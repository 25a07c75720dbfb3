/*
 * Writes the chord into the tokens: a pending insert wins over the position; otherwise it replaces
 * or appends.
 */
#include "editor/ChordDraftPlacement.h"

bool placeChordToken (std::vector<ProgressionToken>& tokens, int position, const ProgressionToken& chord,
                      PendingInsert insert, int& placedAt)
{
    const auto count = (int) tokens.size();
    placedAt = position;

    if (insert.isPending())
    {
        // Before inserts at the anchor and after at anchor + 1; with 3 tokens, anchor 5 "after"
        // clamps to 3, the end.
        placedAt = juce::jlimit (0, count, insert.anchor + (insert.before ? 0 : 1));
        tokens.insert (tokens.begin() + placedAt, chord);
        return true;
    }

    if (position >= 0 && position < count)
    {
        tokens[(size_t) position] = chord;
        return true;
    }

    if (position == count)
    {
        tokens.push_back (chord);
        return true;
    }

    return false;
}
