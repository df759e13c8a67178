/*
 * Lays a grid of cells over the map an object belongs to and answers which cells are set. Prepare
 * must succeed first: it finds the map, makes a clear mask and stores the cell size. A cell size
 * of 0 marks the tester as unprepared, and ToCells and IsSetAtRect then answer false.
 */
#include "map/MapLayerTester.h"

#include "map/Map.h"
#include "map/MapRasterizer.h"
#include "map/MapVector.h"

MapLayerTester::~MapLayerTester() = default;

bool MapLayerTester::IsSetAtRect(const FPRect<std::int32_t>& rect) const
{
    if (m_cellSize <= 0)
        return false;
    // With cells of 100, a corner at (250, 130) asks for column 2, row 1.
    return IsSet(rect.GetLeft() / m_cellSize, rect.GetTop() / m_cellSize);
}

bool MapLayerTester::IsSet(std::int32_t column, std::int32_t row) const
{
    return m_cells.IsSet(column, row);
}

bool MapLayerTester::Prepare(std::int32_t cellSize, MapObj& object)
{
    // The old mask and cell size go first, so that a refusal below cannot leave the cells of an
    // earlier map readable.
    m_cells = MapRasterMask();
    m_cellSize = 0;
    m_map = dynamic_cast<Map*>(object.FindAncestorOfClass(Map::GetStaticClassID()));
    if (m_map == nullptr || cellSize <= 0)
        return false;
    const FPSize<std::int32_t> size = m_map->GetSize();
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    const std::int32_t columns = MapRasterMask::CellsToCover(size.cx, cellSize);
    const std::int32_t rows = MapRasterMask::CellsToCover(size.cy, cellSize);
    // A size from a damaged file must not decide how much memory is taken.
    if (std::int64_t{columns} * rows > kMaxCells)
        return false;
    m_cellSize = cellSize;
    m_cells = MapRasterMask(columns, rows);
    return true;
}

bool MapLayerTester::ToCells(const MapVector& vector, std::vector<MapRasterPoint>& points) const
{
    points.clear();
    if (m_cellSize <= 0)
        return false;
    points.reserve(vector.GetPointCount());
    for (std::uint32_t i = 0; i < vector.GetPointCount(); ++i) {
        const FPPoint<std::int32_t> point = vector.GetPoint(i);
        points.push_back(MapRasterizer::ToCell(point.x, point.y, m_cellSize));
    }
    return true;
}
