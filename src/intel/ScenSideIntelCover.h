#pragma once

#include "foundation/GridLoc.h"

#include <cstdint>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct CoverageKept;
class ScenSideIntel;

// A side's fire cover held from minute to minute. The fire-cover layers
// (17-22) of a side's current map are the sums of what its units and its
// pictures of enemy units added during the last minute; most of them add
// the same as the minute before. So while a side's next map is being filled,
// each spread into it is only held here (the unit, its cell and what it
// adds, which a spread never changes afterwards), and the side's minute step
// turns the current map's cover into the new minute's by taking away what
// was added the minute before and is not added again, and adding what is
// new: a unit that stands with the same fire costs nothing.
//
// A cell stops at 65535; the exact sums of the few cells at that value are
// kept beside the maps, so that a cell read is the sum stopped there, as
// adding one unit after another would leave it, whatever came and went.
//
// Whatever else writes to, empties, loads or replaces one of the two maps,
// or reads the next map's cover before the step, gets the maps as if every
// spread had been added at once: the held spreads are added to the next map
// first (those held later are added at the step, after what was written),
// and the minute step puts the cover together anew.
class ScenSideIntelCover
{
public:
    // Exact sums by cover layer (own 0-2, enemy 3-5) times the cell count
    // plus the cell's index. Only ever looked up by cell, never walked.
    using Overflow = std::unordered_map<std::uint64_t, std::uint32_t>;

    ScenSideIntelCover(ScenSideIntel& current, ScenSideIntel& next) noexcept : m_current(&current), m_next(&next) {}

    bool HoldsSpreadsFor(const ScenSideIntel& map) const noexcept { return m_holding && m_next == &map; }
    // A spread into the next map, held until the minute step.
    void Hold(const void* force, bool enemy, const GridLoc& origin, std::shared_ptr<const CoverageKept> kept);
    // The held spreads added to the next map, when the map is the next one
    // and any are held.
    void AddHeldTo(const ScenSideIntel& map);
    // The map was emptied, resized, loaded or replaced.
    void Replaced(const ScenSideIntel& map);
    void Forget(const ScenSideIntel& map) noexcept;

    // The side's minute step: the next map becomes the current one and the
    // old current one, emptied, the next.
    static void Exchange(std::unique_ptr<ScenSideIntel>& current, std::unique_ptr<ScenSideIntel>& next);

private:
    // By unit (an own unit or a picture of an enemy one); a unit spread twice
    // in a minute adds twice.
    using Key = std::pair<const void*, bool>;
    struct Held
    {
        Key key;
        // The spread's place among those held this minute.
        std::uint32_t order = 0;
        GridLoc origin;
        std::shared_ptr<const CoverageKept> kept;
        // The same addition to the same cells.
        bool SameAs(const Held& other) const noexcept
        {
            return origin.column == other.origin.column && origin.row == other.origin.row && kept == other.kept;
        }
    };
    // The spreads one after another, in a list whose room is kept from
    // minute to minute (so that holding allocates nothing); at the minute
    // step sorted by unit and, for one unit, in the order they were held.
    // Sorted by address only to pair each unit's spreads with the minute
    // before; walked only to add and take away exact sums, whose order
    // cannot change a cell.
    using HeldSpreads = std::vector<Held>;
    // At most so many spreads a minute, so that no exact sum can wrap.
    static constexpr std::size_t kMostHeld = 65536;

    // The order of units the held lists are sorted in and paired by.
    static bool KeyLess(const Key& a, const Key& b) noexcept;
    static void SortByUnit(HeldSpreads& spreads);
    void AddSpread(ScenSideIntel& map, const Held& held, bool enemy, bool takeAway);
    void AddAllHeld(ScenSideIntel& map);

    ScenSideIntel* m_current = nullptr;
    ScenSideIntel* m_next = nullptr;
    // Spreads into the next map are held (else added at once).
    bool m_holding = false;
    // The current map's cover is the held sums of m_added.
    bool m_summed = false;
    HeldSpreads m_held;
    HeldSpreads m_added;
    // The exact sums of the cells of the current map's cover that stopped at
    // the largest value (any other cell holds its exact sum), and the grid
    // size they were summed for.
    Overflow m_overflow;
    std::size_t m_summedCells = 0;
};
