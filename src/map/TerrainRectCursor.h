#pragma once

#include "foundation/FPRect.h"

#include <cstdint>

// Walks the cells of a grid like TerrainCellCursor and keeps each cell's
// rectangle in map coordinates, from (0, 0) to (cell width, cell height) for
// the first cell.
class TerrainRectCursor
{
public:
    TerrainRectCursor(std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t columnCount,
                      std::int32_t rowCount)
        : rect(0, 0, cellWidth, cellHeight), m_cellWidth(cellWidth), m_cellHeight(cellHeight),
          m_columns(columnCount), m_rows(rowCount)
    {
    }

    void Next()
    {
        ++index;
        ++column;
        Move(m_cellWidth, 0);
        if (column >= m_columns) {
            ++row;
            column = 0;
            rect.topLeft.x = 0;
            rect.bottomRight.x = m_cellWidth;
            Move(0, m_cellHeight);
        }
    }
    bool IsAtEnd() const { return m_rows <= 0 || row >= m_rows; }

    std::int32_t column = 0;
    std::int32_t row = 0;
    FPRect<std::int32_t> rect;
    std::int32_t index = 0;

private:
    // Wrapping adds: a grid too large for int32 coordinates must not be undefined.
    void Move(std::int32_t dx, std::int32_t dy)
    {
        auto add = [](std::int32_t a, std::int32_t b) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
        };
        rect.topLeft.x = add(rect.topLeft.x, dx);
        rect.bottomRight.x = add(rect.bottomRight.x, dx);
        rect.topLeft.y = add(rect.topLeft.y, dy);
        rect.bottomRight.y = add(rect.bottomRight.y, dy);
    }

    std::int32_t m_cellWidth;
    std::int32_t m_cellHeight;
    std::int32_t m_columns;
    std::int32_t m_rows;
};
