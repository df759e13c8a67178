#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class ScenDump;
class ScenForceGroup;
class ScenRealForce;

// Adds the stock requirement of every force of a tree to a dump, each of the
// three quantities scaled by its own level (1.0 asks for one day's need).
// A force's requirement is, for now, the daily need of its establishment:
// its ammunition load, its basic supply need and its fuel need. Forces
// without an establishment need nothing. Each quantity of the dump stops at
// the largest value it can hold. The walk is never stopped.
class DetermineStockRequirementsFunction final : public ForceGroupProcessFunction
{
public:
    DetermineStockRequirementsFunction(ScenDump* dump, CPodFloat ammoLevel, CPodFloat basicsLevel,
                                       CPodFloat fuelLevel);

    bool operator()(ScenRealForce& force, std::int32_t depth) override;

private:
    ScenDump* m_dump;
    CPodFloat m_ammoLevel;
    CPodFloat m_basicsLevel;
    CPodFloat m_fuelLevel;
};

// The stock requirement of the whole group added to the dump.
void DetermineStockRequirements(const ScenForceGroup& group, ScenDump& dump, CPodFloat ammoLevel,
                                CPodFloat basicsLevel, CPodFloat fuelLevel);
