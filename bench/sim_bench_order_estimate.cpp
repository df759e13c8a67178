// The estimate of a new Move order's duration for a battalion-size group
// across the sample map, against the route search the unit's own move runs
// for the same points (the search of its task's route, leg by leg, from the
// unit along the waypoints), in the same program.
// BM_EstimateMoveDuration: GamePlan::EstimateMoveDuration for the sample's
// 1st Battalion HQ and the companies under it, to the far side of the map.
// BM_UnitsOwnRouteSearch: the unit's own route search for the same group and
// points. Counter times_route_search on the estimate: its time over the
// search's; goal: at most 1.2, and the estimate under 20 ms, so that a click
// with the new-task tool stays immediate.

#include "BenchSampleGame.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
struct EstimateBench
{
    bench_sample::SampleGame game{"tarvex-order-estimate"};
    GamePlan plan;
    GameTask* task = nullptr;
    double searchSeconds = 0.0;

    EstimateBench()
    {
        const auto found = HeadlessPlan::FindUnits(*game.document, "1st Battalion HQ");
        if (found.size() != 1) {
            std::cerr << "the sample has no single 1st Battalion HQ\n";
            std::exit(1);
        }
        ScenRealForce* hq = found.front();
        task = plan.AddTask(std::make_unique<GameTask>(&plan, -1));
        task->SetType(TaskType::kMove, true);
        // Across the valley and its river, to the far side of the map.
        task->SetWaypoints({FPPoint<std::int32_t>(6800, 5200)});
        task->SetStartTime(game.scenario->GetCurrentTime(), true);
        task->SetEndTime(game.scenario->GetEndTime(), true);
        task->SetStartAtTime(game.scenario->GetCurrentTime(), true);
        task->GetForceGroup().SetRootForceAndSubordinates(hq);
    }

    // The search the unit's own move runs: from the unit along its
    // waypoints, the avoiding route's search and weight.
    bool Search(FPRouteOutput& route)
    {
        RouteAlongWaypointsRequest request;
        request.searchMode = ScenTask::GetPathSearchMode(2);
        request.forceGroup = &task->GetForceGroup();
        request.output = &route;
        request.start = task->GetForce()->GetLocation();
        request.waypoints.assign(task->GetWaypoints().begin(), task->GetWaypoints().end());
        request.covered = IsCoveredRouteType(2) ? 1 : 0;
        request.threatWeight = task->GetRouteWeight(2);
        request.secondWeight = CPodFloat(1);
        return PlanRouteAlongWaypoints(request);
    }
};

EstimateBench& Bench()
{
    static EstimateBench bench;
    return bench;
}

void BM_UnitsOwnRouteSearch(benchmark::State& state)
{
    EstimateBench& bench = Bench();
    std::int64_t runs = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        FPRouteOutput route;
        if (!bench.Search(route))
            state.SkipWithError("the route cannot be planned");
        benchmark::DoNotOptimize(route);
        ++runs;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    bench.searchSeconds = runs > 0 ? seconds / static_cast<double>(runs) : 0.0;
}

void BM_EstimateMoveDuration(benchmark::State& state)
{
    EstimateBench& bench = Bench();
    if (bench.searchSeconds == 0.0) {
        FPRouteOutput route;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i)
            bench.Search(route);
        bench.searchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / 5;
    }
    std::int64_t runs = 0;
    std::uint32_t minutes = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bool bridge = false;
        minutes = bench.plan.EstimateMoveDuration(*bench.task, nullptr, 2, bridge).GetMinutes();
        benchmark::DoNotOptimize(minutes);
        ++runs;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double each = runs > 0 ? seconds / static_cast<double>(runs) : 0.0;
    if (minutes == 0)
        state.SkipWithError("the estimate found no route");
    state.counters["estimate_ms"] = each * 1000.0;
    state.counters["minutes"] = minutes;
    state.counters["times_route_search"] = bench.searchSeconds > 0.0 ? each / bench.searchSeconds : 0.0;
}
} // namespace

BENCHMARK(BM_UnitsOwnRouteSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimateMoveDuration)->Unit(benchmark::kMillisecond);
