#pragma once

#include "foundation/FPRect.h"

#include <cstdint>
#include <map>
#include <vector>

class CPodDatabase;
class ScenBaseForce;
class ScenRealForce;

// Where the on-map units of a database stand, in square cells of the ground,
// so that an area effect looks only at the units near it instead of at every
// unit of the game: a bombardment or a strike falls a few times a minute for
// every gun on the map, and a walk of all the units each time made the cost
// of those steps grow with the square of the units.
//
// The answer is the one of a walk of every unit in object ID order: the cells
// only choose which units are looked at, and each chosen unit is measured as
// it stands now. A unit's cells are those its footprint covers, clamped to
// the grid, so a unit that has walked off the grid's ground sits in its edge
// cells and is still found.
//
// A unit's footprint changes only through its setters (status, place,
// facing, frontage, depth); they tell the index (NoteChanged), which takes
// the unit out of its cells and puts it back in before the next answer.
// Whatever the index cannot follow forces a fresh build from a walk of the
// database: a unit read from a file or changed while it belonged to no
// database or to another scenario (NoteUntrackedChange), another database,
// or a different count of units.
//
// Nothing here draws on the random generator or changes a unit.
class ScenForceAreaIndex
{
public:
    // The side of a cell at the least, metres; a wide ground gets larger
    // cells, at most kMaxCellsAlong along either axis.
    static constexpr std::int32_t kMinCellSize = 1024;
    static constexpr std::int32_t kMaxCellsAlong = 256;

    // The units of the database that are on the map and whose footprint meets
    // the rectangle (touching edges do not meet), in object ID order.
    std::vector<ScenRealForce*> CollectInRect(CPodDatabase* database, const FPRect<std::int32_t>& rect);
    // The units of the database that are on the map and whose location lies
    // inside the rectangle, edges included, in object ID order. A unit's
    // location lies inside its footprint, so its own cell is among the
    // footprint's cells whatever its frontage and depth, even none.
    std::vector<ScenRealForce*> CollectStandingInRect(CPodDatabase* database, const FPRect<std::int32_t>& rect);

    // The unit's status, place, facing, frontage or depth changed.
    void NoteChanged(std::int32_t objectID);
    // A unit changed where no index can follow it: every index builds afresh
    // before its next answer.
    static void NoteUntrackedChange() noexcept;

    // Forgets everything: the next answer builds afresh.
    void Reset();

private:
    struct CellRange
    {
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        std::int32_t x1 = -1;
        std::int32_t y1 = -1;
        bool IsEmpty() const noexcept { return x1 < x0 || y1 < y0; }
    };
    struct Entry
    {
        CellRange cells;
        bool pending = false;
    };

    bool NeedsBuild(CPodDatabase* database) const;
    void Build(CPodDatabase* database);
    void Settle(CPodDatabase* database);
    std::vector<std::int32_t> CandidatesOf(CPodDatabase* database, const FPRect<std::int32_t>& rect);
    void Place(std::int32_t objectID, const ScenRealForce* force, Entry& entry);
    CellRange CellsOf(const FPRect<std::int32_t>& rect) const;
    std::int32_t CellAlong(std::int64_t coordinate, std::int64_t origin, std::int32_t count) const;

    CPodDatabase* m_database = nullptr;
    bool m_built = false;
    std::int32_t m_unitCount = 0;
    std::uint64_t m_untrackedSeen = 0;
    std::int64_t m_originX = 0;
    std::int64_t m_originY = 0;
    std::int32_t m_cellSize = kMinCellSize;
    std::int32_t m_cellsX = 1;
    std::int32_t m_cellsY = 1;
    // Object IDs by cell, row by row; each cell's IDs in no set order.
    std::vector<std::vector<std::int32_t>> m_cells;
    // Every unit the index holds, by object ID.
    std::map<std::int32_t, Entry> m_entries;
    // Units changed since they were last placed, in the order they changed.
    std::vector<std::int32_t> m_pending;
};
