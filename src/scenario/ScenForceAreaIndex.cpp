/*
 * Finds the on-map units at a rectangle by way of a grid of square cells that hold object IDs.
 * Both collecting methods ask CandidatesOf, which first brings the grid up to date, by Build when
 * NeedsBuild says so and otherwise by Settle, and then gathers the IDs of the cells the rectangle
 * touches. The candidates are then measured against the rectangle as they stand now. NoteChanged
 * only queues an ID, so several changes of a unit between two answers cost one new placement.
 */
#include "scenario/ScenForceAreaIndex.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodDowncast.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace
{
// Bumped by every change no index can follow; each index compares it with
// the value it last built at.
std::atomic<std::uint64_t> g_scenAreaUntrackedChanges{0};

ScenRealForce* ScenAreaIndexFind(CPodDatabase* database, std::int32_t objectID)
{
    return CPodDowncast<ScenRealForce>(database->GetObject(ScenRealForce::GetStaticClassID(), objectID));
}
} // namespace

void ScenForceAreaIndex::NoteUntrackedChange() noexcept
{
    // Relaxed order is enough because the counter publishes no other data; an index only tests
    // whether the number differs from the one it saw.
    g_scenAreaUntrackedChanges.fetch_add(1, std::memory_order_relaxed);
}

void ScenForceAreaIndex::Reset()
{
    m_database = nullptr;
    m_built = false;
    m_cells.clear();
    m_entries.clear();
    m_pending.clear();
}

void ScenForceAreaIndex::NoteChanged(std::int32_t objectID)
{
    if (!m_built)
        return;
    // A unit without an entry gets one with an empty cell range, so Place finds nothing to take
    // out.
    Entry& entry = m_entries[objectID];
    if (entry.pending)
        return;
    entry.pending = true;
    m_pending.push_back(objectID);
}

bool ScenForceAreaIndex::NeedsBuild(CPodDatabase* database) const
{
    return !m_built || database != m_database ||
           g_scenAreaUntrackedChanges.load(std::memory_order_relaxed) != m_untrackedSeen ||
           database->CountEntries(ScenRealForce::GetStaticClassID()) != m_unitCount;
}

std::int32_t ScenForceAreaIndex::CellAlong(std::int64_t coordinate, std::int64_t origin, std::int32_t count) const
{
    // Floor division: the cells left of the origin clamp to the first.
    const std::int64_t offset = coordinate - origin;
    // With cells of 1024 an offset of 2500 gives cell 2 and an offset of -1 gives cell -1, where
    // plain division would give 0.
    const std::int64_t cell = offset >= 0 ? offset / m_cellSize : -((-offset + m_cellSize - 1) / m_cellSize);
    // Units and queries are clamped alike, so a unit and a rectangle both beyond the last column
    // meet in that column.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(cell, 0, count - 1));
}

ScenForceAreaIndex::CellRange ScenForceAreaIndex::CellsOf(const FPRect<std::int32_t>& rect) const
{
    // Edges included: a rectangle that only touches a cell's edge still
    // lists the cell, which costs a look and never loses a unit.
    const std::int64_t left = std::min(rect.GetLeft(), rect.GetRight());
    const std::int64_t right = std::max(rect.GetLeft(), rect.GetRight());
    const std::int64_t top = std::min(rect.GetTop(), rect.GetBottom());
    const std::int64_t bottom = std::max(rect.GetTop(), rect.GetBottom());
    return {CellAlong(left, m_originX, m_cellsX), CellAlong(top, m_originY, m_cellsY),
            CellAlong(right, m_originX, m_cellsX), CellAlong(bottom, m_originY, m_cellsY)};
}

void ScenForceAreaIndex::Build(CPodDatabase* database)
{
    m_cells.clear();
    m_entries.clear();
    m_pending.clear();
    m_database = database;
    // Read before the walk: a change noted during it leaves the counter ahead of this value and
    // brings on another build.
    m_untrackedSeen = g_scenAreaUntrackedChanges.load(std::memory_order_relaxed);
    m_unitCount = database->CountEntries(ScenRealForce::GetStaticClassID());

    // The ground the units cover now sets the grid; a unit that leaves it
    // later sits in the edge cells.
    std::vector<std::pair<std::int32_t, FPRect<std::int32_t>>> onMap;
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    for (CPodObjectIterator<ScenRealForce> it(database); !it.AtEnd(); it.Next()) {
        ScenRealForce* force = it.Current();
        if (force == nullptr)
            continue;
        m_entries.emplace(force->GetObjectID(), Entry{});
        if (!force->IsOnMap())
            continue;
        const FPRect<std::int32_t> footprint = ScenScenario::GetForceFootprint(force);
        const std::int64_t left = std::min(footprint.GetLeft(), footprint.GetRight());
        const std::int64_t right = std::max(footprint.GetLeft(), footprint.GetRight());
        const std::int64_t top = std::min(footprint.GetTop(), footprint.GetBottom());
        const std::int64_t bottom = std::max(footprint.GetTop(), footprint.GetBottom());
        // The first unit sets the bounds outright, since starting from zero would stretch the grid
        // to coordinate zero.
        if (onMap.empty()) {
            minX = left;
            maxX = right;
            minY = top;
            maxY = bottom;
        } else {
            minX = std::min(minX, left);
            maxX = std::max(maxX, right);
            minY = std::min(minY, top);
            maxY = std::max(maxY, bottom);
        }
        onMap.emplace_back(force->GetObjectID(), footprint);
    }
    const std::int64_t span = std::max(maxX - minX, maxY - minY) + 1;
    // Rounded up so that the span fits into kMaxCellsAlong cells: a span of 600000 gives a side of
    // 2344 and 256 cells, one of 50000 gives 196, raised to 1024, and 49 cells. With no unit on
    // the map the span is 1 and the grid a single cell.
    const std::int64_t wanted = (span + kMaxCellsAlong - 1) / kMaxCellsAlong;
    m_cellSize = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, kMinCellSize, INT32_MAX));
    m_originX = minX;
    m_originY = minY;
    m_cellsX = static_cast<std::int32_t>(std::clamp<std::int64_t>((maxX - minX) / m_cellSize + 1, 1, kMaxCellsAlong));
    m_cellsY = static_cast<std::int32_t>(std::clamp<std::int64_t>((maxY - minY) / m_cellSize + 1, 1, kMaxCellsAlong));
    m_cells.assign(static_cast<std::size_t>(m_cellsX) * static_cast<std::size_t>(m_cellsY), {});
    for (const auto& [objectID, footprint] : onMap) {
        Entry& entry = m_entries[objectID];
        entry.cells = CellsOf(footprint);
        for (std::int32_t y = entry.cells.y0; y <= entry.cells.y1; ++y)
            for (std::int32_t x = entry.cells.x0; x <= entry.cells.x1; ++x)
                m_cells[static_cast<std::size_t>(y) * m_cellsX + x].push_back(objectID);
    }
    m_built = true;
}

void ScenForceAreaIndex::Place(std::int32_t objectID, const ScenRealForce* force, Entry& entry)
{
    // The old cells come from the range kept in the entry, because the unit's footprint may
    // already have changed.
    for (std::int32_t y = entry.cells.y0; y <= entry.cells.y1; ++y)
        for (std::int32_t x = entry.cells.x0; x <= entry.cells.x1; ++x) {
            std::vector<std::int32_t>& cell = m_cells[static_cast<std::size_t>(y) * m_cellsX + x];
            // The last ID fills the gap, which is allowed because CandidatesOf sorts what it
            // gathers.
            if (const auto at = std::find(cell.begin(), cell.end(), objectID); at != cell.end()) {
                *at = cell.back();
                cell.pop_back();
            }
        }
    // The default range is empty, so a unit that is gone or off the map is in no cell and the loop
    // above does nothing for it next time.
    entry.cells = CellRange{};
    if (force == nullptr || !force->IsOnMap())
        return;
    entry.cells = CellsOf(ScenScenario::GetForceFootprint(force));
    for (std::int32_t y = entry.cells.y0; y <= entry.cells.y1; ++y)
        for (std::int32_t x = entry.cells.x0; x <= entry.cells.x1; ++x)
            m_cells[static_cast<std::size_t>(y) * m_cellsX + x].push_back(objectID);
}

void ScenForceAreaIndex::Settle(CPodDatabase* database)
{
    for (const std::int32_t objectID : m_pending) {
        Entry& entry = m_entries[objectID];
        entry.pending = false;
        Place(objectID, ScenAreaIndexFind(database, objectID), entry);
    }
    m_pending.clear();
}

std::vector<std::int32_t> ScenForceAreaIndex::CandidatesOf(CPodDatabase* database, const FPRect<std::int32_t>& rect)
{
    // Build reads the units afresh and empties the queue, so nothing is left to settle after it.
    if (NeedsBuild(database))
        Build(database);
    else
        Settle(database);
    const CellRange range = CellsOf(rect);
    std::vector<std::int32_t> candidates;
    for (std::int32_t y = range.y0; y <= range.y1; ++y)
        for (std::int32_t x = range.x0; x <= range.x1; ++x) {
            const std::vector<std::int32_t>& cell = m_cells[static_cast<std::size_t>(y) * m_cellsX + x];
            candidates.insert(candidates.end(), cell.begin(), cell.end());
        }
    // Object ID order, each unit once: the order of a walk of the database.
    std::sort(candidates.begin(), candidates.end());
    // A unit whose footprint covers several cells is gathered from each; unique drops only
    // neighbours, so the sort must come first. Cells holding 7, 3 and 3, 9 give 3, 7, 9.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

std::vector<ScenRealForce*> ScenForceAreaIndex::CollectInRect(CPodDatabase* database, const FPRect<std::int32_t>& rect)
{
    std::vector<ScenRealForce*> found;
    if (database == nullptr)
        return found;
    for (const std::int32_t objectID : CandidatesOf(database, rect)) {
        ScenRealForce* force = ScenAreaIndexFind(database, objectID);
        // Sharing a cell is only a coarse match, so the live footprint decides.
        if (force != nullptr && force->IsOnMap() && ScenScenario::GetForceFootprint(force).Intersects(rect))
            found.push_back(force);
    }
    return found;
}

std::vector<ScenRealForce*> ScenForceAreaIndex::CollectStandingInRect(CPodDatabase* database,
                                                                      const FPRect<std::int32_t>& rect)
{
    std::vector<ScenRealForce*> found;
    if (database == nullptr)
        return found;
    for (const std::int32_t objectID : CandidatesOf(database, rect)) {
        ScenRealForce* force = ScenAreaIndexFind(database, objectID);
        // The cells were chosen by footprint; here the location counts, so a unit that merely
        // reaches into the rectangle is left out.
        if (force != nullptr && force->IsOnMap() && rect.Contains(force->GetLocation()))
            found.push_back(force);
    }
    return found;
}
