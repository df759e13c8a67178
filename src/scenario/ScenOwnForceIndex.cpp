/*
 * Finds the units of a side near a point by reading grid cells instead of the whole list. Each
 * question starts with Update, through which the reader refiles single positions with File or
 * starts over with Rebuild; the cells are read after that. File and Unfile keep the entries, the
 * cells and the always-read list in step: a position is in one cell, in the always-read list, or
 * in neither while its unit is off the map. A position indexes both m_entries and the side's list,
 * so the two must have the same length.
 */
#include "scenario/ScenOwnForceIndex.h"

#include "forces/ScenRealForce.h"
#include "intel/ScenForcePlacementLog.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <cstddef>

namespace
{
using Cells = ScenForcePlacementReader;
} // namespace

void ScenOwnForceIndex::CollectPlacedNear(const FPPoint<std::int32_t>& point, std::int32_t range,
                                          std::vector<std::int32_t>& positions)
{
    Update();
    // The member vector keeps its memory between questions, and sorting in it leaves untouched
    // whatever the caller's list already holds.
    std::vector<std::int32_t>& found = m_found;
    found.clear();
    if (range >= 0 && !m_cells.empty()) {
        // Worked in 64 bits because the square may reach past the 32-bit range: x = -2000000000
        // with a range of 1000000000 begins at -3000000000.
        const std::int64_t reach = range;
        // Tests a square, not a circle: with a range of 400, a place 300 off in x and 400 off in y
        // is kept although it is 500 away.
        const auto within = [&point, reach](const FPPoint<std::int32_t>& place) {
            const std::int64_t dx = std::int64_t{place.x} - point.x;
            const std::int64_t dy = std::int64_t{place.y} - point.y;
            return dx <= reach && -dx <= reach && dy <= reach && -dy <= reach;
        };
        const auto keep = [this, &found, &within](const std::vector<std::int32_t>& cell) {
            for (const std::int32_t position : cell)
                if (within(m_entries[static_cast<std::size_t>(position)].place))
                    found.push_back(position);
        };
        // With cells of 4096, x = 5000 and a range of 1000 span 4000 to 6000, which is columns 0
        // to 1. Rounding down keeps x = -1 in column -1 rather than in column 0.
        const std::int64_t firstColumn = Cells::FloorDivide(std::int64_t{point.x} - reach, kCellSize);
        const std::int64_t lastColumn = Cells::FloorDivide(std::int64_t{point.x} + reach, kCellSize);
        const std::int64_t firstRow = Cells::FloorDivide(std::int64_t{point.y} - reach, kCellSize);
        const std::int64_t lastRow = Cells::FloorDivide(std::int64_t{point.y} + reach, kCellSize);
        // A square taller than the filed cells are many reads every cell
        // instead; the filed places still choose.
        if (lastRow - firstRow >= static_cast<std::int64_t>(m_cells.size())) {
            for (const auto& [cell, held] : m_cells)
                keep(held);
        } else {
            // Relies on keys that sort by row and then by column: lower_bound lands on the first
            // filed cell of the row's span, and empty cells cost no step.
            for (std::int64_t row = firstRow; row <= lastRow; ++row)
                for (auto it = m_cells.lower_bound(Cells::CellKeyOf(row, firstColumn));
                     it != m_cells.end() && it->first <= Cells::CellKeyOf(row, lastColumn); ++it)
                    keep(it->second);
        }
    }
    found.insert(found.end(), m_always.begin(), m_always.end());
    // Every position is filed in one cell or among the always read, never
    // both: sorting gives list order without repeats.
    std::sort(found.begin(), found.end());
    positions.insert(positions.end(), found.begin(), found.end());
}

ScenOwnForceIndex::CellKey ScenOwnForceIndex::CellOf(const FPPoint<std::int32_t>& point) noexcept
{
    // Must divide exactly as CollectPlacedNear does, or a unit would be filed in a cell the
    // question does not read.
    return Cells::CellKeyOf(Cells::FloorDivide(point.y, kCellSize), Cells::FloorDivide(point.x, kCellSize));
}

void ScenOwnForceIndex::Update()
{
    m_reader.CatchUp(m_entries.size() == m_side.GetForces().size(), m_byKey,
                     [this](std::int32_t position) { return File(position); }, [this] { Rebuild(); });
}

void ScenOwnForceIndex::Rebuild()
{
    const auto& forces = m_side.GetForces();
    // New entries have key 0, so File accepts whichever unit it finds and its result needs no
    // check in the loop below.
    m_entries.assign(forces.size(), Entry());
    m_cells.clear();
    m_always.clear();
    m_byKey.clear();
    for (std::size_t i = 0; i < forces.size(); ++i) {
        const std::int32_t position = static_cast<std::int32_t>(i);
        File(position);
        // A position without a unit keeps key 0 and has no key to be looked up by; it is read
        // through m_always instead.
        if (const std::int64_t key = m_entries[i].key; key != 0)
            m_byKey.emplace_back(key, position);
    }
    std::sort(m_byKey.begin(), m_byKey.end());
}

void ScenOwnForceIndex::Unfile(std::int32_t position)
{
    Entry& entry = m_entries[static_cast<std::size_t>(position)];
    if (entry.cell != kNoCell) {
        if (const auto found = m_cells.find(entry.cell); found != m_cells.end()) {
            std::vector<std::int32_t>& held = found->second;
            held.erase(std::remove(held.begin(), held.end(), position), held.end());
            // Empty cells are removed so that m_cells.size() counts occupied cells, which
            // CollectPlacedNear weighs against the rows of its square.
            if (held.empty())
                m_cells.erase(found);
        }
    }
    if (entry.always)
        m_always.erase(std::remove(m_always.begin(), m_always.end(), position), m_always.end());
    entry.cell = kNoCell;
    entry.always = false;
}

bool ScenOwnForceIndex::File(std::int32_t position)
{
    Entry& entry = m_entries[static_cast<std::size_t>(position)];
    const ScenRealForce* force = m_side.GetForces()[static_cast<std::size_t>(position)].Get();
    if (force == nullptr) {
        // No unit to file: the walk passes over the position, and reading it
        // at every question keeps whatever it may hold later in view.
        Unfile(position);
        entry.always = true;
        m_always.push_back(position);
        return true;
    }
    const std::int64_t key = ScenForcePlacementLog::KeyOf(*force);
    // Key 0 means no unit has been filed yet. Unfile leaves the key alone, so a unit that leaves
    // the map and returns is still recognised, while another unit at the position gives false with
    // nothing changed.
    if (entry.key == 0)
        entry.key = key;
    else if (entry.key != key)
        return false;
    if (!force->IsOnMap()) {
        Unfile(position);
        return true;
    }
    const FPPoint<std::int32_t> place = force->GetLocation();
    const CellKey cell = CellOf(place);
    // A move within one cell leaves the lists alone: x from 100 to 4000 stays in column 0, while
    // 4096 is column 1.
    if (cell != entry.cell) {
        Unfile(position);
        entry.cell = cell;
        m_cells[cell].push_back(position);
    }
    // Refreshed even when the cell is the same, because the range test reads this place and not
    // the cell.
    entry.place = place;
    return true;
}
