#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

/** The audio thread's plain playback records: note pairs, their fixed lists, the preview and sounding
    limits and the transport values published for the editor. Fields another thread reads without a
    lock are atomics with relaxed ordering unless stated; everything else belongs to the audio thread
    and to the host callbacks prepareToPlay and releaseResources, which never run beside processBlock. */

/** One (channel, note) pair, ordered by channel, then note. */
struct NotePair
{
    int channel = 0;
    int note = 0;

    bool operator== (const NotePair& other) const noexcept { return channel == other.channel && note == other.note; }
    bool operator!= (const NotePair& other) const noexcept { return ! operator== (other); }
    bool operator< (const NotePair& other) const noexcept
    {
        return channel != other.channel ? channel < other.channel : note < other.note;
    }
};

/** A list of note pairs with a fixed capacity, so the audio thread never allocates for it.
    Adding past the capacity drops the pair: a chord never comes near it. */
template <size_t Capacity>
class FixedNotePairs
{
public:
    int size() const noexcept                { return count; }
    bool isEmpty() const noexcept            { return count == 0; }
    static constexpr int capacity() noexcept { return (int) Capacity; }
    void clear() noexcept                    { count = 0; }

    const NotePair* begin() const noexcept { return pairs.data(); }
    const NotePair* end() const noexcept   { return pairs.data() + count; }
    const NotePair& operator[] (int index) const noexcept { return pairs[(size_t) index]; }

    /** Appends; false when full. */
    bool add (NotePair pair) noexcept
    {
        if (count >= (int) Capacity)
            return false;

        pairs[(size_t) count++] = pair;
        return true;
    }

    /** Appends unless the pair is already there; false when full. */
    bool addIfNotAlreadyThere (NotePair pair) noexcept
    {
        return contains (pair) || add (pair);
    }

    bool contains (NotePair pair) const noexcept
    {
        return std::find (begin(), end(), pair) != end();
    }

private:
    std::array<NotePair, Capacity> pairs {};
    int count = 0;
};

/** Chord notes a block may hold sounding at once. */
constexpr size_t maxSoundingChordNotes = 256;
/** Notes one preview request may sound. */
constexpr size_t maxPreviewNotes = 32;

/** Transport values the audio thread publishes for the editor. */
struct PlaybackInfo
{
    std::atomic<bool> isPlaying { false };
    std::atomic<double> bpm { 120.0 };
    std::atomic<double> ppqPosition { 0.0 };
    std::atomic<double> positionBars { 0.0 };   // position inside the playing section, in bars

    /** The four values as one plain copy. */
    struct Values
    {
        bool isPlaying = false;
        double bpm = 120.0, ppqPosition = 0.0, positionBars = 0.0;
    };

    /** A copy of the fields, each read on its own (they may come from two blocks). Any thread. */
    Values read() const noexcept
    {
        return { isPlaying.load (std::memory_order_relaxed), bpm.load (std::memory_order_relaxed),
                 ppqPosition.load (std::memory_order_relaxed), positionBars.load (std::memory_order_relaxed) };
    }
};
