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

std::int32_t ScenSideIntel::GetLayerMaxNear(int layer, const GridLoc& cell, std::int32_t radius) const
{
    if (radius < 0)
        return 0;
    // Clip the square to the grid first, so a huge radius costs no more than the grid.
    const std::int64_t firstColumn = std::max<std::int64_t>(0, std::int64_t{cell.column} - radius);
    const std::int64_t lastColumn = std::min<std::int64_t>(m_columns - 1, std::int64_t{cell.column} + radius);
    const std::int64_t firstRow = std::max<std::int64_t>(0, std::int64_t{cell.row} - radius);
    const std::int64_t lastRow = std::min<std::int64_t>(m_rows - 1, std::int64_t{cell.row} + radius);
    std::int32_t best = 0;
    for (std::int64_t row = firstRow; row <= lastRow; ++row)
        for (std::int64_t column = firstColumn; column <= lastColumn; ++column)
            best = std::max<std::int32_t>(
                best, GetLayerValue(layer, GridLoc(static_cast<int>(column), static_cast<int>(row))));
    return best;
}
