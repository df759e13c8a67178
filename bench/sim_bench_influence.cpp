// Refilling the influence maps of the sample scenario: every unit added to
// its side's next map (footprint values and fire cover, with its line-of-
// sight walks) and its picture to the opposing side's, against a plain pass
// that adds a constant to the same cover cells without any sight walk. The
// goal: a refill within ten times the plain pass.
//
// BM_InfluenceMinute plays the maps' part of a game minute (every unit and
// its picture added to the next maps, then each side's exchange of its maps,
// which turns the fire cover held for the next map into the new current
// one's) on the built sample and
// its copies 4 and 16 times over (each on its own tile of a larger map),
// with every unit standing (its fire cover added again as kept) or every
// unit moved a cell each minute (worked out afresh). ns_per_unit is the time
// per unit per minute; the goal is that it grows by at most a third from
// the sample to its 16 copies.
#include <benchmark/benchmark.h>

#include "BenchSampleCopy.h"

#include "app/ScenarioDocument.h"
#include "content/ContentBuilder.h"
#include "events/CoverageOffsetTable.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sample content built into a temporary folder and its scenario opened
// for play (from a copy: opening writes to the file).
class InfluenceBenchSample {
 public:
  // copies 1 builds the sample from its sources; 4 and 16 open the build's
  // scaled copies.
  explicit InfluenceBenchSample(int copies = 1) {
    m_folder = std::filesystem::temp_directory_path() / ("sim-bench-influence-" + std::to_string(::getpid()));
    const std::filesystem::path copy = bench_sample::PrepareSampleCopy(m_folder, copies);
    m_document = std::make_unique<ScenarioDocument>(ScenarioDocument::Kind::Game);
    m_document->OpenForPlay(copy);
    for (CPodObjectIterator<ScenRealForce> it(&m_document->GetScenarioDatabase()); !it.AtEnd(); it.Next())
      if (ScenRealForce* force = it.Current(); force != nullptr && force->GetSide() != nullptr)
        forces.push_back(force);
  }
  ~InfluenceBenchSample() {
    m_document.reset();
    FPContentFolders::SetContentRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  std::vector<ScenRealForce*> forces;

 private:
  std::filesystem::path m_folder;
  std::unique_ptr<ScenarioDocument> m_document;
};

void ClearNextMaps(const std::vector<ScenRealForce*>& forces) {
  for (ScenRealForce* force : forces) {
    force->GetSide()->GetNextSideIntel().Clear();
    if (ScenSide* enemy = force->GetSide()->GetEnemySide())
      enemy->GetNextSideIntel().Clear();
  }
}

// Every force's own cover into its side's next map and its picture's into
// the enemy's, as a minute does it.
void SpreadEveryForce(const std::vector<ScenRealForce*>& forces) {
  for (ScenRealForce* force : forces) {
    force->GetSide()->GetNextSideIntel().AddOwnForce(*force);
    ScenSide* enemy = force->GetSide()->GetEnemySide();
    if (ScenIntelEnemyForce* picture = force->GetEnemyPicture(); picture != nullptr && enemy != nullptr)
      enemy->GetNextSideIntel().AddEnemyPicture(*picture);
  }
}

// One full refill, as the start of a game does it.
void BM_InfluenceRefill(benchmark::State& state) {
  InfluenceBenchSample sample;
  for (auto _ : state) {
    state.PauseTiming();
    ClearNextMaps(sample.forces);
    state.ResumeTiming();
    SpreadEveryForce(sample.forces);
  }
  state.counters["units"] = static_cast<double>(sample.forces.size());
}
BENCHMARK(BM_InfluenceRefill)->Unit(benchmark::kMicrosecond);

// The same cells touched with a constant: the coverage offsets around every
// unit on the map (and around its picture), three layers each.
void BM_InfluencePlainPass(benchmark::State& state) {
  InfluenceBenchSample sample;
  const std::vector<CoverageOffset>& offsets = CoverageOffsetTable::Get().GetEntries();
  const auto touch = [&offsets](ScenSideIntel& intel, const ScenBaseForce& force, int firstLayer) {
    const GridLoc origin(force.GetLocation());
    for (const CoverageOffset& offset : offsets) {
      const GridLoc cell(origin.column + offset.dx, origin.row + offset.dy);
      if (!intel.IsInside(cell))
        continue;
      const std::int32_t index = intel.GetCellIndex(cell);
      for (int layer = firstLayer; layer < firstLayer + 3; ++layer)
        intel.AddToCell(layer, index, 1);
    }
  };
  for (auto _ : state) {
    state.PauseTiming();
    ClearNextMaps(sample.forces);
    state.ResumeTiming();
    for (ScenRealForce* force : sample.forces) {
      if (force->IsOnMap())
        touch(force->GetSide()->GetNextSideIntel(), *force, ScenSideIntel::kOwnAntiPersonnelCoverLayer);
      ScenSide* enemy = force->GetSide()->GetEnemySide();
      if (ScenIntelEnemyForce* picture = force->GetEnemyPicture();
          picture != nullptr && enemy != nullptr && picture->IsOnMap())
        touch(enemy->GetNextSideIntel(), *picture, ScenSideIntel::kEnemyAntiPersonnelCoverLayer);
    }
  }
}
BENCHMARK(BM_InfluencePlainPass)->Unit(benchmark::kMicrosecond);

// A minute of the maps at range(0) copies; range(1) 1 moves every unit a
// cell east and back on alternate minutes.
void BM_InfluenceMinute(benchmark::State& state) {
  InfluenceBenchSample sample(static_cast<int>(state.range(0)));
  const bool moving = state.range(1) != 0;
  std::int32_t shift = GetTerrainCellSize();
  std::vector<ScenSide*> sides;
  for (ScenRealForce* force : sample.forces)
    if (std::find(sides.begin(), sides.end(), force->GetSide()) == sides.end()) sides.push_back(force->GetSide());
  for (auto _ : state) {
    if (moving) {
      state.PauseTiming();
      for (ScenRealForce* force : sample.forces) {
        force->SetLocation(force->GetLocation() + FPPoint<std::int32_t>(shift, 0));
        if (ScenIntelEnemyForce* picture = force->GetEnemyPicture())
          picture->SetLocation(picture->GetLocation() + FPPoint<std::int32_t>(shift, 0));
      }
      shift = -shift;
      state.ResumeTiming();
    }
    SpreadEveryForce(sample.forces);
    // Each side's maps exchanged once, as its minute step does it.
    for (ScenSide* side : sides) side->ExchangeInfluenceMaps();
  }
  const auto units = static_cast<double>(sample.forces.size());
  state.counters["units"] = units;
  state.counters["ns_per_unit"] = benchmark::Counter(units * static_cast<double>(state.iterations()) / 1e9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InfluenceMinute)
    ->ArgsProduct({{1, 4, 16}, {0, 1}})
    ->ArgNames({"copies", "moving"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
