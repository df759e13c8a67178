#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

// One cell offset of the coverage table: where it lies from the origin cell,
// how far, and which offset is one line-of-sight step nearer the origin.
// The last two fields are scratch of one spread of a force's coverage.
struct CoverageOffset
{
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // Whole metres from the origin cell.
    std::int32_t distance = 0;
    // Index of the offset one step nearer the origin; 0 (the origin) when
    // there is none.
    std::int32_t parent = 0;
    std::int32_t height = 0;
    CPodFloat obstruction;
};

// The cell offsets within a radius of a cell, nearest first, each naming its
// parent one step back along the straight line to the origin, so that a line
// of sight from a force to a cell is walked by following parents. One table
// for the whole program, rebuilt whenever a scenario is bound to a map and
// read by the spreading of forces' coverage; it is written only while a
// scenario is being bound, before the simulation thread runs.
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
    std::vector<CoverageOffset>& GetEntries() noexcept { return m_entries; }

private:
    std::int32_t m_cellStep = 0;
    std::vector<CoverageOffset> m_entries;
};
