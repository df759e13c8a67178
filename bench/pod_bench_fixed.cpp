// Throughput of the simulation's fixed-point arithmetic, which runs inside
// every movement, fire and supply rule.
#include "pod/CPodFloat.h"
#include "pod/FPFixed64.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Fills the vector from a linear congruential generator, so a given seed yields the same operands
// on every run; the benchmarks pass different seeds so that their operand lists differ.
std::vector<CPodFloat> Operands(size_t count, int32_t seed)
{
    std::vector<CPodFloat> values;
    values.reserve(count);
    uint32_t state = static_cast<uint32_t>(seed);
    for (size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Its low bits
        // repeat quickly, so only the top 18 are used: seed 1 gives state 1015568748, shifted
        // 61985, and raw value -69087.
        state = state * 1664525u + 1013904223u;
        // Magnitudes up to about 64, never 0, so every quotient is a real one.
        values.push_back(CPodFloat::FromRaw((static_cast<int32_t>(state >> 14) - 131072) | 1));
    }
    return values;
}

constexpr size_t kFixedCount = 4096;

void BM_CPodFloatMultiply(benchmark::State& state)
{
    const std::vector<CPodFloat> a = Operands(kFixedCount, 1);
    const std::vector<CPodFloat> b = Operands(kFixedCount, 2);
    for (auto _ : state) {
        CPodFloat sum;
        for (size_t i = 0; i < kFixedCount; ++i)
            sum += a[i] * b[i];
        // Without this the optimizer could drop the whole loop, as nothing else reads the sum.
        benchmark::DoNotOptimize(sum);
    }
    // One iteration counts as 4096 items, so the reported rate is per product, accumulation
    // included.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFixedCount);
}
BENCHMARK(BM_CPodFloatMultiply);

void BM_CPodFloatDivide(benchmark::State& state)
{
    const std::vector<CPodFloat> a = Operands(kFixedCount, 3);
    const std::vector<CPodFloat> b = Operands(kFixedCount, 4);
    for (auto _ : state) {
        CPodFloat sum;
        for (size_t i = 0; i < kFixedCount; ++i)
            sum += a[i] / b[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFixedCount);
}
BENCHMARK(BM_CPodFloatDivide);

void BM_CPodFloatLerp(benchmark::State& state)
{
    const std::vector<CPodFloat> t = Operands(kFixedCount, 5);
    const CPodFloat from(0.5);
    const CPodFloat to(1.0);
    for (auto _ : state) {
        CPodFloat sum;
        // The last argument alternates between 0 and 1, so each value gets half of the calls.
        for (size_t i = 0; i < kFixedCount; ++i)
            sum += CPodFloatLerp(t[i], from, to, static_cast<int>(i & 1));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFixedCount);
}
BENCHMARK(BM_CPodFloatLerp);

void BM_FPFixed64Multiply(benchmark::State& state)
{
    const std::vector<CPodFloat> a = Operands(kFixedCount, 6);
    const std::vector<CPodFloat> b = Operands(kFixedCount, 7);
    for (auto _ : state) {
        FPFixed64 sum;
        // Both operands are converted inside the loop, so the figure includes two conversions per
        // product.
        for (size_t i = 0; i < kFixedCount; ++i)
            sum += FPFixed64(a[i]) * FPFixed64(b[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFixedCount);
}
BENCHMARK(BM_FPFixed64Multiply);

} // namespace
