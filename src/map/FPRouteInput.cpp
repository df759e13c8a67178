/*
 * Collects the points and tables of a route request and tests whether its legs can be travelled.
 * The setters return the object so that calls can be chained, and they check nothing, so their
 * order is free. AreLegsConnected judges whatever is set at the moment of the call.
 */
#include "map/FPRouteInput.h"

#include "map/MapMovementTable.h"

namespace
{
// The null test comes first, so a missing table is never dereferenced and counts as no connection.
bool IsLegConnected(const MapMovementTable* table, const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to)
{
    return table != nullptr && table->AreConnected(from, to);
}
} // namespace

void FPRouteInput::Reset()
{
    *this = FPRouteInput();
}

FPRouteInput& FPRouteInput::SetStartPoint(const FPPoint<std::int32_t>& point)
{
    m_startPoint = point;
    return *this;
}

FPRouteInput& FPRouteInput::SetFirstWaypoint(const FPPoint<std::int32_t>& point)
{
    m_firstWaypoint = point;
    return *this;
}

FPRouteInput& FPRouteInput::SetEndPoint(const FPPoint<std::int32_t>& point)
{
    m_endPoint = point;
    return *this;
}

FPRouteInput& FPRouteInput::SetSecondWaypoint(const FPPoint<std::int32_t>& point)
{
    m_secondWaypoint = point;
    return *this;
}

FPRouteInput& FPRouteInput::SetMiddleLegTable(const MapMovementTable* table)
{
    m_middleLegTable = table;
    return *this;
}

FPRouteInput& FPRouteInput::SetFirstLegTable(const MapMovementTable* table)
{
    m_firstLegTable = table;
    return *this;
}

FPRouteInput& FPRouteInput::SetLastLegTable(const MapMovementTable* table)
{
    m_lastLegTable = table;
    return *this;
}

FPRouteInput& FPRouteInput::SetCellSize(std::int32_t cellSize)
{
    m_cellSize = cellSize;
    return *this;
}

const MapMovementTable* FPRouteInput::GetLegTable(int leg) const
{
    switch (leg) {
    case 0:
        return m_firstLegTable;
    case 1:
        return m_middleLegTable;
    case 2:
        return m_lastLegTable;
    default:
        return nullptr;
    }
}

bool FPRouteInput::AreLegsConnected() const
{
    // With start equal to first waypoint the table is not consulted, so it may stay null.
    if (!(m_startPoint == m_firstWaypoint) && !IsLegConnected(m_firstLegTable, m_startPoint, m_firstWaypoint))
        return false;
    // There is no equality test here: even coinciding waypoints need a middle table that connects
    // them.
    if (!IsLegConnected(m_middleLegTable, m_firstWaypoint, m_secondWaypoint))
        return false;
    if (!(m_secondWaypoint == m_endPoint) && !IsLegConnected(m_lastLegTable, m_secondWaypoint, m_endPoint))
        return false;
    return true;
}
