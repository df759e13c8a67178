/*
 * Walks a group's tree for the first unit that its own movement type's table does not connect to a
 * point, and gives null when the walk finds none.
 */
#include "allocation/GetFirstUnreachableUnitFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "map/MapMovementTable.h"
#include "scenario/ScenScenario.h"

bool GetFirstUnreachableUnitFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(force.GetMoveType(), 0);
    if (table != nullptr && table->AreConnected(force.GetLocation(), m_point))
        return false;
    m_result = &force;
    // True ends the walk, so a later unit cannot replace the result.
    return true;
}

ScenRealForce* GetFirstUnreachableUnit(const ScenForceGroup& group, const FPPoint<std::int32_t>& point)
{
    GetFirstUnreachableUnitFunction function(point);
    ProcessForceGroup(group, function);
    return function.GetResult();
}
