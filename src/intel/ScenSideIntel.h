#pragma once

#include "foundation/FPPoint.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntelCells.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct CoverageKept;
class CPodArchive;
class FPRouteOutput;
class ScenForceGroup;
class ScenIntelEnemyForce;
class ScenRealForce;
class ScenSide;
class ScenSideIntelCover;
struct PositionCandidate;
struct ScenStrengthCounts;

// A side's influence map: 23 layers of unsigned 16-bit values over the
// terrain cells of the map, saying how much own and known enemy fire,
// armour, strength and presence lies in each cell. Layers 0-6 and 17-19 sum
// the side's own units, 7-16 and 20-22 its pictures of enemy units:
//    0 / 7   anti-personnel fire at 100 m       1 / 8   anti-armour fire at 100 m
//    2 / 9   anti-armour fire at 500 m          3 / 10  mean AFV armour
//    4 / 11  scaled establishment rating        12-14   enemy AFVs, other vehicles, heavy weapons
//    5 / 15  personnel                          6 / 16  elements (presence)
//   17 / 20  anti-personnel fire cover         18 / 21  anti-armour fire cover
//   19 / 22  bombardment cover
//
// A side owns two: the current map, which every query reads, and the next
// map, which its units are added to during a minute; the side's minute step
// exchanges them and clears the new next map, so queries always see a whole
// minute's picture. All of it runs on the simulation thread; the map view
// reads the current map only under the simulation state lock, which the
// minute step (and so the exchange) holds too.
//
// Sums saturate at 65535 instead of wrapping: a cell under a dense stack of
// units must never read as nearly empty. Every peer runs this same rule, so
// lockstep and replays agree.
//
// A side's two maps share what holds its fire cover from minute to minute
// (ScenSideIntelCover, see there); the side's minute step exchanges them
// with Exchange. A copy of a map shares nothing.
class ScenSideIntel
{
public:
    static constexpr int kLayerCount = 23;
    static constexpr int kOwnAntiPersonnelLayer = 0;
    static constexpr int kOwnArmourLayer = 3;
    static constexpr int kOwnPersonnelLayer = 5;
    static constexpr int kOwnUnitLayer = 6;
    static constexpr int kEnemyAntiPersonnelLayer = 7;
    static constexpr int kEnemyAntiArmourLayer = 8;
    static constexpr int kEnemyArmourLayer = 10;
    static constexpr int kEnemyAFVLayer = 12;
    static constexpr int kEnemyPersonnelLayer = 15;
    static constexpr int kKnownEnemyLayer = 16;
    static constexpr int kOwnAntiPersonnelCoverLayer = 17;
    static constexpr int kEnemyAntiPersonnelCoverLayer = 20;
    static constexpr int kEnemyAntiArmourCoverLayer = 21;
    static constexpr std::uint16_t kLargestValue = 0xFFFF;
    // The route plans that choosing a safe position may try.
    static constexpr int kMaxSafePositionRoutes = 25;

    using CellList = std::vector<GridLoc>;
    using PointList = std::vector<FPPoint<std::int32_t>>;
    struct Circle
    {
        FPPoint<std::int32_t> centre;
        std::int32_t radius = 0;
    };

    ScenSideIntel() = default;
    explicit ScenSideIntel(ScenSide* side) noexcept : m_side(side) {}
    // A map of the given size, all zero; a negative size is taken as 0.
    ScenSideIntel(std::int32_t columns, std::int32_t rows);
    // A copy holds every cell the original reads, spreads held for it
    // included, and shares nothing; a map of a side assigned to takes the
    // cells and stays its side's.
    ScenSideIntel(const ScenSideIntel& other);
    ScenSideIntel& operator=(const ScenSideIntel& other);
    virtual ~ScenSideIntel();

    // The side's two maps share what holds the fire cover from minute to
    // minute, anew; neither holds spreads before the first exchange.
    static void ShareCover(ScenSideIntel& current, ScenSideIntel& next);
    // The side's minute step: the next map becomes the current one and the
    // old current one, emptied, the next.
    static void Exchange(std::unique_ptr<ScenSideIntel>& current, std::unique_ptr<ScenSideIntel>& next);
    // Spreads of fire cover into this map are held until the exchange
    // instead of being added at once.
    bool HoldsCoverSpreads() const noexcept;
    void HoldCoverSpread(const void* force, bool enemy, const GridLoc& origin, std::shared_ptr<const CoverageKept> kept);

    ScenSide* GetSide() const noexcept { return m_side; }
    void SetSide(ScenSide* side) noexcept { m_side = side; }

    // ----- Grid -----
    // Stores the size (a negative one as 0) and makes every layer that many
    // zero cells; allocates only here.
    void Resize(std::int32_t width, std::int32_t height);
    void Clear();
    // Stores the grid's size and every layer, so that a saved game goes on
    // with the picture its side had: a layer whole, as its cells that are
    // not 0, or not at all when every cell is 0, whichever is shortest.
    // Loading keeps what it reads aside, the map as it is, until the grid
    // the map is bound to is known (ApplyStored): a stored size is never
    // allocated on the file's word. A stored cell outside its grid, or a
    // count beyond the bytes left, fails the archive and keeps nothing.
    void Serialize(CPodArchive& archive);
    // The layers the last load read, put in place when they were stored for
    // a grid of this size (true); dropped either way, and false with the
    // map left as it was when there were none or their grid was another.
    bool ApplyStored(std::int32_t width, std::int32_t height);
    std::int32_t GetWidth() const noexcept { return m_width; }
    std::int32_t GetHeight() const noexcept { return m_height; }
    std::int32_t GetColumnCount() const noexcept { return m_width; }
    std::int32_t GetRowCount() const noexcept { return m_height; }
    std::int32_t GetCellCount() const noexcept { return m_width * m_height; }
    std::int32_t GetCellIndex(const GridLoc& cell) const noexcept { return cell.row * m_width + cell.column; }
    GridLoc GetCellOfIndex(std::int32_t index) const;
    bool IsInside(const GridLoc& cell) const noexcept
    {
        return cell.column >= 0 && cell.row >= 0 && cell.column < m_width && cell.row < m_height;
    }
    // The cells of layer 0..22 in row order; null for any other layer or an
    // empty map.
    const std::uint16_t* GetLayer(int layer) const;
    // A layer outside 0..22 or a cell outside the grid reads 0 and takes no value.
    std::uint16_t GetLayerValue(int layer, const GridLoc& cell) const;
    void SetLayerValue(int layer, const GridLoc& cell, std::uint16_t value);
    // Adds to one cell of a layer, stopping at kLargestValue; the index must
    // lie inside the grid. Inline: a spread of fire cover adds to thousands
    // of cells.
    void AddToCell(int layer, std::int32_t index, std::uint32_t amount)
    {
        if (layer >= kOwnAntiPersonnelCoverLayer)
            m_coverWritten = true;
        std::uint16_t& value = LayerCells(layer)[static_cast<std::size_t>(index)];
        const std::uint32_t sum = std::uint32_t{value} + amount;
        value = static_cast<std::uint16_t>(sum < kLargestValue ? sum : kLargestValue);
        MarkWritten(layer, index);
    }

    // Adds count amounts to the neighbouring cells of a layer from the index
    // on, each as AddToCell does (0 adds nothing); the cells must lie inside
    // the grid on one row. A spread of fire cover adds its rows this way.
    void AddToRow(int layer, std::int32_t index, const std::uint16_t* amounts, std::int32_t count);
    void AddToRow(int layer, std::int32_t index, const std::uint8_t* amounts, std::int32_t count);
    // The same amount to count neighbouring cells of a layer from the index
    // on, each as AddToCell does; the cells must lie inside the grid on one
    // row. A unit's values are spread over its footprint this way.
    void AddEvenlyToRow(int layer, std::int32_t index, std::uint32_t amount, std::int32_t count);

    // ----- Filling -----
    // A unit of the map's own side: its fire, armour, rating, personnel and
    // elements into layers 0-6 and its fire cover into 17-19; then the
    // unit's fire flag is reset. Nothing for a unit off the map.
    void AddOwnForce(ScenRealForce& unit);
    // The side's picture of an enemy unit, after it ages: its estimates into
    // layers 7-16 and its fire cover into 20-22. Nothing for a picture that
    // is not on the map after ageing or whose unit is seen routing.
    void AddEnemyPicture(ScenIntelEnemyForce& picture);
    // Spreads one unit's layer values over the square of its footprint, as
    // both fills do; factor scales the fire, armour and rating values.
    // Public for the tests and benchmarks that fill maps without the rest
    // of a unit's upkeep.
    void SpreadOwnValues(const ScenRealForce& unit, CPodFloat factor);
    void SpreadEnemyValues(const ScenIntelEnemyForce& picture, CPodFloat factor);

    // ----- Queries of one layer (radius in metres) -----
    // Radius 0 reads the cell itself (which must lie inside the grid);
    // otherwise the window of the nearest whole radius r in cells: columns
    // and rows from r before the cell up to, not including, r after it.
    std::uint16_t GetLayerMaxNear(const GridLoc& cell, int layer, std::int32_t radius) const;
    // The same window's sum, stopping at kLargestValue.
    std::uint16_t GetLayerSumNear(const GridLoc& cell, int layer, std::int32_t radius) const;
    std::uint16_t GetLayer0SumNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerSumNear(cell, 0, radius); }
    std::uint16_t GetLayer5SumNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerSumNear(cell, 5, radius); }
    std::uint16_t GetLayer6SumNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerSumNear(cell, 6, radius); }
    std::uint16_t GetLayer7SumNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerSumNear(cell, 7, radius); }
    std::uint16_t GetLayer8SumNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerSumNear(cell, 8, radius); }
    std::uint16_t GetLayer12SumNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerSumNear(cell, 12, radius); }
    std::uint16_t GetLayer16SumNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerSumNear(cell, 16, radius); }
    std::uint16_t GetLayer17MaxNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerMaxNear(cell, 17, radius); }
    std::uint16_t GetLayer18MaxNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerMaxNear(cell, 18, radius); }
    std::uint16_t GetLayer19MaxNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerMaxNear(cell, 19, radius); }
    std::uint16_t GetLayer20MaxNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerMaxNear(cell, 20, radius); }
    std::uint16_t GetLayer21MaxNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerMaxNear(cell, 21, radius); }
    std::uint16_t GetLayer22MaxNear(const GridLoc& cell, std::int32_t radius) const { return GetLayerMaxNear(cell, 22, radius); }
    // Unlimited sums over the window of the radius rounded up to whole cells.
    std::int32_t SumLayerWithin(const GridLoc& cell, int layer, std::int32_t radius) const;
    std::int32_t SumLayer3Within(const GridLoc& cell, std::int32_t radius) const { return SumLayerWithin(cell, 3, radius); }
    std::int32_t SumLayer5Within(const GridLoc& cell, std::int32_t radius) const { return SumLayerWithin(cell, 5, radius); }
    std::int32_t SumLayer10Within(const GridLoc& cell, std::int32_t radius) const { return SumLayerWithin(cell, 10, radius); }
    std::int32_t SumLayer15Within(const GridLoc& cell, std::int32_t radius) const { return SumLayerWithin(cell, 15, radius); }
    // The sum over the 3 x 3 block around the cell (clipped to the grid),
    // leaving out block cells near one of the first `end` cells of the
    // exclusion list (all of it for -1); no list excludes nothing.
    std::int32_t SumLayerAround(const GridLoc& cell, int layer, const CellList* exclusion = nullptr,
                                std::int32_t end = -1) const;
    std::int32_t SumLayer6Around(const GridLoc& cell, const CellList* exclusion = nullptr, std::int32_t end = -1) const { return SumLayerAround(cell, 6, exclusion, end); }
    std::int32_t SumLayer7Around(const GridLoc& cell, const CellList* exclusion = nullptr, std::int32_t end = -1) const { return SumLayerAround(cell, 7, exclusion, end); }
    std::int32_t SumLayer8Around(const GridLoc& cell, const CellList* exclusion = nullptr, std::int32_t end = -1) const { return SumLayerAround(cell, 8, exclusion, end); }
    std::int32_t SumLayer16Around(const GridLoc& cell, const CellList* exclusion = nullptr, std::int32_t end = -1) const { return SumLayerAround(cell, 16, exclusion, end); }
    // The largest integer part of value x the cell's terrain cover (direct
    // fire on men deployed in line, clamped to 0..1) over the window of the
    // radius rounded up to whole cells.
    std::int32_t GetCoverWeightedLayer20Max(const GridLoc& cell, std::int32_t radius) const;
    std::int32_t GetCoverWeightedLayer21Max(const GridLoc& cell, std::int32_t radius) const;

    // ----- Cell collections (each appends to the list) -----
    void CollectCellsWithLayer16(const GridLoc& cell, std::int32_t minDistance, std::int32_t radius, CellList& list,
                                 bool excludeOwnAttacks) const;
    void CollectCellsWithLayer6(const GridLoc& cell, std::int32_t minDistance, std::int32_t radius,
                                CellList& list) const;
    void CollectCellsNearLayer16(const GridLoc& cell, std::int32_t radius, CellList& list, bool excludeOwnAttacks,
                                 bool excludeCollected, const FPPoint<std::int32_t>& point = FPNullPoint,
                                 std::int32_t distance = 0) const;
    void CollectLatticeCellsNearLayer16(const GridLoc& cell, std::int32_t minDistance, std::int32_t radius,
                                        CellList& list, bool excludeOwnAttacks, bool excludeCollected) const;
    void CollectCellsOutsideCircles(const GridLoc& cell, std::int32_t radius, CellList& list,
                                    const std::vector<Circle>& circles, bool excludeOwnAttacks,
                                    bool excludeCollected) const;
    void CollectLatticeCellsNearLayer6(const GridLoc& cell, std::int32_t radius, CellList& list,
                                       bool excludeCollected) const;
    // Along a path, every third point or so: the caller's list is replaced
    // by the collected cells in row, then column order, each once.
    void CollectEnemyCellsAlongPath(const PointList& path, std::int32_t radius, CellList& list,
                                    bool excludeOwnAttacks, std::int32_t first, std::int32_t last,
                                    const FPPoint<std::int32_t>& point, std::int32_t distance) const;
    void CollectEnemyCellsAlongPathFor(const PointList& path, std::int32_t radius, CellList& list,
                                       bool excludeOwnAttacks, std::int32_t startDistance, std::int32_t length,
                                       const FPPoint<std::int32_t>& point, std::int32_t distance) const;
    void CollectOwnCellsAlongPathFor(const PointList& path, std::int32_t radius, CellList& list,
                                     std::int32_t startDistance, std::int32_t length) const;

    // ----- Other cell operations -----
    // The cell lies in the 3 x 3 block around the other (inside the grid).
    bool IsNearCell(const GridLoc& cell, const GridLoc& other) const;
    // ... around one of the first `end` cells of the list (all for -1).
    bool IsNearAnyCell(const GridLoc& cell, const CellList& list, std::int32_t end = -1) const;
    // Merges cells within 3 columns and 3 rows of each other into the point
    // halfway between, until no two such cells remain.
    static void MergeNearbyCells(CellList& list);

    // ----- Strength counts (none clears the counts unless said) -----
    void AddEnemyCountsAt(const GridLoc& cell, ScenStrengthCounts& counts, CPodFloat factor) const;
    void AddEnemyCountsForCells(const CellList& cells, ScenStrengthCounts& counts) const;
    // Over the block around the cell; a block cell that other own units
    // (the points other than `point`) lie nearer to is shared with them.
    void AddEnemyCountsAround(const GridLoc& cell, ScenStrengthCounts& counts, const FPPoint<std::int32_t>& point,
                              const PointList& points) const;
    void SumEnemyCountsAroundCells(ScenStrengthCounts& counts, const CellList& cells,
                                   const FPPoint<std::int32_t>& point, const PointList& points) const;
    void AddEnemyCountsAroundExcept(const GridLoc& cell, ScenStrengthCounts& counts, const CellList* exclusion,
                                    std::int32_t end = -1) const;
    // Clears the counts; with once, a block cell already counted for an
    // earlier cell of the list is not counted again.
    void SumEnemyCountsAroundCellsOnce(const CellList& cells, ScenStrengthCounts& counts, bool once) const;
    void AddOwnCountsAt(const GridLoc& cell, ScenStrengthCounts& counts) const;
    void AddOwnCountsForCells(const CellList& cells, ScenStrengthCounts& counts) const;
    void SumOwnCountsAround(const GridLoc& cell, ScenStrengthCounts& counts, const CellList* exclusion = nullptr,
                            std::int32_t end = -1) const;

    // ----- Choosing a safe position -----
    // A position for the group's lead unit to move to, among the candidates
    // its side proposes around the reference point (the unit's location when
    // null) toward the target, whose route there meets no known enemy and
    // no threat; the null point when none is chosen. The settings are handed
    // to the side's candidate finder unchanged; route, when given, gets the
    // route to the chosen position.
    void ChooseSafePosition(FPPoint<std::int32_t>& result, ScenForceGroup& group, std::int32_t minDistance,
                            std::int32_t radius, const FPPoint<std::int32_t>& reference,
                            const FPPoint<std::int32_t>& target, bool skipStart, bool avoid, bool skipEnemyHeld,
                            bool noRouteCheck, const PointList* keepClear, bool overrideMovement,
                            std::int32_t movementType, bool checkBase, FPRouteOutput* route = nullptr) const;
    // The choice itself over a list of candidates (sorted here). Draws once
    // per candidate looked at, in list order.
    void ChooseAmongCandidates(FPPoint<std::int32_t>& result, ScenForceGroup& group,
                               std::vector<PositionCandidate>& candidates, bool checkBase,
                               FPRouteOutput* route) const;

private:
    friend class ScenSideIntelCover;

    // Clear without telling what holds the fire cover.
    void ClearCells();
    // Exchanges the fire-cover layers (and the marks of their written runs)
    // with the other map, of the same size.
    void TakeCoverFrom(ScenSideIntel& other);
    void MarkRowWritten(int layer, std::int32_t index, std::int32_t count) noexcept;
    // AddToRow for amounts of either width.
    template <class Amount>
    void AddAmountsToRow(int layer, std::int32_t index, const Amount* amounts, std::int32_t count);
    // Held spreads for this map added to it before its cover is read or
    // written from outside.
    void AddHeldCover() const;

    // The window [first, end) of columns and rows of r cells around the cell.
    struct Window
    {
        std::int32_t firstColumn = 0;
        std::int32_t endColumn = 0;
        std::int32_t firstRow = 0;
        std::int32_t endRow = 0;
    };
    Window GetWindow(const GridLoc& cell, std::int64_t cells) const;
    std::int32_t GetCoverWeightedMax(const GridLoc& cell, int layer, std::int32_t radius) const;
    void SpreadValues(const FPPoint<std::int32_t>& location, std::int32_t radius, int firstLayer,
                      const std::int32_t* scaled, int scaledCount, const std::int32_t* counts, int countCount,
                      const std::int32_t* always, CPodFloat factor);
    // The lattice cells around the cell whose block sum of the layer is not 0.
    void CollectLattice(const GridLoc& cell, std::int32_t minDistance, std::int32_t radius, CellList& list,
                        int layer, bool excludeOwnAttacks, bool excludeCollected, const FPPoint<std::int32_t>& point,
                        std::int32_t distance, const std::vector<Circle>* circles) const;
    template <class Collect>
    void CollectAlongPath(const PointList& path, CellList& list, std::int32_t first, std::int32_t last,
                          std::int32_t length, Collect&& collect) const;

    // Cells are cleared in runs of 2^kRunBits of the layers' row order: a
    // run a layer has taken a value in since the last clearing is marked for
    // that layer, so that clearing a large map whose units stand on a small
    // part of it costs what that part costs, and a run is cleared only in
    // the layers written there. A unit adds to only those of its group's
    // layers it has a value for (an infantry unit has no anti-armour fire,
    // a spread of fire cover writes its own three layers), and clearing the
    // rest of the group would bring in lines of memory that hold nothing.
    //
    // A run is one cache line of a layer (each layer starts on a line of its
    // own): a unit's footprint marks a few cells of many rows, and a longer
    // run would clear far more of a wide map than was written.
    static constexpr int kRunBits = 5;
    using RunMarks = std::uint32_t;
    static_assert(kLayerCount <= 32, "each layer needs a bit of a run's marks");
    static constexpr RunMarks LayerBit(int layer) noexcept { return RunMarks{1} << layer; }
    // The marks of the fire-cover layers, which an exchange of cover swaps.
    static constexpr RunMarks kCoverLayerBits = ~RunMarks{0} << kOwnAntiPersonnelCoverLayer;
    void MarkWritten(int layer, std::int32_t index) noexcept
    {
        m_writtenRuns[static_cast<std::size_t>(index) >> kRunBits] |= LayerBit(layer);
    }

    // The cells of a layer, in row order.
    std::uint16_t* LayerCells(int layer) noexcept
    {
        return layer < kOwnAntiPersonnelCoverLayer
                   ? m_valueCells.Data() + static_cast<std::size_t>(layer) * m_layerStride
                   : m_coverCells.Data() +
                         static_cast<std::size_t>(layer - kOwnAntiPersonnelCoverLayer) * m_layerStride;
    }
    const std::uint16_t* LayerCells(int layer) const noexcept
    {
        return const_cast<ScenSideIntel*>(this)->LayerCells(layer);
    }

    ScenSide* m_side = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // Cells from one layer's first to the next's: the cell count rounded up
    // to whole runs.
    std::size_t m_layerStride = 0;
    // The layers one after the other: the unit values (0-16) in one block
    // and the fire cover (17-22), which the minute step hands from map to
    // map whole, in another.
    ScenSideIntelCells<std::uint16_t> m_valueCells;
    ScenSideIntelCells<std::uint16_t> m_coverCells;
    // What a load read, until ApplyStored: the grid it was stored for and
    // its cells that are not 0.
    struct StoredCell
    {
        std::int32_t layer = 0;
        std::int32_t index = 0;
        std::uint16_t value = 0;
    };
    struct Stored
    {
        bool read = false;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<StoredCell> cells;
    };
    Stored m_stored;
    std::vector<RunMarks> m_writtenRuns;
    std::shared_ptr<ScenSideIntelCover> m_cover;
    // The fire-cover layers were written other than by what holds them
    // since the last exchange.
    bool m_coverWritten = false;
};

// The nearest whole number of cells to the radius in metres.
std::int32_t RadiusToCells(std::int32_t radius);
// cells = RadiusToCells(radius); share = 1 / (2 cells + 1)^2, the part of a
// unit's value one cell of its footprint square receives.
void SpreadShare(std::int32_t radius, std::int32_t& cells, CPodFloat& share);
