/*
 * Pitch-class arithmetic shared by the harmony code: wrapping, intervals, and de-duplication.
 */
#include "harmony/PitchClasses.h"

#include <cstdlib>

int pitchClass (int note) noexcept
{
    // C++ keeps the sign of %, so -1 % 12 is -1; adding 12 and taking % again gives 11.
    return ((note % 12) + 12) % 12;
}

int intervalBetween (int a, int b) noexcept
{
    // For pitch classes 0..11, adding 12 keeps this non-negative: a = 2, b = 9 gives 5.
    return (a - b + 12) % 12;
}

std::vector<int> uniquePitchClasses (const std::vector<int>& notes)
{
    std::vector<int> classes;
    // One bit per pitch class marks those already taken.
    unsigned seen = 0;

    for (auto note : notes)
    {
        const auto pc = pitchClass (note);

        if ((seen & (1u << pc)) == 0)
        {
            seen |= 1u << pc;
            classes.push_back (pc);
        }
    }

    return classes;
}

int nearestDistance (const std::vector<int>& list, int note) noexcept
{
    if (list.empty())
        return 0;

    auto nearest = 128;

    for (auto x : list)
        if (std::abs (x - note) < nearest)
            nearest = std::abs (x - note);

    return nearest;
}
