#pragma once

#include "foundation/FPPoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A percentage per terrain cell by which route searches lower the movement
// value there; 100 or more closes the cell. Planners stamp the routes of
// other forces into it so that routes spread out.
class RouteAvoidanceGrid
{
public:
    // A negative size is taken as 0.
    RouteAvoidanceGrid(std::int32_t width, std::int32_t height, std::int32_t cellSize);

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetCellSize() const { return m_cellSize; }

    // 0 outside the grid.
    std::int32_t GetValue(std::int32_t column, std::int32_t row) const
    {
        if (column < 0 || row < 0 || column >= m_width || row >= m_height)
            return 0;
        return m_values[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(column)];
    }
    void SetValue(std::int32_t column, std::int32_t row, std::int32_t value);
    // Whether a cell was ever given a negative percentage, which would raise
    // its movement value instead of lowering it.
    bool HasRaisedCell() const { return m_raised; }
    // Every cell back to 0. Only the rows and columns written since the last
    // clear are visited: a planner that clears and stamps a few discs per
    // call pays for the discs, not for the map.
    void Clear();

    // Raises the cells within the radius (metres) of each point to a share of
    // the strength that falls off with the octagonal cell distance, reaching
    // 0 at the radius; a cell keeps its value when that is larger.
    void AddRoute(const std::vector<FPPoint<std::int32_t>>& points, std::int32_t radius, std::int32_t strength);

    // What has changed, for a reader that keeps figures worked out from the
    // values. A generation begins with the grid and with every Clear, and no
    // two generations of any grids in the process share a number; within
    // one, each SetValue or AddRoute that changed a cell adds the box
    // (inclusive) of the cells it changed, so that the values read at some
    // moment differ now at most inside the boxes added since.
    struct ChangedBox
    {
        std::int32_t firstColumn = 0;
        std::int32_t firstRow = 0;
        std::int32_t lastColumn = -1;
        std::int32_t lastRow = -1;
    };
    std::uint64_t GetGeneration() const { return m_generation; }
    const std::vector<ChangedBox>& GetChangedBoxes() const { return m_changes; }

private:
    // Widens the window of cells that may hold a value.
    void Touch(std::int32_t firstColumn, std::int32_t firstRow, std::int32_t lastColumn, std::int32_t lastRow);

    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_cellSize;
    std::vector<std::int32_t> m_values;
    bool m_raised = false;
    // Every cell outside these bounds (inclusive) is 0; empty when the first
    // exceeds the last.
    std::int32_t m_firstColumn = 0;
    std::int32_t m_firstRow = 0;
    std::int32_t m_lastColumn = -1;
    std::int32_t m_lastRow = -1;
    std::uint64_t m_generation = 0;
    std::vector<ChangedBox> m_changes;
};
