// A headquarters building the formation of a 12-unit group (a division HQ,
// three brigade HQs and eight battalions and companies) and fitting it to
// the ground, against a plain baseline: one nearest-reachable search per
// sub-group from the point the build laid it out on, by the sub-group's
// movement type as the fitting's own search, in the same program.
// Counter times_baseline: the build and fit over the baseline; goal: at most
// 3 on the sample map.
// BM_BuildAndFitFormation: the group on open ground at the middle of the map,
// on the built sample map (argument 0, the built Sample.tvp) and on the large
// generated map (argument 1).
// BM_BuildAndFitAtSampleHeadquarters: the same group, built where each of the
// sample scenario's headquarters stands (both sides, every one of them, none
// left out), so that the build meets the woods, villages, river banks and
// roads a player's group stands on; one counter per place and the median.

#include "MapBenchLargeMap.h"
#include "estab/EstabForce.h"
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

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr int kFormationFoot = 1;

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

    // The formation is built at the placement; the null point: the middle of
    // the map.
    explicit FormationBenchWorld(bool onSampleMap, Point placement = FPNullPoint)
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

        // The middle of the map or the placement, on ground the foot can use.
        MapTerrainTable& terrain = *ScenScenario::GetTerrainTable();
        Point centre = placement != FPNullPoint ? placement : Point(map->GetSize().cx / 2, map->GetSize().cy / 2);
        SnapToPassableCell(terrain, centre, kFormationFoot, 0);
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

    // Tasks of nobody's, standing for the other tasks of a game's database:
    // taking down the last build's sub-groups looks through all of them.
    void AddOtherTasks(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            auto* other = new ScenTask();
            database->AddObject(other);
            other->SetType(TaskType::kDefend);
        }
    }

    ScenRealForce* AddUnit(EstabForce* estab, ScenRealForce* superior, std::int32_t personnel, const Point& at)
    {
        auto* unit = new ScenRealForce();
        database->AddObject(unit);
        unit->SetEstab(estab);
        unit->SetPersonnel(personnel);
        unit->SetStatus(kScenForceOnMap);
        Point location = at;
        SnapToPassableCell(*ScenScenario::GetTerrainTable(), location, kFormationFoot, 0);
        unit->SetLocation(location);
        if (superior != nullptr) {
            unit->SetSuperior(superior);
            unit->SetSecondSuperior(superior);
            superior->AddSubordinate(unit);
        }
        return unit;
    }
};

// Where the sample scenario's headquarters stand (content/sample/scenario.json):
// every headquarters of both sides, in the file's order. A headquarters
// builds its formations where it stands or close by, so these are the places
// a build meets in play: a brigade HQ behind the western woods, battalions in
// the fields and by the villages west of the river, the defenders' battalions
// on the river line and the ridge, their regiment and reserve battalion near
// the eastern edge.
struct SamplePlacement
{
    const char* name;
    Point at;
};
constexpr SamplePlacement kSampleHeadquarters[] = {
    {"brigade_hq", Point(1500, 4200)},  {"1st_bn_hq", Point(3000, 3000)}, {"2nd_bn_hq", Point(3000, 5200)},
    {"3rd_bn_hq", Point(1500, 3000)},   {"armoured_hq", Point(1200, 5000)}, {"regiment_hq", Point(8500, 3000)},
    {"i_bn_hq", Point(6200, 2500)},     {"ii_bn_hq", Point(6200, 5800)},  {"iii_bn_hq", Point(9800, 6000)},
};
constexpr std::size_t kSamplePlacementCount = std::size(kSampleHeadquarters);

// The world of the middle of the sample map whose database also holds this
// many other tasks.
constexpr std::size_t kCrowdedWorld = 2 + kSamplePlacementCount;
constexpr std::int32_t kCrowdedWorldTasks = 1000;

// One world per map (the middle of the map), per sample placement (index
// + 2) and the crowded one, each made when first asked for and kept. A
// scenario made becomes the current one, so the world asked for is made
// current again; the worlds on the sample map share it and each keeps its own
// terrain table.
FormationBenchWorld& GetFormationWorld(std::size_t which)
{
    static std::array<FormationBenchWorld*, kCrowdedWorld + 1> worlds{};
    FormationBenchWorld*& world = worlds.at(which);
    if (world == nullptr) {
        if (which < 2) {
            world = new FormationBenchWorld(which == 0);
        } else if (which == kCrowdedWorld) {
            world = new FormationBenchWorld(true);
            world->AddOtherTasks(kCrowdedWorldTasks);
        } else {
            world = new FormationBenchWorld(true, kSampleHeadquarters[which - 2].at);
        }
    }
    ScenScenario::RestoreCurrent({{"scenario", world->scenario.Get()}});
    return *world;
}

FormationBenchWorld& GetFormationWorld(bool onSampleMap)
{
    return GetFormationWorld(std::size_t{onSampleMap ? 0U : 1U});
}

// Where the built formation put a sub-group before the fitting, and the
// movement type its search goes by.
struct LaidOutPoint
{
    Point point;
    int movementType = kFormationFoot;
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
                          values != nullptr ? values->GetMovementType() : kFormationFoot});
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

using Clock = std::chrono::steady_clock;

// The time of one build and fit, and of the baseline searches at the points
// the same build laid its sub-groups out on.
struct BuildTimes
{
    Clock::duration building{};
    Clock::duration baseline{};
    std::int64_t subGroups = 0;

    double TimesBaseline() const
    {
        return baseline.count() > 0 ? static_cast<double>(building.count()) / static_cast<double>(baseline.count())
                                    : 0.0;
    }
};

void BuildAndFitOnce(FormationBenchWorld& world, BuildTimes& times)
{
    const auto start = Clock::now();
    world.formation->Build(world.task);
    times.building += Clock::now() - start;
    const std::vector<LaidOutPoint> points = LaidOutPoints(world);
    const auto fitting = Clock::now();
    world.formation->FitSubGroupsToTerrain(world.task);
    times.building += Clock::now() - fitting;
    times.subGroups += world.formation->GetSubGroupCount();
    // A search at open ground answers in tens of nanoseconds, as little as
    // the clock's own reading: the searches are repeated and the time shared.
    constexpr int kBaselineRepeats = 16;
    const auto plain = Clock::now();
    for (int repeat = 0; repeat < kBaselineRepeats; ++repeat)
        SearchEachPointOnce(world, points);
    times.baseline += (Clock::now() - plain) / kBaselineRepeats;
}

// The loop's own time (the points' copying, the baseline) is not the build's:
// the counters hold the build's measured time per iteration.
void BM_BuildAndFitFormation(benchmark::State& state)
{
    FormationBenchWorld& world = GetFormationWorld(state.range(0) == 0);
    BuildTimes times;
    for (auto _ : state)
        BuildAndFitOnce(world, times);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["sub_groups"] = static_cast<double>(times.subGroups) / iterations;
    state.counters["build_us"] = std::chrono::duration<double, std::micro>(times.building).count() / iterations;
    state.counters["baseline_us"] = std::chrono::duration<double, std::micro>(times.baseline).count() / iterations;
    state.counters["times_baseline"] = times.TimesBaseline();
}
BENCHMARK(BM_BuildAndFitFormation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The middle of the sample map again, in a database that also holds a
// thousand other tasks, as a game's does: what the build pays for looking
// through the tasks bound to the sub-groups it takes down.
void BM_BuildAndFitAmongOtherTasks(benchmark::State& state)
{
    FormationBenchWorld& world = GetFormationWorld(kCrowdedWorld);
    BuildTimes times;
    for (auto _ : state)
        BuildAndFitOnce(world, times);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["build_us"] = std::chrono::duration<double, std::micro>(times.building).count() / iterations;
    state.counters["times_baseline"] = times.TimesBaseline();
}
BENCHMARK(BM_BuildAndFitAmongOtherTasks)->Unit(benchmark::kMicrosecond);

// Each placement in turn, a fixed number of builds each, then one counter per
// placement (its build over its own baseline), the median of them and the
// median build time in microseconds.
void BM_BuildAndFitAtSampleHeadquarters(benchmark::State& state)
{
    constexpr std::int64_t kBuildsPerPlacement = 2000;
    // Every world made and built once before the timing: a new terrain
    // table fills its movement tables on first use.
    for (std::size_t i = 0; i < kSamplePlacementCount; ++i) {
        BuildTimes warmUp;
        BuildAndFitOnce(GetFormationWorld(i + 2), warmUp);
    }
    std::vector<BuildTimes> times(kSamplePlacementCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kSamplePlacementCount; ++i) {
            FormationBenchWorld& world = GetFormationWorld(i + 2);
            for (std::int64_t n = 0; n < kBuildsPerPlacement; ++n)
                BuildAndFitOnce(world, times[i]);
        }
    }
    const auto builds = static_cast<double>(state.iterations() * kBuildsPerPlacement);
    std::vector<double> ratios;
    std::vector<double> buildTimes;
    for (std::size_t i = 0; i < kSamplePlacementCount; ++i) {
        const double ratio = times[i].TimesBaseline();
        ratios.push_back(ratio);
        buildTimes.push_back(std::chrono::duration<double, std::micro>(times[i].building).count() / builds);
        state.counters[kSampleHeadquarters[i].name] = ratio;
        state.counters[std::string(kSampleHeadquarters[i].name) + "_groups"] =
            static_cast<double>(times[i].subGroups) / builds;
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    state.counters["median_times_baseline"] = median(ratios);
    state.counters["median_build_us"] = median(buildTimes);
}
BENCHMARK(BM_BuildAndFitAtSampleHeadquarters)->Iterations(3)->Unit(benchmark::kMillisecond);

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
