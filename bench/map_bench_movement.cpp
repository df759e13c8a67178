// Movement tables of a large map: 500 x 500 cells of 100 m with a few
// thousand areas (ground, water, woods, towns, altitude bands) and lines
// (roads, rivers, rail, bridges). The build of all six tables with the
// sealing of diagonal gaps, the labelling of one table's connectivity
// regions, and the per-cell effect the movement overlay asks for.

#include "MapBenchLargeMap.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
using namespace bench_map;

MapTerrainTable& GetBuiltTable()
{
    MapTerrainTable& table = *GetLargeMap().map->GetTerrainTable();
    table.EnsureBuilt();
    return table;
}

void BM_MovementTablesBuild(benchmark::State& state)
{
    MapTerrainTable& table = GetBuiltTable();
    for (auto _ : state) {
        table.DiscardMovementTables();
        benchmark::DoNotOptimize(table.GetMovementTable(1, 0));
    }
    state.counters["cells"] = table.GetCellCount();
}
BENCHMARK(BM_MovementTablesBuild)->Unit(benchmark::kMillisecond);

void BM_MovementRegionsLabel(benchmark::State& state)
{
    MapTerrainTable& table = GetBuiltTable();
    for (auto _ : state) {
        state.PauseTiming();
        table.DiscardMovementTables();
        const CPtr<const MapMovementTable> wheeled = table.GetMovementTable(5, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(wheeled->AreCellsConnected(0, 0, kGridCells - 1, kGridCells - 1));
    }
    state.counters["cells"] = table.GetCellCount();
}
BENCHMARK(BM_MovementRegionsLabel)->Unit(benchmark::kMillisecond);

// What the movement overlay of the map view asks, cell by cell, for a screen
// of 100 x 100 cells.
void BM_ComputeMoveEffectOverlay(benchmark::State& state)
{
    MapTerrainTable& table = GetBuiltTable();
    for (auto _ : state) {
        for (std::int32_t row = 200; row < 300; ++row)
            for (std::int32_t column = 200; column < 300; ++column) {
                bool impassable = false;
                std::int32_t code = 2;
                benchmark::DoNotOptimize(table.ComputeMoveEffect(5, column, row, impassable, code, 1));
            }
    }
    state.SetItemsProcessed(state.iterations() * 100 * 100);
}
BENCHMARK(BM_ComputeMoveEffectOverlay)->Unit(benchmark::kMillisecond);
} // namespace
