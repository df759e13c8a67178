// Route planning for 100 infantry units of one scenario on the large shared
// map (500 x 500 cells of 100 m), each under a Move task with three
// waypoints a few kilometres apart: every route planned afresh, leg by leg,
// and evaluated. Counters: routes planned per second, and the share of the
// planning time spent in the grid searches themselves (measured by running
// the same leg searches alone).

#include "MapBenchLargeMap.h"
#include "allocation/PrepareRouteSearch.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabSampleBuilder.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "intel/MapRouteFinder.h"
#include "intel/ScenRoute.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "pod/CPtr.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr int kRouteUnitCount = 100;
constexpr int kWaypointCount = 3;
constexpr std::int32_t kLegReach = 2500;
constexpr int kRouteFoot = 1;

struct RouteBenchWorld
{
    EstabPodDatabase estabDatabase;
    EstabSampleBuilder builder{estabDatabase};
    ScenarioDocument document;
    CPtr<ScenScenario> scenario{new ScenScenario()};
    std::unique_ptr<ScenPodDatabase> database = std::make_unique<ScenPodDatabase>();
    std::vector<ScenTask*> tasks;

    RouteBenchWorld()
    {
        builder.Build();
        document.SetEstabDatabase(&estabDatabase);
        scenario->SetCurrentTime(FPDateTime(60000));
        scenario->SetMap(bench_map::GetLargeMap().map);
        MapTerrainTable& terrain = *ScenScenario::GetTerrainTable();
        const CPtr<const MapMovementTable> foot = terrain.GetMovementTable(kRouteFoot, 0);
        bench_map::ShapeSequence random(20261214);
        auto pointNear = [&](const Point& from) {
            // A cell the unit can reach from the last point, a leg's reach away at most.
            for (;;) {
                Point point(std::clamp(from.x + random.Next(-kLegReach, kLegReach), 0, bench_map::kMapSize - 1),
                            std::clamp(from.y + random.Next(-kLegReach, kLegReach), 0, bench_map::kMapSize - 1));
                SnapToPassableCell(terrain, point, kRouteFoot, 0);
                if (point != from && foot->AreConnected(from, point))
                    return point;
            }
        };
        while (static_cast<int>(tasks.size()) < kRouteUnitCount) {
            Point start(random.Next(0, bench_map::kMapSize - 1), random.Next(0, bench_map::kMapSize - 1));
            SnapToPassableCell(terrain, start, kRouteFoot, 0);
            if (!foot->IsSetAt(start))
                continue;
            auto* unit = new ScenRealForce();
            database->AddObject(unit);
            unit->SetEstab(builder.GetInfantryBattalion());
            unit->SetPersonnel(600);
            unit->SetLocation(start);
            auto* group = new ScenForceGroup();
            database->AddObject(group);
            group->SetRootForce(unit);
            auto* task = new ScenTask();
            database->AddObject(task);
            task->SetType(TaskType::kMove);
            task->SetRouteType(RouteType::kQuickest);
            task->SetForceGroup(group);
            CPodVector<Point> waypoints;
            Point last = start;
            for (int w = 0; w < kWaypointCount; ++w)
                waypoints.push_back(last = pointNear(last));
            task->AssignWaypoints(waypoints);
            tasks.push_back(task);
        }
    }
};

RouteBenchWorld& GetRouteWorld()
{
    static RouteBenchWorld* world = new RouteBenchWorld;
    return *world;
}

void BM_PlanTaskRoutes(benchmark::State& state)
{
    RouteBenchWorld& world = GetRouteWorld();
    using Clock = std::chrono::steady_clock;
    Clock::duration planning{};
    std::chrono::nanoseconds searching{};
    std::int64_t planned = 0;
    for (auto _ : state) {
        // The searches are timed inside the planning itself, so their share
        // is a part of the same work and never more than the whole.
        const std::chrono::nanoseconds searchedBefore = MapRouteFinder::GetThreadSearchTime();
        const auto start = Clock::now();
        for (ScenTask* task : world.tasks) {
            task->GetRoute().Reset();
            task->PlanRoute();
            planned += task->HasRoute() ? 1 : 0;
        }
        planning += Clock::now() - start;
        searching += MapRouteFinder::GetThreadSearchTime() - searchedBefore;
    }
    state.counters["routes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRouteUnitCount, benchmark::Counter::kIsRate);
    state.counters["planned_share"] =
        static_cast<double>(planned) / (static_cast<double>(state.iterations()) * kRouteUnitCount);
    state.counters["grid_search_share"] =
        planning.count() > 0
            ? static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(searching).count()) /
                  static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(planning).count())
            : 0.0;
}
BENCHMARK(BM_PlanTaskRoutes)->Unit(benchmark::kMillisecond);
} // namespace
