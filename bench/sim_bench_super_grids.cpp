// The enemy super-grids of standing tasks on the sample game: fifty Defend
// tasks, each over one of the first side's units and everything under it,
// work out the coarse cells of known enemy within their reach once each (one
// game minute of refreshes), against a plain sum of one influence layer over
// the same cells (every cell of the square the reach spans round the force)
// in the same program. The enemy is marked on every seventh cell of the
// known-enemy layer so that the lattice finds cells everywhere. Counter
// times_layer_sum; goal: at most 5.
#include <benchmark/benchmark.h>

#include "BenchSampleGame.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kSuperGridTasks = 50;
constexpr std::int32_t kEnemyEvery = 7;
constexpr std::int32_t kSuperGridCellSize = 100;

struct SuperGridsBenchSample
{
    SuperGridsBenchSample() : game("tarvex-bench-super-grids")
    {
        CPodDatabase& database = game.document->GetScenarioDatabase();
        side = game.FirstSide();
        std::vector<ScenRealForce*> forces;
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces())
            if (ScenRealForce* force = entry.Get(); force != nullptr && force->IsOnMap())
                forces.push_back(force);
        if (forces.empty()) {
            std::cerr << "the sample side has no unit on the map\n";
            std::exit(1);
        }
        intel = &side->GetSideIntel();
        for (std::int32_t row = 0; row < intel->GetHeight(); ++row)
            for (std::int32_t column = 0; column < intel->GetWidth(); ++column)
                if ((row * intel->GetWidth() + column) % kEnemyEvery == 0)
                    intel->SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(column, row), 10);
        for (std::int32_t t = 0; t < kSuperGridTasks; ++t) {
            ScenRealForce* force = forces[static_cast<std::size_t>(t) % forces.size()];
            auto* task = new ScenTask();
            database.AddObject(task);
            task->SetType(TaskType::kDefend);
            task->SetLocation(force->GetLocation());
            auto* group = new ScenForceGroup();
            database.AddObject(group);
            group->SetRootForceAndSubordinates(force);
            task->SetForceGroup(group);
            // The first look makes the record and the group's values.
            task->GetEnemySuperGrids(false);
            tasks.push_back(task);
        }
    }

    // The plain pass: one layer summed over the square of the reach.
    std::int64_t SumLayerOverReach(const ScenTask& task, const TaskEnemySuperGrids& grids) const
    {
        const GridLoc centre(task.GetForce()->GetLocation());
        const std::int32_t cells = grids.reach / kSuperGridCellSize;
        const std::int32_t firstColumn = std::max(0, centre.column - cells);
        const std::int32_t lastColumn = std::min(intel->GetWidth() - 1, centre.column + cells);
        const std::int32_t firstRow = std::max(0, centre.row - cells);
        const std::int32_t lastRow = std::min(intel->GetHeight() - 1, centre.row + cells);
        std::int64_t sum = 0;
        for (std::int32_t row = firstRow; row <= lastRow; ++row)
            for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
                sum += intel->GetLayerValue(ScenSideIntel::kOwnPersonnelLayer, GridLoc(column, row));
        return sum;
    }

    bench_sample::SampleGame game;
    ScenSide* side = nullptr;
    ScenSideIntel* intel = nullptr;
    std::vector<ScenTask*> tasks;
};

void BM_FiftyStandingTasksRefreshTheirEnemySuperGrids(benchmark::State& state)
{
    SuperGridsBenchSample sample;
    Clock::duration refreshing{};
    Clock::duration summing{};
    std::int64_t cells = 0;
    std::int64_t sum = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (ScenTask* task : sample.tasks) {
            TaskEnemySuperGrids& grids = task->GetEnemySuperGrids(true);
            grids.Refresh();
            cells += static_cast<std::int64_t>(grids.cells.size());
        }
        const Clock::time_point refreshed = Clock::now();
        for (ScenTask* task : sample.tasks)
            sum += sample.SumLayerOverReach(*task, task->GetEnemySuperGrids(true));
        summing += Clock::now() - refreshed;
        refreshing += refreshed - start;
        benchmark::DoNotOptimize(sum);
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["cells_per_task"] = static_cast<double>(cells) / iterations / kSuperGridTasks;
    state.counters["times_layer_sum"] =
        static_cast<double>(refreshing.count()) / static_cast<double>(std::max<Clock::rep>(1, summing.count()));
}
BENCHMARK(BM_FiftyStandingTasksRefreshTheirEnemySuperGrids)->Unit(benchmark::kMicrosecond);
} // namespace
