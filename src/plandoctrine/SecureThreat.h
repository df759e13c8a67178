#pragma once

#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// One known enemy concentration that a secured objective may have to be
// held against: the enemy's route to the objective and where a blocking
// group would stand on it. A threat that is not worth a group is dropped:
// its share of the force stays with the main body at the objective.
struct SecureThreat
{
    // Movement kinds of the enemy, as its strength counts give them.
    static constexpr std::int32_t kOnFoot = 1;
    static constexpr std::int32_t kWheeled = 5;
    // A blocking group never stands nearer the enemy's start than this.
    static constexpr std::int32_t kLeastBlockingDistance = 3000;

    GridLoc cell;
    ScenStrengthCounts counts;
    // From the enemy (index 0) to the objective (the last point).
    FPRouteOutput route;
    std::int32_t moveKind = kOnFoot;
    // The enemy's move rate, km/h.
    CPodFloat rate;
    // This cell's part of the chosen cells' anti-personnel strength.
    CPodFloat share;
    // The part of the force the threat asks for, 0.001..5.
    CPodFloat weight;
    // Own strength against the enemy at the cell, as the commander judges it.
    CPodFloat ratio;
    // The enemy's anti-personnel strength weighted by how far it has to come.
    std::int32_t threat = 0;
    FPPoint<std::int32_t> enemyPosition = FPNullPoint;
    FPPoint<std::int32_t> blockingPoint = FPNullPoint;
    bool dropped = false;

    SecureThreat() = default;
    explicit SecureThreat(const GridLoc& at) : cell(at) {}

    // The point of the route the enemy reaches while the headquarters gets
    // its orders out and the group prepares: as far along as the enemy
    // moves in that time, at least 3000 m, never past the route's end. The
    // cell step is the terrain's average (0: read it from the terrain table,
    // or the grid's cell size without one). Nothing for an empty route.
    void SetBlockingPoint(FPDuration prepTime, FPDuration ownTime, std::int32_t cellStep = 0);
};
