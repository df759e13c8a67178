#pragma once

#include "intel/MapAStarSearchParams.h"

#include <vector>

// The terrain-cost search of one leg with circular zones closed to it: every
// cell of a zone is marked closed before the search starts, so the route
// passes round them. A zone over the leg's start or goal fails the leg.
class MapExclusionSearch : public MapAStarSearchParams
{
public:
    MapExclusionSearch(MapTerrainTable& terrain, const FPRouteInput& leg, MapSearchCostGrid& grid);

    bool Init(State& start);

private:
    std::vector<RouteExclusionZone> m_zones;
};
