/*
 * Rates a point by height, cover and nearby own forces, each as a plain multiplier for a caller's
 * score. The functions keep no state: they look up terrain through ScenScenario or presence
 * through the force's side on each call. Missing terrain gives the neutral 1, so a caller can
 * multiply without testing.
 */
#include "allocation/PositionSiteFactors.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <vector>

namespace
{
constexpr std::int32_t kSiteFactorMaxHalfFrontage = 700;
constexpr std::int32_t kSiteFactorMinWeaponRange = 500;
} // namespace

CPodFloat GetHeightAdvantageFactor(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return CPodFloat(1);
    const std::int32_t fromHeight = terrain->GetHeightAt(from);
    const std::int32_t toHeight = terrain->GetHeightAt(to);
    // Only the direction of the difference counts: a rise of 1 gives the same 0.8 as a rise of
    // 100.
    if (toHeight > fromHeight)
        return CPodFloat(0.8);
    if (toHeight < fromHeight)
        return CPodFloat(1.2);
    return CPodFloat(1);
}

CPodFloat GetAreaHeightAdvantage(const FPPoint<std::int32_t>& point, std::int32_t radius)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return CPodFloat(1);
    std::vector<FPPoint<std::int32_t>> points;
    terrain->GetGridPointsInRadius(point, radius, points);
    // Nothing to compare with is level ground, not a division by nothing.
    if (points.empty())
        return CPodFloat(1);
    CPodFloat sum(1);
    // The centre is passed as from, so a neighbour above it adds 0.8 and one below it adds 1.2.
    for (const FPPoint<std::int32_t>& other : points)
        sum += GetHeightAdvantageFactor(point, other);
    return sum / CPodFloat(static_cast<std::int32_t>(points.size()));
}

CPodFloat GetCoveredAreaFactor(const FPPoint<std::int32_t>& point, const ScenRealForce& force,
                               std::int32_t halfFrontage, std::int32_t weaponRange)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const EstabForce* estab = force.GetEstab();
    const std::int32_t role = estab != nullptr ? estab->GetRole() : kEstabRoleLine;
    // The terrain test must stay ahead of IsCoveredArea, which dereferences it. A halfFrontage of
    // 699 with a weaponRange of 501 passes the limits; 700 or 500 gives 1.
    if (terrain == nullptr || role == kEstabRoleHQ || role == kEstabRoleBase ||
        halfFrontage >= kSiteFactorMaxHalfFrontage || weaponRange <= kSiteFactorMinWeaponRange ||
        !terrain->IsCoveredArea(point, 0))
        return CPodFloat(1);
    return CPodFloatLerp(terrain->GetCoveredFraction(point, halfFrontage), CPodFloat(1), CPodFloat(2), 0);
}

CPodFloat GetOwnForceDensityFactor(const FPPoint<std::int32_t>& point, const ScenRealForce& force)
{
    ScenSide* side = force.GetSide();
    const std::int32_t presence = side != nullptr ? side->GetSideIntel().GetLayer5SumNear(GridLoc(point), 0) : 0;
    // The steps must run from high to low, as the first match returns. A presence of 600 gives
    // 1.75, and so does exactly 1000. Unlike SelectionCrowdingFactor, nothing is taken off for the
    // force itself, and a force without a side still gets 1.25.
    if (presence > 1000)
        return CPodFloat(2);
    if (presence > 500)
        return CPodFloat(1.75);
    if (presence > 200)
        return CPodFloat(1.5);
    if (presence > 100)
        return CPodFloat(1.33);
    return CPodFloat(1.25);
}
