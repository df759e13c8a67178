#pragma once

#include "foundation/FPPoint.h"

#include <chrono>
#include <cstdint>
#include <vector>

class FPRouteInput;
class FPRouteOutput;
class MapSearchCostGrid;
class MapTerrainTable;

// The route searches over a terrain table's grid. A request is searched leg
// by leg (start to first waypoint, first to second waypoint, second waypoint
// to end), the legs are joined into one route of cell-centre points and the
// route is evaluated against the request. Four modes: 0 the terrain-cost
// search, 1 straight lines, 2 straight lines or else the shortest path on
// passability alone, 3 the terrain-cost search with exclusion zones closed.
//
// They live beside the terrain table rather than in it because the
// evaluation weighs the side's intelligence, which the map library knows
// nothing of. Each thread keeps its own scratch (cost grid, open list,
// trace list), so searches may run on several threads at once over one
// terrain table.
class MapRouteFinder
{
public:
    using Point = FPPoint<std::int32_t>;

    static constexpr int kModeAStar = 0;
    static constexpr int kModeStraight = 1;
    static constexpr int kModeDirect = 2;
    static constexpr int kModeExclusion = 3;

    explicit MapRouteFinder(MapTerrainTable& terrain) : m_terrain(&terrain) {}

    // False and the output untouched for an unknown mode.
    bool FindRoute(int mode, const FPRouteInput& request, FPRouteOutput& output);
    // copyOut, when given, receives the call's cost grid.
    bool FindAStarRoute(const FPRouteInput& request, FPRouteOutput& output, MapSearchCostGrid* copyOut);
    bool FindStraightRoute(const FPRouteInput& request, FPRouteOutput& output);
    bool FindDirectRoute(const FPRouteInput& request, FPRouteOutput& output, MapSearchCostGrid* copyOut);
    bool FindExclusionRoute(const FPRouteInput& request, FPRouteOutput& output);

    // One leg each; the leg request runs from its start point to its end
    // point in its middle-leg table.
    bool SearchLegAStar(const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid);
    bool SearchLegDirect(const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid);
    bool SearchLegExclusion(const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid);
    bool BuildStraightLeg(const FPRouteInput& leg, FPRouteOutput& legOutput);

    // Samples the segment at most one cell apart: n + 1 points for n steps,
    // the last exactly on the end.
    void BuildStraightLine(const Point& from, const Point& to, std::vector<Point>& points) const;

    // Empties the output's points.
    static void ClearRouteOutput(FPRouteOutput& output);

    // Nodes expanded by the searches of the last call (all legs together).
    std::int64_t GetLastExpandedCount() const { return m_lastExpandedCount; }
    // The time the calling thread has spent in FindRoute so far: what share
    // of a larger job (a task planning its route) the searches themselves
    // take can only be told from inside that job.
    static std::chrono::nanoseconds GetThreadSearchTime();

    MapTerrainTable& GetTerrain() const { return *m_terrain; }

private:
    using LegSearch = bool (MapRouteFinder::*)(const FPRouteInput&, FPRouteOutput&, MapSearchCostGrid&);

    // The straight leg in the shape of a leg search; it needs no cost grid.
    bool BuildStraightLegFor(const FPRouteInput& leg, FPRouteOutput& legOutput, MapSearchCostGrid& grid);
    bool RunLegs(const FPRouteInput& request, FPRouteOutput& output, LegSearch search, MapSearchCostGrid* grid,
                 MapSearchCostGrid* copyOut);

    MapTerrainTable* m_terrain;
    std::int64_t m_lastExpandedCount = 0;
};
