/*
 * Works out how strongly terrain and deployment reduce the hits on a force. Compute first asks
 * ComputeTerrainValue for the cover of the cell's layers, then multiplies it by a deployment
 * factor. For direct fire that cover also picks the row of the factor table, so it must be known
 * before the factor; for area fire the deployment alone decides. The functions keep no state
 * beyond constant tables.
 */
#include "map/TerrainFireEffect.h"

#include "estab/EstabFormationEffects.h"
#include "map/MapRegionLayer.h"
#include "map/TerrainCellDescriptor.h"

#include <array>

namespace
{
using FactorRow = std::array<CPodFloat, kDeploymentCount>;

// One row per band of terrain value, best cover last; the first column is
// the band's upper bound, so an undeployed force keeps about the cover the
// terrain gives it.
struct DirectFireBand
{
    // Exclusive lower bound: a value equal to it falls through to the next band.
    CPodFloat above;
    FactorRow factors;
};

// The bounds must descend, because the first band whose bound lies below the value wins. A value
// of 0.5 passes over 0.81 and 0.61 and stops at 0.41; dug in (3) then reads 0.3, and Compute
// returns about 0.15.
constexpr std::array<DirectFireBand, 5> kDirectFireBands{{
    {CPodFloat(0.81), {CPodFloat(1.0), CPodFloat(0.67), CPodFloat(0.33), CPodFloat(0.2), CPodFloat(0.15), CPodFloat(0.125)}},
    {CPodFloat(0.61), {CPodFloat(0.81), CPodFloat(0.58), CPodFloat(0.365), CPodFloat(0.25), CPodFloat(0.2), CPodFloat(0.122)}},
    {CPodFloat(0.41), {CPodFloat(0.61), CPodFloat(0.5), CPodFloat(0.4), CPodFloat(0.3), CPodFloat(0.25), CPodFloat(0.12)}},
    {CPodFloat(0.2), {CPodFloat(0.41), CPodFloat(0.35), CPodFloat(0.3), CPodFloat(0.25), CPodFloat(0.2), CPodFloat(0.115)}},
    {CPodFloat(0.15), {CPodFloat(0.2), CPodFloat(0.18), CPodFloat(0.16), CPodFloat(0.14), CPodFloat(0.133), CPodFloat(0.11)}},
}};

// Used for values of 0.15 and below, which no band takes.
constexpr FactorRow kDirectFireBestCover{CPodFloat(0.15), CPodFloat(0.14), CPodFloat(0.13),
                                         CPodFloat(0.12), CPodFloat(0.11), CPodFloat(0.1)};

constexpr FactorRow kAreaFireFactors{CPodFloat(1.0), CPodFloat(0.5),  CPodFloat(0.33),
                                     CPodFloat(0.2), CPodFloat(0.15), CPodFloat(0.1)};

bool IsDeployment(std::int32_t deployment)
{
    return deployment >= 0 && deployment < kDeploymentCount;
}

// A missing layer yields 1, which leaves a product unchanged.
CPodFloat HitOf(const MapRegionLayer* layer, std::int32_t fireKind)
{
    return layer != nullptr ? layer->GetHitEffect(fireKind) : CPodFloat(1);
}
} // namespace

CPodFloat DirectFireDeploymentFactor(std::int32_t deployment, CPodFloat value)
{
    // The fallback to column 0 also keeps the index inside the row.
    const auto column = static_cast<std::size_t>(IsDeployment(deployment) ? deployment : kDeploymentUndeployed);
    for (const DirectFireBand& band : kDirectFireBands)
        if (value > band.above)
            return band.factors[column];
    return kDirectFireBestCover[column];
}

CPodFloat AreaFireDeploymentFactor(std::int32_t deployment)
{
    if (!IsDeployment(deployment))
        return CPodFloat(1);
    return kAreaFireFactors[static_cast<std::size_t>(deployment)];
}

CPodFloat TerrainFireEffect::ComputeTerrainValue(CPodFloat openGround, const TerrainCellDescriptor& cell,
                                                 std::int32_t fireKind, std::int32_t deployment,
                                                 std::int32_t formation)
{
    const std::int32_t kind = fireKind == kDirectFire ? kDirectFire : kAreaFire;
    CPodFloat value = openGround;
    if (formation == kEstabFormationRoadColumn) {
        const CPodFloat road = HitOf(cell.lineLayer, kind);
        // Still on the road: neither area nor vegetation counts.
        if (deployment == kDeploymentUndeployed)
            return value * road;
        CPodFloat cover = HitOf(cell.areaLayer, kind);
        if (cell.vegetationLayer != nullptr)
            cover = cover * cell.vegetationLayer->GetHitEffect(kind);
        if (road < cover)
            return value * cover;
        // A column that deploys off the road takes the cover beside it, but
        // keeps part of the road's exposure while it spreads out.
        const CPodFloat share = deployment == kDeploymentTakingCover ? CPodFloat(0.75) : CPodFloat(0.5);
        // With road 1.0 and cover 0.6, taking cover gives 0.6 + 0.4 x 0.75 = 0.9, and any further
        // deployment 0.8. The test above keeps road - cover from going negative, so the result
        // never drops below the cover.
        return value * (cover + (road - cover) * share);
    }
    // The area's effect replaces the open ground value, while vegetation multiplies whatever
    // stands by then. A cell with neither layer returns openGround unchanged.
    if (cell.areaLayer != nullptr)
        value = cell.areaLayer->GetHitEffect(kind);
    if (cell.vegetationLayer != nullptr)
        value = value * cell.vegetationLayer->GetHitEffect(kind);
    return value;
}

CPodFloat TerrainFireEffect::Compute(CPodFloat openGround, const TerrainCellDescriptor& cell, std::int32_t fireKind,
                                     std::int32_t deployment, std::int32_t formation)
{
    const CPodFloat value = ComputeTerrainValue(openGround, cell, fireKind, deployment, formation);
    const CPodFloat factor = fireKind == kDirectFire ? DirectFireDeploymentFactor(deployment, value)
                                                     : AreaFireDeploymentFactor(deployment);
    return value * factor;
}
