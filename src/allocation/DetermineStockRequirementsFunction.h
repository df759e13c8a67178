#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class ScenDump;
class ScenForceGroup;
class ScenRealForce;

// Adds the stock requirement of every force of a tree to a dump: what each
// unit's strength should carry (ScenRealForce::AddStockRequirements), its
// ammunition, basics and fuel each scaled by its own level (1.0 asks for the
// full load). Forces without an establishment need nothing. The walk is never
// stopped.
class DetermineStockRequirementsFunction final : public ForceGroupProcessFunction
{
public:
    DetermineStockRequirementsFunction(ScenDump* dump, CPodFloat ammoLevel, CPodFloat basicsLevel,
                                       CPodFloat fuelLevel);

    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    ScenDump* m_dump;
    CPodFloat m_ammoLevel;
    CPodFloat m_basicsLevel;
    CPodFloat m_fuelLevel;
};

// The stock requirement of the whole group added to the dump.
void DetermineStockRequirements(const ScenForceGroup& group, ScenDump& dump, CPodFloat ammoLevel,
                                CPodFloat basicsLevel, CPodFloat fuelLevel);
