#pragma once

#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// A control-grid cell near a route where a base could set up its depot, with
// the measures the side rated it by. The score is a cost: lower is better.
struct BaseSiteCandidate
{
    // The cell's centre moved to the nearest cell the base can enter.
    FPPoint<std::int32_t> location = FPNullPoint;
    FPPoint<std::int32_t> nearestRoutePoint = FPNullPoint;
    // Where the base would draw its supply from; the null point when none.
    FPPoint<std::int32_t> supplyPoint = FPNullPoint;
    std::int32_t distanceToOrigin = 0;
    std::int32_t distanceToRoute = 0;
    // 99999 when there is no supply point.
    std::int32_t distanceToSupplyPoint = 0;
    // To the nearest known enemy, enemy-held cell, own force and own-held
    // cell, each up to 10000 m; a cell distance is 0 when the site's own
    // cell is such a cell.
    std::int32_t enemyDistance = 0;
    std::int32_t enemyCellDistance = 0;
    std::int32_t ownForceDistance = 0;
    std::int32_t ownCellDistance = 0;
    std::int16_t groupAntiPersonnel = 0;
    // The side's anti-personnel influence at the site, with who holds it.
    std::int16_t influence = 0;
    // How far the site lies along the searched bearing from the nearest
    // route point: sites behind it read near -1.
    CPodFloat bearingCosine;
    std::uint8_t spareFlag = 0;
    std::uint8_t nearRoute = 0;
    std::uint8_t supplyPointFlagged = 0;
    CPodFloat score;
    std::uint8_t rejected = 0;
    // Left empty by the search; the caller keeps the route it plans here.
    FPRouteOutput route;

    // The order the callers sort by: accepted sites first, then the lower
    // cost, then by location x and y.
    friend bool operator<(const BaseSiteCandidate& a, const BaseSiteCandidate& b)
    {
        if ((a.rejected != 0) != (b.rejected != 0))
            return a.rejected == 0;
        if (a.score != b.score)
            return a.score < b.score;
        if (a.location.x != b.location.x)
            return a.location.x < b.location.x;
        return a.location.y < b.location.y;
    }
};
