#pragma once

#include "foundation/FPPoint.h"
#include "intel/ScenForcePlacementReader.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <map>
#include <vector>

class ScenIntelEnemyForce;
class ScenSide;

// A side's known enemies filed by where they stand, so that a unit's look
// round reads the pictures that can matter to it instead of every picture
// of the side: a look cost what the side's whole list cost, and every unit
// looks each minute, so a larger battle cost with the square of its units.
//
// Two grids of square cells hold the positions in the side's list: one by
// where the picture places the enemy, one by where the enemy really stands
// (only enemies on the map). A look reads the cells within the farthest
// reach its tests can have, then applies the look's own test to what they
// hold in list order, so that it gets exactly what a walk of the whole list
// gets, in the same order. Pictures the unit lists as threats, and those
// whose real unit is unknown or has not yet worked out how far it can be
// seen, are always read.
//
// The grids follow the forces through the thread's placement log: every
// change of a place, footprint, status or real unit is noted there and
// filed again before the next look. A change of the list's length, a log
// that is not the thread's or has dropped changes not yet read, or an
// Invalidate() file everything afresh. Built on demand, never stored.
class ScenKnownEnemyIndex
{
public:
    explicit ScenKnownEnemyIndex(ScenSide& side) noexcept : m_side(side) {}
    ScenKnownEnemyIndex(const ScenKnownEnemyIndex&) = delete;
    ScenKnownEnemyIndex& operator=(const ScenKnownEnemyIndex&) = delete;

    // The side of the cells, in metres.
    static constexpr std::int32_t kCellSize = 4096;
    // Beyond both footprints: within the first of a picture's place the look
    // checks the belief by sight, within the second of the real unit's any
    // new sight of it is a contact (and within its visibility range it may
    // be seen).
    static constexpr std::int32_t kInSightDistance = 500;
    static constexpr std::int32_t kContactDistance = 3000;

    // Whether a unit at here with the radius looks at the picture this
    // minute: always when the picture has no real unit or is listed (the
    // sorted listed pictures); otherwise unless both the picture and the
    // real unit stand plainly beyond anything the look tests. Null pictures
    // are never looked at. May work out the real unit's visibility range, as
    // the look itself would.
    static bool IsLookedAt(ScenIntelEnemyForce* picture, const FPPoint<std::int32_t>& here,
                           std::int32_t unitRadius, const std::vector<const ScenIntelEnemyForce*>& listed);

    // Appends the side's known enemies that IsLookedAt accepts, in the
    // order of the side's list.
    void CollectLookedAt(const FPPoint<std::int32_t>& here, std::int32_t unitRadius,
                         const std::vector<const ScenIntelEnemyForce*>& listed,
                         std::vector<CPtr<ScenIntelEnemyForce>>& out);

    // The distance from point to the nearest picture on the map not farther
    // than maxRange, or maxRange when there is none: what a walk of the
    // side's whole list gets, for it reads the pictures believed in the
    // cells within maxRange and those without a filed place, in list order.
    std::int32_t GetDistanceToNearest(const FPPoint<std::int32_t>& point, std::int32_t maxRange);

    // Appends, in list order, the list positions of the pictures that may
    // stand within range of the point: every picture on the map whose place
    // lies there, and some beyond. The caller applies its own test to each,
    // and so gets what a walk of the whole list gets, in the same order.
    void CollectPlacedNear(const FPPoint<std::int32_t>& point, std::int32_t range,
                           std::vector<std::int32_t>& positions);

    // Everything is filed afresh before the next look.
    void Invalidate() noexcept { m_reader.Invalidate(); }

private:
    using CellKey = std::int64_t;
    using Grid = std::map<CellKey, std::vector<std::int32_t>>;
    static constexpr CellKey kNoCell = INT64_MIN;

    struct Entry
    {
        std::int64_t pictureKey = 0;
        std::int64_t realKey = 0;
        CellKey believedCell = kNoCell;
        CellKey realCell = kNoCell;
        // The places filed in those cells, each valid while its cell is.
        FPPoint<std::int32_t> believed;
        FPPoint<std::int32_t> real;
        bool always = false;
    };
    // Keeps of the positions gathered from the cells those whose filed
    // picture or real unit lies within the reach of here on both axes.
    void KeepFiledWithin(std::vector<std::int32_t>& positions, const FPPoint<std::int32_t>& here,
                         std::int64_t believedReach, std::int64_t realReach) const;

    static CellKey CellOf(const FPPoint<std::int32_t>& point) noexcept;
    static void AddTo(Grid& grid, CellKey cell, std::int32_t position);
    static void RemoveFrom(Grid& grid, CellKey cell, std::int32_t position);
    // The positions in cells that a square of half-side reach about here touches.
    static void CollectWithin(const Grid& grid, const FPPoint<std::int32_t>& here, std::int64_t reach,
                              std::vector<std::int32_t>& out);

    // The positions (each within the list) in list order, once each.
    void PutInListOrder(std::vector<std::int32_t>& positions);
    // Files the list afresh, or catches up with the log.
    void Update();
    void Rebuild();
    // Files the list position again from its picture and real unit now.
    // False when the picture's real unit is another than the one filed.
    bool File(std::int32_t position);
    void Unfile(std::int32_t position);

    ScenSide& m_side;
    ScenForcePlacementReader m_reader;
    std::vector<Entry> m_entries;
    // Pictures and real units by key, each with its list position, sorted.
    std::vector<std::pair<std::int64_t, std::int32_t>> m_byKey;
    Grid m_believed;
    Grid m_real;
    std::vector<std::int32_t> m_always;
    // Upper bounds of the pictures' radii and the real units' visibility
    // ranges filed since the last fresh filing.
    std::int32_t m_largestRadius = 0;
    std::int32_t m_largestVisibility = 0;
    std::vector<std::int32_t> m_scratch;
    std::vector<std::uint64_t> m_marks;
};
