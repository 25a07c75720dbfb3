/*
 * Decides each block which compiled section plays and at what host position it began. In
 * Auto-Advance with usable lengths, follow lets findSectionAtPosition derive both from the song
 * position alone; otherwise a first block or a relocation restarts on the bar line, any other
 * block takes the message thread's requests and Section parameter moves, and moveToSectionAt then
 * walks past sections the position has left. publishNext stores the following section and the
 * beats left, and stop clears them.
 */
#include "processor/playback/SectionTransport.h"

#include <cmath>

namespace
{
    constexpr double minimumLengthBeats = 0.0001;

    // Literal steps the finished-sections loop takes before it skips ahead arithmetically, and how often
    // it may skip before giving up and restarting on the bar line.
    constexpr int literalSteps = 8;
    constexpr int arithmeticSkips = 3;

    // Bar lines fall every 4 beats from ppq 0: 9.5 gives 8.0.
    double barStartOf (double ppq) noexcept { return ppq - std::fmod (ppq, 4.0); }

    int sectionCountOf (const CompiledSectionBank& bank) noexcept { return (int) bank.sections.size(); }

    // Auto-Advance by position: the sections laid end to end from ppq 0, repeating.
    // False when a length or the total is unusable.
    bool findSectionAtPosition (const CompiledSectionBank& bank, double ppq, int& index, double& sectionStart) noexcept
    {
        const auto count = sectionCountOf (bank);
        double total = 0.0;

        for (int i = 0; i < count; ++i)
        {
            const auto length = SectionTransport::lengthOf (bank, i);

            if (! std::isfinite (length))
                return false;

            total += length;
        }

        // An empty bank leaves the total at 0, and an infinite length or an overflowing sum fails
        // isfinite, so follow falls back to its other path.
        if (! std::isfinite (total) || ! (total > 0.0))
            return false;

        auto p = std::fmod (ppq, total);
        if (p < 0.0)
            p += total;

        double s = 0.0;
        index = count - 1;

        for (int i = 0; i < count; ++i)
        {
            const auto length = SectionTransport::lengthOf (bank, i);

            if (s + length > p)
            {
                index = i;
                break;
            }

            // The last length is never added, so if rounding lets p reach the total without a
            // match, s still holds the start of the default last section.
            if (i < count - 1)
                s += length;
        }

        // With lengths 4 and 4 and ppq 22, p is 6, section 1 is chosen with s 4, and it started at
        // 22 - 6 + 4 = 20.
        sectionStart = ppq - p + s;
        return true;
    }
}

double SectionTransport::lengthOf (const CompiledSectionBank& bank, int index) noexcept
{
    const auto* snapshot = bank.sections[(size_t) index].get();
    const auto length = snapshot != nullptr ? snapshot->lengthBeats : 0.0;
    // A missing snapshot counts as 0 and any length is raised to 0.0001 beats, but NaN is passed
    // through so the callers' isfinite checks can reject it.
    return std::isnan (length) ? length : juce::jmax (length, minimumLengthBeats);
}

void SectionTransport::startAt (int index, int count, bool advanceFlag) noexcept
{
    if (count <= 0)
    {
        current = queued = -1;
    }
    else
    {
        queued = -1;
        current = index < 0 ? 0 : juce::jmin (index, count - 1);
    }

    advance = advanceFlag;
}

void SectionTransport::jumpTo (int index, int count) noexcept
{
    startAt (index, count, false);
}

void SectionTransport::startOnBarOf (double ppq) noexcept
{
    sectionStartPpq = barStartOf (ppq);
}

bool SectionTransport::follow (const CompiledSectionBank& bank, const HostBlock& block) noexcept
{
    const auto count = sectionCountOf (bank);
    const auto ppq = block.ppq;
    const auto step = block.parameterStep;
    const bool onAutoAdvanceStep = step >= count;

    // A jump of more than two blocks' worth of beats, and at least a quarter beat, counts as
    // relocation: with 0.1-beat blocks, a 0.3-beat jump does.
    const bool relocated = lastPpq >= 0.0
                        && std::abs (ppq - lastPpq) > juce::jmax (2.0 * block.blockBeats, 0.25);
    const auto previous = playingIndex.load (std::memory_order_relaxed);

    bool positionMode = false;
    int index = 0;
    double start = 0.0;

    // The position alone decides here, so every pending request, the advance request included, is
    // dropped.
    if (onAutoAdvanceStep && findSectionAtPosition (bank, ppq, index, start))
    {
        positionMode = true;
        startAt (index, count, true);
        sectionStartPpq = start;
        lastParameterStep = step;
        queueRequest.store (-1, std::memory_order_relaxed);
        jumpRequest.store (-1, std::memory_order_relaxed);
        advanceRequest.store (-1, std::memory_order_relaxed);
    }
    else
    {
        if (previous < 0 || relocated)
        {
            startAt (onAutoAdvanceStep ? block.selectedSection : step, count, onAutoAdvanceStep);
            startOnBarOf (ppq);
            lastParameterStep = step;
            queueRequest.store (-1, std::memory_order_relaxed);
            jumpRequest.store (-1, std::memory_order_relaxed);
        }
        else
        {
            takeRequests (count, block);
        }

        moveToSectionAt (bank, ppq);
    }

    if (current != previous)
    {
        playingIndex.store (current, std::memory_order_relaxed);
        sectionChanged.store (true, std::memory_order_relaxed);
    }

    publishNext (bank, positionMode, ppq);
    lastPpq = ppq;
    return positionMode;
}

void SectionTransport::takeRequests (int count, const HostBlock& block) noexcept
{
    const auto step = block.parameterStep;
    const auto advanceWanted = advanceRequest.exchange (-1, std::memory_order_relaxed);
    const auto jump = jumpRequest.exchange (-1, std::memory_order_relaxed);
    const auto queue = queueRequest.exchange (-1, std::memory_order_relaxed);

    if (advanceWanted >= 0)
    {
        advance = advanceWanted != 0;
        lastParameterStep = step;
    }

    // A jump beats a queue, and either beats a Section parameter move in the same block; the
    // advance request applies alongside any of them.
    if (jump >= 0)
    {
        jumpTo (jump, count);
        startOnBarOf (block.ppq);
        // Recording the requested index as the step acted on keeps a parameter that then reports
        // the same index from counting as a new move.
        lastParameterStep = jump;
    }
    else if (queue >= 0)
    {
        queued = juce::jmin (queue, count - 1);
        lastParameterStep = queue;
    }
    else if (step != lastParameterStep)
    {
        // The host or its automation moved the Section parameter: follow it at once, not on a bar line.
        if (step >= count)
        {
            advance = true;
        }
        else
        {
            current = juce::jlimit (0, count - 1, step);
            queued = -1;
            advance = false;
            sectionStartPpq = block.ppq;
        }

        lastParameterStep = step;
    }
}

void SectionTransport::moveToSectionAt (const CompiledSectionBank& bank, double ppq) noexcept
{
    const auto count = sectionCountOf (bank);

    if (current >= count)
        current = count - 1;   // the list shrank since the transport chose it

    // The loop is bounded: 8 literal steps before each of 3 skips and 8 after the last give at
    // most 32 steps, then the bar-line restart.
    int stepsLeft = literalSteps;
    int skipsLeft = arithmeticSkips;

    while (current >= 0)
    {
        const auto length = lengthOf (bank, current);

        if (! std::isfinite (length) || sectionStartPpq + length > ppq)
            return;

        if (stepsLeft == 0)
        {
            // Far behind (a long jump within the relocation margin, or tiny sections): skip whole
            // repetitions, or whole song cycles when advancing. Where the doubles cannot catch up any
            // more (positions near 2^40 against tiny lengths), restart on the bar line instead of looping.
            if (skipsLeft-- == 0)
            {
                startOnBarOf (ppq);
                return;
            }

            double period = length;

            // When advancing with nothing queued, one whole song cycle brings back the same
            // section, so the skip period is the sum of all lengths.
            if (queued < 0 && advance)
            {
                period = 0.0;
                for (int i = 0; i < count; ++i)
                    period += lengthOf (bank, i);
            }

            // Length 1 repeating from 0 at ppq 100: eight steps reach 8, then floor(92 / 1) moves
            // the start to 100 and the next check returns. A pending queue is never skipped over.
            if (queued < 0 && std::isfinite (period) && period > 0.0)
                sectionStartPpq += std::floor ((ppq - sectionStartPpq) / period) * period;

            stepsLeft = literalSteps;
            continue;
        }

        --stepsLeft;
        sectionStartPpq += length;

        if (queued >= 0)
        {
            current = juce::jmin (queued, count - 1);
            queued = -1;
        }
        else if (advance)
        {
            current = (juce::jlimit (0, count - 1, current) + 1) % count;
        }
    }
}

void SectionTransport::publishNext (const CompiledSectionBank& bank, bool positionMode, double ppq) noexcept
{
    const auto count = sectionCountOf (bank);
    int next = -1;

    if (positionMode)
    {
        next = count > 1 ? (current + 1) % count : -1;
    }
    else if (queued >= 0)
    {
        next = queued;
    }
    else if (advance && count > 1)
    {
        next = (juce::jlimit (0, count - 1, current) + 1) % count;
    }

    if (! positionMode && next == current)
        next = -1;

    nextIndex.store (next, std::memory_order_relaxed);

    const auto length = current >= 0 ? lengthOf (bank, current) : 0.0;
    beatsToNext.store (juce::jmax (sectionStartPpq + length - ppq, 0.0), std::memory_order_relaxed);
}

void SectionTransport::stop() noexcept
{
    playingIndex.store (-1, std::memory_order_relaxed);
    nextIndex.store (-1, std::memory_order_relaxed);
    beatsToNext.store (-1.0, std::memory_order_relaxed);
    queueRequest.store (-1, std::memory_order_relaxed);
    jumpRequest.store (-1, std::memory_order_relaxed);
    // lastPpq -1 turns off the relocation test, but the cleared playingIndex already makes the
    // next follow start afresh.
    lastPpq = -1.0;
}
