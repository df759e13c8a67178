// Rasterising map layers onto the terrain grid: thousands of areas and lines
// on a 500 x 500 cell grid, as one terrain build does for a large map, and the
// finer per-area raster that measures coverage.

#include "map/MapRasterizer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr int32_t kRasterGridCells = 500;
constexpr int kShapeCount = 4000;

class ShapeSequence
{
public:
    int32_t Next(int32_t lo, int32_t hi)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<int32_t>((state_ >> 33) % static_cast<uint64_t>(hi - lo + 1));
    }

private:
    uint64_t state_ = 2024;
};

// Star-shaped polygons of 5 to 40 points around random centres, from a few
// cells to about 30 cells across, some reaching past the grid's edge.
std::vector<std::vector<MapRasterPoint>> MakeAreas(int32_t scale)
{
    ShapeSequence random;
    std::vector<std::vector<MapRasterPoint>> areas(kShapeCount);
    for (auto& area : areas)
    {
        const int32_t cx = random.Next(-10, kRasterGridCells + 10) * scale;
        const int32_t cy = random.Next(-10, kRasterGridCells + 10) * scale;
        const int32_t radius = random.Next(2, 15) * scale;
        const int points = random.Next(5, 40);
        for (int i = 0; i < points; ++i)
        {
            // An octagon-ish ring walked by integer steps, jittered.
            const int32_t r = radius / 2 + random.Next(0, radius / 2);
            const int sector = i * 8 / points;
            const int32_t ox[8] = {1, 1, 0, -1, -1, -1, 0, 1};
            const int32_t oy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
            area.push_back({cx + ox[sector] * r, cy + oy[sector] * r});
        }
    }
    return areas;
}

// Polylines of 2 to 30 points wandering across the grid, like roads and rivers.
std::vector<std::vector<MapRasterPoint>> MakeLines()
{
    ShapeSequence random;
    std::vector<std::vector<MapRasterPoint>> lines(kShapeCount);
    for (auto& line : lines)
    {
        int32_t x = random.Next(0, kRasterGridCells - 1);
        int32_t y = random.Next(0, kRasterGridCells - 1);
        const int points = random.Next(2, 30);
        for (int i = 0; i < points; ++i)
        {
            line.push_back({x, y});
            x += random.Next(-12, 12);
            y += random.Next(-12, 12);
        }
    }
    return lines;
}

void BM_FillAndStrokeAreas(benchmark::State& state)
{
    const auto areas = MakeAreas(1);
    MapRasterMask mask(kRasterGridCells, kRasterGridCells);
    for (auto _ : state)
    {
        mask.Clear();
        for (const auto& area : areas)
            MapRasterizer::FillAndStrokePolygon(mask, area);
        benchmark::DoNotOptimize(mask.CountSet());
    }
    state.SetItemsProcessed(state.iterations() * kShapeCount);
}
BENCHMARK(BM_FillAndStrokeAreas)->Unit(benchmark::kMillisecond);

void BM_StrokeLines(benchmark::State& state)
{
    const auto lines = MakeLines();
    const auto penWidth = static_cast<int32_t>(state.range(0));
    MapRasterMask mask(kRasterGridCells, kRasterGridCells);
    for (auto _ : state)
    {
        mask.Clear();
        for (const auto& line : lines)
            MapRasterizer::StrokePolyline(mask, line, penWidth);
        benchmark::DoNotOptimize(mask.CountSet());
    }
    state.SetItemsProcessed(state.iterations() * kShapeCount);
}
BENCHMARK(BM_StrokeLines)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// Coverage of every area at ten pixels per cell edge.
void BM_CountAreaPixelsByCell(benchmark::State& state)
{
    const auto areas = MakeAreas(10);
    for (auto _ : state)
    {
        size_t entries = 0;
        for (const auto& area : areas)
            entries += MapRasterizer::CountPolygonPixelsByCell(area, 10, kRasterGridCells, kRasterGridCells).size();
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * kShapeCount);
}
BENCHMARK(BM_CountAreaPixelsByCell)->Unit(benchmark::kMillisecond);

// Reading back every cell, as the terrain build asks each cell of a layer.
void BM_ReadEveryCell(benchmark::State& state)
{
    const auto areas = MakeAreas(1);
    MapRasterMask mask(kRasterGridCells, kRasterGridCells);
    for (const auto& area : areas)
        MapRasterizer::FillAndStrokePolygon(mask, area);
    for (auto _ : state)
    {
        int64_t set = 0;
        for (int32_t row = 0; row < kRasterGridCells; ++row)
            for (int32_t column = 0; column < kRasterGridCells; ++column)
                set += mask.IsSet(column, row) ? 1 : 0;
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations() * kRasterGridCells * kRasterGridCells);
}
BENCHMARK(BM_ReadEveryCell)->Unit(benchmark::kMillisecond);

} // namespace
