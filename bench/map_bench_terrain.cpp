// Building the terrain table of a large map: 500 x 500 cells of 100 m with
// a few thousand areas (ground, water, woods, towns, altitude bands) and lines
// (roads, rivers, rail, bridges), the whole build and the height pass alone.

#include "MapBenchLargeMap.h"
#include "map/MapTerrainTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{
using namespace bench_map;

void BM_TerrainBuild(benchmark::State& state)
{
    LargeMap& large = GetLargeMap();
    MapTerrainTable& table = *large.map->GetTerrainTable();
    for (auto _ : state) {
        table.Build();
        benchmark::DoNotOptimize(table.GetCellByIndex(0));
    }
    state.counters["cells"] = table.GetCellCount();
}
BENCHMARK(BM_TerrainBuild)->Unit(benchmark::kMillisecond);

void BM_TerrainHeightPass(benchmark::State& state)
{
    LargeMap& large = GetLargeMap();
    MapTerrainTable& table = *large.map->GetTerrainTable();
    table.Build();
    // Back to the terraces the pass starts from.
    for (std::int32_t code = 25; code <= 40; ++code)
        table.FillLayer(code);
    const MapTerrainTable terraces(table);
    for (auto _ : state) {
        state.PauseTiming();
        auto work = std::make_unique<MapTerrainTable>(terraces);
        state.ResumeTiming();
        work->RunHeightPass(*large.map);
        benchmark::DoNotOptimize(work->GetCellByIndex(0));
    }
    state.counters["cells"] = table.GetCellCount();
}
BENCHMARK(BM_TerrainHeightPass)->Unit(benchmark::kMillisecond);
} // namespace
