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
