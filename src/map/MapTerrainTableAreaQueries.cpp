// The terrain table's questions about places and areas: grid points around
// a point, cover and built-up ground, crossings, terrain scores, the terrain
// read-out, arrival disruption and the times of digging in.

#include "map/MapTerrainTable.h"

#include "foundation/Random.h"
#include "map/Map.h"
#include "map/MapContainer.h"
#include "map/MapRegionLayer.h"
#include "map/TerrainCellScores.h"
#include "map/TerrainGridPoints.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
using Point = FPPoint<std::int32_t>;

// These two are passed to Map::GetLayerMoveEffect as movement types; IsFootOnlyWater compares the
// effects the map gives for them.
constexpr std::int32_t kAreaQueryFootMovement = 1;
constexpr std::int32_t kAreaQueryWheeledMovement = 5;
constexpr std::int32_t kAreaQueryCrossingPointNumber = 1;

// A cell counts as covered when more than this share of an area's points is.
constexpr CPodFloat kCoveredShare = CPodFloat(0.3);
// The scores are sums of weights up to about 5 per point, brought to 0..1.
constexpr CPodFloat kScoreScale = CPodFloat(6.0);

bool IsNullPoint(const Point& point)
{
    return point == FPNullPoint;
}

FPSize<std::int32_t> AreaQueryMapSize(const Map* map)
{
    return map != nullptr ? map->GetSize() : FPSize<std::int32_t>(0, 0);
}

// More than ToInt(n x 0.3) of the n points: 3 of 9, 4 of 10.
bool IsMoreThanCoveredShare(std::size_t matching, std::size_t total)
{
    // The share is cut to a whole number before a strict comparison, so small areas tip early: for
    // 3 points 0.9 becomes 0 and a single match is enough. With no points at all, 0 > 0 is false,
    // so an empty area never passes.
    const CPodFloat share = static_cast<std::int32_t>(total) * kCoveredShare;
    return static_cast<std::int64_t>(matching) > share.ToInt();
}

// How many of the grid points within the radius lie in cells that pass the
// test, and how many points there are.
struct PointCount
{
    std::size_t matching = 0;
    std::size_t total = 0;
};

// The cell test must not come back here on the same thread with the same kind of test, because the
// shared list would be cleared while the loop below is still walking it.
template <class CellTest>
PointCount CountCellsInRadius(const MapTerrainTable& table, const Point& point, std::int32_t radius, CellTest test)
{
    // Asked many times a minute (whether a unit stands in a built-up area
    // above all): one list per thread, kept between the calls, instead of a
    // new one grown point by point each time.
    thread_local std::vector<Point> points;
    // The list still holds the points of the previous call, and the query below adds to what it
    // finds. Without this line old points would be counted again; clearing keeps the memory for
    // reuse.
    points.clear();
    table.GetGridPointsInRadius(point, radius, points);
    PointCount count;
    count.total = points.size();
    for (const Point& gridPoint : points)
        if (test(table.GetCellAt(gridPoint)))
            ++count.matching;
    return count;
}

CPodFloat Ratio(std::size_t part, std::size_t whole)
{
    return CPodFloat::FromRatio(static_cast<std::int32_t>(part), static_cast<std::int32_t>(whole));
}
} // namespace

// Supplies the map's size and the table's cell size, so that callers give only the centre, the
// radius and the step. A table without a map passes a size of 0 by 0.
void MapTerrainTable::GetGridPointsInRadius(const FPPoint<std::int32_t>& centre, std::int32_t radius,
                                            std::vector<FPPoint<std::int32_t>>& points, std::int32_t step) const
{
    TerrainGridPoints::AppendInRadius(AreaQueryMapSize(m_map), m_cellSize, centre, radius, points, step);
}

void MapTerrainTable::GetGridPointsInRect(const FPPoint<std::int32_t>& centre, std::int32_t halfWidth,
                                          std::int32_t halfHeight, std::vector<FPPoint<std::int32_t>>& points,
                                          std::int32_t step) const
{
    TerrainGridPoints::AppendInRect(AreaQueryMapSize(m_map), m_cellSize, centre, halfWidth, halfHeight, points, step);
}

// With 9 points the limit is 2.7 cut to 2, so 2 covering cells give false and 3 give true. A null
// point is refused before any points are gathered.
bool MapTerrainTable::IsCoveredArea(const FPPoint<std::int32_t>& point, std::int32_t radius) const
{
    if (IsNullPoint(point))
        return false;
    const PointCount covered = CountCellsInRadius(*this, point, radius, TerrainCellScores::IsCovering);
    return IsMoreThanCoveredShare(covered.matching, covered.total);
}

bool MapTerrainTable::IsBuiltUpArea(const FPPoint<std::int32_t>& point, std::int32_t radius) const
{
    if (IsNullPoint(point))
        return false;
    const PointCount builtUp = CountCellsInRadius(*this, point, radius, TerrainCellScores::IsBuiltUp);
    return IsMoreThanCoveredShare(builtUp.matching, builtUp.total);
}

// Gives the share itself where IsCoveredArea only compares it with the limit: 3 covering cells
// among 12 points give 0.25. A null point gives 0.
CPodFloat MapTerrainTable::GetCoveredFraction(const FPPoint<std::int32_t>& point, std::int32_t radius) const
{
    if (IsNullPoint(point))
        return CPodFloat();
    const PointCount covered = CountCellsInRadius(*this, point, radius, TerrainCellScores::IsCovering);
    return Ratio(covered.matching, covered.total);
}

bool MapTerrainTable::HasBridgeOrFerryAt(const FPPoint<std::int32_t>& point) const
{
    // Asked of every point of a route until its first crossing: the cell is
    // read where it lies rather than copied out.
    if (IsNullPoint(point))
        return false;
    const std::int32_t index = GetCellIndexAt(point);
    // The index is checked at both ends, so a point without a cell and a table whose cells are not
    // there yet both answer false instead of reading outside the vector.
    return index >= 0 && static_cast<std::size_t>(index) < m_cells.size() &&
           TerrainCellScores::HasBridgeOrFerry(m_cells[static_cast<std::size_t>(index)]);
}

bool MapTerrainTable::HasBridgeOrFerryAtCell(std::int32_t column, std::int32_t row) const
{
    // The column needs its own check, as a wrong one can still give an index inside the vector:
    // with 10 columns, column 10 of row 0 gives index 10, which is column 0 of row 1.
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return false;
    // Cells lie row by row. Both factors are widened before the multiplication, so the product is
    // not formed in 32 bits.
    const auto index = static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns);
    return index < m_cells.size() && TerrainCellScores::HasBridgeOrFerry(m_cells[index]);
}

bool MapTerrainTable::IsCrossingPointAt(const FPPoint<std::int32_t>& point) const
{
    if (IsNullPoint(point))
        return false;
    // Only the number 1 counts here. Higher crossing numbers are treated as bridges when the
    // movement tables are made, so they answer false.
    return GetCellAt(point).GetCrossingNumber() == kAreaQueryCrossingPointNumber;
}

bool MapTerrainTable::IsFootOnlyWater(std::int32_t code) const
{
    if (m_map == nullptr)
        return false;
    // Both halves are needed: a layer that stops men on foot as well fails the first, and one that
    // wheeled vehicles can enter, however slowly, fails the second.
    return m_map->GetLayerMoveEffect(kAreaQueryFootMovement, code) > CPodFloat()
        && m_map->GetLayerMoveEffect(kAreaQueryWheeledMovement, code) == CPodFloat();
}

bool MapTerrainTable::IsFootOnlyWaterAt(const FPPoint<std::int32_t>& point) const
{
    if (IsNullPoint(point))
        return false;
    const TerrainCell cell = GetCellAt(point);
    // One matching layer is enough. A layer that is present but fails IsFootOnlyWater does not end
    // the search, so the remaining codes are still tried.
    for (std::int32_t code : {55, 56, 10})
        if (cell.HasLayer(code) && IsFootOnlyWater(code))
            return true;
    return false;
}

bool MapTerrainTable::IsWaterCourseAt(const FPPoint<std::int32_t>& point) const
{
    if (IsNullPoint(point))
        return false;
    return TerrainCellScores::IsWaterCourse(GetCellAt(point));
}

// Looks at the ring just outside the radius, one cell wide, but divides by the number of all
// points, those inside included. With 21 points, 12 of them in the ring and 6 of those open, the
// result is 6/21, about 0.29, and not 0.5.
CPodFloat MapTerrainTable::GetOpenGroundRatio(const FPPoint<std::int32_t>& point, std::int32_t radius) const
{
    std::vector<Point> points;
    // The wider radius is added up in 64 bits and capped, since a radius near the 32-bit limit
    // would otherwise overflow when the cell size is added.
    GetGridPointsInRadius(point, static_cast<std::int32_t>(std::min<std::int64_t>(
                                     std::int64_t{radius} + m_cellSize, INT32_MAX)),
                          points);
    std::size_t open = 0;
    for (const Point& gridPoint : points)
        if (gridPoint.IsFartherThan(point, radius) && !TerrainCellScores::IsCovering(GetCellAt(gridPoint)))
            ++open;
    return Ratio(open, points.size());
}

FPPoint<std::int32_t> MapTerrainTable::GetRandomPointInRadius(const FPPoint<std::int32_t>& point,
                                                              std::int32_t radius) const
{
    std::vector<Point> points;
    GetGridPointsInRadius(point, radius, points);
    // An empty list has no last index to draw up to. Returning here also means that no random
    // number is asked for, and callers must be ready for a null point.
    if (points.empty())
        return FPNullPoint;
    const int last = static_cast<int>(points.size()) - 1;
    const int drawn = RandomUpTo(last);
    // A draw is below 1.0, but its product with a list longer than the
    // fixed-point range wraps: keep the index inside the list.
    return points[static_cast<std::size_t>(drawn < 0 ? 0 : (drawn > last ? last : drawn))];
}

// Averages the built-up weights and road values over the points and scales the mean to 0..1. With
// 10 points whose values add up to 29, the sum is 30, the mean 3 and the score 0.5. The road count
// is added to what the caller passes in and is not reset, so the caller sets its starting value.
CPodFloat MapTerrainTable::GetBuiltUpTerrainScore(const FPPoint<std::int32_t>& point, std::int32_t radius,
                                                  std::int32_t& roads) const
{
    std::vector<Point> points;
    GetGridPointsInRadius(point, radius, points);
    if (points.empty())
        return CPodFloat();
    // The sum starts at 1, so ground without any weight or road still scores slightly above 0: 10
    // such points give 1/10/6, about 0.017.
    CPodFloat score = CPodFloat(1);
    for (const Point& gridPoint : points) {
        const TerrainCell cell = GetCellAt(gridPoint);
        score += TerrainCellScores::GetBuiltUpWeight(cell);
        CPodFloat road;
        if (TerrainCellScores::GetRoadValue(cell, road)) {
            score += road;
            ++roads;
        }
    }
    score = score / static_cast<int>(points.size());
    score = score / kScoreScale;
    Clamp(CPodFloat(), score, CPodFloat(1));
    return score;
}

// Works like GetBuiltUpTerrainScore, except that roads lower the sum. Both counters are added to
// and not reset, and they stay untouched when the area has no points.
CPodFloat MapTerrainTable::GetObstacleTerrainScore(const FPPoint<std::int32_t>& point, std::int32_t radius,
                                                   std::int32_t& roads, std::int32_t& builtUp) const
{
    std::vector<Point> points;
    GetGridPointsInRadius(point, radius, points);
    if (points.empty())
        return CPodFloat();
    CPodFloat score = CPodFloat(1);
    for (const Point& gridPoint : points) {
        const TerrainCell cell = GetCellAt(gridPoint);
        bool isBuiltUp = false;
        score += TerrainCellScores::GetObstacleWeight(cell, isBuiltUp);
        if (isBuiltUp)
            ++builtUp;
        // Roads make ground easier to get through.
        CPodFloat road;
        if (TerrainCellScores::GetRoadValue(cell, road)) {
            score -= road;
            ++roads;
        }
    }
    score = score / static_cast<int>(points.size());
    score = score / kScoreScale;
    // The lower bound matters here because roads are subtracted: with weights of 3 and road values
    // of 6 the sum is 1 + 3 - 6 = -2, which must end as 0.
    Clamp(CPodFloat(), score, CPodFloat(1));
    return score;
}

// Joins the names of the cell's layers in the order area, vegetation, line, so layers named
// "Hills" and "Woods" read "Hills / Woods". A null point gives an empty text, while a real point
// without layers gives "Clear", so callers can tell the two apart.
std::string MapTerrainTable::GetTerrainDescription(const FPPoint<std::int32_t>& point)
{
    std::string text;
    if (IsNullPoint(point))
        return text;
    const TerrainCellDescriptor& descriptor = GetDescriptorAt(point);
    for (const MapRegionLayer* layer : {descriptor.areaLayer, descriptor.vegetationLayer, descriptor.lineLayer}) {
        if (layer == nullptr)
            continue;
        if (!text.empty())
            text += " / ";
        text += layer->GetName();
    }
    if (text.empty())
        text = "Clear";
    return text;
}

// This and the next two queries read the same cell and differ only in the arrival kind they pass
// on.
CPodFloat MapTerrainTable::GetArrivalDisruptionA(const FPPoint<std::int32_t>& point) const
{
    return TerrainCellScores::GetArrivalDisruption(TerrainCellScores::Arrival::A, GetCellAt(point));
}

CPodFloat MapTerrainTable::GetArrivalDisruptionB(const FPPoint<std::int32_t>& point) const
{
    return TerrainCellScores::GetArrivalDisruption(TerrainCellScores::Arrival::B, GetCellAt(point));
}

CPodFloat MapTerrainTable::GetArrivalDisruptionC(const FPPoint<std::int32_t>& point) const
{
    return TerrainCellScores::GetArrivalDisruption(TerrainCellScores::Arrival::C, GetCellAt(point));
}

CPodFloat MapTerrainTable::GetDeploymentTimeFactor(const TerrainCell& cell)
{
    return TerrainCellScores::GetDeploymentTimeFactor(cell);
}

// The cell is ignored here and in GetEntrenchTime, so both times are the same on all ground.
FPDuration MapTerrainTable::GetDigInTime(const TerrainCell&)
{
    return FPDuration(0, 2, 0);
}

FPDuration MapTerrainTable::GetEntrenchTime(const TerrainCell&)
{
    return FPDuration(2, 0, 0);
}
