// The men a group loses to direct fire, beside a plain loop in the same
// program that makes the same draws (a man, then the hit, for every shot)
// and only counts the hits:
// - 5,000 men under 5,000 shots at a hit chance of 0.3. Counter
//   times_plain_loop; goal: at most 2.
// It checks first that both draw as many numbers.
#include <benchmark/benchmark.h>

#include "combat/ScenFireEvent.h"
#include "foundation/Random.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kMen = 5000;
constexpr std::int32_t kShots = 5000;
constexpr int kSeed = 1944;
const CPodFloat kHitChance(0.3);

std::int32_t PlainLoop(CPodFloat chance, std::int32_t shots, std::int32_t men)
{
    std::int32_t hits = 0;
    for (std::int32_t shot = 0; shot < shots; ++shot) {
        benchmark::DoNotOptimize(RandomUpTo(men - 1));
        hits += Random() < chance ? 1 : 0;
    }
    return hits;
}

void CheckDraws()
{
    SeedRandom(kSeed);
    const std::uint64_t start = GetRandomDrawCount();
    benchmark::DoNotOptimize(ScenFireEvent::CountCasualties(kHitChance, kShots, kMen));
    const std::uint64_t counted = GetRandomDrawCount() - start;
    benchmark::DoNotOptimize(PlainLoop(kHitChance, kShots, kMen));
    const std::uint64_t plain = GetRandomDrawCount() - start - counted;
    if (counted != plain) {
        std::cerr << "the count draws " << counted << " numbers, the plain loop " << plain << "\n";
        std::exit(1);
    }
}

void BM_CountCasualties(benchmark::State& state)
{
    CheckDraws();
    SeedRandom(kSeed);
    Clock::duration counting{};
    Clock::duration looping{};
    std::int64_t lost = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        lost += ScenFireEvent::CountCasualties(kHitChance, kShots, kMen);
        counting += Clock::now() - start;
        state.PauseTiming();
        const auto plain = Clock::now();
        benchmark::DoNotOptimize(PlainLoop(kHitChance, kShots, kMen));
        looping += Clock::now() - plain;
        state.ResumeTiming();
    }
    state.counters["men_lost"] = static_cast<double>(lost) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["times_plain_loop"] =
        static_cast<double>(counting.count()) / static_cast<double>(std::max<Clock::rep>(1, looping.count()));
}
BENCHMARK(BM_CountCasualties)->Unit(benchmark::kMicrosecond);
} // namespace
