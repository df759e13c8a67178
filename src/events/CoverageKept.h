#pragma once

#include "foundation/GridLoc.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// What one spread of a force's fire cover added, row by row: each row of its
// square that took anything, from the first to the last cell of it that did,
// as where that stretch lies from the force's cell and its amounts (0:
// nothing), the stretch's cells for the first of the three cover layers, then
// for the second, then for the third, so that each layer's stretch is added
// to a run of neighbouring cells at once. No cell index is kept: equal inputs
// put every offset on the same cell.
struct CoverageKeptRow
{
    std::int16_t dy = 0;
    std::int16_t firstDx = 0;
    std::int32_t count = 0;
};
struct CoverageKept
{
    std::vector<CoverageKeptRow> rows;
    std::vector<std::uint16_t> amounts;
    // How far the kept cells reach from the origin along either axis.
    std::int32_t reach = 0;
    // Bit l set when layer l took anything: a layer that took nothing is not
    // walked at all.
    std::uint8_t layers = 0;
};

// Calls visit(layer 0..2, first cell index, amounts, count) for every part of
// a kept stretch that lies on a grid of the size when the spread is placed at
// the origin, layers that took nothing left out.
template <class Visit>
void ForEachCoverageKeptRow(const CoverageKept& kept, const GridLoc& origin, std::int32_t width, std::int32_t height,
                            Visit&& visit)
{
    const std::int32_t reach = kept.reach;
    const bool allOnMap = origin.column - reach >= 0 && origin.row - reach >= 0 && origin.column + reach < width &&
                          origin.row + reach < height;
    const std::uint16_t* amount = kept.amounts.data();
    for (const CoverageKeptRow& stretch : kept.rows) {
        const std::int32_t row = origin.row + stretch.dy;
        const std::int32_t firstColumn = origin.column + stretch.firstDx;
        const std::int32_t count = stretch.count;
        const std::uint16_t* next = amount + 3 * static_cast<std::ptrdiff_t>(count);
        if (!allOnMap && (row < 0 || row >= height)) {
            amount = next;
            continue;
        }
        // The part of the stretch on the map.
        const std::int32_t first = allOnMap ? 0 : std::clamp(-firstColumn, 0, count);
        const std::int32_t last = allOnMap ? count : std::clamp(width - firstColumn, first, count);
        if (first < last) {
            const std::int32_t index = row * width + firstColumn + first;
            for (int layer = 0; layer < 3; ++layer)
                if ((kept.layers & (1u << layer)) != 0)
                    visit(layer, index, amount + static_cast<std::ptrdiff_t>(layer) * count + first, last - first);
        }
        amount = next;
    }
}
