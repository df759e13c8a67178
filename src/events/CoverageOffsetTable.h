#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class MapTerrainTable;
class ScenBaseForce;
class ScenSideIntel;
class Map;

// One cell offset of the coverage table: where it lies from the origin cell,
// how far, and which offset is one line-of-sight step nearer the origin.
// What a spread records per offset (the height and obstruction of the cell
// it lands on) is kept apart, per thread, so that the shared table is only
// ever read while forces are spread.
struct CoverageOffset
{
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // Whole metres from the origin cell.
    std::int32_t distance = 0;
    // Index of the offset one step nearer the origin; 0 (the origin) when
    // there is none.
    std::int32_t parent = 0;
};

// Neighbouring columns of one row of the table's square that hold offsets.
struct CoverageRowRun
{
    std::int32_t firstDx = 0;
    std::int32_t count = 0;
};

// The cell offsets within a radius of a cell, nearest first, each naming its
// parent one step back along the straight line to the origin, so that a line
// of sight from a force to a cell is walked by following parents. One table
// for the whole program, rebuilt whenever a scenario is bound to a map and
// read by the spreading of forces' coverage; it is written only while a
// scenario is being bound, before the simulation thread runs.
//
// Spreading a force adds the fire it can bring onto every cell within 3000 m
// of it that it can see to three coverage layers of a side's influence map:
// anti-personnel fire, anti-armour fire and bombardment, by the range band of
// the cell's distance beyond the force's footprint, weighted by how clear the
// line of sight is, by the height difference and by the terrain at the cell.
class CoverageOffsetTable
{
public:
    // Radius the scenario builds the table with.
    static constexpr std::int32_t kBindRadius = 3000;
    // Offsets reach at most this many cells from the origin, whatever the
    // cell step: a map of tiny cells must not make the table enormous.
    static constexpr std::int32_t kMaxCellReach = 100;

    static CoverageOffsetTable& Get();

    // Rebuilds the table for cells of the step (metres) and the radius; a
    // step below 1 leaves it empty.
    void Build(std::int32_t cellStep, std::int32_t radius);

    std::int32_t GetCellStep() const noexcept { return m_cellStep; }
    const std::vector<CoverageOffset>& GetEntries() const noexcept { return m_entries; }

    // Add the force's coverage to layers 17-19 (an own force) or 20-22 (an
    // enemy picture) of the map, on the current scenario's terrain table in
    // its current weather; nothing without a scenario, a terrain table or a
    // table built for the terrain's cell size. The map only lends its light
    // and weather factors.
    void SpreadOwnForce(Map& map, ScenSideIntel& intel, const ScenBaseForce& force) const;
    void SpreadEnemyForce(Map& map, ScenSideIntel& intel, const ScenBaseForce& force) const;

    // The same on a given terrain table and visibility range in metres. A
    // range of 0 or less is a fog so thick that nothing past the first
    // step beyond the footprint is seen (the limit of an ever shorter range).
    //
    // A spread is a function of the force's cell, firing height, footprint
    // and fire, the range, the grid's size, this table and the terrain's
    // cells; most forces keep all of them from one minute to the next. Each
    // thread therefore keeps, per force and kind (own or enemy), what the
    // force's last spread added and adds the same again while every one of
    // those inputs is equal, the terrain's cells named by its content stamp.
    // (The terrain layers' fire and sight effects, which the cells point to,
    // are loaded with the map and never change while a scenario is bound.)
    void Spread(MapTerrainTable& terrain, std::int32_t visibilityRange, ScenSideIntel& intel,
                const ScenBaseForce& force, bool enemy) const;

    // 9999 m x the map's light and weather visibility factors of the
    // current scenario's current weather; 9999 without a scenario.
    static std::int32_t GetVisibilityRange(const Map& map);

private:
    std::int32_t m_cellStep = 0;
    std::vector<CoverageOffset> m_entries;
    // Where each offset lies in the square round the origin (its slot, by
    // row, then column: a spread adds to the map's cells in that order,
    // walking each layer along its rows instead of round and round), the
    // runs of neighbouring columns each row of the square holds (row dy's
    // from m_rowRunStarts[dy + the square's half side], one more closing the
    // last), and how far the offsets up to each index reach along either axis.
    std::int32_t m_halfSide = 0;
    std::vector<std::int32_t> m_slots;
    std::vector<CoverageRowRun> m_rowRuns;
    std::vector<std::int32_t> m_rowRunStarts;
    std::vector<std::int32_t> m_reachUpTo;
    // New, and never taken by another table, at every Build: what a spread
    // remembers of one build is never reused after another.
    std::uint64_t m_generation = 0;
};
