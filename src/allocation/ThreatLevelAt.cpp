/*
 * Rates the danger of a map point for one unit from what its side knows of enemy fire.
 * ExpectedCasualtiesAt picks the fire cover that suits the unit's target class, and ThreatLevelAt
 * scales it by the ground's protection and the unit's strength. Both give 0 when there is no cover
 * to work from.
 */
#include "allocation/ThreatLevelAt.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kThreatProtectionEffect = 0;
constexpr std::int32_t kThreatMinimumMen = 100;
} // namespace

CPodFloat ExpectedCasualtiesAt(const FPPoint<std::int32_t>& point, const ScenRealForce& unit)
{
    const ScenSideIntel* intel = unit.GetSideIntel();
    const EstabForce* estab = unit.GetEstab();
    if (intel == nullptr || estab == nullptr || intel->GetCellCount() == 0 || point == FPNullPoint)
        return CPodFloat(0);
    const GridLoc cell(point);
    const std::int32_t personnelFire = intel->GetLayerValue(ScenSideIntel::kEnemyAntiPersonnelCoverLayer, cell);
    const std::int32_t armourFire = intel->GetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, cell);
    std::int32_t fire = personnelFire;
    if (estab->GetTargetClass() == kEstabTargetHard)
        fire = armourFire;
    else if (estab->GetTargetClass() == kEstabTargetMixed)
        fire = std::max(personnelFire, armourFire);
    return CPodFloat(fire);
}

CPodFloat ThreatLevelAt(const FPPoint<std::int32_t>& point, const ScenRealForce& unit)
{
    const CPodFloat casualties = ExpectedCasualtiesAt(point, unit);
    if (!(casualties > CPodFloat(0)))
        return CPodFloat(0);
    CPodFloat protection(1);
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        protection = terrain->GetEffectAt(kThreatProtectionEffect, point, unit.GetDeployment(), unit.GetFormation());
    Clamp(CPodFloat(0), protection, CPodFloat(1));
    // With cover 50 and protection 0.5, a unit of 80 men gets 50 * 0.5 / 100 = 0.25 and one of 500
    // men gets 0.05. The floor of 100 also keeps an empty unit from dividing by zero.
    CPodFloat level = casualties * protection / CPodFloat(std::max(kThreatMinimumMen, unit.GetPersonnel()));
    Clamp(CPodFloat(0), level, CPodFloat(1));
    return level;
}
