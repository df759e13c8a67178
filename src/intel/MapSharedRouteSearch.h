#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class FPRouteInput;
class FPRouteOutput;
class MapTerrainTable;

// Many terrain-cost route searches asked at once, over ground and grids that
// do not change meanwhile: each request's route and result are exactly what
// MapRouteFinder's terrain-cost search (FindRoute, mode kModeAStar) gives it
// alone. Legs that leave one cell under the same step costs share one
// MapRouteDistanceField instead of searching the map again each; a leg the
// field cannot answer for certain is searched alone.
class MapSharedRouteSearch
{
public:
    explicit MapSharedRouteSearch(MapTerrainTable& terrain);
    ~MapSharedRouteSearch();
    MapSharedRouteSearch(const MapSharedRouteSearch&) = delete;
    MapSharedRouteSearch& operator=(const MapSharedRouteSearch&) = delete;

    // outputs[i] and found[i] for requests[i]; outputs must be as many as
    // the requests (extra requests are left out).
    void FindRoutes(std::span<const FPRouteInput> requests, std::span<FPRouteOutput> outputs,
                    std::vector<bool>& found);

    // Of the last call: legs answered by a shared field, legs searched
    // alone, and fields worked out.
    std::int64_t GetSharedLegCount() const { return m_sharedLegs; }
    std::int64_t GetSearchedLegCount() const { return m_searchedLegs; }
    std::int64_t GetFieldCount() const { return m_fields; }

private:
    struct Job;

    MapTerrainTable* m_terrain;
    std::int64_t m_sharedLegs = 0;
    std::int64_t m_searchedLegs = 0;
    std::int64_t m_fields = 0;
};
