#include "forcegroups/SeedVectorOfUnitsFunction.h"

#include "forcegroups/ScenForceGroup.h"

#include <algorithm>

bool SeedVectorOfUnitsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    m_units.push_back(&force);
    return false;
}

void SeedVectorOfUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units)
{
    if (!group.HasHead())
        return;
    // Room for the whole group at once, still doubling when a caller appends
    // group after group to one list.
    const std::size_t needed = units.size() + static_cast<std::size_t>(group.GetIndexedCount());
    if (needed > units.capacity())
        units.reserve(std::max(needed, 2 * units.capacity()));
    SeedVectorOfUnitsFunction function(units);
    ProcessForceGroup(group, function);
}
