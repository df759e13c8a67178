#pragma once

#include <cstdint>

// Walks the cells of a grid row by row, column fastest, keeping the cell
// index (column + row x columns) alongside.
class TerrainCellCursor
{
public:
    TerrainCellCursor(std::int32_t columnCount, std::int32_t rowCount) : m_columns(columnCount), m_rows(rowCount) {}

    void Next()
    {
        ++index;
        if (++column >= m_columns) {
            ++row;
            column = 0;
        }
    }
    // A grid of no rows or no columns (or a negative count) is at its end at
    // once: a row of no cells would otherwise step on forever by rows.
    bool IsAtEnd() const { return m_rows <= 0 || m_columns <= 0 || row >= m_rows; }

    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t index = 0;

private:
    std::int32_t m_columns;
    std::int32_t m_rows;
};
