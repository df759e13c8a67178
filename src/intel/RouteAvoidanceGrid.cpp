/*
 * Stores one percentage per cell along with two records of what was written. The window grown by
 * Touch bounds the cells that may be non-zero and lets Clear reset just those; the list of changed
 * boxes lets readers refresh only what differs within a generation. SetValue overwrites a cell
 * while AddRoute only raises it, and both must keep the two records in step with the values.
 */
#include "intel/RouteAvoidanceGrid.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace
{
// Numbers start at 1, so 0 is not handed out. Relaxed order is enough because only the uniqueness
// of the number matters.
std::uint64_t AvoidanceNewGeneration()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Rounds the halved shorter side down: 3 columns and 4 rows apart give 4 + 1 = 5.
std::int32_t AvoidanceOctagonalCellDistance(std::int32_t dx, std::int32_t dy)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}
} // namespace

RouteAvoidanceGrid::RouteAvoidanceGrid(std::int32_t width, std::int32_t height, std::int32_t cellSize)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_cellSize(cellSize),
      m_generation(AvoidanceNewGeneration())
{
    m_values.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);
}

void RouteAvoidanceGrid::SetValue(std::int32_t column, std::int32_t row, std::int32_t value)
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_height)
        return;
    Touch(column, row, column, row);
    std::int32_t& cell =
        m_values[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(column)];
    if (cell != value)
        m_changes.push_back(ChangedBox{column, row, column, row});
    cell = value;
    // Stays set until Clear, even if the cell is overwritten. AddRoute needs no such step, since a
    // cell it raises to a negative share was already below that.
    if (value < 0)
        m_raised = true;
}

void RouteAvoidanceGrid::Touch(std::int32_t firstColumn, std::int32_t firstRow, std::int32_t lastColumn,
                               std::int32_t lastRow)
{
    // An empty window is replaced, not merged: merging columns 5 to 7 into the empty 0 to -1 would
    // stretch it back to column 0.
    if (m_firstColumn > m_lastColumn || m_firstRow > m_lastRow) {
        m_firstColumn = firstColumn;
        m_firstRow = firstRow;
        m_lastColumn = lastColumn;
        m_lastRow = lastRow;
        return;
    }
    m_firstColumn = std::min(m_firstColumn, firstColumn);
    m_firstRow = std::min(m_firstRow, firstRow);
    m_lastColumn = std::max(m_lastColumn, lastColumn);
    m_lastRow = std::max(m_lastRow, lastRow);
}

void RouteAvoidanceGrid::Clear()
{
    if (m_firstColumn <= m_lastColumn && m_firstRow <= m_lastRow) {
        const auto width = static_cast<std::size_t>(m_width);
        for (std::int32_t row = m_firstRow; row <= m_lastRow; ++row) {
            const auto begin = m_values.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * width);
            std::fill(begin + m_firstColumn, begin + m_lastColumn + 1, 0);
        }
    }
    m_firstColumn = 0;
    m_firstRow = 0;
    m_lastColumn = -1;
    m_lastRow = -1;
    // An emptied list of boxes alone would not show a reader that cells went back to 0, so the new
    // number tells it to start afresh.
    m_generation = AvoidanceNewGeneration();
    m_changes.clear();
    m_raised = false;
}

void RouteAvoidanceGrid::AddRoute(const std::vector<FPPoint<std::int32_t>>& points, std::int32_t radius,
                                  std::int32_t strength)
{
    if (m_cellSize <= 0)
        return;
    // Rounds to the nearest cell: with cells of 100, a radius of 250 gives 3, while 49 gives 0 and
    // stamps nothing.
    const std::int32_t cells = (radius + m_cellSize / 2) / m_cellSize;
    if (cells <= 0)
        return;
    // The share of the strength at each distance, worked out once: a
    // planner stamps thousands of cells per disc, and a 64-bit division per
    // cell cost more than the rest of the stamping. Distances the grid's
    // own extent cannot reach from a disc that touches it are worked out
    // where they occur.
    const std::int64_t reach = std::min<std::int64_t>(cells, 2 * (std::int64_t{m_width} + m_height) + 2);
    std::vector<std::int32_t> shares(static_cast<std::size_t>(reach));
    // A strength of 60 over 3 cells gives 60, 40 and 20 at distances 0, 1 and 2.
    for (std::int32_t d = 0; d < static_cast<std::int32_t>(reach); ++d)
        shares[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(std::int64_t{strength} * (cells - d) / cells);
    const auto shareAt = [&](std::int32_t d) {
        return d < static_cast<std::int32_t>(reach) ? shares[static_cast<std::size_t>(d)]
                                                     : static_cast<std::int32_t>(std::int64_t{strength} * (cells - d) / cells);
    };
    const auto width = static_cast<std::size_t>(m_width);
    // Starts inside out so that the first raised cell sets all four bounds; lastRow stays -1 when
    // nothing was raised.
    ChangedBox changed{m_width, m_height, -1, -1};
    for (std::size_t n = 0; n < points.size(); ++n) {
        const FPPoint<std::int32_t>& point = points[n];
        const std::int32_t px = point.x / m_cellSize;
        const std::int32_t py = point.y / m_cellSize;
        // A point in the same cell as the one before stamps the same disc.
        if (n > 0 && points[n - 1].x / m_cellSize == px && points[n - 1].y / m_cellSize == py)
            continue;
        const std::int32_t firstColumn = std::max(0, px - cells);
        const std::int32_t firstRow = std::max(0, py - cells);
        const std::int32_t lastColumn = std::min(m_width - 1, px + cells);
        const std::int32_t lastRow = std::min(m_height - 1, py + cells);
        if (firstColumn > lastColumn || firstRow > lastRow)
            continue;
        Touch(firstColumn, firstRow, lastColumn, lastRow);
        for (std::int32_t i = firstRow; i <= lastRow; ++i) {
            const std::int32_t k = std::abs(i - py);
            // Both limits follow from the octagonal distance, one for each side being the longer.
            // With 4 cells and k = 2 the half width is min(3, 4) = 3; the end column is then at
            // distance 4 and is dropped by the check below.
            const std::int32_t halfWidth = std::min(cells - k / 2, (cells - k) * 2);
            std::int32_t* row = m_values.data() + static_cast<std::size_t>(i) * width;
            const std::int32_t last = std::min(m_width - 1, px + halfWidth);
            std::int32_t firstRaised = m_width;
            std::int32_t lastRaised = -1;
            for (std::int32_t j = std::max(0, px - halfWidth); j <= last; ++j) {
                const std::int32_t d = AvoidanceOctagonalCellDistance(j - px, k);
                if (d >= cells)
                    continue;
                const std::int32_t share = shareAt(d);
                if (share > row[j]) {
                    row[j] = share;
                    firstRaised = std::min(firstRaised, j);
                    lastRaised = j;
                }
            }
            if (lastRaised >= 0) {
                changed.firstColumn = std::min(changed.firstColumn, firstRaised);
                changed.lastColumn = std::max(changed.lastColumn, lastRaised);
                changed.firstRow = std::min(changed.firstRow, i);
                changed.lastRow = std::max(changed.lastRow, i);
            }
        }
    }
    // One box spans all discs of the route; it may hold unchanged cells, but no cell changed here
    // lies outside it.
    if (changed.lastRow >= 0)
        m_changes.push_back(changed);
}
