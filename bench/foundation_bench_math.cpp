// Square roots, vector lengths, arctangents and random draws: the routines
// inside the inner loops of movement, fire and line of sight.
#include "foundation/FPMath.h"
#include "foundation/Random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Each benchmark reports iterations times this count as its items, so the printed rate is per
// routine call, not per pass.
constexpr size_t kMathCount = 4096;

// Steps a 32-bit congruential sequence by unsigned wrap-around and folds each state into a raw
// value from -span to span - 1. With a span of 204,800,000, a state of 409,600,005 leaves the
// remainder 5 and gives -204,799,995. Equal seeds give equal operands, so runs stay comparable.
std::vector<CPodFloat> Operands(int32_t seed, int32_t span)
{
    std::vector<CPodFloat> values;
    values.reserve(kMathCount);
    uint32_t state = static_cast<uint32_t>(seed);
    for (size_t i = 0; i < kMathCount; ++i) {
        state = state * 1664525u + 1013904223u;
        values.push_back(CPodFloat::FromRaw(static_cast<int32_t>(state % static_cast<uint32_t>(2 * span)) - span));
    }
    return values;
}

void BM_Sqrt(benchmark::State& state)
{
    const std::vector<CPodFloat> values = Operands(1, 1 << 30);
    for (auto _ : state) {
        int32_t sum = 0;
        for (CPodFloat v : values)
            sum += CPodFloatSqrt(v).GetRaw();
        // Handing over the sum keeps the compiler from dropping calls whose results nothing else
        // uses.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMathCount);
}
BENCHMARK(BM_Sqrt);

void BM_Hypot(benchmark::State& state)
{
    // Map offsets of up to 50 km, as CPodFloat whole metres.
    const std::vector<CPodFloat> a = Operands(2, 50000 * 4096);
    // Another seed than for a, since equal seeds would make both legs equal.
    const std::vector<CPodFloat> b = Operands(3, 50000 * 4096);
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < kMathCount; ++i)
            sum += CPodFloatHypot(a[i], b[i]).GetRaw();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMathCount);
}
BENCHMARK(BM_Hypot);

void BM_Atan2(benchmark::State& state)
{
    const std::vector<CPodFloat> y = Operands(4, 50000 * 4096);
    const std::vector<CPodFloat> x = Operands(5, 50000 * 4096);
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < kMathCount; ++i)
            sum += CPodFloatAtan2(y[i], x[i]).GetRaw();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMathCount);
}
BENCHMARK(BM_Atan2);

void BM_RandomDraw(benchmark::State& state)
{
    const int32_t saved = GetRandomSeed();
    // Seeded on every entry, because the library may call this function several times while it
    // settles the iteration count. The seed read above is put back after the loop.
    SeedRandom(131313);
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < kMathCount; ++i)
            sum += Random().GetRaw();
        benchmark::DoNotOptimize(sum);
    }
    SeedRandom(saved);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMathCount);
}
BENCHMARK(BM_RandomDraw);

} // namespace
