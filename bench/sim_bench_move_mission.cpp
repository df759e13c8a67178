// A battalion headquarters of the sample plans a Move to the far bank of the
// river with the road bridge blown, the river too deep to wade and its
// support company carrying a bridge: the route of the mission, the split of
// the battalion, the engineers handed out and the crossing staged (interim
// move, bridge, defend, final move), from the plan's making to its deletion.
// Beside it, in the same program, the plain baseline: one route search per
// group of the split to the same waypoint, crossings allowed.
// Counter times_baseline: planning over the baseline; goal: at most 3.
// Counter sub_tasks: the staged crossing's tasks; 4.
#include <benchmark/benchmark.h>

#include "BenchSampleGame.h"

#include "allocation/SplitForceByReachabilityAndReasonableRangeFunction.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "map/Map.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanMove.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using Point = FPPoint<std::int32_t>;

constexpr Point kMoveBenchBridge(4800, 4000);
constexpr Point kMoveBenchFarBank(5600, 4000);
constexpr std::int32_t kMoveBenchRiverLayer = 55;
constexpr std::int32_t kMoveBenchCrossingsUsable = 2;

struct MoveBenchSample
{
    MoveBenchSample() : game("tarvex-bench-move-mission")
    {
        database = &game.document->GetScenarioDatabase();
        for (const auto& [objectID, entry] : database->GetClassIndex(ScenRealForce::GetStaticClassID())) {
            auto* unit = dynamic_cast<ScenRealForce*>(database->GetObject(ScenRealForce::GetStaticClassID(), objectID));
            if (unit != nullptr && unit->GetName() == "1st Battalion HQ")
                hq = unit;
            if (unit != nullptr && unit->GetName() == "1st Support Company")
                sappers = unit;
        }
        ScenScenario* scenario = game.scenario;
        scenario->FindNearestCrossingPoint(kMoveBenchBridge)->SetCrossingClass(ScenCrossingPoint::kCrossingPoint);
        auto* river = dynamic_cast<MapRegionLayer*>(scenario->GetMap()->GetLayerByCode(kMoveBenchRiverLayer));
        for (int type = 0; type < MapRegionLayer::kMoveEffectCount; ++type)
            river->SetMoveEffect(type, CPodFloat());
        ScenScenario::GetTerrainTable()->Build();
        scenario->ApplyCrossingStates();
        const_cast<EstabForce*>(sappers->GetEstab())->SetEngineerValue(30);
        sappers->SetBridgeCount(1);
    }

    template <class T>
    T* Add()
    {
        auto* object = new T();
        database->AddObject(object);
        return object;
    }

    ScenMissionPlan* Plan()
    {
        const FPDateTime now = game.scenario->GetCurrentTime();
        auto* order = Add<ScenTask>();
        order->SetType(TaskType::kMove);
        order->SetForce(hq);
        order->SetLocation(kMoveBenchFarBank);
        order->SetStart(now);
        order->SetStartAtTime(now + FPDuration::FromMinutes(1));
        order->SetEnd(now + FPDuration::FromMinutes(4000));
        auto* orderGroup = Add<ScenForceGroup>();
        orderGroup->SetRootForceAndSubordinates(hq);
        order->SetForceGroup(orderGroup);
        auto* plan = Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = Add<ScenForceGroup>();
            group->SetRootForceAndSubordinates(hq);
            (plan->*setter)(group);
        }
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        plan->SetObjectiveTask(order);
        plan->SetMissionTask(order);
        return plan;
    }

    bench_sample::SampleGame game;
    CPodDatabase* database = nullptr;
    ScenRealForce* hq = nullptr;
    ScenRealForce* sappers = nullptr;
};

MoveBenchSample& GetMoveSample()
{
    static MoveBenchSample sample;
    return sample;
}

void BM_PlanABattalionMoveOverTheRiver(benchmark::State& state)
{
    MoveBenchSample& sample = GetMoveSample();
    Clock::duration planning{};
    Clock::duration searching{};
    std::int64_t subTasks = 0;
    std::int64_t failed = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ScenMissionPlan* plan = sample.Plan();
        failed += PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0) != AbandonReason::kNotAbandoned ? 1 : 0;
        subTasks += plan->CountPlanTasks();
        plan->Delete();
        planning += Clock::now() - start;

        // The baseline: each group of the same split, one search each.
        state.PauseTiming();
        ScenMissionPlan* again = sample.Plan();
        PlanMove::GroupList direct;
        PlanMove::GroupList crossing;
        PlanMove::GroupList unreachable;
        const PlanMove::EngineerList engineers{CPodPtr<ScenRealForce>(sample.sappers)};
        SplitForceByReachabilityAndReasonableRange(*again->GetMainForceGroup(), kMoveBenchFarBank, 2000, engineers, {},
                                                   direct, crossing, unreachable, again);
        // Searched as the planner searches: the order's route type weighs
        // the threat and the cover.
        const ScenTask* order = again->GetMissionTask();
        const std::int32_t routeType = order->GetRouteType();
        const auto baseline = Clock::now();
        for (const PlanMove::GroupList* list : {&direct, &crossing})
            for (const CPodPtr<ScenForceGroup>& group : *list) {
                FPRouteOutput route;
                RouteAlongWaypointsRequest request;
                request.forceGroup = group.Get();
                request.output = &route;
                request.start = group->GetHead()->GetLocation();
                request.waypoints = {kMoveBenchFarBank};
                request.option = kMoveBenchCrossingsUsable;
                request.searchMode = ScenTask::GetPathSearchMode(routeType);
                request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
                request.threatWeight = order->GetThreatWeight(routeType);
                PlanRouteAlongWaypoints(request);
                benchmark::DoNotOptimize(route.GetPointCount());
            }
        searching += Clock::now() - baseline;
        again->Delete();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["sub_tasks"] = static_cast<double>(subTasks) / iterations;
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["times_baseline"] =
        static_cast<double>(planning.count()) / static_cast<double>(std::max<Clock::rep>(1, searching.count()));
}
BENCHMARK(BM_PlanABattalionMoveOverTheRiver)->Unit(benchmark::kMillisecond);
} // namespace
