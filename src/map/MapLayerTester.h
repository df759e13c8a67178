#pragma once

#include "foundation/FPRect.h"
#include "map/MapRasterMask.h"
#include "map/MapRasterPoint.h"

#include <cstdint>
#include <vector>

class Map;
class MapObj;
class MapVector;

// Rasterises objects of a map onto a one-bit-per-cell bitmap whose pixels
// are the terrain grid's cells, and answers whether a cell is set. The
// terrain build asks one for each layer, and one for each crossing line.
class MapLayerTester
{
public:
    // Far more cells than any map has; a map claiming more is refused.
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 30;

    MapLayerTester() = default;
    virtual ~MapLayerTester();
    MapLayerTester(const MapLayerTester&) = delete;
    MapLayerTester& operator=(const MapLayerTester&) = delete;

    // Whether the cell of the rectangle's top-left corner is set.
    virtual bool IsSetAtRect(const FPRect<std::int32_t>& rect) const;
    // Whether the cell is set; false for a cell outside the map.
    virtual bool IsSet(std::int32_t column, std::int32_t row) const;

    // Finds the map the object belongs to and makes a clear bitmap of its
    // cells. False, leaving an empty bitmap, when the object is in no map
    // tree, the map has no area or more than kMaxCells cells, or the cell
    // size is not positive.
    bool Prepare(std::int32_t cellSize, MapObj& object);

    std::int32_t GetCellSize() const { return m_cellSize; }
    std::int32_t GetWidth() const { return m_cells.GetColumnCount(); }
    std::int32_t GetHeight() const { return m_cells.GetRowCount(); }
    Map* GetMap() const { return m_map; }

protected:
    // The vector's points divided by the cell size; false when not prepared.
    bool ToCells(const MapVector& vector, std::vector<MapRasterPoint>& points) const;
    MapRasterMask& GetCells() { return m_cells; }

private:
    MapRasterMask m_cells;
    std::int32_t m_cellSize = 0;
    Map* m_map = nullptr;
};
