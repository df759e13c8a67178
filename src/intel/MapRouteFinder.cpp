#include "intel/MapRouteFinder.h"

#include "intel/AStarSearch.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapAStarSearchParams.h"
#include "intel/MapBoundedRouteSearch.h"
#include "intel/MapDirectPathSearchParams.h"
#include "intel/MapExclusionSearch.h"
#include "intel/MapSearchCostGrid.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodFloat.h"

#include <array>

namespace
{
// What one thread's searches reuse from call to call: nothing here outlives
// a call in meaning, only in memory.
struct RouteFinderScratch
{
    MapSearchCostGrid costGrid;
    SearchOpenList<MapAStarSearchState> aStarOpenList;
    SearchOpenList<MapDirectPathSearchState> directOpenList;
};

RouteFinderScratch& RouteFinderGetScratch()
{
    thread_local RouteFinderScratch scratch;
    return scratch;
}

thread_local std::chrono::nanoseconds routeFinderSearchTime{};

// Adds the time of one search to the thread's total as it ends.
class RouteFinderSearchClock
{
public:
    RouteFinderSearchClock() : m_start(std::chrono::steady_clock::now()) {}
    ~RouteFinderSearchClock() { routeFinderSearchTime += std::chrono::steady_clock::now() - m_start; }
    RouteFinderSearchClock(const RouteFinderSearchClock&) = delete;
    RouteFinderSearchClock& operator=(const RouteFinderSearchClock&) = delete;

private:
    std::chrono::steady_clock::time_point m_start;
};
} // namespace

std::chrono::nanoseconds MapRouteFinder::GetThreadSearchTime()
{
    return routeFinderSearchTime;
}

void MapRouteFinder::ClearRouteOutput(FPRouteOutput& output)
{
    output.GetPoints().clear();
}

bool MapRouteFinder::FindRoute(int mode, const FPRouteInput& request, FPRouteOutput& output)
{
    const RouteFinderSearchClock clock;
    switch (mode) {
    case kModeAStar:
        return FindAStarRoute(request, output, nullptr);
    case kModeStraight:
        return FindStraightRoute(request, output);
    case kModeDirect:
        return FindDirectRoute(request, output, nullptr);
    case kModeExclusion:
        return FindExclusionRoute(request, output);
    default:
        return false;
    }
}

int MapRouteFinder::GetLegs(const FPRouteInput& request, std::array<Leg, 3>& legs)
{
    int legCount = 0;
    if (!(request.GetStartPoint() == request.GetFirstWaypoint()))
        legs[static_cast<std::size_t>(legCount++)] = {request.GetStartPoint(), request.GetFirstWaypoint(),
                                                      request.GetFirstLegTable()};
    legs[static_cast<std::size_t>(legCount++)] = {request.GetFirstWaypoint(), request.GetSecondWaypoint(),
                                                  request.GetMiddleLegTable()};
    if (!(request.GetSecondWaypoint() == request.GetEndPoint()))
        legs[static_cast<std::size_t>(legCount++)] = {request.GetSecondWaypoint(), request.GetEndPoint(),
                                                      request.GetLastLegTable()};
    return legCount;
}

FPRouteInput MapRouteFinder::MakeLegRequest(const FPRouteInput& request, const Leg& leg)
{
    FPRouteInput legRequest = request;
    legRequest.SetStartPoint(leg.from)
        .SetFirstWaypoint(leg.from)
        .SetSecondWaypoint(leg.to)
        .SetEndPoint(leg.to)
        .SetMiddleLegTable(leg.table);
    return legRequest;
}

bool MapRouteFinder::TakesLegAsRoute(const FPRouteInput& request, FPRouteOutput& legOutput, FPRouteOutput& output)
{
    // A lone leg's request is the whole request, and its search evaluated
    // the leg against it. Joined, the route holds the same points when the
    // leg ends on the request's end (a trace may have clamped it to the
    // map); evaluated again, it gives the same figures when the code point
    // the route's formation forces falls where it fell on the leg.
    const CPodVector<Point>& points = legOutput.GetPoints();
    const auto forcedCodeIsFirst = [](std::int32_t formationStart) { return formationStart <= 0; };
    if (points.empty() || points.front() == FPNullPoint || !(points.back() == request.GetEndPoint()) ||
        legOutput.GetResultCode() != FPRouteOutput::kResultSuccess ||
        !forcedCodeIsFirst(legOutput.GetFormationStartIndex()) || !forcedCodeIsFirst(output.GetFormationStartIndex()))
        return false;
    const std::int32_t formationStart = output.GetFormationStartIndex();
    const std::int32_t formationEnd = output.GetFormationEndIndex();
    output = std::move(legOutput);
    output.SetFormationStartIndex(formationStart);
    output.SetFormationEndIndex(formationEnd);
    output.SetResultCode(FPRouteOutput::kResultSuccess);
    return true;
}

bool MapRouteFinder::RunLegs(const FPRouteInput& request, FPRouteOutput& output, LegSearch search,
                             MapSearchCostGrid* grid, MapSearchCostGrid* copyOut, KnownLegs* known)
{
    m_lastExpandedCount = 0;
    if (!request.AreLegsConnected()) {
        output.SetResultCode(FPRouteOutput::kResultLegsNotConnected);
        return false;
    }
    ClearRouteOutput(output);

    std::array<Leg, 3> legs{};
    const int legCount = GetLegs(request, legs);

    auto copyGrid = [&] {
        if (copyOut != nullptr && grid != nullptr) {
            if (!copyOut->CopyFrom(*grid)) {
                copyOut->Reset(grid->GetWidth(), grid->GetHeight(), grid->GetCellSize());
                copyOut->CopyFrom(*grid);
            }
        }
    };

    MapSearchCostGrid unused;
    for (int k = 0; k < legCount; ++k) {
        const Leg& leg = legs[static_cast<std::size_t>(k)];
        const FPRouteInput legRequest = MakeLegRequest(request, leg);
        FPRouteOutput legOutput;
        bool found = false;
        if (known == nullptr || !known->TakeLeg(k, legOutput, found))
            found = (this->*search)(legRequest, legOutput, grid != nullptr ? *grid : unused);
        if (!found) {
            output.SetResultCode(FPRouteOutput::kResultSearchFailed);
            copyGrid();
            return false;
        }
        if (legCount == 1 && TakesLegAsRoute(request, legOutput, output)) {
            copyGrid();
            return true;
        }
        output.AppendRoute(legOutput, true);
    }
    output.GetPoints().push_back(request.GetEndPoint());
    const bool result = output.Evaluate(request, nullptr);
    output.SetResultCode(FPRouteOutput::kResultSuccess);
    copyGrid();
    return result;
}

bool MapRouteFinder::FindAStarRouteWithKnownLegs(const FPRouteInput& request, FPRouteOutput& output,
                                                 KnownLegs& known)
{
    const RouteFinderSearchClock clock;
    m_boundedAllowed = true;
    return RunLegs(request, output, &MapRouteFinder::SearchLegAStar, &RouteFinderGetScratch().costGrid, nullptr,
                   &known);
}

bool MapRouteFinder::FindAStarRoute(const FPRouteInput& request, FPRouteOutput& output, MapSearchCostGrid* copyOut)
{
    m_boundedAllowed = copyOut == nullptr;
    return RunLegs(request, output, &MapRouteFinder::SearchLegAStar, &RouteFinderGetScratch().costGrid, copyOut);
}

bool MapRouteFinder::FindStraightRoute(const FPRouteInput& request, FPRouteOutput& output)
{
    return RunLegs(request, output, &MapRouteFinder::BuildStraightLegFor, nullptr, nullptr);
}

bool MapRouteFinder::FindDirectRoute(const FPRouteInput& request, FPRouteOutput& output, MapSearchCostGrid* copyOut)
{
    if (!request.AreLegsConnected()) {
        output.SetResultCode(FPRouteOutput::kResultLegsNotConnected);
        return false;
    }
    ClearRouteOutput(output);
    if (FindStraightRoute(request, output)) {
        const bool result = output.Evaluate(request, nullptr);
        output.SetResultCode(FPRouteOutput::kResultSuccess);
        return result;
    }
    ClearRouteOutput(output);
    return RunLegs(request, output, &MapRouteFinder::SearchLegDirect, &RouteFinderGetScratch().costGrid, copyOut);
}

bool MapRouteFinder::FindExclusionRoute(const FPRouteInput& request, FPRouteOutput& output)
{
    return RunLegs(request, output, &MapRouteFinder::SearchLegExclusion, &RouteFinderGetScratch().costGrid, nullptr);
}

namespace
{
// A leg's search done: the leg's route traced back through the cost grid
// when the search reached the goal, and the result code either way.
bool RouteFinderFinishLeg(bool found, const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid,
                          bool forward)
{
    if (!found || (!grid.BuildRoute(leg, legOutput, forward) && !legOutput.HasRoute())) {
        legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
        return false;
    }
    legOutput.SetResultCode(FPRouteOutput::kResultSuccess);
    return true;
}

// Runs one leg's search and, when it reaches the goal, traces the leg's
// route back through the cost grid; the expansions are added to the count.
template <class Params>
bool RouteFinderRunLeg(const Params& params, SearchOpenList<typename Params::State>& openList, bool forward,
                       const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid,
                       std::int64_t& expandedCount)
{
    AStarSearch<Params> search(params, openList);
    const bool found = search.Run();
    expandedCount += search.GetExpandedCount();
    return RouteFinderFinishLeg(found, leg, legOutput, grid, forward);
}

// A terrain-cost leg's plain search runs this far before the bounded
// search is tried (an ordinary leg ends well within it), and the bounded
// search this far before the plain search is run whole.
constexpr std::int64_t kRouteFinderPlainFirstExpansions = std::int64_t{1} << 16;
constexpr std::int64_t kRouteFinderBoundedExpansions = std::int64_t{1} << 17;
} // namespace

bool MapRouteFinder::SearchLegAStar(const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid)
{
    MapAStarSearchParams params(*m_terrain, leg, grid);
    params.SwapEndsByThreat();
    // The bounded search leaves another grid behind: only for callers that
    // read nothing of the grid but the route. It answers only under an
    // estimate that never falls by more than a step costs; a leg without one
    // (a covered route, whose cover makes steps cheaper than the estimate
    // allows) runs the plain search whole at once rather than stop it at the
    // limit, find the bounded search cannot answer and start it again.
    if (m_boundedAllowed && params.HasConsistentEstimate()) {
        AStarSearch<MapAStarSearchParams> search(params, RouteFinderGetScratch().aStarOpenList);
        const bool found = search.Run(kRouteFinderPlainFirstExpansions);
        m_lastExpandedCount += search.GetExpandedCount();
        if (!search.StoppedAtLimit())
            return RouteFinderFinishLeg(found, leg, legOutput, grid, params.IsForward());
        MapBoundedRouteSearch bounded;
        const MapBoundedRouteSearch::Answer answer =
            bounded.Search(params, leg, legOutput, grid, kRouteFinderBoundedExpansions);
        m_lastExpandedCount += bounded.GetExpandedCount();
        if (answer == MapBoundedRouteSearch::Answer::kRouted) {
            legOutput.SetResultCode(FPRouteOutput::kResultSuccess);
            return true;
        }
        if (answer == MapBoundedRouteSearch::Answer::kFailed) {
            legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
            return false;
        }
    }
    return RouteFinderRunLeg(params, RouteFinderGetScratch().aStarOpenList, params.IsForward(), leg, legOutput, grid,
                             m_lastExpandedCount);
}

bool MapRouteFinder::SearchLegDirect(const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid)
{
    // The direct search always runs from the leg's start.
    const MapDirectPathSearchParams params(*m_terrain, leg, grid);
    return RouteFinderRunLeg(params, RouteFinderGetScratch().directOpenList, true, leg, legOutput, grid,
                             m_lastExpandedCount);
}

bool MapRouteFinder::SearchLegExclusion(const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid)
{
    MapExclusionSearch params(*m_terrain, leg, grid);
    params.SwapEndsByThreat();
    return RouteFinderRunLeg(params, RouteFinderGetScratch().aStarOpenList, params.IsForward(), leg, legOutput, grid,
                             m_lastExpandedCount);
}

bool MapRouteFinder::BuildStraightLegFor(const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid&)
{
    return BuildStraightLeg(leg, legOutput);
}

bool MapRouteFinder::BuildStraightLeg(const FPRouteInput& leg, FPRouteOutput& legOutput)
{
    std::vector<Point> line;
    BuildStraightLine(leg.GetStartPoint(), leg.GetEndPoint(), line);
    legOutput.GetPoints().assign(line.begin(), line.end());
    if (legOutput.Evaluate(leg, nullptr)) {
        legOutput.SetResultCode(FPRouteOutput::kResultSuccess);
        return true;
    }
    legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
    return false;
}

void MapRouteFinder::BuildStraightLine(const Point& from, const Point& to, std::vector<Point>& points) const
{
    points.clear();
    const std::int32_t cellSize = m_terrain->GetCellSize() > 0 ? m_terrain->GetCellSize() : 1;
    const std::int32_t steps = (from.DistanceTo(to) - 1) / cellSize + 1;
    const CPodFloat stepX = CPodFloat(to.x - from.x) / steps;
    const CPodFloat stepY = CPodFloat(to.y - from.y) / steps;
    CPodFloat x(from.x);
    CPodFloat y(from.y);
    points.reserve(static_cast<std::size_t>(steps) + 1);
    points.push_back(from);
    for (std::int32_t i = 0; i < steps; ++i) {
        x += stepX;
        y += stepY;
        points.emplace_back(x.ToInt(), y.ToInt());
    }
    points.back() = to;
}
