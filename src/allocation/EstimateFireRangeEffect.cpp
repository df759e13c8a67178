/*
 * Measures how much of its close-range firepower a force keeps at the distance of a target. The
 * target's hardness and deployment first choose the fire kind, then the firer's value at that
 * distance is divided by its value at 100 m.
 */
#include "allocation/EstimateFireRangeEffect.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kFireRangeFireRow = 1;
constexpr std::int32_t kFireRangeCloseRange = 100;
} // namespace

std::int32_t SumFootprintRadii(const ScenBaseForce& a, const ScenBaseForce& b)
{
    return a.GetRadius() + b.GetRadius();
}

CPodFloat EstimateFireRangeEffect(const ScenRealForce& firer, const ScenRealForce& target, std::int32_t& kind)
{
    const CPodFloat efficiency = firer.ScaleByEfficiency(CPodFloat(0.7), CPodFloat(1.2));
    // Closer targets are taken at 100 m, where both values come from the same range and the result
    // is 1 if the firer has such fire.
    const std::int32_t range = std::max(kFireRangeCloseRange, firer.GetLocation().DistanceTo(target.GetLocation()));
    const EstabForce* estab = target.GetEstab();
    const std::int32_t hardness = estab != nullptr ? estab->GetTargetClass() : -1;
    bool armour = false;
    // The -1 for a missing establishment is meant for the last branch, which returns before kind
    // is written. Otherwise kind is set even when the result is 0.
    if (hardness == kEstabTargetHard)
        armour = true;
    else if (hardness == kEstabTargetMixed)
        armour = target.GetDeployment() == kScenDeploymentUndeployed;
    else if (hardness != kEstabTargetSoft)
        return CPodFloat();
    kind = armour ? kFireRangeAntiArmour : kFireRangeAntiPersonnel;
    const std::int32_t nearValue = armour ? firer.GetAArmFirepower(kFireRangeFireRow, kFireRangeCloseRange)
                                          : firer.GetAPerFirepower(kFireRangeFireRow, kFireRangeCloseRange);
    const std::int32_t farValue =
        armour ? firer.GetAArmFirepower(kFireRangeFireRow, range) : firer.GetAPerFirepower(kFireRangeFireRow, range);
    // Both values carry the same efficiency, so it cancels out apart from rounding: 80 at close
    // range and 20 at the target give 0.25 for any positive efficiency.
    const CPodFloat nearFire = CPodFloat(nearValue) * efficiency;
    const CPodFloat farFire = CPodFloat(farValue) * efficiency;
    if (farFire <= CPodFloat() || nearFire <= CPodFloat())
        return CPodFloat();
    return std::max(CPodFloat(), farFire / nearFire);
}
