// The candidate approaches of one company attack on the sample map (a
// company west of the river against the village east of it), beside a plain
// form of their route work in the same program: the same three route
// searches from the company to the village, without avoidance grids, forming-
// up points or timing. Counter times_route_searches; goal: at most 2.
// The grid is one per thread, reused, cleared only where discs were stamped,
// and each candidate's assault is stamped on top of what is there; a disc's
// share at each distance is worked out once per call. The later candidates'
// searches weigh the same threat and cover, so the second takes over the
// step costs the first worked out, all but those where the first one's
// assault discs fell. What costs is the searches themselves: on the sample every candidate's search ends inside
// discs (the side's own attack on the village is among its planned attacks,
// and the later candidates keep away from the earlier ones' assaults), where
// a step costs up to ten times what the search's estimate allows for, so
// each settles some 1,700 to 5,900 of the map's 8,000 cells where the plain
// search settles about 200: some 51,000 open-list pops against 1,800. A pop
// costs about the same on both sides, so the counter follows that count
// (near 20) however cheap a pop is made; only a search that settles fewer
// cells, and so finds other routes, would bring it near the goal.
#include <benchmark/benchmark.h>

#include "BenchSampleGame.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Clock = std::chrono::steady_clock;

constexpr Point kVillage(7500, 3900);

class AttackBenchSample : public bench_sample::SampleGame
{
public:
    AttackBenchSample() : bench_sample::SampleGame("sim-bench-attack-options")
    {
        CPodDatabase& database = *scenario->GetDatabase();
        for (const CPodIDPtr<ScenSide>& sideEntry : scenario->GetSides())
            if (ScenSide* side = sideEntry.Get())
                for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces())
                    if (ScenRealForce* force = entry.Get(); force != nullptr && force->GetName() == "D Company")
                        company = force;
        if (company == nullptr) {
            std::cerr << "the sample has no D Company\n";
            std::exit(1);
        }
        plan = new ScenMissionPlan();
        database.AddObject(plan);
        auto* total = new ScenForceGroup();
        database.AddObject(total);
        total->SetRootForce(company);
        plan->SetTotalForceGroup(total);
        mission = new ScenTask();
        database.AddObject(mission);
        auto* group = new ScenForceGroup();
        database.AddObject(group);
        group->SetRootForce(company);
        mission->SetForceGroup(group);
        mission->SetForce(company);
        mission->SetType(TaskType::kAttack);
        CPodVector<Point> waypoints;
        waypoints.push_back(kVillage);
        mission->AssignWaypoints(waypoints);
        const FPDateTime now = scenario->GetCurrentTime();
        mission->SetStart(now);
        mission->SetEnd(now + FPDuration::FromMinutes(600));
        mission->SetStartAtTime(now);
        mission->SetMoveRate(1);
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);
        standoff = PlanAttack::GetAssaultStandoff(*company, kVillage, *mission->GetForceGroupValues(false));
    }

    ScenRealForce* company = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    std::int32_t standoff = 0;
};

AttackBenchSample& Sample()
{
    static AttackBenchSample sample;
    return sample;
}

void BM_CompanyAttackOptions(benchmark::State& state)
{
    AttackBenchSample& sample = Sample();
    const FPDateTime now = sample.scenario->GetCurrentTime();
    const FPDateTime start = now + FPDuration::FromMinutes(1);
    const FPDateTime deadline = now + FPDuration::FromMinutes(600);
    Clock::duration optionsTime{};
    Clock::duration plainTime{};
    std::int64_t viable = 0;
    for (auto _ : state) {
        SeedRandom(3);
        std::vector<AttackOption> options(PlanAttack::kOptionCount);
        const auto optionsStart = Clock::now();
        PlanAttack::GetInstance()->BuildAttackOptions(*sample.plan, options, sample.standoff, start, deadline,
                                                      PlanAttack::kAssaultFrontageShare);
        optionsTime += Clock::now() - optionsStart;
        viable += CountViableOptions(options);

        // The same three searches, plainly.
        state.PauseTiming();
        const auto plainStart = Clock::now();
        for (std::int32_t i = 0; i < PlanAttack::kOptionCount; ++i) {
            FPRouteOutput route;
            RouteAlongWaypointsRequest request;
            request.searchMode = options[static_cast<std::size_t>(i)].GetRouteType() == RouteType::kShortest ? 2 : 0;
            request.forceGroup = sample.mission->GetForceGroup();
            request.output = &route;
            request.start = sample.company->GetLocation();
            request.waypoints = {kVillage};
            request.covered = options[static_cast<std::size_t>(i)].GetRouteType() == RouteType::kSafest ? 1 : 0;
            request.threatWeight = i > 0 ? CPodFloat(3) : CPodFloat(1);
            request.secondWeight = PlanAttack::kAssaultFrontageShare;
            PlanRouteAlongWaypoints(request);
            benchmark::DoNotOptimize(route.GetPointCount());
        }
        plainTime += Clock::now() - plainStart;
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["viable_options"] = static_cast<double>(viable) / iterations;
    state.counters["options_us"] = std::chrono::duration<double, std::micro>(optionsTime).count() / iterations;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plainTime).count() / iterations;
    state.counters["times_route_searches"] =
        std::chrono::duration<double>(optionsTime).count() /
        std::max(1e-12, std::chrono::duration<double>(plainTime).count());
}
BENCHMARK(BM_CompanyAttackOptions)->Unit(benchmark::kMicrosecond);
} // namespace
