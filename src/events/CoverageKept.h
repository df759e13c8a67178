#pragma once

#include "foundation/GridLoc.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// What one spread of a force's fire cover added, stretch by stretch: for
// each row of its square and each of the three cover layers that took
// anything there, the stretch from the first to the last cell of that row
// that took anything in that layer, as where it lies from the force's cell,
// its layer and its amounts (0: nothing), so that each stretch is added to a
// run of neighbouring cells at once. A layer's stretch is cut to its own
// cells: anti-armour fire reaches less far than the rest, and bombardment
// comes from few forces, so a cell that takes nothing in a layer is mostly
// neither kept nor touched on the map. No cell index is kept: equal inputs
// put every offset on the same cell.
//
// Almost every amount is below 256, so a stretch whose amounts all are keeps
// them a byte each, and only the others two bytes each: what a large game
// reads back a minute later, when the force's fire has changed, is then
// mostly half as long.
struct CoverageKeptRow
{
    std::int16_t dy = 0;
    std::int16_t firstDx = 0;
    // At most the square's side, which is a few hundred cells.
    std::int16_t count = 0;
    std::uint8_t layer = 0;
    // The amounts are bytes, next in narrowAmounts (else next in amounts).
    bool narrow = false;
};
struct CoverageKept
{
    std::vector<CoverageKeptRow> rows;
    std::vector<std::uint8_t> narrowAmounts;
    std::vector<std::uint16_t> amounts;
    // How far the kept cells reach from the origin along either axis.
    std::int32_t reach = 0;
};

// Calls visit(layer 0..2, first cell index, amounts, count) for every part of
// a kept stretch that lies on a grid of the size when the spread is placed at
// the origin; the amounts are const std::uint8_t* or const std::uint16_t*.
template <class Visit>
void ForEachCoverageKeptRow(const CoverageKept& kept, const GridLoc& origin, std::int32_t width, std::int32_t height,
                            Visit&& visit)
{
    const std::int32_t reach = kept.reach;
    const bool allOnMap = origin.column - reach >= 0 && origin.row - reach >= 0 && origin.column + reach < width &&
                          origin.row + reach < height;
    const std::uint8_t* narrow = kept.narrowAmounts.data();
    const std::uint16_t* wide = kept.amounts.data();
    for (const CoverageKeptRow& stretch : kept.rows) {
        const std::int32_t row = origin.row + stretch.dy;
        const std::int32_t firstColumn = origin.column + stretch.firstDx;
        const std::int32_t count = stretch.count;
        const std::uint8_t* narrowAmount = narrow;
        const std::uint16_t* wideAmount = wide;
        if (stretch.narrow)
            narrow += count;
        else
            wide += count;
        if (!allOnMap && (row < 0 || row >= height))
            continue;
        // The part of the stretch on the map.
        const std::int32_t first = allOnMap ? 0 : std::clamp(-firstColumn, 0, count);
        const std::int32_t last = allOnMap ? count : std::clamp(width - firstColumn, first, count);
        if (first >= last)
            continue;
        const std::int32_t index = row * width + firstColumn + first;
        if (stretch.narrow)
            visit(static_cast<int>(stretch.layer), index, narrowAmount + first, last - first);
        else
            visit(static_cast<int>(stretch.layer), index, wideAmount + first, last - first);
    }
}
