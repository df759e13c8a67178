#pragma once

#include "foundation/FPPoint.h"
#include "map/MapLazyCache.h"
#include "map/MapMovementRegions.h"
#include "pod/CPodPersistent.h"

#include <cstdint>
#include <memory>
#include <vector>

// How well one class of movement gets through each terrain cell: one byte per
// cell, 0 impassable. The terrain table makes these from its cells and hands
// them to route finding, movement, supply and planning, which read values at
// map points and ask whether two points are connected at all. The content is
// never stored: a table is always rebuilt from the terrain.
//
// The connectivity regions are labelled on the first connectivity question
// and kept until the table is destroyed or given new data. Several threads
// may ask at once: the regions are labelled once, by the first of them, and
// read without a lock afterwards. Only SetData changes a table; it comes
// before the table is shared.
class MapMovementTable : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 24; }
    static constexpr const char* GetStaticClassName() { return "MapMovementTable"; }

    // Foot, the movement type of the class factory's tables.
    static constexpr std::int32_t kDefaultMovementType = 1;

    // Region numbers and cell indices are int32: a grid holds at most this many cells.
    static constexpr std::int64_t kMaxCellCount = INT32_MAX;

    MapMovementTable();
    explicit MapMovementTable(std::int32_t movementType);
    ~MapMovementTable() override;

    // The regions belong to one table and the cells are the terrain's: a copy
    // would be a second table the terrain did not build.
    MapMovementTable(const MapMovementTable&) = delete;
    MapMovementTable& operator=(const MapMovementTable&) = delete;

    // Writes and reads nothing: the bytes come from the terrain, not the file.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // Copies width x height bytes, row-major, and the grid's cell size.
    // Refused (false, the table unchanged) when a size is not positive, the
    // grid holds more than kMaxCellCount cells or the bytes are missing.
    // Regions labelled from earlier data are dropped.
    bool SetData(const std::uint8_t* bytes, std::int32_t width, std::int32_t height, std::int32_t cellSize);

    // Whether the table holds data: cells, and non-zero width, height and cell size.
    bool IsValid() const;

    std::int32_t GetMovementType() const { return m_movementType; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetCellSize() const { return m_cellSize; }

    // The byte of a cell. Cells and points outside the grid, and every
    // question to a table without data, read as impassable (0).
    std::uint8_t GetValue(std::int32_t cellIndex) const;
    std::uint8_t GetValue(std::int32_t column, std::int32_t row) const;
    // Inline: every point of every route evaluated reads one.
    std::uint8_t GetValueAt(std::int32_t x, std::int32_t y) const
    {
        // Negative coordinates would truncate into the first column or row.
        if (x < 0 || y < 0 || m_cellSize == 0 || m_cells.empty())
            return 0;
        const std::int32_t column = x / m_cellSize;
        const std::int32_t row = y / m_cellSize;
        if (column >= m_width || row >= m_height)
            return 0;
        return m_cells[static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width)];
    }
    std::uint8_t GetValueAt(const FPPoint<std::int32_t>& point) const { return GetValueAt(point.x, point.y); }

    // The largest byte of the cells (0 without data).
    std::uint8_t GetMaxValue() const { return m_maxValue; }
    // The bytes, row-major, width x height of them; null without data. For
    // loops that have checked their cells against the grid already.
    const std::uint8_t* GetCells() const { return m_cells.empty() ? nullptr : m_cells.data(); }

    // Whether a unit of this movement class can enter the point's cell.
    bool IsSetAt(const FPPoint<std::int32_t>& point) const { return GetValueAt(point) != 0; }
    bool IsSetAtCell(std::int32_t column, std::int32_t row) const { return GetValue(column, row) != 0; }

    // Whether both points lie in the same region of passable cells (8-neighbour
    // connected). An impassable cell, or one outside the grid, is connected to
    // nothing, not even itself.
    bool AreConnected(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const;
    bool AreCellsConnected(std::int32_t columnA, std::int32_t rowA, std::int32_t columnB, std::int32_t rowB) const;

    // The regions, made and labelled on the first connectivity question; null
    // before it.
    MapMovementRegions* GetRegions() const { return m_regions.Find(); }
    // Makes and labels the regions when there are none yet, and returns them.
    MapMovementRegions& EnsureRegions() const;

    // The cell of a map point on this grid; false when the point lies outside it.
    bool FindCell(std::int32_t x, std::int32_t y, std::int32_t& column, std::int32_t& row) const;
    bool IsInsideGrid(std::int32_t column, std::int32_t row) const;

private:
    std::int32_t m_cellSize = 0;
    std::vector<std::uint8_t> m_cells;
    std::uint8_t m_maxValue = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    MapLazyCache<MapMovementRegions> m_regions;
    std::int32_t m_movementType = kDefaultMovementType;
};
