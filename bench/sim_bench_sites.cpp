// The side's site searches on the sample game for its brigade group, each
// set beside a plain form of the same work in the same program:
// - depot sites and rear sites behind the brigade's units (the route is the
//   brigade and the units under it, the bearing toward the enemy), against a
//   plain walk over the same control cells that only reads the terrain the
//   searches read there (crossings, the nearest passable cell and the ground
//   within 500 m). Counter times_plain_walk; goal: at most 3.
// - positions round the brigade with every route planned, per position
//   proposed, against one route plan of the same length (to the proposed
//   position nearest the mean distance). Counter times_route_plan: reported.
#include <benchmark/benchmark.h>

#include "BenchSampleGame.h"

#include "allocation/RouteSearchArea.h"
#include "app/GameDocument.h"
#include "content/ContentBuilder.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/ControlGridLoc.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPRect.h"
#include "headless/HeadlessGame.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/RouteAlongWaypoints.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "scenario/BaseSiteCandidate.h"
#include "scenario/PositionCandidate.h"
#include "scenario/RearSiteCandidate.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kSitesSquareHalf = 500;
constexpr std::int32_t kSearchHalf = 3000;
constexpr std::int32_t kPositionRadius = 1500;

// The sample scenario built into a temporary folder and opened for play,
// with the first side's brigade group, the points of its units and the
// bearing from the brigade toward the middle of the enemy's forces.
class SitesBenchSample : public bench_sample::SampleGame
{
public:
    SitesBenchSample() : bench_sample::SampleGame("sim-bench-sites")
    {
        side = FirstSide();
        ScenRealForce* brigade = nullptr;
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
            ScenRealForce* force = entry.Get();
            if (brigade == nullptr && force != nullptr && force->IsOnMap() && force->GetEstab() != nullptr &&
                force->GetEstab()->GetSize() == kEstabSizeBrigade)
                brigade = force;
        }
        if (brigade == nullptr) {
            std::cerr << "the sample side has no brigade on the map\n";
            std::exit(1);
        }
        group.SetRootForceAndSubordinates(brigade);
        group.GetValues(true);
        origin = brigade->GetLocation();

        Point enemy(0, 0);
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t count = 0;
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetEnemySide()->GetForces())
            if (const ScenRealForce* force = entry.Get(); force != nullptr && force->IsOnMap()) {
                x += force->GetLocation().x;
                y += force->GetLocation().y;
                ++count;
            }
        enemy = count != 0 ? Point(static_cast<std::int32_t>(x / count), static_cast<std::int32_t>(y / count))
                           : Point(scenario->GetMap()->GetSize().cx / 2, scenario->GetMap()->GetSize().cy / 2);
        bearing = origin.BearingTo(enemy);
        // The points to serve: the brigade and the units under it, in the
        // order of its tree.
        route.push_back(origin);
        for (const CPodIDPtr<ScenRealForce>& entry : brigade->GetSubordinates())
            if (const ScenRealForce* force = entry.Get(); force != nullptr && force->IsOnMap())
                route.push_back(force->GetLocation());
        // Who holds the ground as the side's ten-minute refresh leaves it.
        side->SetControlGridStamp(scenario->GetCurrentTime() - FPDuration(11));
        side->UpdateControlGrid();
    }

    ScenSide* side = nullptr;
    ScenForceGroup group;
    Point origin;
    CPodFloat bearing;
    std::vector<Point> route;
};

SitesBenchSample& GetSitesSample()
{
    static SitesBenchSample* sample = new SitesBenchSample();
    return *sample;
}

// The cells the two scans visit, and per cell what they read of the terrain.
std::int64_t WalkTerrainOfTheSameCells(const SitesBenchSample& sample)
{
    std::vector<FPRect<std::int32_t>> squares;
    FPRect<std::int32_t> rectangle;
    BuildRouteSearchArea(sample.route, kSitesSquareHalf, kSearchHalf, squares, rectangle);
    MapTerrainTable& terrain = *ScenScenario::GetTerrainTable();
    const std::int32_t cellSize = ScenSide::GetControlGridCellSize();
    const std::int32_t step = std::max(1, 1000 / cellSize / 2);
    const std::int32_t moveType = sample.group.GetHead()->GetMoveType();
    std::int64_t sum = 0;
    for (std::int32_t row = rectangle.GetTop() / cellSize;
         row < std::min(sample.side->GetControlGridHeight(), rectangle.GetBottom() / cellSize); row += step)
        for (std::int32_t column = rectangle.GetLeft() / cellSize;
             column < std::min(sample.side->GetControlGridWidth(), rectangle.GetRight() / cellSize);
             column += step) {
            Point site = ControlGridLoc(column, row).GetCentre();
            if (terrain.HasBridgeOrFerryAt(site) || terrain.IsCrossingPointAt(site))
                continue;
            SnapToPassableCell(terrain, site, moveType, 0);
            std::int32_t roads = 0;
            std::int32_t builtUp = 0;
            sum += terrain.GetObstacleTerrainScore(site, 500, roads, builtUp).GetRaw() + roads + builtUp;
        }
    return sum;
}

template <class Search>
void TimeAgainstPlainWalk(benchmark::State& state, Search search)
{
    SitesBenchSample& sample = GetSitesSample();
    Clock::duration searching{};
    Clock::duration walking{};
    std::int64_t found = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        found += search(sample);
        searching += Clock::now() - start;
        state.PauseTiming();
        const auto plain = Clock::now();
        benchmark::DoNotOptimize(WalkTerrainOfTheSameCells(sample));
        walking += Clock::now() - plain;
        state.ResumeTiming();
    }
    state.counters["sites"] = static_cast<double>(found) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["times_plain_walk"] =
        static_cast<double>(searching.count()) / static_cast<double>(std::max<Clock::rep>(1, walking.count()));
}

void BM_BaseSitesAlongARoute(benchmark::State& state)
{
    TimeAgainstPlainWalk(state, [](SitesBenchSample& sample) {
        std::vector<BaseSiteCandidate> candidates;
        sample.side->FindBaseSiteCandidates(sample.group, sample.origin, sample.route, kSitesSquareHalf, kSearchHalf,
                                            sample.bearing, true, candidates);
        return static_cast<std::int64_t>(candidates.size());
    });
}
BENCHMARK(BM_BaseSitesAlongARoute)->Unit(benchmark::kMicrosecond);

void BM_RearSitesAlongARoute(benchmark::State& state)
{
    TimeAgainstPlainWalk(state, [](SitesBenchSample& sample) {
        std::vector<RearSiteCandidate> candidates;
        sample.side->FindRearSiteCandidates(sample.group, sample.origin, sample.route, kSitesSquareHalf, kSearchHalf,
                                            sample.bearing, true, candidates);
        return static_cast<std::int64_t>(candidates.size());
    });
}
BENCHMARK(BM_RearSitesAlongARoute)->Unit(benchmark::kMicrosecond);

bool PlanOneRoute(SitesBenchSample& sample, const Point& to)
{
    FPRouteOutput route;
    RouteAlongWaypointsRequest request;
    request.searchMode = 1;
    request.forceGroup = &sample.group;
    request.output = &route;
    request.start = sample.origin;
    request.waypoints = {to};
    return PlanRouteAlongWaypoints(request);
}

void BM_PositionsRoundTheBrigadeWithRoutes(benchmark::State& state)
{
    SitesBenchSample& sample = GetSitesSample();
    // The proposed position nearest the mean distance of all proposed.
    std::vector<PositionCandidate> first;
    sample.side->FindPositionCandidates(first, sample.group, sample.origin, FPNullPoint, 0, kPositionRadius, true,
                                        false, false, false, false, 0, nullptr);
    if (first.empty()) {
        state.SkipWithError("no position proposed");
        return;
    }
    std::int64_t total = 0;
    for (const PositionCandidate& candidate : first)
        total += candidate.location.DistanceTo(sample.origin);
    const std::int64_t mean = total / static_cast<std::int64_t>(first.size());
    const auto typical = std::min_element(first.begin(), first.end(), [&](const auto& a, const auto& b) {
        return std::abs(a.location.DistanceTo(sample.origin) - mean) <
               std::abs(b.location.DistanceTo(sample.origin) - mean);
    });
    const Point target = typical->location;

    Clock::duration searching{};
    Clock::duration planning{};
    std::int64_t found = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<PositionCandidate> candidates;
        sample.side->FindPositionCandidates(candidates, sample.group, sample.origin, FPNullPoint, 0, kPositionRadius,
                                            true, false, false, false, false, 0, nullptr);
        searching += Clock::now() - start;
        found += static_cast<std::int64_t>(candidates.size());
        state.PauseTiming();
        const auto plain = Clock::now();
        benchmark::DoNotOptimize(PlanOneRoute(sample, target));
        planning += Clock::now() - plain;
        state.ResumeTiming();
    }
    const double perPosition =
        static_cast<double>(searching.count()) / static_cast<double>(std::max<std::int64_t>(1, found));
    const double perPlan =
        static_cast<double>(planning.count()) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["positions"] = static_cast<double>(found) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["route_length_m"] = static_cast<double>(mean);
    state.counters["times_route_plan"] = perPosition / std::max(1.0, perPlan);
}
BENCHMARK(BM_PositionsRoundTheBrigadeWithRoutes)->Unit(benchmark::kMillisecond);
} // namespace
