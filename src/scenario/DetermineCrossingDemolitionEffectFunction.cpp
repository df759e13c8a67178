/*
 * Corrects one force's position after the ground under it has changed. Each call moves the force
 * to a cell its movement type can enter, then, if it is retreating or routing, checks its
 * destination from that new location. Every path returns false.
 */
#include "scenario/DetermineCrossingDemolitionEffectFunction.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"

DetermineCrossingDemolitionEffectFunction::DetermineCrossingDemolitionEffectFunction(ScenCrossingPoint* crossing)
    : m_crossing(crossing)
{
}

bool DetermineCrossingDemolitionEffectFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || force.GetEstab() == nullptr)
        return false;
    const int movementType = force.GetMoveType();
    FPPoint<std::int32_t> location = force.GetLocation();
    SnapToPassableCell(*terrain, location, movementType, 0);
    force.SetLocation(location);
    const std::int32_t rout = force.GetRoutStatus();
    if (rout == kScenRoutRetreating || rout == kScenRoutRouting) {
        // The search starts from the snapped location, so the move above has to come first. It
        // edits this copy, and the force is written to only when the result differs.
        FPPoint<std::int32_t> destination = force.GetRetreatDestination();
        ReachableLocationRequest request;
        request.start = location;
        if (FindNearestReachableLocation(*terrain, destination, movementType, request) &&
            destination != force.GetRetreatDestination())
            force.SetRetreatDestination(destination);
    }
    return false;
}
