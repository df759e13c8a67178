#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

struct TerrainCellDescriptor;

// How a force is dug into the ground, from not deployed at all to behind
// permanent works. Each step takes it further out of the enemy's fire.
enum TerrainDeployment : std::int32_t
{
    kDeploymentUndeployed = 0,
    kDeploymentTakingCover = 1,
    kDeploymentDeployed = 2,
    kDeploymentDugIn = 3,
    kDeploymentEntrenched = 4,
    kDeploymentFortified = 5,
};
inline constexpr std::int32_t kDeploymentCount = 6;

// The two kinds of fire terrain protects against, the index of the hit
// effects of layers and map.
enum TerrainFireKind : std::int32_t
{
    kDirectFire = 0,
    kAreaFire = 1,
};

// The multiplier for the hits a force in one terrain cell suffers: 1.0 is no
// protection, smaller values mean fewer hits. It combines the cover of the
// cell's layers (or the map's open ground) with how far the force has
// deployed, and for a column strung along a road, with the road's exposure.
class TerrainFireEffect
{
public:
    // The hit multiplier for a cell whose layers the descriptor names;
    // openGround is the map's hit effect of the fire kind, the value of ground
    // no area covers. Any fire kind other than direct fire is taken as area
    // fire.
    static CPodFloat Compute(CPodFloat openGround, const TerrainCellDescriptor& cell, std::int32_t fireKind,
                             std::int32_t deployment, std::int32_t formation);

    // The terrain's cover alone, before the deployment factor.
    static CPodFloat ComputeTerrainValue(CPodFloat openGround, const TerrainCellDescriptor& cell,
                                         std::int32_t fireKind, std::int32_t deployment, std::int32_t formation);
};

// The direct-fire factor of a deployment in terrain of a given value: the
// better the cover, the less each further deployment state adds. A
// deployment outside 0..5 counts as undeployed.
CPodFloat DirectFireDeploymentFactor(std::int32_t deployment, CPodFloat value);
// 1.0, 0.5, 0.33, 0.2, 0.15, 0.1 for deployments 0 to 5; 1.0 for any other.
CPodFloat AreaFireDeploymentFactor(std::int32_t deployment);
