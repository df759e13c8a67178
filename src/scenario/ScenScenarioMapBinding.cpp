// The steps of binding a scenario to a map file it was not bound to before:
// mission plans find their crossing points again, everything placed on the
// map (task waypoints, units, enemy pictures, supply entry points, strike
// targets) moves onto a cell it can enter, and each side's control grid is
// sized and seeded from where the forces now stand.

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"

#include <vector>

namespace
{
constexpr int kScenBindFoot = kEstabMoveFoot;
constexpr int kScenBindWheeled = kEstabMoveWheeled;

// Every object of the class in object ID order, read once, so that a step
// that changes objects does not change what the walk visits.
template <class T>
std::vector<T*> ScenBindCollect(CPodDatabase* database)
{
    std::vector<T*> objects;
    for (CPodObjectIterator<T> it(database); !it.AtEnd(); it.Next())
        if (T* object = it.Current())
            objects.push_back(object);
    return objects;
}

// The point moved onto the nearest cell the movement type can enter; the
// null point stays where it is, as it marks a place not set.
bool ScenBindSnap(MapTerrainTable& terrain, FPPoint<std::int32_t>& point, int movementType)
{
    if (point == FPPoint<std::int32_t>())
        return false;
    const FPPoint<std::int32_t> before = point;
    SnapToPassableCell(terrain, point, movementType, 0);
    return point != before;
}

// A unit or an enemy picture moves on its own movement type when its
// establishment is known, else on foot.
template <class Force>
void ScenBindSnapForce(MapTerrainTable& terrain, Force& force)
{
    FPPoint<std::int32_t> location = force.GetLocation();
    const int movementType = force.GetEstab() != nullptr ? force.GetMoveType() : kScenBindFoot;
    if (ScenBindSnap(terrain, location, movementType))
        force.SetLocation(location);
}

// A task with a force moves as its group does (wheeled with vehicles, else
// on foot); a task without one on foot.
int ScenBindTaskMovementType(const ScenTask& task)
{
    if (task.GetForce() == nullptr)
        return kScenBindFoot;
    ScenForceGroup* group = task.GetForceGroup();
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    return values != nullptr ? values->GetMovementType() : kScenBindFoot;
}
} // namespace

void ScenScenario::FindMissionPlanCrossings()
{
    // The crossings were rebuilt: a plan's old crossing may be gone.
    for (ScenMissionPlan* plan : ScenBindCollect<ScenMissionPlan>(GetDatabase())) {
        plan->SetCrossingPoint(nullptr);
        plan->AssignCrossingPoint();
    }
}

void ScenScenario::SnapToEnterableCells()
{
    if (m_terrainTable == nullptr)
        return;
    MapTerrainTable& terrain = *m_terrainTable;
    CPodDatabase* database = GetDatabase();
    for (ScenTask* task : ScenBindCollect<ScenTask>(database)) {
        const int movementType = ScenBindTaskMovementType(*task);
        CPodVector<FPPoint<std::int32_t>> waypoints = task->GetWaypoints();
        bool moved = false;
        for (FPPoint<std::int32_t>& waypoint : waypoints)
            moved = ScenBindSnap(terrain, waypoint, movementType) || moved;
        if (moved)
            task->SetWaypoints(waypoints);
    }
    for (ScenRealForce* force : ScenBindCollect<ScenRealForce>(database))
        ScenBindSnapForce(terrain, *force);
    for (ScenIntelEnemyForce* picture : ScenBindCollect<ScenIntelEnemyForce>(database))
        ScenBindSnapForce(terrain, *picture);
    for (ScenSupplyEntryPoint* entryPoint : ScenBindCollect<ScenSupplyEntryPoint>(database)) {
        // Supply flown in comes down anywhere a man can stand.
        const std::int32_t arrival = entryPoint->GetArrivalType();
        const bool byAir = arrival == ScenSupplyEntryPoint::kAirDrop || arrival == ScenSupplyEntryPoint::kAirLanding;
        FPPoint<std::int32_t> location = entryPoint->GetLocation();
        if (ScenBindSnap(terrain, location, byAir ? kScenBindFoot : kScenBindWheeled))
            entryPoint->SetLocation(location);
    }
    // A strike aimed at a cell no one can stand on hits the nearest one that can.
    for (ScenStrikeRequest* request : ScenBindCollect<ScenStrikeRequest>(database)) {
        FPPoint<std::int32_t> target = request->GetTarget();
        if (ScenBindSnap(terrain, target, kScenBindFoot))
            request->SetTarget(target);
    }
}

void ScenScenario::SeedSideControlGrids(const Map& map)
{
    for (const CPodIDPtr<ScenSide>& entry : m_sides)
        if (ScenSide* side = entry.Get()) {
            side->SizeControlGrid(map);
            side->SeedControlGrid();
        }
}
