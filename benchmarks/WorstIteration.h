#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

/** Runs the benchmark loop, one call of `body` per iteration, and reports the slowest single iteration as the
    counter "worst_ms" beside Google Benchmark's mean: a goal on a paint or a tick is about the frame that
    stutters, not only the average. */
template <typename Body>
void timeEachIteration (benchmark::State& state, Body&& body)
{
    double worst = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        worst = std::max (worst, elapsed);
    }

    state.counters["worst_ms"] = worst;
}
