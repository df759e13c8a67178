/*
 * Collects the settings of a route request and answers the questions by which the route is
 * weighed. Setters store what they get without checking it and return the object, so calls can be
 * chained. For threat, a map point is first turned into a threat-grid and a control-grid index;
 * GetThreatValue joins the two cells into one number, which GetThreatPenaltyFactor and
 * IsSignificantThreat then judge. A grid, its width and its cell size are set by separate calls
 * and belong together: while the width or cell size is missing, each index is -1 and reads as 0.
 */
#include "intel/FPRouteInput.h"

#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{
bool RouteInputIsLegConnected(const MapMovementTable* table, const FPPoint<std::int32_t>& from,
                              const FPPoint<std::int32_t>& to)
{
    return table != nullptr && table->AreConnected(from, to);
}

template <class Cell>
Cell RouteInputReadGrid(std::span<const Cell> grid, std::int32_t index)
{
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number. The
    // size test also catches rows below the grid, which GetGridIndex lets through because it knows
    // no height.
    if (index < 0 || static_cast<std::size_t>(index) >= grid.size())
        return Cell{0};
    return grid[static_cast<std::size_t>(index)];
}

// Control codes: 0 and 1 friendly, 2 enemy, 3 and 4 contested (4 the more so).
constexpr std::uint8_t kRouteInputControlEnemy = 2;
constexpr std::uint8_t kRouteInputControlLightlyContested = 3;
constexpr std::uint8_t kRouteInputControlContested = 4;
} // namespace

void FPRouteInput::Reset()
{
    *this = FPRouteInput();
}

FPRouteInput& FPRouteInput::SetStartPoint(const Point& point)
{
    m_startPoint = point;
    return *this;
}

FPRouteInput& FPRouteInput::SetFirstWaypoint(const Point& point)
{
    m_firstWaypoint = point;
    return *this;
}

FPRouteInput& FPRouteInput::SetEndPoint(const Point& point)
{
    m_endPoint = point;
    return *this;
}

FPRouteInput& FPRouteInput::SetSecondWaypoint(const Point& point)
{
    m_secondWaypoint = point;
    return *this;
}

FPRouteInput& FPRouteInput::SetCoverKind(std::int32_t kind)
{
    m_coverKind = kind;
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

FPRouteInput& FPRouteInput::SetTerrainTable(MapTerrainTable* table)
{
    m_terrainTable = table;
    return *this;
}

FPRouteInput& FPRouteInput::SetRouteType(std::int32_t type)
{
    m_routeType = type;
    return *this;
}

// Variant 2 makes FPRouteOutput::Evaluate test passability in a table fetched from the terrain
// instead of the leg's own.
FPRouteInput& FPRouteInput::SetTableVariant(std::int32_t variant)
{
    m_tableVariant = variant;
    return *this;
}

// When set, Evaluate leaves a leg boundary it cannot find at -1; otherwise it moves it to the
// first or last point of the route.
FPRouteInput& FPRouteInput::SetKeepUnmatchedLegIndices(bool keep)
{
    m_keepUnmatchedLegIndices = keep;
    return *this;
}

FPRouteInput& FPRouteInput::SetPlannerValue(std::int32_t value)
{
    m_plannerValue = value;
    return *this;
}

// Evaluate asks only whether this is above 0; the spacing it uses comes from the dense setting.
FPRouteInput& FPRouteInput::SetCodeSpacingEnabled(CPodFloat spacing)
{
    m_codeSpacingEnabled = spacing;
    return *this;
}

FPRouteInput& FPRouteInput::SetCodeOffset(const FPPolarCoord<std::int32_t>& offset)
{
    m_codeOffset = offset;
    return *this;
}

FPRouteInput& FPRouteInput::SetSpareValue(std::int32_t value)
{
    m_spareValue = value;
    return *this;
}

FPRouteInput& FPRouteInput::SetCodePointMode(std::int32_t mode)
{
    m_codePointMode = mode;
    return *this;
}

FPRouteInput& FPRouteInput::SetRequestedCodePoints(std::vector<Point> points)
{
    m_requestedCodePoints = std::move(points);
    return *this;
}

// The span is a view: the cells must outlive the request and each copy of it.
FPRouteInput& FPRouteInput::SetThreatGrid(std::span<const std::uint16_t> grid)
{
    m_threatGrid = grid;
    return *this;
}

// This grid has no width or cell size of its own. Evaluate reads it with the index of the first
// threat grid, so both need the same layout.
FPRouteInput& FPRouteInput::SetSecondThreatGrid(std::span<const std::uint16_t> grid)
{
    m_secondThreatGrid = grid;
    return *this;
}

FPRouteInput& FPRouteInput::SetThreatGridWidth(std::int32_t width)
{
    m_threatGridWidth = width;
    return *this;
}

FPRouteInput& FPRouteInput::SetThreatGridCellSize(std::int32_t cellSize)
{
    m_threatGridCellSize = cellSize;
    return *this;
}

// A point off this grid reads as code 0, which is friendly ground and adds no base threat.
FPRouteInput& FPRouteInput::SetControlGrid(std::span<const std::uint8_t> grid)
{
    m_controlGrid = grid;
    return *this;
}

FPRouteInput& FPRouteInput::SetControlGridWidth(std::int32_t width)
{
    m_controlGridWidth = width;
    return *this;
}

FPRouteInput& FPRouteInput::SetControlGridCellSize(std::int32_t cellSize)
{
    m_controlGridCellSize = cellSize;
    return *this;
}

FPRouteInput& FPRouteInput::SetControlThreatValue(std::int32_t value)
{
    m_controlThreatValue = value;
    return *this;
}

FPRouteInput& FPRouteInput::SetCellSize(std::int32_t cellSize)
{
    m_cellSize = cellSize;
    return *this;
}

FPRouteInput& FPRouteInput::SetExclusionZones(std::vector<RouteExclusionZone> zones)
{
    m_exclusionZones = std::move(zones);
    return *this;
}

FPRouteInput& FPRouteInput::SetMap(const Map* map)
{
    m_map = map;
    return *this;
}

FPRouteInput& FPRouteInput::SetAvoidanceGrid(const RouteAvoidanceGrid* grid)
{
    m_avoidanceGrid = grid;
    return *this;
}

// This acts in three places: Evaluate skips the points before the first waypoint, GetThreatValue
// lowers threats, and IsSignificantThreat uses a much lower threshold.
FPRouteInput& FPRouteInput::SetFirstLegNotCounted(bool notCounted)
{
    m_firstLegNotCounted = notCounted;
    return *this;
}

FPRouteInput& FPRouteInput::SetDenseCodePoints(bool dense)
{
    m_denseCodePoints = dense;
    return *this;
}

FPRouteInput& FPRouteInput::SetForce(const ScenRealForce* force, const ScenSideIntel* sideIntel)
{
    m_force = force;
    m_sideIntel = sideIntel;
    return *this;
}

FPRouteInput& FPRouteInput::SetOwnStrength(std::int32_t ownStrength)
{
    m_ownStrength = ownStrength;
    return *this;
}

FPRouteInput& FPRouteInput::SetOwnStrength(std::int32_t n, CPodFloat divisor)
{
    m_ownStrength = (CPodFloat(n) / divisor).ToInt();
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
    if (!(m_startPoint == m_firstWaypoint) &&
        !RouteInputIsLegConnected(m_firstLegTable, m_startPoint, m_firstWaypoint))
        return false;
    // Tested even between equal waypoints, so a request without a middle-leg table is never
    // connected.
    if (!RouteInputIsLegConnected(m_middleLegTable, m_firstWaypoint, m_secondWaypoint))
        return false;
    if (!(m_secondWaypoint == m_endPoint) && !RouteInputIsLegConnected(m_lastLegTable, m_secondWaypoint, m_endPoint))
        return false;
    return true;
}

std::int32_t FPRouteInput::GetGridIndex(std::int32_t x, std::int32_t y, std::int32_t cellSize, std::int32_t width)
{
    // Negative coordinates must go before the division, which truncates toward zero: -50 / 100 is
    // 0 and would land in the first column.
    if (cellSize <= 0 || width <= 0 || x < 0 || y < 0)
        return -1;
    const std::int64_t column = x / cellSize;
    // Without this test a point right of the grid would run on into the next row: with width 10,
    // column 10 of row 4 is index 50, the first cell of row 5.
    if (column >= width)
        return -1;
    // Point (250, 430) with cell size 100 and width 10 gives column 2, row 4 and index 42. The
    // product is formed in 64 bits so that a large row cannot overflow before the range test.
    const std::int64_t index = static_cast<std::int64_t>(y / cellSize) * width + column;
    return index <= INT32_MAX ? static_cast<std::int32_t>(index) : -1;
}

std::int32_t FPRouteInput::GetThreatGridIndex(const Point& point) const
{
    return GetGridIndex(point.x, point.y, m_threatGridCellSize, m_threatGridWidth);
}

std::int32_t FPRouteInput::GetControlGridIndex(const Point& point) const
{
    return GetGridIndex(point.x, point.y, m_controlGridCellSize, m_controlGridWidth);
}

std::uint16_t FPRouteInput::ReadThreatGrid(std::int32_t index) const
{
    return RouteInputReadGrid(m_threatGrid, index);
}

std::uint16_t FPRouteInput::ReadSecondThreatGrid(std::int32_t index) const
{
    return RouteInputReadGrid(m_secondThreatGrid, index);
}

std::uint8_t FPRouteInput::ReadControlGrid(std::int32_t index) const
{
    return RouteInputReadGrid(m_controlGrid, index);
}

bool FPRouteInput::IsMiddleLegMotorised() const
{
    // Without a table the middle leg counts as not motorised, which selects the milder penalty
    // factors.
    if (m_middleLegTable == nullptr)
        return false;
    const std::int32_t kind = m_middleLegTable->GetMovementType();
    return kind == 2 || kind == 4 || kind == 5;
}

// Joins both grids into one threat. With a control threat of 60, a grid value of 100 and code 4,
// the base is 30; if the first leg is not counted the value drops to 50, and the larger, 50, is
// returned.
std::int32_t FPRouteInput::GetThreatValue(std::int32_t threatIndex, std::int32_t controlIndex,
                                          const Point& point) const
{
    const bool notCounted = m_firstLegNotCounted;
    std::int32_t ownPresence = 0;
    // The null point names no place on the map, so the influence map is not asked about it.
    if (m_sideIntel != nullptr && !(point == FPNullPoint))
        ownPresence = m_sideIntel->GetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(point));
    if (notCounted && ownPresence != 0)
        return 0;

    std::int32_t value = ReadThreatGrid(threatIndex);
    const std::uint8_t control = ReadControlGrid(controlIndex);
    std::int32_t base = 0;
    // Codes 0 and 1 add no base. The division is integral, so with the first leg not counted a
    // value below 4 becomes 0 and the cell counts as free of threat.
    if (control <= 1) {
        if (notCounted && value != 0)
            value /= 4;
    } else if (control == kRouteInputControlEnemy) {
        base = m_controlThreatValue;
    } else if (control == kRouteInputControlLightlyContested) {
        base = m_controlThreatValue / 4;
    } else if (control == kRouteInputControlContested) {
        base = m_controlThreatValue / 2;
        if (notCounted && value != 0)
            value /= 2;
    }
    return std::max(base, value);
}

CPodFloat FPRouteInput::GetThreatPenaltyFactor(std::int32_t threat, bool evaluating) const
{
    if (threat == 0)
        return CPodFloat(1);
    // The middle-leg table decides this for every point, also for one on the first or last leg.
    const bool motorised = IsMiddleLegMotorised();
    CPodFloat low;
    CPodFloat high;
    if (evaluating) {
        low = motorised ? CPodFloat(0.25) : CPodFloat(0.5);
        high = motorised ? CPodFloat(0.5) : CPodFloat(0.75);
    } else {
        low = motorised ? CPodFloat(0.025) : CPodFloat(0.05);
        high = motorised ? CPodFloat(0.17) : CPodFloat(0.25);
    }
    const CPodFloat value(threat);
    // Above 30 the factor stays at its lower bound: 0.025 or 0.05 in a search, 0.25 or 0.5 when
    // evaluating, the smaller for motorised movement.
    if (value > CPodFloat(30.0))
        return low;
    return CPodFloatLerp(value / CPodFloat(30.0), low, high, 1);
}

bool FPRouteInput::IsSignificantThreat(std::int32_t threat, const Point& point) const
{
    // No threat is never significant, and the division below needs a divisor other than 0.
    if (threat == 0)
        return false;
    CPodFloat threshold(5.0);
    if (m_firstLegNotCounted) {
        threshold = CPodFloat(0.1);
        if (m_sideIntel != nullptr && !(point == FPNullPoint) &&
            m_sideIntel->GetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(point)) != 0)
            threshold = CPodFloat(2.5);
    }
    // With strength 40 and threshold 5, a threat of 10 gives 4 and is significant, while 8 gives
    // exactly 5 and is not. An own strength of 0 makes any positive threat significant.
    return CPodFloat(m_ownStrength) / threat < threshold;
}
