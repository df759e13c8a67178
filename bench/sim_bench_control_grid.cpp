// The side's control grid: one ten-minute refresh of the sample's human side
// (fade every cell, stamp each unit's reach), and the nearest own-held cell
// within 10 km on a 20 km grid (some 40,000 cells a call). Each is set beside
// a plain loop over the same cells that does the least the answer needs, so
// the game's form can be held within twice the plain one.
#include <benchmark/benchmark.h>

#include "BenchSampleGame.h"

#include "app/GameDocument.h"
#include "content/ContentBuilder.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/GridLoc.h"
#include "headless/HeadlessGame.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sample scenario built into a temporary folder and opened for play,
// not started.
class ControlGridBenchSample : public bench_sample::SampleGame {
 public:
  ControlGridBenchSample() : bench_sample::SampleGame("sim-bench-grid") {
    side = FirstSide();
  }

  ScenSide* side = nullptr;
};

void BM_ControlGridRefreshOfTheSampleSide(benchmark::State& state) {
  ControlGridBenchSample sample;
  const FPDateTime now = sample.scenario->GetCurrentTime();
  for (auto _ : state) {
    sample.side->SetControlGridStamp(now - FPDuration(11));
    sample.side->UpdateControlGrid();
    benchmark::DoNotOptimize(sample.side->GetControlGrid().data());
  }
  state.counters["cells"] = static_cast<double>(sample.side->GetControlGrid().size());
}
BENCHMARK(BM_ControlGridRefreshOfTheSampleSide)->Unit(benchmark::kMicrosecond);

// The same fade and the same squares, with each unit's reach worked out once
// beforehand: what any refresh must at least do.
void BM_ControlGridRefreshPlainLoop(benchmark::State& state) {
  ControlGridBenchSample sample;
  struct Stamp {
    std::int32_t column;
    std::int32_t row;
    std::int32_t cells;
  };
  std::vector<Stamp> stamps;
  const std::int32_t cellSize = ScenSide::GetControlGridCellSize();
  for (const CPodIDPtr<ScenRealForce>& entry : sample.side->GetForces())
    if (ScenRealForce* force = entry.Get(); force != nullptr && force->IsOnMap())
      stamps.push_back({force->GetLocation().x / cellSize, force->GetLocation().y / cellSize,
                        (ScenSide::GetOwnControlRadius(*force) + cellSize - 1) / cellSize});
  const std::int32_t width = sample.side->GetControlGridWidth();
  const std::int32_t height = sample.side->GetControlGridHeight();
  std::vector<unsigned char> grid(sample.side->GetControlGrid().begin(), sample.side->GetControlGrid().end());
  for (auto _ : state) {
    for (unsigned char& cell : grid)
      cell = cell == 0 || cell == 4 ? 1 : cell == 2 ? 3 : cell;
    for (const Stamp& stamp : stamps)
      for (std::int32_t row = std::max(0, stamp.row - stamp.cells + 1); row < std::min(height, stamp.row + stamp.cells);
           ++row)
        for (std::int32_t column = std::max(0, stamp.column - stamp.cells + 1);
             column < std::min(width, stamp.column + stamp.cells); ++column) {
          unsigned char& cell = grid[static_cast<std::size_t>(row * width + column)];
          cell = cell == 2 || cell == 4 ? 4 : 0;
        }
    benchmark::DoNotOptimize(grid.data());
  }
  state.counters["cells"] = static_cast<double>(grid.size());
}
BENCHMARK(BM_ControlGridRefreshPlainLoop)->Unit(benchmark::kMicrosecond);

// A side on a 20 km square map of 100 m cells, about one cell in `spread` its
// own and held now, scattered (none for 0: every call scans the whole square).
struct ControlGridBenchWideSide {
  static constexpr std::int32_t kCells = 200;

  explicit ControlGridBenchWideSide(std::int64_t spread) {
    SetTerrainCellSize(100);
    CPodVector<unsigned char> grid;
    grid.assign(static_cast<std::size_t>(kCells * kCells), ScenSide::kControlHeldEarlier);
    std::uint32_t state = 12345;
    for (unsigned char& cell : grid) {
      state = state * 1664525u + 1013904223u;
      if (spread != 0 && (state >> 24) % static_cast<std::uint32_t>(spread) == 0)
        cell = ScenSide::kControlHeldNow;
    }
    side->SetControlGrid(grid, kCells, kCells);
  }

  CPtr<ScenSide> side{new ScenSide()};
};

// Points spread over the map, so the nearest cell is near for some, far for others.
std::vector<FPPoint<std::int32_t>> ControlGridBenchPoints() {
  std::vector<FPPoint<std::int32_t>> points;
  for (std::int32_t i = 0; i < 16; ++i)
    points.emplace_back(500 + (i * 3517) % 19000, 500 + (i * 7919) % 19000);
  return points;
}

constexpr std::int32_t kControlGridBenchRange = 10000;

void BM_NearestOwnHeldCellWithin10Km(benchmark::State& state) {
  ControlGridBenchWideSide wide(state.range(0));
  const std::vector<FPPoint<std::int32_t>> points = ControlGridBenchPoints();
  for (auto _ : state)
    for (const FPPoint<std::int32_t>& point : points)
      benchmark::DoNotOptimize(wide.side->GetDistanceToNearestOwnHeldCell(point, kControlGridBenchRange));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_NearestOwnHeldCellWithin10Km)->Arg(8)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same square row by row, each own-held cell's squared distance to the point kept
// when smaller: the least a scan of these cells does.
void BM_NearestOwnHeldCellPlainLoop(benchmark::State& state) {
  ControlGridBenchWideSide wide(state.range(0));
  const std::vector<FPPoint<std::int32_t>> points = ControlGridBenchPoints();
  const CPodVector<unsigned char>& grid = wide.side->GetControlGrid();
  const std::int32_t cells = ControlGridBenchWideSide::kCells;
  for (auto _ : state)
    for (const FPPoint<std::int32_t>& point : points) {
      const std::int32_t n = kControlGridBenchRange / 100;
      const std::int32_t cx = point.x / 100;
      const std::int32_t cy = point.y / 100;
      std::int64_t best = std::int64_t{kControlGridBenchRange} * kControlGridBenchRange;
      for (std::int32_t row = std::max(0, cy - n); row < std::min(cells, cy + n); ++row)
        for (std::int32_t column = std::max(0, cx - n); column < std::min(cells, cx + n); ++column) {
          if (grid[static_cast<std::size_t>(row * cells + column)] != ScenSide::kControlHeldNow)
            continue;
          const std::int64_t dx = column * 100 + 50 - point.x;
          const std::int64_t dy = row * 100 + 50 - point.y;
          best = std::min(best, dx * dx + dy * dy);
        }
      benchmark::DoNotOptimize(best);
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_NearestOwnHeldCellPlainLoop)->Arg(8)->Arg(0)->Unit(benchmark::kMicrosecond);
}  // namespace
