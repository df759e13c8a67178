#pragma once

#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// A position a side proposes for a unit to move to, with how good it is
// (higher is better) and whether it is to be taken at all, and the measures
// the side valued it by. Sorted by the choosers: positions not blocked
// first, then the higher score, then by location x and y.
struct PositionCandidate
{
    FPPoint<std::int32_t> location = FPNullPoint;
    // The point the search looked toward; the null point when none.
    FPPoint<std::int32_t> directionPoint = FPNullPoint;
    // To the nearest known enemy and the nearest cell the enemy holds or
    // held, each up to 10000 m.
    std::int32_t enemyDistance = 0;
    std::int32_t enemyCellDistance = 0;
    // How nearly the position lies toward the direction point (0 without one).
    CPodFloat directionCosine;
    // 1 - the ground's hit effects of direct and area fire, and 1 - its
    // visibility effect for what the force shows deployed.
    CPodFloat terrainValueA;
    CPodFloat terrainValueB;
    CPodFloat terrainValueC;
    // What the place is worth for the force's kind, and how easily supply
    // and guns move there.
    CPodFloat siteValue;
    CPodFloat mobilityValue;
    // Points to keep clear that lie ahead of the position.
    std::int32_t pointsAhead = 0;
    // The enemy fire cover of the position's cell (anti-armour for an armour
    // or gun group that fights armour, else anti-personnel).
    std::int32_t influence = 0;
    CPodFloat score;
    bool blocked = false;
    FPRouteOutput route;
    bool inCover = false;
    bool avoidFlag = false;

    // The order the choosers sort by: free positions first, then the higher
    // value, then by location x and y.
    friend bool operator<(const PositionCandidate& a, const PositionCandidate& b)
    {
        if (a.blocked != b.blocked)
            return !a.blocked;
        if (a.score != b.score)
            return a.score > b.score;
        if (a.location.x != b.location.x)
            return a.location.x < b.location.x;
        return a.location.y < b.location.y;
    }
};
