/*
 * Carries one dump and three stock levels through a walk of a force tree, so that the requirement
 * builds up in the dump force by force.
 */
#include "allocation/DetermineStockRequirementsFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "supply/ScenDump.h"

DetermineStockRequirementsFunction::DetermineStockRequirementsFunction(ScenDump* dump, CPodFloat ammoLevel,
                                                                       CPodFloat basicsLevel, CPodFloat fuelLevel)
    : m_dump(dump), m_ammoLevel(ammoLevel), m_basicsLevel(basicsLevel), m_fuelLevel(fuelLevel)
{
}

bool DetermineStockRequirementsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    // Without a dump the walk still runs to its end but adds nothing.
    if (m_dump != nullptr)
        force.AddStockRequirements(*m_dump, m_ammoLevel, m_basicsLevel, m_fuelLevel);
    return false;
}

void DetermineStockRequirements(const ScenForceGroup& group, ScenDump& dump, CPodFloat ammoLevel,
                                CPodFloat basicsLevel, CPodFloat fuelLevel)
{
    // Nothing here empties the dump first, so calls for several groups build up in it.
    DetermineStockRequirementsFunction function(&dump, ammoLevel, basicsLevel, fuelLevel);
    ProcessForceGroup(group, function);
}
