/*
 * Numbers the connected groups of passable cells in a movement table, so that asking whether two
 * cells connect becomes a comparison of two numbers. The first lookup or EnsureLabelled runs
 * Build, which repeatedly takes the lowest unlabelled cell and floods outwards from it with a
 * stack. During the flood the numbers and the list of unlabelled cells change together: a passable
 * cell is on the list exactly while its number is 0. Nothing here locks, so threads sharing an
 * object need the labelling done beforehand.
 */
#include "map/MapMovementRegions.h"

#include "map/MapMovementTable.h"

#include <algorithm>
#include <cstddef>

namespace
{
// The passable cells not yet given a region, in ascending index order, as a
// doubly linked list over one node per cell: a cell found by a neighbour
// search leaves the list in constant time, and the lowest unlabelled cell is
// always at its head.
class UnlabelledCells
{
public:
    // Links the passable cells in one pass. Values 0, 5, 0, 7 give head 1, with cell 1 pointing on
    // to 3 and cell 3 back to 1.
    explicit UnlabelledCells(const MapMovementTable& table, std::int32_t count) : m_nodes(static_cast<std::size_t>(count))
    {
        std::int32_t last = kNone;
        for (std::int32_t i = 0; i < count; ++i) {
            if (table.GetValue(i) == 0)
                continue;
            m_nodes[static_cast<std::size_t>(i)].previous = last;
            if (last == kNone)
                m_head = i;
            else
                m_nodes[static_cast<std::size_t>(last)].next = i;
            last = i;
        }
    }

    bool IsEmpty() const { return m_head == kNone; }
    std::int32_t GetFirst() const { return m_head; }

    // The cell must be on the list.
    void Remove(std::int32_t cell)
    {
        Node& node = m_nodes[static_cast<std::size_t>(cell)];
        if (node.previous == kNone)
            m_head = node.next;
        else
            m_nodes[static_cast<std::size_t>(node.previous)].next = node.next;
        if (node.next != kNone)
            m_nodes[static_cast<std::size_t>(node.next)].previous = node.previous;
        node.previous = node.next = kNone;
    }

private:
    static constexpr std::int32_t kNone = -1;

    struct Node
    {
        std::int32_t previous = kNone;
        std::int32_t next = kNone;
    };

    std::vector<Node> m_nodes;
    std::int32_t m_head = kNone;
};
} // namespace

MapMovementRegions::MapMovementRegions(const MapMovementTable& table)
    : m_table(&table),
      m_width(table.GetWidth()),
      m_height(table.GetHeight()),
      m_regionNumbers(static_cast<std::size_t>(std::int64_t{table.GetWidth()} * table.GetHeight()), kImpassable)
{
}

std::uint16_t MapMovementRegions::GetRegion(std::int32_t column, std::int32_t row)
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_height)
        return kImpassable;
    if (m_state == kNotBuilt)
        Build();
    else if (m_state == kBuildFailed)
        return 1;
    return m_regionNumbers[static_cast<std::size_t>(column) +
                           static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width)];
}

void MapMovementRegions::EnsureLabelled()
{
    if (m_state == kNotBuilt)
        Build();
}

bool MapMovementRegions::SameRegion(std::int32_t columnA, std::int32_t rowA, std::int32_t columnB, std::int32_t rowB)
{
    const std::uint16_t region = GetRegion(columnA, rowA);
    // Two impassable cells share the number 0, so equality alone would call them connected.
    return region != kImpassable && region == GetRegion(columnB, rowB);
}

void MapMovementRegions::Build()
{
    const std::int64_t count = std::int64_t{m_width} * m_height;
    std::fill(m_regionNumbers.begin(), m_regionNumbers.end(), kImpassable);
    UnlabelledCells unlabelled(*m_table, static_cast<std::int32_t>(count));
    std::vector<std::int32_t> stack;

    for (std::int32_t label = 1;; ++label) {
        if (unlabelled.IsEmpty()) {
            m_state = kBuilt;
            return;
        }
        const std::int32_t first = unlabelled.GetFirst();
        unlabelled.Remove(first);
        m_regionNumbers[static_cast<std::size_t>(first)] = static_cast<std::uint16_t>(label);
        stack.push_back(first);

        while (!stack.empty()) {
            const std::int32_t cell = stack.back();
            stack.pop_back();
            const std::int32_t column = cell % m_width;
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                // The index is linear, so a step off the right edge would land in the next row:
                // with width 4, cell 3 plus 1 is cell 4, column 0 of row 1.
                if (column + dx < 0 || column + dx >= m_width)
                    continue;
                for (std::int32_t dy = -1; dy <= 1; ++dy) {
                    if (dx == 0 && dy == 0)
                        continue;
                    // Computed in 64 bits, since a cell index plus the width can pass the int32
                    // range.
                    const std::int64_t neighbour = std::int64_t{cell} + dx + std::int64_t{dy} * m_width;
                    // Rows need no test of their own: above the first row the index is negative,
                    // below the last it is at least count.
                    if (neighbour < 0 || neighbour >= count)
                        continue;
                    const std::size_t index = static_cast<std::size_t>(neighbour);
                    // A number of 0 means either impassable or not yet reached, so the table's
                    // byte has to tell the two apart.
                    if (m_regionNumbers[index] != kImpassable || m_table->GetValue(static_cast<std::int32_t>(neighbour)) == 0)
                        continue;
                    // Numbered and unlinked before the push, so a cell enters the stack only once
                    // and Remove never meets a cell already off the list.
                    m_regionNumbers[index] = static_cast<std::uint16_t>(label);
                    unlabelled.Remove(static_cast<std::int32_t>(neighbour));
                    stack.push_back(static_cast<std::int32_t>(neighbour));
                }
            }
        }

        // Exactly 65535 regions still succeed. One more would be cast to 0, the number of
        // impassable cells, so the build gives up first.
        if (label == kMaxRegion && !unlabelled.IsEmpty()) {
            m_state = kBuildFailed;
            return;
        }
    }
}
