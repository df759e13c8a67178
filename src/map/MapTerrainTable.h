#pragma once

#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "foundation/GridLoc.h"
#include "map/MapLazyCache.h"
#include "map/MapMovementTable.h"
#include "map/MapSharedCache.h"
#include "map/MapSightLine.h"
#include "map/SightProfilePoint.h"
#include "map/TerrainCell.h"
#include "map/TerrainCellDescriptor.h"
#include "map/TerrainMoveRules.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CPodArchive;
class Map;
class MapContainer;

// The raster form of a map's terrain: the map divided into square cells
// (100 m by default), each a TerrainCell with the terrain types covering it,
// its crossing and its ground height. Every terrain question of the game goes
// here rather than to the vector layers. The map owns one, built from its
// layers and stored inside the map's record; a scenario works on its own copy.
//
// Cells are row-major: index = column + row x columns. Cell, height and
// descriptor reads outside the grid answer as an empty cell at height 0.
//
// Threads: reading queries may come from several threads at once (the
// simulation, the map view, the planners). What they fill on first use (the
// descriptors, the coarse caches, the movement tables and their connectivity
// regions) is filled once, by whichever thread asks first, behind a
// MapLazyCache or MapSharedCache. Movement tables are handed out as counted
// references, so a discard while another thread still reads one only drops
// the terrain table's own reference. Everything that changes the cells
// (Build, Reset, SetCellSize, SetCellLayer, Serialize) is still kept apart
// from the readers by the callers.
class MapTerrainTable
{
public:
    static constexpr std::int32_t kDefaultCellSize = 100;
    // A map claiming more cells than this (in its size or its stored table)
    // is not built: 4M cells is a 200 km square at 100 m.
    static constexpr std::int64_t kMaxCellCount = std::int64_t{1} << 22;
    // Foot 0, Wheeled 0, Foot 1, Wheeled 1, Foot 2, Wheeled 2.
    static constexpr int kMovementTableCount = 6;
    static constexpr std::uint16_t kCoarseHeightNotComputed = 0xFFFF;

    // An empty table: no cells, the default cell size.
    explicit MapTerrainTable(Map* map);
    // The map, cell size, cells, grid sizes and visibility matrix; the caches
    // and movement tables of the copy start empty.
    MapTerrainTable(const MapTerrainTable& other);
    MapTerrainTable& operator=(const MapTerrainTable&) = delete;
    virtual ~MapTerrainTable();

    // The stored form inside the map's record. A stored grid that does not
    // add up (cell count not columns x rows, cell size below 1) is dropped,
    // so the next EnsureBuilt rebuilds it from the layers; a visibility
    // matrix that does not fit the map is dropped (every pair then passes).
    void Serialize(CPodArchive& archive);

    Map* GetMap() const { return m_map; }

    // Rebuilds every cell from the map's layers, then runs the height pass
    // and drops the caches, the visibility matrix and the movement tables.
    // A map whose size gives no cells or more than kMaxCellCount gets an
    // empty grid.
    void Build();
    // Builds when there are no cells (and answers false); true otherwise.
    bool EnsureBuilt();
    // Sizes below 1 are refused (nothing changes); otherwise Reset follows.
    void SetCellSize(std::int32_t size);
    // Grid sizes from the map and cell size, the process-wide cell size set
    // to this table's, the cells emptied (the next EnsureBuilt builds), the
    // matrix cleared, caches and movement tables dropped.
    void Reset();
    void ClearVisibilityMatrix();
    // Enters one layer code into every cell it covers.
    virtual void FillLayer(std::int32_t code);
    // Altitude codes 25 to 40 set the cell's height to the band's altitude;
    // every other code goes to TerrainCell::SetLayer. Ignored outside the grid.
    void SetCellLayer(std::int32_t index, std::int32_t code, std::int32_t percent);
    // Turns the band heights of a fresh build into slopes (see MapHeightPass).
    void RunHeightPass(Map& map);

    std::int32_t GetColumnCount() const { return m_columns; }
    std::int32_t GetRowCount() const { return m_rows; }
    std::int32_t GetCellCount() const { return static_cast<std::int32_t>(m_cells.size()); }
    std::int32_t GetCellSize() const { return m_cellSize; }
    std::int32_t GetCoarseColumnCount() const { return m_coarseColumns; }
    std::int32_t GetCoarseRowCount() const { return m_coarseRows; }

    TerrainCell GetCell(std::int32_t column, std::int32_t row) const;
    TerrainCell GetCellByIndex(std::int32_t index) const;
    TerrainCell GetCellAt(const FPPoint<std::int32_t>& point) const;
    // -1 for a point outside the grid. Inline: asked at every point of a
    // route evaluated.
    std::int32_t GetCellIndexAt(const FPPoint<std::int32_t>& point) const
    {
        if (point.x < 0 || point.y < 0)
            return -1;
        const std::int32_t column = point.x / m_cellSize;
        const std::int32_t row = point.y / m_cellSize;
        return column < m_columns && row < m_rows ? column + row * m_columns : -1;
    }
    std::int32_t GetHeightAt(const FPPoint<std::int32_t>& point) const;
    std::int32_t GetCellHeight(std::int32_t column, std::int32_t row) const;
    // Ignored outside the grid.
    void SetCellHeight(std::int32_t index, std::int32_t height);
    // Names what the cells hold: a stamp no other table or state of this one
    // ever had is taken whenever the cells or the caches built from them
    // may change (building, resetting, loading, setting a cell's layer or
    // height) and by a copy. Equal stamps therefore mean equal cells, so a
    // reader may keep what it computed from them while the stamp holds.
    std::uint64_t GetContentStamp() const noexcept { return m_contentStamp; }
    // The mean height of a cell of the process-wide grid, cached; 0 outside it.
    std::int32_t GetCoarseHeight(const GridLoc& loc);

    // Filled on first use and kept until the next build: it does not follow
    // later changes of the cell. A blank descriptor outside the grid.
    const TerrainCellDescriptor& GetDescriptor(std::int32_t index);
    const TerrainCellDescriptor& GetDescriptorAt(const FPPoint<std::int32_t>& point);

    // 141 and 120 for 100 m cells.
    std::int32_t GetDiagonalCellStep() const;
    std::int32_t GetAverageCellStep() const;

    // --- Area queries (MapTerrainTableAreaQueries.cpp) ---
    // Grid points lie on a lattice of step metres (0: the cell size) aligned
    // with the centre and inside the map; they are appended to the list,
    // rows ascending, x ascending within a row.

    // The grid points within the octagonal radius (max(dx, dy) + min(dx, dy) / 2).
    void GetGridPointsInRadius(const FPPoint<std::int32_t>& centre, std::int32_t radius,
                               std::vector<FPPoint<std::int32_t>>& points, std::int32_t step = 0) const;
    // The grid points of the rectangle centre +- (half width, half height).
    void GetGridPointsInRect(const FPPoint<std::int32_t>& centre, std::int32_t halfWidth, std::int32_t halfHeight,
                             std::vector<FPPoint<std::int32_t>>& points, std::int32_t step = 0) const;
    // More than 30 % of the grid points within the radius hold towns,
    // factories, forts, woods or orchards (built-up: towns, factories, forts).
    // False for FPNullPoint.
    bool IsCoveredArea(const FPPoint<std::int32_t>& point, std::int32_t radius) const;
    bool IsBuiltUpArea(const FPPoint<std::int32_t>& point, std::int32_t radius) const;
    // The share of those grid points that give cover; 0 for FPNullPoint.
    CPodFloat GetCoveredFraction(const FPPoint<std::int32_t>& point, std::int32_t radius) const;
    // A bridge of any class or a ferry; a crossing point. False for FPNullPoint.
    bool HasBridgeOrFerryAt(const FPPoint<std::int32_t>& point) const;
    // The same for the cell of that column and row; false outside the grid.
    bool HasBridgeOrFerryAtCell(std::int32_t column, std::int32_t row) const;
    bool IsCrossingPointAt(const FPPoint<std::int32_t>& point) const;
    // A river or stream in the cell that men on foot cross and vehicles do not.
    bool IsFootOnlyWaterAt(const FPPoint<std::int32_t>& point) const;
    // The map's layer of the code lets men on foot through but no vehicle.
    bool IsFootOnlyWater(std::int32_t code) const;
    // A major river (or lake or open water), minor river or stream.
    bool IsWaterCourseAt(const FPPoint<std::int32_t>& point) const;
    // The share of the grid points just beyond the radius (within radius +
    // one cell) that are open ground; 0 when there is none.
    CPodFloat GetOpenGroundRatio(const FPPoint<std::int32_t>& point, std::int32_t radius) const;
    // One grid point within the radius, drawn uniformly with one draw of the
    // simulation's generator; FPNullPoint, without a draw, when there is none.
    FPPoint<std::int32_t> GetRandomPointInRadius(const FPPoint<std::int32_t>& point, std::int32_t radius) const;
    // Weighted terrain scores 0 to 1 over the grid points within the radius;
    // each road found adds 1 to roads, each town or factory cell of the
    // obstacle score 1 to builtUp. 0 for an area without grid points.
    CPodFloat GetBuiltUpTerrainScore(const FPPoint<std::int32_t>& point, std::int32_t radius,
                                     std::int32_t& roads) const;
    CPodFloat GetObstacleTerrainScore(const FPPoint<std::int32_t>& point, std::int32_t radius, std::int32_t& roads,
                                      std::int32_t& builtUp) const;
    // The names of the area, vegetation and line layers of the point's cell
    // joined by " / ", "Clear" when it has none, empty for FPNullPoint.
    std::string GetTerrainDescription(const FPPoint<std::int32_t>& point);
    // The share of arriving troops a landing at the point disrupts, for the
    // reinforcements' arrival modes 2 (A), 3 (B) and 6 (C).
    CPodFloat GetArrivalDisruptionA(const FPPoint<std::int32_t>& point) const;
    CPodFloat GetArrivalDisruptionB(const FPPoint<std::int32_t>& point) const;
    CPodFloat GetArrivalDisruptionC(const FPPoint<std::int32_t>& point) const;
    // The factor on a defence's preparation time in the cell, and the time
    // to dig in (2 hours) and to entrench (2 days), whatever the cell.
    static CPodFloat GetDeploymentTimeFactor(const TerrainCell& cell);
    static FPDuration GetDigInTime(const TerrainCell& cell);
    static FPDuration GetEntrenchTime(const TerrainCell& cell);

    // --- Fire and visibility effects (MapTerrainTableEffects.cpp) ---
    // effect: 0 direct fire, 1 area fire; deployment 0 Undeployed .. 5
    // Fortified; formation 1 is Road Column. 1.0 is no protection.

    // The multiplier on the hits a force at the point suffers.
    CPodFloat GetEffectAt(std::int32_t effect, const FPPoint<std::int32_t>& point, std::int32_t deployment,
                          std::int32_t formation);
    // The mean of GetEffectAt over the terrain cells of a cell of the
    // process-wide grid.
    CPodFloat GetEffectInGridCell(std::int32_t effect, const GridLoc& loc, std::int32_t deployment,
                                  std::int32_t formation);
    // The mean of GetEffectAt over the grid points within the radius; the
    // effect at the centre when there is none.
    CPodFloat GetAverageEffect(std::int32_t effect, const FPPoint<std::int32_t>& centre, std::int32_t deployment,
                               std::int32_t formation, std::int32_t radius);
    // The mean visibility effect of personnel moving (slot 1) over a cell of
    // the process-wide grid, cached until the next build.
    CPodFloat GetCoarseVisEffect(const GridLoc& loc);
    // The cell's line layer unless lines are excluded, else its vegetation
    // layer, else its area layer; null when it has none.
    MapRegionLayer* GetDominantLayer(std::int32_t index, bool excludeLines);
    // The visibility effect of the slot of the dominant layer of the point's
    // cell, or the map's own when the cell has none.
    CPodFloat GetVisEffectAt(const FPPoint<std::int32_t>& point, bool excludeLines, int slot);
    CPodFloat GetDefaultVisEffect(int slot) const;
    // --- end of area queries and effects ---

    // The optional intervisibility bits. Once loaded or set, either the
    // matrix columns are 0 or the bytes hold exactly (columns x matrix rows)
    // observer cells of row stride bytes each, matrix rows covering the map's
    // height, every target bit inside the stride.
    const std::vector<std::uint8_t>& GetVisibilityMatrix() const { return m_visibilityMatrix; }
    std::int32_t GetMatrixColumnCount() const { return m_matrixColumns; }
    std::int32_t GetMatrixCellSize() const { return m_matrixCellSize; }
    std::int32_t GetMatrixRowStride() const { return m_matrixRowStride; }
    // False, leaving the table without a matrix, when the layout does not fit the map.
    bool SetVisibilityMatrix(std::vector<std::uint8_t> bytes, std::int32_t columns, std::int32_t cellSize,
                             std::int32_t rowStride);

    // --- Movement effects and movement tables ----------------------------
    // Movement types 0 Bicycle, 1 Foot, 3 Horse read the Foot tables; 2
    // Half-Tracked, 4 Tracked, 5 Wheeled the Wheeled ones. Variant 0 is the
    // terrain as it is, variant 1 the terrain without its bridges and ferries,
    // variant 2 as 0 with impassable crossing points made barely passable.
    using MovementTableSet = std::array<CPtr<const MapMovementTable>, kMovementTableCount>;

    // The terrain effect of a cell for a movement type, without slope: 0
    // impassable to 1 no hindrance. featureCode and waterCode come in as 2;
    // featureCode leaves naming the layer that decided (2 for open ground),
    // waterCode the water under a crossing (2 for none). withRoads = 1 lets
    // roads and rail decide.
    CPodFloat CellMoveEffect(int movementType, std::int32_t column, std::int32_t row, std::int32_t& featureCode,
                             std::int32_t& waterCode, int withRoads) const;
    // The cell's effect including its slope; impassable is set when the
    // slope alone made it 0.
    CPodFloat ComputeMoveEffect(int movementType, std::int32_t column, std::int32_t row, bool& impassable,
                                std::int32_t& featureCode, int withRoads) const;
    // The steepest slope, rise over run, from the cell to its neighbours
    // inside the coarse grid.
    CPodFloat GetSlope(std::int32_t column, std::int32_t row) const;
    // GetSlope of a cell of the grid, remembered from its first request until
    // the cells change (a build, reset or load, a height or altitude set):
    // for readers that ask for the same cells again and again, as every
    // moving unit does every minute.
    CPodFloat GetKeptSlope(std::int32_t column, std::int32_t row) const;
    // The same for the cell of a map point, from the heights one cell size
    // around the point; neighbours off the map are left out.
    CPodFloat GetSlopeAt(const FPPoint<std::int32_t>& point) const;
    // The map's movement rules of a type 0..5, read whole on the first
    // request and kept until the next build or reset; null without a map or
    // for another type. Shared by every reader: the rules no longer change.
    const TerrainMoveRules* GetMoveRules(int movementType) const;
    // Builds the grid when it is empty, then the six movement tables unless
    // they exist. Concurrent first requests build them once.
    void BuildMovementTables();
    // The table of a movement type and variant, built on first request; null
    // for a type above 5 or a variant other than 0, 1, 2. The reference keeps
    // the table whole after a discard; the next request gets a fresh one.
    CPtr<const MapMovementTable> GetMovementTable(int movementType, int variant);
    // A movement table slot as it stands; null until built.
    CPtr<const MapMovementTable> GetMovementTableSlot(int slot) const;
    // Drops the movement tables; the next request builds them from the cells
    // as they are then. Tables handed out stay valid while held.
    void DiscardMovementTables();
    // Whether blocking water stands between cells for a movement type (the
    // sealing of diagonal gaps), and which codes are roads, rail or crossings.
    bool WaterBlocks(int movementType, std::int32_t code, std::int32_t waterCode) const;
    static bool IsLinearFeatureCode(std::int32_t code);
    // Closes, in a buffer of one byte per cell, the diagonal gaps through
    // which a path could slip between two cells of a river or other blocking
    // feature.
    void SealDiagonalGaps(std::vector<std::uint8_t>& buffer, int movementType, int variant) const;
    // --- end of movement effects and movement tables ---------------------

    // --- Line of sight (MapTerrainTableSight.cpp) ---------------------------
    // The distance beyond which the cover at the target hides it.
    std::int32_t GetSightRangeLimit(const MapSightLine& line);
    // 0 to 1 (times the light of the moment): the chance that the observer
    // sees the target. The radii are the two forces' footprints in metres.
    CPodFloat GetSightProbability(const MapSightLine& line, std::int32_t observerRadius, std::int32_t targetRadius);
    // Exactly one draw of the simulation's generator against that chance.
    bool RollLineOfSight(const MapSightLine& line, std::int32_t observerRadius, std::int32_t targetRadius);
    // False when the stored intervisibility matrix rules the pair out; true
    // without a matrix.
    bool TestVisibilityMatrix(const FPPoint<std::int32_t>& observer, const FPPoint<std::int32_t>& target) const;
    // The cell-spaced points from `from` to `to` in the calling thread's own
    // array, which grows to fit any line and stays valid until the thread's
    // next trace. Returns the eye line's rise per point.
    CPodFloat TraceSightLine(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                             const FPPoint<std::int32_t>*& points, std::int32_t& count);
    // The visibility at each point of the observer-target line, for display.
    void TraceSightProfile(const MapSightLine& line, std::vector<SightProfilePoint>& profile,
                           std::int32_t observerRadius, std::int32_t targetRadius);

private:
    // The two caches over the process-wide grid, made together on first use
    // of either and dropped by Build and Reset. Their entries fill one at a
    // time through MapLazyCache::LoadOrCompute.
    struct CoarseCaches
    {
        std::int32_t coarseColumns = 0;
        std::int32_t coarseRows = 0;
        std::vector<std::uint16_t> coarseHeights;
        std::vector<CPodFloat> coarseVisibility;

        // The entry of a coarse cell; -1 outside the coarse grid.
        std::int64_t IndexOf(const GridLoc& loc) const;
    };

    void ComputeGridSizes();
    void DropGrid();
    void DropCaches();
    // After a height changed: every kept slope around it may be wrong.
    void DropKeptSlopes();
    // The coarse caches; null when the map gives no coarse grid.
    CoarseCaches* EnsureCoarseCaches();
    std::unique_ptr<MovementTableSet> MakeMovementTables();
    bool IsMatrixLayoutValid(std::size_t byteCount, std::int32_t columns, std::int32_t cellSize,
                             std::int32_t rowStride) const;
    void FillAltitudeLayer(std::int32_t code, MapContainer& layer);
    void FillCrossingLines(MapContainer& layer);
    bool IsInsideGrid(std::int32_t column, std::int32_t row) const;

    Map* m_map;
    std::int32_t m_cellSize = kDefaultCellSize;
    std::vector<TerrainCell> m_cells;
    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    std::int32_t m_coarseColumns = 0;
    std::int32_t m_coarseRows = 0;
    std::vector<std::uint8_t> m_visibilityMatrix;
    std::int32_t m_matrixColumns = 0;
    std::int32_t m_reserved1 = 0;
    std::int32_t m_reserved2 = 0;
    std::int32_t m_matrixCellSize = 0;
    std::int32_t m_matrixRowStride = 0;
    MapSharedCache<MovementTableSet> m_movementTables;
    MapLazyCache<CoarseCaches> m_coarseCaches;
    MapLazyCache<std::vector<TerrainMoveRules>> m_moveRules;
    // One raw slope per cell, kSlopeNotKept until first asked for.
    MapLazyCache<std::vector<std::int32_t>> m_keptSlopes;
    // One per cell; each entry fills on its first request (FillEntryOnce on its state).
    MapLazyCache<std::vector<TerrainCellDescriptor>> m_descriptors;
    std::uint64_t m_contentStamp = NewContentStamp();

    static std::uint64_t NewContentStamp() noexcept;
};
