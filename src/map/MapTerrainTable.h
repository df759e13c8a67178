#pragma once

#include "foundation/FPPoint.h"
#include "foundation/GridLoc.h"
#include "map/MapSightLine.h"
#include "map/SightProfilePoint.h"
#include "map/TerrainCell.h"
#include "map/TerrainCellDescriptor.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"

#include <array>
#include <cstdint>
#include <vector>

class CPodArchive;
class Map;
class MapContainer;
class MapMovementTable;

// The raster form of a map's terrain: the map divided into square cells
// (100 m by default), each a TerrainCell with the terrain types covering it,
// its crossing and its ground height. Every terrain question of the game goes
// here rather than to the vector layers. The map owns one, built from its
// layers and stored inside the map's record; a scenario works on its own copy.
//
// Cells are row-major: index = column + row x columns. Cell, height and
// descriptor reads outside the grid answer as an empty cell at height 0.
//
// The table takes no lock. Its lazily filled parts are kept together in
// m_caches (descriptors and the coarse caches) and m_movementTables; they are
// all that a reading query may write, so they are what a caller sharing one
// table between threads has to guard.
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
    // -1 for a point outside the grid.
    std::int32_t GetCellIndexAt(const FPPoint<std::int32_t>& point) const;
    std::int32_t GetHeightAt(const FPPoint<std::int32_t>& point) const;
    std::int32_t GetCellHeight(std::int32_t column, std::int32_t row) const;
    // Ignored outside the grid.
    void SetCellHeight(std::int32_t index, std::int32_t height);
    // The mean height of a cell of the process-wide grid, cached; 0 outside it.
    std::int32_t GetCoarseHeight(const GridLoc& loc);

    // Filled on first use and kept until the next build: it does not follow
    // later changes of the cell. A blank descriptor outside the grid.
    const TerrainCellDescriptor& GetDescriptor(std::int32_t index);
    const TerrainCellDescriptor& GetDescriptorAt(const FPPoint<std::int32_t>& point);

    // 141 and 120 for 100 m cells.
    std::int32_t GetDiagonalCellStep() const;
    std::int32_t GetAverageCellStep() const;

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

    // A movement table slot; null until built.
    MapMovementTable* GetMovementTableSlot(int slot) const;
    // Drops the movement tables; the next request builds them from the cells.
    void DiscardMovementTables();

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
    // What reading queries fill on first use; dropped by Build and Reset.
    struct LazyCaches
    {
        std::int32_t coarseColumns = 0;
        std::int32_t coarseRows = 0;
        std::vector<std::uint16_t> coarseHeights;
        std::vector<CPodFloat> coarseVisibility;
        std::vector<TerrainCellDescriptor> descriptors;
    };

    void ComputeGridSizes();
    void DropGrid();
    void DropCaches();
    void EnsureCoarseCaches();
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
    std::array<CPtr<MapMovementTable>, kMovementTableCount> m_movementTables;
    LazyCaches m_caches;
};
