/*
 * Builds the table's profiles and random generator, and supplies the draw helpers and degree
 * helpers that the generator, scoring and suggestions share. Both constructors fill profiles
 * through buildMoodTable and differ only in how the Mersenne Twister is seeded. unitDraw,
 * weightedIndex and uniformIndex each consume outputs of the one random member, so for a seeded
 * table the order of calls fixes every result. The free functions read only their arguments.
 */
#include "mood/MoodTable.h"

#include "harmony/ChordEngine.h"
#include "harmony/NoteMath.h"
#include "harmony/PitchClasses.h"

#include <algorithm>

namespace
{
// Reads one value from std::random_device. If creating or reading it throws a standard exception,
// it mixes the high-resolution tick count with one value from JUCE's system random instead.
std::uint32_t deviceSeed()
{
    // Some systems have no usable random device; a clock-based seed still varies per table.
    try
    {
        std::random_device device;
        return static_cast<std::uint32_t> (device());
    }
    catch (const std::exception&)
    {
        return static_cast<std::uint32_t> (juce::Time::getHighResolutionTicks())
               ^ static_cast<std::uint32_t> (juce::Random::getSystemRandom().nextInt());
    }
}
} // namespace

// The member starts from a fixed seed and is reseeded from deviceSeed before any draw is made.
MoodTable::MoodTable()
    : random (5489u)
{
    random.seed (deviceSeed());
    buildMoodTable (profiles);
}

MoodTable::MoodTable (std::uint32_t seed)
    : random (seed)
{
    buildMoodTable (profiles);
}

MoodTable::~MoodTable() = default;

//==============================================================================
float MoodTable::unitDraw()
{
    // Keeping 24 bits matches a float's significand, so every result is exact and the largest,
    // (2^24 - 1) / 2^24, stays below 1.
    const auto top24 = static_cast<std::uint32_t> (random()) >> 8;
    return static_cast<float> (top24) * (1.0f / 16777216.0f);
}

int MoodTable::weightedIndex (const std::vector<float>& weights)
{
    if (weights.empty())
        return -1;

    float sum = 0.0f;
    for (auto w : weights)
        sum += w;

    if (! (sum > 0.0f))
        return -1;

    // The loop subtracts each positive weight from a point in [0, sum). For weights {3, 2, 1} and
    // a draw of 0.6, r is 3.6, then 0.6 after index 0, then -1.4 after index 1, which is picked.
    // If rounding leaves r just above 0, the last positive index is kept.
    auto r = unitDraw() * sum;
    int picked = -1;

    for (size_t i = 0; i < weights.size(); ++i)
    {
        if (weights[i] <= 0.0f)
            continue;

        r -= weights[i];
        picked = static_cast<int> (i);

        if (r <= 0.0f)
            break;
    }

    return picked;
}

int MoodTable::uniformIndex (int count)
{
    if (count < 1)
        return 0;

    // Reject the top partial block of outputs so every index is equally likely.
    const auto n = static_cast<std::uint64_t> (count);
    const auto range = std::uint64_t (1) << 32;
    // limit is the largest multiple of count within 2^32. For count 3 it is 2^32 - 1, so only the
    // single top output is redrawn.
    const auto limit = range - (range % n);

    for (;;)
    {
        const auto x = static_cast<std::uint64_t> (static_cast<std::uint32_t> (random()));
        if (x < limit)
            return static_cast<int> (x % n);
    }
}

//==============================================================================
std::vector<int> usableDegrees (const MoodProfile& profile)
{
    const auto n = static_cast<int> (profile.scaleIntervals.size());
    std::vector<int> result;

    // Allowed degrees outside the scale and repeats are dropped, and the first-seen order is kept.
    for (auto d : profile.allowedDegrees)
        if (d >= 0 && d < n && ! NoteMath::contains (result, d))
            result.push_back (d);

    if (result.empty())
        for (int d = 0; d < n; ++d)
            result.push_back (d);

    return result;
}

float transitionWeight (const MoodProfile& profile, int from, int to)
{
    const auto found = profile.degreeTransitions.find (from);

    // A degree with no listed successors treats staying put as 0 and any move as 0.5.
    if (found == profile.degreeTransitions.end() || found->second.empty())
        return to == from ? 0.0f : 0.5f;

    static constexpr float byPosition[] { 1.0f, 0.7f, 0.5f, 0.35f };
    const auto& next = found->second;

    for (size_t i = 0; i < next.size(); ++i)
        if (next[i] == to)
            return i < 4 ? byPosition[i] : 0.25f;

    return 0.06f;
}

float commonToneRatio (const std::vector<int>& a, const std::vector<int>& b)
{
    if (a.empty() || b.empty())
        return 0.0f;

    int shared = 0;
    for (auto x : a)
        if (NoteMath::contains (b, x))
            ++shared;

    // The divisor is the smaller size, so a triad whose tones all lie in a seventh chord scores 1.
    return static_cast<float> (shared) / static_cast<float> (std::min (a.size(), b.size()));
}

int scaleIntervalAt (const MoodProfile& profile, int degree)
{
    const auto n = static_cast<int> (profile.scaleIntervals.size());
    // The double modulo wraps negative degrees: degree -1 in a seven-note scale reads index 6.
    return n == 0 ? 0 : profile.scaleIntervals[(size_t) (((degree % n) + n) % n)];
}

int degreeOfInterval (const std::vector<int>& scaleIntervals, int interval)
{
    const auto found = std::find (scaleIntervals.begin(), scaleIntervals.end(), interval);
    return found != scaleIntervals.end() ? static_cast<int> (found - scaleIntervals.begin()) : -1;
}

std::vector<int> degreeKeys (const std::vector<ChordSlot>& slots)
{
    std::vector<int> keys;
    keys.reserve (slots.size());

    for (const auto& slot : slots)
        keys.push_back (slot.fixed ? 100 + slot.rootOffset : slot.degree);

    return keys;
}
