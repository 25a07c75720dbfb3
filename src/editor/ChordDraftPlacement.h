#pragma once

#include "harmony/ProgressionTokens.h"

#include <vector>

/** A new chord waiting to be inserted beside an existing one (anchor -1: none). */
struct PendingInsert
{
    int anchor = -1;
    bool before = false;

    bool isPending() const noexcept { return anchor >= 0; }
};

/** Puts the popover's chord into a copy of the draft's tokens. With an insert pending it goes before or after
    the anchor (clamped to the ends); otherwise it replaces the token at `position`, or is appended when
    `position` is the token count. Returns false, leaving the tokens alone, for any other position.
    `placedAt` receives where the chord now stands. */
bool placeChordToken (std::vector<ProgressionToken>& tokens, int position, const ProgressionToken& chord,
                      PendingInsert insert, int& placedAt);
