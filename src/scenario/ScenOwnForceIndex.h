#pragma once

#include "foundation/FPPoint.h"
#include "intel/ScenForcePlacementReader.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class ScenSide;

// A side's own units filed by where they stand, so that "which of our units
// are near this point" reads the units that can be there instead of every
// unit of the side: every task judging its odds asks it of its own place,
// and the walk of the whole list made those judgements cost with the square
// of the units.
//
// Square cells hold the positions in the side's list of the units on the
// map, each in the cell of its place. A question reads the cells a square
// about the point touches, keeps the positions whose filed place lies in
// that square, and hands them back in list order: the caller applies its own
// test to each and so gets exactly what a walk of the whole list gets, in the
// same order. Positions whose unit was missing when last filed are always
// handed back, so that nothing the walk would find is left out.
//
// The cells follow the units through the thread's placement log: every
// change of a unit's place or status is noted there and filed again before
// the next question. A change of the list's length, a log that is not the
// thread's or has dropped changes not yet read, a unit at a position that is
// another than the one filed, or an Invalidate() file everything afresh.
// Built on demand, never stored; nothing here draws on the random generator
// or changes a unit.
class ScenOwnForceIndex
{
public:
    explicit ScenOwnForceIndex(const ScenSide& side) noexcept : m_side(side) {}
    ScenOwnForceIndex(const ScenOwnForceIndex&) = delete;
    ScenOwnForceIndex& operator=(const ScenOwnForceIndex&) = delete;

    // The side of the cells, in metres.
    static constexpr std::int32_t kCellSize = 4096;

    // Appends, in list order, the list positions of the units that may stand
    // not farther than range from the point: every unit on the map whose
    // place lies within range of it on both axes (which every unit not
    // farther than range does), and the positions without a unit. A
    // negative range hands back only the latter.
    void CollectPlacedNear(const FPPoint<std::int32_t>& point, std::int32_t range,
                           std::vector<std::int32_t>& positions);

    // Everything is filed afresh before the next question.
    void Invalidate() noexcept { m_reader.Invalidate(); }

private:
    using CellKey = std::int64_t;
    static constexpr CellKey kNoCell = INT64_MIN;

    struct Entry
    {
        std::int64_t key = 0;
        CellKey cell = kNoCell;
        // The place filed, valid while the cell is.
        FPPoint<std::int32_t> place;
        bool always = false;
    };

    static CellKey CellOf(const FPPoint<std::int32_t>& point) noexcept;
    void Update();
    void Rebuild();
    // Files the position again from its unit now. False when the unit is
    // another than the one filed at the last fresh filing.
    bool File(std::int32_t position);
    void Unfile(std::int32_t position);

    const ScenSide& m_side;
    ScenForcePlacementReader m_reader;
    std::vector<Entry> m_entries;
    // Units by placement key, each with its list position, sorted.
    std::vector<std::pair<std::int64_t, std::int32_t>> m_byKey;
    // Positions by cell; a cell's positions in no set order.
    std::map<CellKey, std::vector<std::int32_t>> m_cells;
    std::vector<std::int32_t> m_always;
    std::vector<std::int32_t> m_found;
};
