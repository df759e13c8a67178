/*
 * Finds out whether a group needs a bridge by comparing, for its units in turn, what two movement
 * networks of their move type connect. The walk stops at the first unit in need.
 */
#include "allocation/MustRebuildBridgeFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/MapMovementTable.h"
#include "scenario/ScenScenario.h"

bool MustRebuildBridgeFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    // Works on a copy, since the search below may move the site for this unit's type while the
    // next unit must start from the original point.
    FPPoint<std::int32_t> site = m_point;
    const std::int32_t type = force.GetMoveType();
    const FPPoint<std::int32_t>& location = force.GetLocation();
    const CPtr<const MapMovementTable> normal = ScenScenario::GetMovementTable(type, 0);
    const CPtr<const MapMovementTable> second = ScenScenario::GetMovementTable(type, 2);
    // A type without either network needs no bridge of its own.
    if (normal == nullptr || second == nullptr)
        return false;
    if (!normal->IsSetAt(site)) {
        if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
            FindNearestReachableCell(*terrain, site, location, type, 0, true, false);
    }
    // Connected on the normal network means no bridge is needed; unconnected on the second means a
    // bridge would not help this unit.
    if (normal->AreConnected(location, site) || !second->AreConnected(location, site))
        return false;
    m_result = true;
    return true;
}

bool MustRebuildBridge(const ScenForceGroup& group, const FPPoint<std::int32_t>& point)
{
    MustRebuildBridgeFunction function(point);
    ProcessForceGroup(group, function);
    return function.GetResult();
}
