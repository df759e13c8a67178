// One minute of movement for 100 units on the sample map, each under a Move
// task with a planned route of a few kilometres: the movement step of the
// speed model (blocked-ahead and danger tests, congestion, the ground, the
// walk and the reachable-location check) against the plain advance of one
// route point per unit in the same program. Counter: the ratio of the two,
// whose goal is at most 20.

#include "BenchSampleGame.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenRoute.h"
#include "map/Map.h"
#include "pod/CPodDatabase.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr int kMovementUnitCount = 100;
constexpr std::int32_t kReach = 3000;

struct MovementBenchWorld
{
    bench_sample::SampleGame game{"tarvex-bench-movement"};
    std::vector<ScenTask*> tasks;

    MovementBenchWorld()
    {
        ScenSide* side = game.FirstSide();
        CPodDatabase* database = game.scenario->GetDatabase();
        std::vector<ScenRealForce*> models;
        if (side != nullptr)
            for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces())
                if (ScenRealForce* force = entry.Get(); force != nullptr && force->IsOnMap() &&
                                                        force->GetEstab() != nullptr && !force->IsStatic())
                    models.push_back(force);
        if (models.empty() || database == nullptr)
            return;
        const Map* map = game.scenario->GetMap();
        const std::int32_t width = map != nullptr ? map->GetSize().cx : 10000;
        for (int i = 0; i < kMovementUnitCount; ++i) {
            const ScenRealForce* model = models[static_cast<std::size_t>(i) % models.size()];
            auto* unit = new ScenRealForce();
            database->AddObject(unit);
            unit->SetEstab(model->GetEstab());
            unit->SetSide(side);
            unit->SetPersonnel(model->GetPersonnel());
            unit->SetStatus(kScenForceOnMap);
            unit->SetLocation(model->GetLocation());
            auto* group = new ScenForceGroup();
            database->AddObject(group);
            group->SetRootForce(unit);
            auto* task = new ScenTask();
            database->AddObject(task);
            task->SetType(TaskType::kMove);
            task->SetForceGroup(group);
            task->SetForce(unit);
            unit->SetTask(task);
            const Point from = model->GetLocation();
            const std::int32_t east = from.x + kReach < width ? kReach : -kReach;
            task->AssignWaypoints({Point(std::clamp(from.x + east, 0, width - 1), from.y)});
            task->PlanRoute();
            if (task->HasRoute())
                tasks.push_back(task);
        }
    }
};

MovementBenchWorld& GetMovementWorld()
{
    static MovementBenchWorld* world = new MovementBenchWorld;
    return *world;
}

// The advance a minute took before the speed model: the next route point.
void AdvanceOnePoint(ScenTask& task)
{
    ScenRoute& route = task.GetRoute();
    const std::int32_t last = route.GetRoute().GetPointCount() - 1;
    const std::int32_t next = std::min(route.GetProgressIndex() + 1, last);
    route.SetReachedIndex(next);
    route.SetStep(route.GetRoute().GetPoints()[next], route.GetStepBearing(next), CPodFloat(6));
}

void BM_MovementStep(benchmark::State& state)
{
    MovementBenchWorld& world = GetMovementWorld();
    using Clock = std::chrono::steady_clock;
    Clock::duration stepping{};
    Clock::duration advancing{};
    std::int64_t moving = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (ScenTask* task : world.tasks)
            moving += task->GetRoute().MovementStep(CPodFloat(1), ScenRoute::kNoLimit, 0) == ScenRoute::kMoveStepping;
        stepping += Clock::now() - start;
        start = Clock::now();
        for (ScenTask* task : world.tasks)
            AdvanceOnePoint(*task);
        advancing += Clock::now() - start;
        benchmark::DoNotOptimize(moving);
    }
    state.counters["units"] = static_cast<double>(world.tasks.size());
    state.counters["times_baseline"] =
        advancing.count() > 0 ? static_cast<double>(stepping.count()) / static_cast<double>(advancing.count()) : 0.0;
}
BENCHMARK(BM_MovementStep)->Unit(benchmark::kMicrosecond);
} // namespace
