#pragma once

#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// A control-grid cell behind a route, off its squares, where a force could
// stand back, with the measures the side rated it by. The score is a cost:
// lower is better.
struct RearSiteCandidate
{
    FPPoint<std::int32_t> location = FPNullPoint;
    FPPoint<std::int32_t> nearestRoutePoint = FPNullPoint;
    // The force's supply base; the null point when it has none.
    FPPoint<std::int32_t> supplyPoint = FPNullPoint;
    std::int32_t distanceToOrigin = 0;
    std::int32_t distanceToRoute = 0;
    std::int32_t distanceToSupplyPoint = 0;
    std::int32_t enemyDistance = 0;
    std::int32_t enemyCellDistance = 0;
    std::int32_t ownForceDistance = 0;
    std::int32_t ownCellDistance = 0;
    std::int16_t groupAntiPersonnel = 0;
    std::int16_t influence = 0;
    CPodFloat bearingCosine;
    // Kept for the caller's own measures.
    CPodFloat callerValueA;
    CPodFloat callerValueB;
    CPodFloat callerValueC;
    CPodFloat score;
    FPRouteOutput route;
    std::int32_t callerCount = 0;

    // Lower cost first, then by location x and y.
    friend bool operator<(const RearSiteCandidate& a, const RearSiteCandidate& b)
    {
        if (a.score != b.score)
            return a.score < b.score;
        if (a.location.x != b.location.x)
            return a.location.x < b.location.x;
        return a.location.y < b.location.y;
    }
};
