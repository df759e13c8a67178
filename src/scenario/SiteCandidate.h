#pragma once

#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// What the side's site search measures of a control-grid cell near a route,
// the same for every kind of site it looks for. The score is a cost: lower is
// better.
struct SiteCandidate
{
    // The cell's centre moved to the nearest cell the force can enter.
    FPPoint<std::int32_t> location = FPNullPoint;
    FPPoint<std::int32_t> nearestRoutePoint = FPNullPoint;
    // Where the site would draw its supply from; the null point when none.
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
    CPodFloat score;
    // Left empty by the search; the caller keeps the route it plans here.
    FPRouteOutput route;

    // The lower cost first, then by location x and y.
    static bool IsCheaperOrFirst(const SiteCandidate& a, const SiteCandidate& b)
    {
        if (a.score != b.score)
            return a.score < b.score;
        if (a.location.x != b.location.x)
            return a.location.x < b.location.x;
        return a.location.y < b.location.y;
    }
};
