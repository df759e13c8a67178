// Line of sight on a large map: 100,000 observer-target pairs up to 10 km
// apart over 500 x 500 cells of 100 m with hills, woods, villages, towns and
// roads, as the spotting of a large battle asks it. The counters are the
// figures to compare against: how many pairs see each other, the sum of
// their probabilities (raw, a check that the rules did not change) and the
// mean probability.

#include "MapBenchLargeMap.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapPodDatabase.h"
#include "map/MapSightLine.h"
#include "map/MapTerrainTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kSightCellSize = 100;
constexpr std::int32_t kSightGridCells = 500;
constexpr std::int32_t kSightMapSize = kSightGridCells * kSightCellSize;
constexpr int kSightPairCount = 100000;
// Must not exceed kSightPairCount: the profile benchmark takes this many pairs from the front of
// the list without a bounds check.
constexpr int kProfileCount = 10000;
// In metres. The squares of two offsets of this size add up to 200,000,000, which still fits 32
// bits.
constexpr std::int32_t kLongestLine = 10000;

using Sequence = bench_map::ShapeSequence;

// One prepared query: the line with its target and observer settings, and the two radii that the
// sight calls take beside it.
struct SightPair
{
    MapSightLine line;
    std::int32_t observerRadius;
    std::int32_t targetRadius;
};

class LargeSightMap
{
public:
    // One sequence feeds every step, so adding, removing or reordering a call changes all later
    // terrain and pairs, and with them the figures that runs are compared by. The table is sized
    // and built first, because the steps after it write heights and layers straight into its cells
    // and add no shapes to the map.
    LargeSightMap()
    {
        map = MapBuilder(&database).BuildNewMap(100, 0);
        map->SetSize({kSightMapSize, kSightMapSize});
        table = map->GetTerrainTable();
        table->SetCellSize(kSightCellSize);
        table->Build();
        Sequence random(1944);
        EnterHills(random);
        EnterPatches(random, 13, 300, 3, 10);  // woods
        EnterPatches(random, 12, 150, 2, 8);   // light woods
        EnterPatches(random, 15, 60, 1, 3);    // orchards
        EnterPatches(random, 19, 200, 1, 3);   // villages
        EnterPatches(random, 18, 30, 3, 6);    // towns
        EnterPatches(random, 5, 40, 2, 6);     // marsh
        EnterRoads(random, 43, 120);
        pairs = MakePairs(random, kSightPairCount);
    }

    // Row-major cell number. The column must stay within 0 to 499: column 500 of row 0 would give
    // 500, which is the first cell of row 1. The callers clamp their coordinates for this reason.
    std::int32_t Index(std::int32_t column, std::int32_t row) const { return column + row * kSightGridCells; }

    // Rounded hills of 20 to 150 m over a 50 m plain.
    void EnterHills(Sequence& random)
    {
        // Heights are gathered here first, so that overlapping hills can be compared and each cell
        // is written to the table once.
        std::vector<std::int32_t> heights(static_cast<std::size_t>(kSightGridCells) * kSightGridCells, 50);
        for (int hill = 0; hill < 80; ++hill) {
            const std::int32_t cx = random.Next(0, kSightGridCells - 1);
            const std::int32_t cy = random.Next(0, kSightGridCells - 1);
            const std::int32_t radius = random.Next(10, 40);
            const std::int32_t peak = random.Next(20, 150);
            // The bounds are cut to the grid, so a hill centred near the edge loses its outer
            // part.
            for (std::int32_t row = std::max(0, cy - radius); row <= std::min(kSightGridCells - 1, cy + radius); ++row)
                for (std::int32_t column = std::max(0, cx - radius);
                     column <= std::min(kSightGridCells - 1, cx + radius); ++column) {
                    const std::int32_t d2 = (column - cx) * (column - cx) + (row - cy) * (row - cy);
                    if (d2 >= radius * radius)
                        continue;
                    // A dome that falls with the square of the distance. A peak of 100 with radius
                    // 20 gives 150 at the centre and, 10 cells out, 50 + 100 * 300 / 400 = 125.
                    // Multiplying before dividing matters, as the fraction alone would round down
                    // to 0.
                    const std::int32_t height = 50 + peak * (radius * radius - d2) / (radius * radius);
                    auto& cell = heights[static_cast<std::size_t>(Index(column, row))];
                    // Where hills overlap the higher one wins; they do not add up, so no cell
                    // rises above 200.
                    cell = std::max(cell, height);
                }
        }
        for (std::int32_t index = 0; index < kSightGridCells * kSightGridCells; ++index)
            table->SetCellHeight(index, heights[static_cast<std::size_t>(index)]);
    }

    // Enters the code on discs of cells around random centres, cut off at the grid's edge. The rim
    // counts, so radius 1 covers five cells. Discs may overlap one another and those of earlier
    // calls, so a cell can be given several codes.
    void EnterPatches(Sequence& random, std::int32_t code, int count, std::int32_t minRadius, std::int32_t maxRadius)
    {
        for (int patch = 0; patch < count; ++patch) {
            const std::int32_t cx = random.Next(0, kSightGridCells - 1);
            const std::int32_t cy = random.Next(0, kSightGridCells - 1);
            const std::int32_t radius = random.Next(minRadius, maxRadius);
            for (std::int32_t row = std::max(0, cy - radius); row <= std::min(kSightGridCells - 1, cy + radius); ++row)
                for (std::int32_t column = std::max(0, cx - radius);
                     column <= std::min(kSightGridCells - 1, cx + radius); ++column)
                    if ((column - cx) * (column - cx) + (row - cy) * (row - cy) <= radius * radius)
                        table->SetCellLayer(Index(column, row), code, 100);
        }
    }

    // Roads wandering across the map a cell at a time.
    void EnterRoads(Sequence& random, std::int32_t code, int count)
    {
        for (int road = 0; road < count; ++road) {
            std::int32_t column = random.Next(0, kSightGridCells - 1);
            std::int32_t row = random.Next(0, kSightGridCells - 1);
            const std::int32_t length = random.Next(50, 400);
            // Each step moves by -1, 0 or 1 on both axes, so a road may run diagonally, stand
            // still or cross itself, and it covers at most length different cells. Clamping makes
            // it slide along the map's edge.
            for (std::int32_t step = 0; step < length; ++step) {
                table->SetCellLayer(Index(column, row), code, 100);
                column = std::clamp(column + random.Next(-1, 1), 0, kSightGridCells - 1);
                row = std::clamp(row + random.Next(-1, 1), 0, kSightGridCells - 1);
            }
        }
    }

    // Draws until count pairs are accepted. Offsets come from a square and are kept only inside
    // the circle of the longest line and on the map, so the corners do not add overlong lines.
    static std::vector<SightPair> MakePairs(Sequence& random, int count)
    {
        std::vector<SightPair> made;
        made.reserve(static_cast<std::size_t>(count));
        while (static_cast<int>(made.size()) < count) {
            const FPPoint<std::int32_t> observer(random.Next(0, kSightMapSize - 1), random.Next(0, kSightMapSize - 1));
            const std::int32_t dx = random.Next(-kLongestLine, kLongestLine);
            const std::int32_t dy = random.Next(-kLongestLine, kLongestLine);
            const FPPoint<std::int32_t> target(observer.x + dx, observer.y + dy);
            // Offsets of 8000 and 6000 give exactly 100,000,000 and are kept; 8000 and 7000 give
            // 113,000,000 and are drawn again.
            if (dx * dx + dy * dy > kLongestLine * kLongestLine || target.x < 0 || target.y < 0 ||
                target.x >= kSightMapSize || target.y >= kSightMapSize)
                continue;
            SightPair pair{MapSightLine(observer, target), random.Next(50, 300), random.Next(50, 300)};
            pair.line.targetKind = random.Next(0, 2);
            pair.line.targetPosture = random.Next(0, 2);
            // Numbers the nine pairings of kind and posture from 0 to 8; kind 2 with posture 1
            // gives 7.
            pair.line.visibilitySlot = 3 * pair.line.targetKind + pair.line.targetPosture;
            // One target in four, on average, is in road column.
            pair.line.targetFormation = random.Next(0, 3) == 0 ? MapSightLine::kRoadColumn : 0;
            pair.line.observerMounted = random.Next(0, 1) == 1;
            pair.line.targetMounted = random.Next(0, 1) == 1;
            made.push_back(pair);
        }
        return made;
    }

    MapPodDatabase database;
    Map* map = nullptr;
    MapTerrainTable* table = nullptr;
    std::vector<SightPair> pairs;
};

LargeSightMap& GetLargeSightMap()
{
    // Built on the first call and kept until the process ends, so the benchmarks share the same
    // terrain and pairs. Each one calls this ahead of its timed loop, which keeps the building out
    // of the measurement.
    static LargeSightMap* large = new LargeSightMap;
    return *large;
}

void BM_SightProbability(benchmark::State& state)
{
    LargeSightMap& large = GetLargeSightMap();
    std::int64_t seen = 0;
    std::int64_t rawSum = 0;
    for (auto _ : state) {
        // Reset for each pass, so the figures describe one pass over the pairs and do not grow
        // with the iteration count.
        seen = 0;
        rawSum = 0;
        for (const SightPair& pair : large.pairs) {
            const CPodFloat probability =
                large.table->GetSightProbability(pair.line, pair.observerRadius, pair.targetRadius);
            seen += probability > CPodFloat() ? 1 : 0;
            rawSum += probability.GetRaw();
        }
        benchmark::DoNotOptimize(rawSum);
    }
    state.counters["pairs"] = static_cast<double>(large.pairs.size());
    state.counters["seen"] = static_cast<double>(seen);
    state.counters["rawSum"] = static_cast<double>(rawSum);
    // A raw value of 4096 stands for 1.0. A raw sum of 204,800,000 over 100,000 pairs is a mean of
    // 0.5, with the unseen pairs counted as zeros.
    state.counters["meanP"] = static_cast<double>(rawSum) / 4096.0 / static_cast<double>(large.pairs.size());
    // The exact figures, which the rounded counters do not show.
    state.SetLabel("seen " + std::to_string(seen) + " raw sum " + std::to_string(rawSum));
    // The library multiplies this by the iterations and divides by the time, so the pairs of one
    // pass are the right figure to give.
    state.counters["pairsPerSecond"] =
        benchmark::Counter(static_cast<double>(large.pairs.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SightProbability)->Unit(benchmark::kMillisecond);

void BM_RollLineOfSight(benchmark::State& state)
{
    LargeSightMap& large = GetLargeSightMap();
    std::int64_t sightings = 0;
    for (auto _ : state) {
        // Seeding before each pass makes every pass start from the same random numbers, so the
        // sightings do not depend on how many passes ran.
        SeedRandom(12345);
        sightings = 0;
        for (const SightPair& pair : large.pairs)
            sightings += large.table->RollLineOfSight(pair.line, pair.observerRadius, pair.targetRadius) ? 1 : 0;
        benchmark::DoNotOptimize(sightings);
    }
    state.counters["sightings"] = static_cast<double>(sightings);
    state.SetLabel("sightings " + std::to_string(sightings));
    state.counters["pairsPerSecond"] =
        benchmark::Counter(static_cast<double>(large.pairs.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RollLineOfSight)->Unit(benchmark::kMillisecond);

void BM_TraceSightProfile(benchmark::State& state)
{
    LargeSightMap& large = GetLargeSightMap();
    // Kept outside the loops so that its storage is reused from one trace to the next; it is
    // cleared before each trace, so its size afterwards counts that line alone.
    std::vector<SightProfilePoint> profile;
    std::int64_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (int k = 0; k < kProfileCount; ++k) {
            const SightPair& pair = large.pairs[static_cast<std::size_t>(k)];
            profile.clear();
            large.table->TraceSightProfile(pair.line, profile, pair.observerRadius, pair.targetRadius);
            points += static_cast<std::int64_t>(profile.size());
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["profiles"] = kProfileCount;
    state.counters["points"] = static_cast<double>(points);
    state.SetLabel("points " + std::to_string(points));
}
BENCHMARK(BM_TraceSightProfile)->Unit(benchmark::kMillisecond);

void BM_TraceSightLine(benchmark::State& state)
{
    LargeSightMap& large = GetLargeSightMap();
    std::int64_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const SightPair& pair : large.pairs) {
            // The call hands back a pointer and a count. Only the count is used here, and nothing
            // is freed.
            const FPPoint<std::int32_t>* traced = nullptr;
            std::int32_t count = 0;
            large.table->TraceSightLine(pair.line.observer, pair.line.target, traced, count);
            points += count;
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["lines"] = static_cast<double>(large.pairs.size());
    state.counters["points"] = static_cast<double>(points);
    state.SetLabel("points " + std::to_string(points));
}
BENCHMARK(BM_TraceSightLine)->Unit(benchmark::kMillisecond);
} // namespace
