/*
 * Averages, over the fuel-using units of a group, how full the depot of each unit's base is. The
 * walk adds a ratio and a count per unit, and the mean is taken afterwards.
 */
#include "allocation/GetAveFuelLevelForSupplyingDepotsFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "pod/FPFixed64.h"
#include "supply/ScenDepot.h"

bool GetAveFuelLevelForSupplyingDepotsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    const EstabForce* estab = force.GetEstab();
    if (estab == nullptr || estab->GetFuelNeed() <= CPodFloat(0))
        return false;
    const ScenRealForce* base = force.GetBase();
    // Counted without adding to the sum, so it pulls the mean down: one unit at 300 of 400 and one
    // without a base give 0.75 / 2 = 0.375.
    if (base == nullptr) {
        ++m_count;
        return false;
    }
    const ScenDepot& depot = base->GetDepot();
    const std::int32_t standard = depot.GetStandardStockRequirement().GetFuel();
    // Leaves before the count is raised, which also keeps the division below from a zero divisor.
    if (standard == 0)
        return false;
    ++m_count;
    m_sum += FPFixed64Divide(FPFixed64(depot.GetStock().GetFuel()), FPFixed64(standard)).ToCPodFloat();
    return false;
}

CPodFloat GetAveFuelLevelForSupplyingDepotsFunction::GetAverage() const
{
    return m_count == 0 ? CPodFloat(1) : m_sum / m_count;
}

CPodFloat GetAveFuelLevelForSupplyingDepots(const ScenForceGroup& group)
{
    GetAveFuelLevelForSupplyingDepotsFunction function;
    ProcessForceGroup(group, function);
    return function.GetAverage();
}
