// A headquarters building the formation of a 12-unit group (a division HQ,
// three brigade HQs and eight battalions and companies) and fitting it to
// the ground, against a plain baseline: one nearest-reachable search per
// sub-group from the point the build laid it out on, by the sub-group's
// movement type as the fitting's own search, in the same program.
// Counter times_baseline: the build and fit over the baseline; goal: at most
// 3 on the sample map (argument 0, the built Sample.tvp), also measured on
// the large generated map (argument 1).

#include "MapBenchLargeMap.h"
#include "map/MapPodDatabase.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabSampleBuilder.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPSize.h"
#include "intel/MapReachableSearch.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "pod/CPtr.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr int kFoot = 1;

// The built sample map, read once from the content root.
Map* GetSampleMap()
{
    static Map* map = [] {
        auto* database = new MapPodDatabase();
        const std::filesystem::path path = std::filesystem::path(TARVEX_CONTENT_ROOT) / "Maps" / "Sample.tvp";
        Map* opened = database->Open(path.string(), CPodDatabase::kModeReadOnly) ? database->GetMap() : nullptr;
        if (opened == nullptr) {
            std::cerr << "cannot open the sample map " << path << '\n';
            std::exit(1);
        }
        return opened;
    }();
    return map;
}

struct FormationBenchWorld
{
    EstabPodDatabase estabDatabase;
    EstabSampleBuilder builder{estabDatabase};
    ScenarioDocument document;
    CPtr<ScenScenario> scenario{new ScenScenario()};
    std::unique_ptr<ScenPodDatabase> database = std::make_unique<ScenPodDatabase>();
    ScenTask* task = nullptr;
    ScenForceFormation* formation = nullptr;

    explicit FormationBenchWorld(bool onSampleMap)
    {
        builder.Build();
        document.SetEstabDatabase(&estabDatabase);
        scenario->SetCurrentTime(FPDateTime(60000));
        Map* map = onSampleMap ? GetSampleMap() : bench_map::GetLargeMap().map;
        scenario->SetMap(map);
        for (std::int32_t type = kScenFormationRoadColumn; type <= kScenFormationAllRoundDefense; ++type) {
            auto* effects = new EstabFormationEffects();
            estabDatabase.AddObject(effects);
            effects->SetFormationType(type);
            effects->SetFrontagePerMan(CPodFloat(2));
            effects->SetDepthPerMan(CPodFloat(1));
            scenario->SetFormationEffects(type, effects);
        }

        // The middle of the map, on ground the foot can use.
        MapTerrainTable& terrain = *ScenScenario::GetTerrainTable();
        Point centre(map->GetSize().cx / 2, map->GetSize().cy / 2);
        SnapToPassableCell(terrain, centre, kFoot, 0);
        ScenRealForce* division = AddUnit(builder.GetHeadquarters(), nullptr, 200, centre + FPSize<std::int32_t>(0, 1500));
        for (std::int32_t b = 0; b < 3; ++b) {
            const FPSize<std::int32_t> spread((b - 1) * 1500, 2000);
            ScenRealForce* brigade = AddUnit(builder.GetHeadquarters(), division, 120, centre + spread);
            for (std::int32_t u = 0; u < (b == 0 ? 2 : 3); ++u) {
                EstabForce* estab = u == 0 ? builder.GetInfantryBattalion()
                                           : (u == 1 ? builder.GetTankCompany() : builder.GetArtilleryBattery());
                AddUnit(estab, brigade, 300, centre + spread + FPSize<std::int32_t>(200 * u, 300));
            }
        }
        auto* group = new ScenForceGroup();
        database->AddObject(group);
        group->SetRootForceAndSubordinates(division);
        task = new ScenTask();
        database->AddObject(task);
        task->SetType(TaskType::kDefend);
        task->SetFormationType(kScenFormationLine);
        task->SetFormationFlag(true);
        task->SetForceGroup(group);
        CPodVector<Point> waypoints;
        waypoints.push_back(centre);
        task->AssignWaypoints(waypoints);
        formation = new ScenForceFormation();
        database->AddObject(formation);
        formation->SetType(kScenFormationLine);
        formation->SetTask(task);
        task->SetForceFormation(formation);
    }

    ScenRealForce* AddUnit(EstabForce* estab, ScenRealForce* superior, std::int32_t personnel, const Point& at)
    {
        auto* unit = new ScenRealForce();
        database->AddObject(unit);
        unit->SetEstab(estab);
        unit->SetPersonnel(personnel);
        unit->SetStatus(kScenForceOnMap);
        Point location = at;
        SnapToPassableCell(*ScenScenario::GetTerrainTable(), location, kFoot, 0);
        unit->SetLocation(location);
        if (superior != nullptr) {
            unit->SetSuperior(superior);
            unit->SetSecondSuperior(superior);
            superior->AddSubordinate(unit);
        }
        return unit;
    }
};

// One world per map, made when first asked for. A scenario made becomes the
// current one and binds its map, so the world asked for is made afresh when
// the other one was made after it; the earlier ones are kept, never used.
FormationBenchWorld& GetFormationWorld(bool onSampleMap)
{
    static FormationBenchWorld* world = nullptr;
    static bool sampleWorld = false;
    if (world == nullptr || sampleWorld != onSampleMap) {
        world = new FormationBenchWorld(onSampleMap);
        sampleWorld = onSampleMap;
    }
    return *world;
}

// Where the built formation put a sub-group before the fitting, and the
// movement type its search goes by.
struct LaidOutPoint
{
    Point point;
    int movementType = kFoot;
};

std::vector<LaidOutPoint> LaidOutPoints(const FormationBenchWorld& world)
{
    std::vector<LaidOutPoint> points;
    const Point origin = world.task->GetLocation();
    for (std::int32_t i = 0; i < world.formation->GetSubGroupCount(); ++i) {
        ScenFormationSubGroup* subGroup = world.formation->GetSubGroup(i);
        const Point local = ScenForceFormation::ToPoint(subGroup->GetOffset());
        const ScenForceGroupValues* values = subGroup->GetValues(false);
        points.push_back({origin + FPSize<std::int32_t>(local.x, local.y),
                          values != nullptr ? values->GetMovementType() : kFoot});
    }
    return points;
}

// One nearest-reachable search from the task's location per sub-group, by
// the sub-group's own movement type as the fitting searches.
void SearchEachPointOnce(const FormationBenchWorld& world, const std::vector<LaidOutPoint>& points)
{
    MapTerrainTable& terrain = *ScenScenario::GetTerrainTable();
    for (LaidOutPoint laidOut : points) {
        ReachableLocationRequest request;
        request.start = world.task->GetLocation();
        benchmark::DoNotOptimize(FindNearestReachableLocation(terrain, laidOut.point, laidOut.movementType, request));
    }
}

void BM_BuildAndFitFormation(benchmark::State& state)
{
    FormationBenchWorld& world = GetFormationWorld(state.range(0) == 0);
    using Clock = std::chrono::steady_clock;
    Clock::duration building{};
    Clock::duration baseline{};
    std::int64_t subGroups = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        world.formation->Build(world.task);
        auto fitted = Clock::now();
        building += fitted - start;
        state.PauseTiming();
        const std::vector<LaidOutPoint> points = LaidOutPoints(world);
        state.ResumeTiming();
        fitted = Clock::now();
        world.formation->FitSubGroupsToTerrain(world.task);
        building += Clock::now() - fitted;
        state.PauseTiming();
        subGroups += world.formation->GetSubGroupCount();
        const auto plain = Clock::now();
        SearchEachPointOnce(world, points);
        baseline += Clock::now() - plain;
        state.ResumeTiming();
    }
    state.counters["sub_groups"] = static_cast<double>(subGroups) / static_cast<double>(state.iterations());
    state.counters["times_baseline"] =
        baseline.count() > 0 ? static_cast<double>(building.count()) / static_cast<double>(baseline.count()) : 0.0;
}
BENCHMARK(BM_BuildAndFitFormation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Where a build's time goes, against the same baseline: the part of it no
// build can skip while a sub-force's values are worked out afresh each time
// (arg 0: the values of the head's sub-forces alone), and the whole split
// into sub-forces (arg 1: cutting out each subordinate's tree, working out
// its values, then dropping it). Counter times_baseline as above.
void BM_FormationBuildPart(benchmark::State& state)
{
    FormationBenchWorld& world = GetFormationWorld(true);
    world.formation->Build(world.task);
    const std::vector<LaidOutPoint> points = LaidOutPoints(world);
    ScenForceGroup& group = *world.task->GetForceGroup();
    std::vector<CPodPtr<ScenSubForceGroup>> kept;
    SplitIntoSubForces(group, kept);
    const bool valuesOnly = state.range(0) == 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration part{};
    Clock::duration baseline{};
    for (auto _ : state) {
        const auto start = Clock::now();
        if (valuesOnly) {
            for (const CPodPtr<ScenSubForceGroup>& subForce : kept)
                benchmark::DoNotOptimize(subForce->GetValues(true));
        } else {
            std::vector<CPodPtr<ScenSubForceGroup>> subForces;
            SplitIntoSubForces(group, subForces);
            benchmark::DoNotOptimize(subForces.data());
        }
        const auto plain = Clock::now();
        part += plain - start;
        SearchEachPointOnce(world, points);
        baseline += Clock::now() - plain;
    }
    state.counters["times_baseline"] =
        baseline.count() > 0 ? static_cast<double>(part.count()) / static_cast<double>(baseline.count()) : 0.0;
}
BENCHMARK(BM_FormationBuildPart)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
