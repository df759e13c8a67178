#include "intel/ScenSideIntel.h"

#include <algorithm>

ScenSideIntel::ScenSideIntel(std::int32_t columns, std::int32_t rows)
    : m_columns(std::max(columns, 0)), m_rows(std::max(rows, 0))
{
    m_values.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows) * kLayerCount, 0);
}

bool ScenSideIntel::FindIndex(int layer, const GridLoc& cell, std::size_t& index) const
{
    if (layer < 0 || layer >= kLayerCount || cell.column < 0 || cell.row < 0 || cell.column >= m_columns ||
        cell.row >= m_rows)
        return false;
    const std::size_t cellIndex =
        static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(cell.column);
    index = cellIndex * kLayerCount + static_cast<std::size_t>(layer);
    return true;
}

std::uint16_t ScenSideIntel::GetLayerValue(int layer, const GridLoc& cell) const
{
    std::size_t index = 0;
    return FindIndex(layer, cell, index) ? m_values[index] : std::uint16_t{0};
}

void ScenSideIntel::SetLayerValue(int layer, const GridLoc& cell, std::uint16_t value)
{
    std::size_t index = 0;
    if (FindIndex(layer, cell, index))
        m_values[index] = value;
}

std::uint16_t ScenSideIntel::GetLayerMaxNear(const GridLoc& cell, int layer, std::int32_t radius) const
{
    if (radius == 0)
        return GetLayerValue(layer, cell);
    if (layer < 0 || layer >= kLayerCount)
        return 0;
    // In 64 bits: a radius near the int32 limit must not wrap.
    const std::int64_t cellSize = std::max(GetTerrainCellSize(), 1);
    const std::int64_t reach = (std::int64_t{radius} + cellSize / 2 - 1) / cellSize;
    const std::int64_t firstColumn = std::max<std::int64_t>(cell.column - reach, 0);
    const std::int64_t endColumn = std::min<std::int64_t>(cell.column + reach, m_columns);
    const std::int64_t firstRow = std::max<std::int64_t>(cell.row - reach, 0);
    const std::int64_t endRow = std::min<std::int64_t>(cell.row + reach, m_rows);
    std::uint16_t largest = 0;
    for (std::int64_t row = firstRow; row < endRow; ++row)
        for (std::int64_t column = firstColumn; column < endColumn; ++column)
            largest = std::max(largest,
                               GetLayerValue(layer, GridLoc(static_cast<int>(column), static_cast<int>(row))));
    return largest;
}
