#pragma once

#include "scenario/SiteCandidate.h"

#include <cstdint>

// A site near a route where a base could set up its depot.
struct BaseSiteCandidate : SiteCandidate
{
    std::uint8_t spareFlag = 0;
    std::uint8_t nearRoute = 0;
    std::uint8_t supplyPointFlagged = 0;
    std::uint8_t rejected = 0;

    // The order the callers sort by: accepted sites first, then the lower
    // cost, then by location x and y.
    friend bool operator<(const BaseSiteCandidate& a, const BaseSiteCandidate& b)
    {
        if ((a.rejected != 0) != (b.rejected != 0))
            return a.rejected == 0;
        return IsCheaperOrFirst(a, b);
    }
};
