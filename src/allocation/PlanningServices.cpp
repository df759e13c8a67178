#include "allocation/PlanningServices.h"

#include "allocation/MustRebuildBridgeFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/RouteAvoidanceGrid.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/Map.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <vector>

namespace
{
// Every known enemy is kept this far off, this strongly.
constexpr std::int32_t kEnemyAvoidanceRadius = 2000;
constexpr std::int32_t kEnemyAvoidanceWeight = 90;
// The movement network on which rebuilt bridges are open.
constexpr std::int32_t kRebuiltBridgeVariant = 2;

// The planning grid's columns and rows for the current map (0 x 0 without
// one), counted without building a grid.
void PlanningGridSize(std::int32_t& columns, std::int32_t& rows, std::int32_t& cellSize)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
    cellSize = GetTerrainCellSize();
    columns = 0;
    rows = 0;
    if (map == nullptr || cellSize <= 0)
        return;
    const std::int64_t width = map->GetSize().cx;
    const std::int64_t height = map->GetSize().cy;
    columns = static_cast<std::int32_t>((width + cellSize - 1) / cellSize);
    rows = static_cast<std::int32_t>((height + cellSize - 1) / cellSize);
}

// The planning grid of this thread, kept between calls and cleared for
// each: a whole-map grid for every route would be allocated and thrown away
// each time. A new one is made only when the map's size changes.
RouteAvoidanceGrid& ReusedPlanningGrid()
{
    thread_local std::unique_ptr<RouteAvoidanceGrid> grid;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t cellSize = 0;
    PlanningGridSize(columns, rows, cellSize);
    if (grid == nullptr || grid->GetWidth() != columns || grid->GetHeight() != rows || grid->GetCellSize() != cellSize)
        grid = std::make_unique<RouteAvoidanceGrid>(columns, rows, cellSize);
    else
        grid->Clear();
    return *grid;
}

// The places of the side's known enemies that are on the map, in list order.
std::vector<FPPoint<std::int32_t>> KnownEnemyPoints(ScenSide& side)
{
    std::vector<FPPoint<std::int32_t>> points;
    for (const CPodIDPtr<ScenIntelEnemyForce>& reference : side.GetKnownEnemies()) {
        const ScenIntelEnemyForce* enemy = reference.Get();
        if (enemy != nullptr && enemy->GetStatus() == 0)
            points.push_back(enemy->GetLocation());
    }
    return points;
}

// Works the plan's pace out afresh; whether a new pace was written.
bool RecomputeMissionTiming(ScenMissionPlan& plan, FPDateTime start)
{
    bool changed = false;
    plan.AssessPace(changed, start);
    return changed;
}
} // namespace

std::unique_ptr<RouteAvoidanceGrid> CreatePlanningGrid()
{
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t cellSize = 0;
    PlanningGridSize(columns, rows, cellSize);
    return std::make_unique<RouteAvoidanceGrid>(columns, rows, cellSize);
}

bool PlanTaskRouteAroundEnemies(ScenTask& task, ScenMissionPlan*, const FPPoint<std::int32_t>& destination,
                                FPRouteOutput& route, ScenTask*)
{
    ScenRealForce* force = task.GetForce();
    ScenForceGroup* group = task.GetForceGroup();
    if (force == nullptr || group == nullptr)
        return false;

    RouteAvoidanceGrid& grid = ReusedPlanningGrid();
    if (ScenSide* side = force->GetSide())
        grid.AddRoute(KnownEnemyPoints(*side), kEnemyAvoidanceRadius, kEnemyAvoidanceWeight);

    const std::int32_t routeType = task.GetRouteType();
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(routeType);
    request.option = MustRebuildBridge(*group, destination) ? kRebuiltBridgeVariant : 0;
    request.forceGroup = group;
    request.output = &route;
    request.start = force->GetLocation();
    request.waypoints.assign(task.GetWaypoints().begin(), task.GetWaypoints().end());
    request.covered = routeType == RouteType::kSafest ? 1 : 0;
    request.threatWeight = routeType == RouteType::kQuickest ? CPodFloat() : CPodFloat(1) + task.GetDoctrineLevel();
    request.secondWeight = CPodFloat(1);
    request.avoidanceGrid = &grid;
    return PlanRouteAlongWaypoints(request);
}

bool HasRetimedCurrentMission(const ScenRealForce& force)
{
    const ScenOpPlan* opPlan = force.GetOpPlan();
    if (opPlan == nullptr)
        return false;
    bool changed = false;
    for (const CPodIDPtr<ScenMissionPlan>& reference : opPlan->GetMissionPlans()) {
        ScenMissionPlan* plan = reference.Get();
        // Every Current plan is recomputed, also after one has changed.
        if (plan != nullptr && plan->GetStatus() == ScenMissionPlan::kStatusCurrent &&
            RecomputeMissionTiming(*plan, FPZeroDateTime))
            changed = true;
    }
    return changed;
}

ScenResupplyRequestEvent* PostResupplyEvent(FPDateTime time, ScenRealForce* force, ScenRealForce* base)
{
    return ScenResupplyRequestEvent::Post(time, force, base);
}
