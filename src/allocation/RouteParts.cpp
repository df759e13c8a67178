/*
 * Cuts stretches out of planned routes and evaluates them afresh, and tests the straight way on
 * foot between two points. The two evaluate functions copy the points, build a request between the
 * copy's own ends and evaluate the copy against it. GetRouteAheadOfForce brings the task's stored
 * route up to date, finds the force's place on it and hands the rest to EvaluateRoutePart.
 * FirstPoint and LastPoint index without a check, so a route must be known to hold points before
 * either is used.
 */
#include "allocation/RouteParts.h"

#include "allocation/PrepareRouteSearch.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

namespace
{
constexpr std::int32_t kFootMovement = 1;

const FPPoint<std::int32_t>& FirstPoint(const FPRouteOutput& route)
{
    return route.GetPoints()[0];
}

const FPPoint<std::int32_t>& LastPoint(const FPRouteOutput& route)
{
    return route.GetPoints()[route.GetPoints().GetSize() - 1];
}
} // namespace

void EvaluateRoutePart(const FPRouteOutput& source, FPRouteOutput& target, std::int32_t from, std::int32_t to,
                       ScenTask& task, std::int32_t tableVariant, const FPPoint<std::int32_t>& start)
{
    source.CopySubRoute(target, from, to);
    if (!target.HasRoute())
        return;
    if (start != FPNullPoint)
        target.GetPoints()[0] = start;
    // Tested after the new start is put in, because that start may itself fall on the last point.
    if (FirstPoint(target) == LastPoint(target)) {
        target.Reset();
        return;
    }
    FPRouteInput request;
    // Apart from the variant the defaults hold, so the enemy's threat is weighed with a divisor of
    // 1.0.
    RouteSearchSettings settings;
    settings.tableVariant = tableVariant;
    PrepareRouteSearch(request, task.GetForceGroup(), FirstPoint(target), LastPoint(target), settings);
    target.Evaluate(request, nullptr);
}

void EvaluateRoutePartForMovementType(const FPRouteOutput& source, FPRouteOutput& target, std::int32_t from,
                                      std::int32_t to, std::int32_t movementType)
{
    source.CopySubRoute(target, from, to);
    if (!target.HasRoute())
        return;
    FPRouteInput request;
    // Calls SetUpRouteInput directly, so no threat grids are set and no group is needed.
    SetUpRouteInput(request, FirstPoint(target), LastPoint(target), movementType, movementType, movementType, false, 0,
                    CPodFloat());
    target.Evaluate(request, nullptr);
}

void GetRouteAheadOfForce(FPRouteOutput& route, ScenTask& task)
{
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr || task.GetRoutePoints().empty())
        return;
    const FPPoint<std::int32_t> location = force->GetLocation();
    // The stored route is searched only when the task plans it; here it is
    // re-evaluated when it is older than five minutes.
    task.UpdateRoute(false);
    // An evaluation that finds the route on closed ground empties it.
    const FPRouteOutput& stored = task.GetRoute().GetRoute();
    if (!stored.HasRoute())
        return;
    if (location == FirstPoint(stored)) {
        route = stored;
        return;
    }
    // A copy keeps the source whole while route is written, even if the caller passes the task's
    // own route as the target.
    const FPRouteOutput whole = stored;
    std::int32_t index = whole.FindPointIndex(location);
    const std::int32_t last = whole.GetPointCount() - 1;
    FPPoint<std::int32_t> start = FPNullPoint;
    // An index of last or beyond means that the force stands on no inner point.
    if (index >= last) {
        index = whole.FindNearestPoint(location);
        if (index == last)
            return;
        const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        const std::int32_t step = terrain != nullptr ? terrain->GetDiagonalCellStep() : 0;
        if (location.DistanceTo(whole.GetPoints()[static_cast<std::size_t>(index)]) > step)
            return;
        // With 10 points and point 4 nearest, the part is points 4 to 9 with point 4 replaced by
        // the force's location.
        start = location;
    }
    EvaluateRoutePart(whole, route, index, last, task, 0, start);
}

bool IsDirectPathBlockedOrCrossing(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return true;
    FPRouteInput request;
    SetUpRouteInput(request, from, to, kFootMovement, kFootMovement, kFootMovement, false, 0, CPodFloat());
    FPRouteOutput route;
    if (!MapRouteFinder(*terrain).FindDirectRoute(request, route, nullptr))
        return true;
    return route.GetFirstCrossingIndex() != FPRouteOutput::kNoIndex;
}
