/*
 * Holds one passability byte for each cell of a grid and answers by cell index, by column and row,
 * or by map point. SetData fills the table; before it, value lookups give 0 and connectivity
 * questions give false. AreConnected turns its points into cells through FindCell, and
 * AreCellsConnected then asks EnsureRegions, which labels the regions once and keeps them in the
 * cache until SetData drops them.
 */
#include "map/MapMovementTable.h"

#include "map/MapMovementRegions.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <algorithm>
#include <cstddef>

namespace
{
const CPodClassImp<MapMovementTable, CPodFactoryImp<MapMovementTable>> s_mapMovementTableClass(CPodPersistent::GetStaticClassID(),
                                                                               *CPodClassRegistry::Get());
} // namespace

MapMovementTable::MapMovementTable() : MapMovementTable(kDefaultMovementType) {}

MapMovementTable::MapMovementTable(std::int32_t movementType) : m_movementType(movementType) {}

MapMovementTable::~MapMovementTable() = default;

void MapMovementTable::Serialize(CPodArchive& /*archive*/) {}

const CPodClass& MapMovementTable::GetClass() const
{
    return s_mapMovementTableClass;
}

bool MapMovementTable::SetData(const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                               std::int32_t cellSize)
{
    if (width <= 0 || height <= 0 || cellSize <= 0 || bytes == nullptr)
        return false;
    // The product is taken in 64 bits because it can pass int32: 46341 x 46341 is 2147488281,
    // above the limit of 2147483647, and is refused, while 46340 x 46340 is accepted.
    const std::int64_t count = std::int64_t{width} * height;
    if (count > kMaxCellCount)
        return false;
    m_cells.assign(bytes, bytes + static_cast<std::size_t>(count));
    // The checks above guarantee at least one cell, so max_element has an element to point at.
    m_maxValue = *std::max_element(m_cells.begin(), m_cells.end());
    m_width = width;
    m_height = height;
    m_cellSize = cellSize;
    // Regions labelled from other bytes would answer for a terrain that is gone.
    m_regions.Reset();
    return true;
}

bool MapMovementTable::IsValid() const
{
    return !m_cells.empty() && m_width != 0 && m_height != 0 && m_cellSize != 0;
}

bool MapMovementTable::IsInsideGrid(std::int32_t column, std::int32_t row) const
{
    return column >= 0 && row >= 0 && column < m_width && row < m_height;
}

bool MapMovementTable::FindCell(std::int32_t x, std::int32_t y, std::int32_t& column, std::int32_t& row) const
{
    // Negative coordinates would truncate into the first column or row.
    if (!IsValid() || x < 0 || y < 0)
        return false;
    // With cells of 100, the point (250, 99) gives column 2, row 0. The outputs are written even
    // when the cell then proves to lie outside the grid.
    column = x / m_cellSize;
    row = y / m_cellSize;
    return IsInsideGrid(column, row);
}

std::uint8_t MapMovementTable::GetValue(std::int32_t cellIndex) const
{
    if (cellIndex < 0 || static_cast<std::size_t>(cellIndex) >= m_cells.size())
        return 0;
    return m_cells[static_cast<std::size_t>(cellIndex)];
}

std::uint8_t MapMovementTable::GetValue(std::int32_t column, std::int32_t row) const
{
    if (!IsInsideGrid(column, row))
        return 0;
    // Row-major: with width 10, column 3 of row 2 is index 23.
    return m_cells[static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width)];
}

bool MapMovementTable::AreConnected(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const
{
    std::int32_t columnA = 0;
    std::int32_t rowA = 0;
    std::int32_t columnB = 0;
    std::int32_t rowB = 0;
    if (!FindCell(a.x, a.y, columnA, rowA) || !FindCell(b.x, b.y, columnB, rowB))
        return false;
    return AreCellsConnected(columnA, rowA, columnB, rowB);
}

bool MapMovementTable::AreCellsConnected(std::int32_t columnA, std::int32_t rowA, std::int32_t columnB,
                                         std::int32_t rowB) const
{
    // The cells are checked first, so a question about one outside the grid does not set off the
    // labelling.
    if (!IsValid() || !IsInsideGrid(columnA, rowA) || !IsInsideGrid(columnB, rowB))
        return false;
    return EnsureRegions().SameRegion(columnA, rowA, columnB, rowB);
}

// Can be const because the cache's state is mutable. The returned reference holds until the next
// successful SetData or the end of the table.
MapMovementRegions& MapMovementTable::EnsureRegions() const
{
    // Labelled under the cache's lock, so that once published the regions are
    // only read, whichever thread asks.
    return *m_regions.Get([this] {
        auto regions = std::make_unique<MapMovementRegions>(*this);
        regions->EnsureLabelled();
        return regions;
    });
}
