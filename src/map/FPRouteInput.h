#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class MapMovementTable;

// A route request: where a force goes (start, two intermediate waypoints,
// end) and which movement table governs each of the three legs. This holds
// the part of the request that the terrain answers for; route planning adds
// its threat and spacing settings. The tables are borrowed, not owned.
//
// Legs: start to first waypoint with the first-leg table, first to second
// waypoint with the middle-leg table, second waypoint to end with the
// last-leg table. A plain route sets start = first waypoint and second
// waypoint = end, so that only the middle leg exists.
class FPRouteInput
{
public:
    static constexpr std::int32_t kDefaultCellSize = 100;

    FPRouteInput() = default;

    // Every field back to the constructor's value.
    void Reset();

    FPRouteInput& SetStartPoint(const FPPoint<std::int32_t>& point);
    FPRouteInput& SetFirstWaypoint(const FPPoint<std::int32_t>& point);
    FPRouteInput& SetEndPoint(const FPPoint<std::int32_t>& point);
    FPRouteInput& SetSecondWaypoint(const FPPoint<std::int32_t>& point);
    FPRouteInput& SetMiddleLegTable(const MapMovementTable* table);
    FPRouteInput& SetFirstLegTable(const MapMovementTable* table);
    FPRouteInput& SetLastLegTable(const MapMovementTable* table);
    FPRouteInput& SetCellSize(std::int32_t cellSize);

    const FPPoint<std::int32_t>& GetStartPoint() const { return m_startPoint; }
    const FPPoint<std::int32_t>& GetFirstWaypoint() const { return m_firstWaypoint; }
    const FPPoint<std::int32_t>& GetEndPoint() const { return m_endPoint; }
    const FPPoint<std::int32_t>& GetSecondWaypoint() const { return m_secondWaypoint; }
    const MapMovementTable* GetMiddleLegTable() const { return m_middleLegTable; }
    const MapMovementTable* GetFirstLegTable() const { return m_firstLegTable; }
    const MapMovementTable* GetLastLegTable() const { return m_lastLegTable; }
    std::int32_t GetCellSize() const { return m_cellSize; }

    // The table of leg 0 (first), 1 (middle) or 2 (last); null for any other number.
    const MapMovementTable* GetLegTable(int leg) const;

    // False as soon as a leg joins two points its table does not connect: the
    // first leg only when start and first waypoint differ, the middle leg
    // always, the last leg only when second waypoint and end differ. A leg
    // that must be tested but has no table is not connected.
    bool AreLegsConnected() const;

private:
    FPPoint<std::int32_t> m_startPoint = FPNullPoint;
    FPPoint<std::int32_t> m_firstWaypoint = FPNullPoint;
    FPPoint<std::int32_t> m_endPoint = FPNullPoint;
    FPPoint<std::int32_t> m_secondWaypoint = FPNullPoint;
    const MapMovementTable* m_middleLegTable = nullptr;
    const MapMovementTable* m_firstLegTable = nullptr;
    const MapMovementTable* m_lastLegTable = nullptr;
    std::int32_t m_cellSize = kDefaultCellSize;
};
