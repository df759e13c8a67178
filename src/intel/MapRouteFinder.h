#pragma once

#include "foundation/FPPoint.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

class FPRouteInput;
class FPRouteOutput;
class MapMovementTable;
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

    // One leg of a request: from, to and the table it is searched in.
    struct Leg
    {
        Point from;
        Point to;
        const MapMovementTable* table = nullptr;
    };
    // The legs a request is searched in, in order (start to first waypoint
    // when they differ, the middle leg, second waypoint to end when they
    // differ); their count.
    static int GetLegs(const FPRouteInput& request, std::array<Leg, 3>& legs);
    // The request one leg is searched with.
    static FPRouteInput MakeLegRequest(const FPRouteInput& request, const Leg& leg);

    // Where the terrain-cost search may find a leg's result worked out
    // beforehand: true when it gives the leg's output and whether the leg's
    // search would have found it, exactly as that search would.
    class KnownLegs
    {
    public:
        virtual ~KnownLegs() = default;
        virtual bool TakeLeg(int leg, FPRouteOutput& legOutput, bool& found) = 0;
    };
    // The terrain-cost search of FindRoute, taking the legs `known` gives.
    bool FindAStarRouteWithKnownLegs(const FPRouteInput& request, FPRouteOutput& output, KnownLegs& known);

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
                 MapSearchCostGrid* copyOut, KnownLegs* known = nullptr);
    // A request of one leg: the leg's output becomes the route's, its
    // evaluation standing for the route's, when that evaluation would give
    // the same again; false (both untouched) when it might not.
    static bool TakesLegAsRoute(const FPRouteInput& request, FPRouteOutput& legOutput, FPRouteOutput& output);

    MapTerrainTable* m_terrain;
    std::int64_t m_lastExpandedCount = 0;
    // Whether the terrain-cost legs of the current call may be answered by
    // the bounded search (the caller takes no copy of the cost grid).
    bool m_boundedAllowed = false;
};
