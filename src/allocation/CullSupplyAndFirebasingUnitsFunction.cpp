#include "allocation/CullSupplyAndFirebasingUnitsFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

namespace
{
bool IsSupplyOrFirebase(const ScenRealForce& force)
{
    return force.IsBase() || force.IsLongRangeArtillery();
}
} // namespace

bool CullSupplyAndFirebasingUnitsFunction::operator()(ScenRealForce& force, std::int32_t)
{
    if (IsSupplyOrFirebase(force))
        m_units.push_back(&force);
    return false;
}

void CullSupplyAndFirebasingUnits(ScenForceGroup& group)
{
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr || IsSupplyOrFirebase(*head))
        return;
    CullSupplyAndFirebasingUnitsFunction function;
    ProcessForceGroup(group, function);
    for (ScenRealForce* unit : function.GetUnits())
        group.RemoveForce(unit);
}
