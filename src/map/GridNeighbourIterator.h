#pragma once

#include <cstdint>

// Walks the up to eight neighbours of a grid cell clockwise from north:
// north, north-east, east, south-east, south, south-west, west, north-west.
// Neighbours outside the grid are skipped.
class GridNeighbourIterator
{
public:
    static constexpr std::int32_t kBeforeFirst = -1;
    static constexpr std::int32_t kAtEnd = 8;

    GridNeighbourIterator(std::int32_t centreColumn, std::int32_t centreRow, std::int32_t gridWidth,
                          std::int32_t gridHeight)
        : column(centreColumn), row(centreRow), m_width(gridWidth), m_height(gridHeight)
    {
    }

    // Moves to the next neighbour inside the grid; false (direction 8) after the last.
    bool Next()
    {
        // Each step goes one unit along the ring around the centre.
        static constexpr std::int32_t kColumnStep[8] = {0, 1, 0, 0, -1, -1, 0, 0};
        static constexpr std::int32_t kRowStep[8] = {-1, 0, 1, 1, 0, 0, -1, -1};
        while (direction < kAtEnd) {
            ++direction;
            if (direction == kAtEnd)
                return false;
            column += kColumnStep[direction];
            row += kRowStep[direction];
            if (column >= 0 && column < m_width && row >= 0 && row < m_height)
                return true;
        }
        return false;
    }

    std::int32_t GetIndex() const { return column + row * m_width; }

    std::int32_t direction = kBeforeFirst;
    std::int32_t column;
    std::int32_t row;

private:
    std::int32_t m_width;
    std::int32_t m_height;
};
