/*
 * Turns the layers of a map into one grid of cells, stored row by row at index column + row *
 * columns, and answers for the height and layers under a point. Build enters the layers in a fixed
 * order and then runs a height pass over the result. Coarse heights and cell descriptors are
 * worked out from the cells on first use and kept until DropCaches, while a content stamp is
 * renewed as cells or matrix change. Sizes may be set while the cells are still empty, as after
 * Reset, so lookups test the cell array itself and EnsureBuilt fills it. Loading checks the stored
 * sizes against each other before they can serve as indices.
 */
#include "map/MapTerrainTable.h"

#include "map/Map.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapAreaLayer.h"
#include "map/MapContainer.h"
#include "map/MapFactory.h"
#include "map/MapHeightPass.h"
#include "map/MapLayerCodes.h"
#include "map/MapLayerTester.h"
#include "map/MapLine.h"
#include "map/MapMovementTable.h"
#include "map/MapRegionLayer.h"
#include "map/TerrainCellCursor.h"
#include "map/TerrainRectCursor.h"
#include "pod/CPodArchive.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace
{
// Later layers win: a cell keeps the crossing of the last crossing layer
// covering it ("Rail Bridge" first, "Hvy Bridge" last) and the height of the
// last altitude band, so the bands come last in code order.
constexpr std::array<std::int32_t, 47> kFillOrder{
    7,  6,  4,  3,  5,  23, 60, 19, 21, 18, 17, 20, 56, 55, 9,  10, 14, 12, 15, 13, 52, 53, 45, 44,
    43, 42, 50, 49, 48, 47, 46, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};

// Area layers entered as covered or not rather than by share: built-up
// ground, forts and open water.
constexpr std::array<std::int32_t, 8> kWholeCellAreaCodes{23, 17, 21, 18, 19, 20, 10, 9};

// Two 32-bit words per cell, as Serialize transfers them; it must change together with that loop,
// because the length check on loading multiplies by it.
constexpr std::int64_t kTerrainStoredCellSize = 8;

// GetDescriptor returns a reference, so the answer for an index outside the grid needs an object
// that outlives the call.
const TerrainCellDescriptor kBlankDescriptor{};

// The ceiling of length / divisor; 0 for a length or divisor below 1.
std::int64_t CellsToCover(std::int64_t length, std::int64_t divisor)
{
    // Testing the divisor here also keeps the division below from dividing by zero.
    if (length <= 0 || divisor <= 0)
        return 0;
    // Adding divisor - 1 makes a started cell count as a whole one: 1001 m in cells of 100 m gives
    // 1100 / 100 = 11, while 1000 m gives 1099 / 100 = 10.
    return (length + divisor - 1) / divisor;
}

bool IsCrossingCode(std::int32_t code)
{
    return TerrainCell::GetCrossingNumberOfCode(code) != TerrainCell::kNoCrossing;
}

bool IsAltitudeCode(std::int32_t code)
{
    return code >= MapLayerCodes::kFirstAltitude && code <= MapLayerCodes::kLastAltitude;
}

std::int32_t ClampHeight(std::int64_t height)
{
    // The height arrives as 64 bits, so that a value of any 32-bit type is bounded before it is
    // narrowed.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(height, 0, TerrainCell::kMaxHeight));
}
} // namespace

MapTerrainTable::MapTerrainTable(Map* map) : m_map(map) {}

// Copies the grid and the matrix with their layouts. The caches and the content stamp are not in
// the list, so the copy starts without them and works out its own descriptors and coarse heights
// when first asked.
MapTerrainTable::MapTerrainTable(const MapTerrainTable& other)
    : m_map(other.m_map), m_cellSize(other.m_cellSize), m_cells(other.m_cells), m_columns(other.m_columns),
      m_rows(other.m_rows), m_coarseColumns(other.m_coarseColumns), m_coarseRows(other.m_coarseRows),
      m_visibilityMatrix(other.m_visibilityMatrix), m_matrixColumns(other.m_matrixColumns),
      m_reserved1(other.m_reserved1), m_reserved2(other.m_reserved2), m_matrixCellSize(other.m_matrixCellSize),
      m_matrixRowStride(other.m_matrixRowStride)
{
}

std::uint64_t MapTerrainTable::NewContentStamp() noexcept
{
    // Shared by every table and thread: two tables never take one stamp.
    static std::atomic<std::uint64_t> s_lastStamp{0};
    // Relaxed order is enough because only the uniqueness of the number matters, not the order of
    // other memory accesses around it. The first stamp handed out is 1, so 0 is never a stamp from
    // here.
    return s_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

MapTerrainTable::~MapTerrainTable() = default;

// One sequence of calls serves both saving and loading, so its order is the stored layout: moving
// a call makes existing data unreadable. On loading, the counts are checked before memory is taken
// and the sizes once all of them are known.
void MapTerrainTable::Serialize(CPodArchive& archive)
{
    archive.SerializeInt32(m_cellSize);

    std::int32_t cellCount = static_cast<std::int32_t>(m_cells.size());
    archive.SerializeInt32(cellCount);
    if (archive.IsLoading()) {
        // The count is tested against what the archive can still deliver before the array is
        // allocated, so a damaged count cannot ask for gigabytes. With 1000 cells, 8000 bytes must
        // remain.
        if (cellCount < 0 || !archive.CanRead(std::int64_t{cellCount} * kTerrainStoredCellSize)) {
            archive.SetFailed();
            // With no cells the loop below reads nothing, and the grid check further down compares
            // the stored sizes with this 0.
            cellCount = 0;
        }
        m_cells.assign(static_cast<std::size_t>(cellCount), TerrainCell{});
        m_contentStamp = NewContentStamp();
    }
    for (TerrainCell& cell : m_cells) {
        archive.SerializeInt32(cell.word0);
        archive.SerializeInt32(cell.word1);
    }

    archive.SerializeInt32(m_columns);
    archive.SerializeInt32(m_rows);
    archive.SerializeInt32(m_coarseColumns);
    archive.SerializeInt32(m_coarseRows);

    std::int32_t matrixBytes = static_cast<std::int32_t>(m_visibilityMatrix.size());
    archive.SerializeInt32(matrixBytes);
    if (archive.IsLoading()) {
        if (matrixBytes < 0 || !archive.CanRead(matrixBytes)) {
            archive.SetFailed();
            // Setting the count to 0 also skips the block transfer below, which would otherwise
            // write past the emptied array.
            matrixBytes = 0;
        }
        m_visibilityMatrix.assign(static_cast<std::size_t>(matrixBytes), 0);
    }
    // Byte for byte, as one block.
    if (matrixBytes > 0)
        archive.Transfer(m_visibilityMatrix.data(), matrixBytes);

    archive.SerializeInt32(m_matrixColumns);
    archive.SerializeInt32(m_reserved1);
    archive.SerializeInt32(m_reserved2);
    archive.SerializeInt32(m_matrixCellSize);
    archive.SerializeInt32(m_matrixRowStride);

    if (!archive.IsLoading())
        return;
    // Whatever was cached before loading describes the replaced cells.
    DropCaches();
    DiscardMovementTables();
    // What a damaged file says about the grid decides every index computed
    // later: a grid that does not add up is rebuilt from the layers instead.
    if (m_cellSize < 1) {
        // The stored cells were laid out for a size that is not known, so they go together with
        // it. The default must be set first, because DropGrid computes the columns and rows from
        // it.
        m_cellSize = kDefaultCellSize;
        DropGrid();
    } else if (m_columns < 0 || m_rows < 0 || std::int64_t{m_columns} * m_rows != cellCount
               || cellCount > kMaxCellCount) {
        // The emptied grid keeps the sizes computed from the map, and the next EnsureBuilt fills
        // it from the layers.
        DropGrid();
    }
    // The coarse sizes need no stricter check: EnsureCoarseCaches takes its own from the map.
    m_coarseColumns = std::max(m_coarseColumns, 0);
    m_coarseRows = std::max(m_coarseRows, 0);
    // This may come only after all layout fields are read. It also needs the map, since without
    // one a layout with columns is refused.
    if (!IsMatrixLayoutValid(m_visibilityMatrix.size(), m_matrixColumns, m_matrixCellSize, m_matrixRowStride))
        ClearVisibilityMatrix();
}

void MapTerrainTable::ComputeGridSizes()
{
    // Zero first, so that having no map or a grid above kMaxCellCount leaves an empty grid instead
    // of the sizes of an earlier one.
    m_columns = 0;
    m_rows = 0;
    m_coarseColumns = 0;
    m_coarseRows = 0;
    if (m_map == nullptr)
        return;
    const FPSize<std::int32_t> size = m_map->GetSize();
    const std::int64_t columns = CellsToCover(size.cx, m_cellSize);
    const std::int64_t rows = CellsToCover(size.cy, m_cellSize);
    // The product is formed in 64 bits, where two counts of 32 bits cannot overflow. Fine and
    // coarse grids are limited separately, so one can be given up while the other stays.
    if (columns * rows <= kMaxCellCount) {
        m_columns = static_cast<std::int32_t>(columns);
        m_rows = static_cast<std::int32_t>(rows);
    }
    const std::int64_t coarseSize = GetTerrainCellSize();
    const std::int64_t coarseColumns = CellsToCover(size.cx, coarseSize);
    const std::int64_t coarseRows = CellsToCover(size.cy, coarseSize);
    if (coarseColumns * coarseRows <= kMaxCellCount) {
        m_coarseColumns = static_cast<std::int32_t>(coarseColumns);
        m_coarseRows = static_cast<std::int32_t>(coarseRows);
    }
}

// Leaves the sizes valid but the cells empty, which is the state that makes EnsureBuilt build.
void MapTerrainTable::DropGrid()
{
    ComputeGridSizes();
    m_cells.clear();
    DropCaches();
}

void MapTerrainTable::DropCaches()
{
    // The stamp changes along with the caches, so that a holder of the old stamp can tell that its
    // results are out of date.
    m_contentStamp = NewContentStamp();
    m_coarseCaches.Reset();
    m_descriptors.Reset();
    m_moveRules.Reset();
    m_keptSlopes.Reset();
}

void MapTerrainTable::DropKeptSlopes()
{
    // SetCellHeight comes here for each cell it changes, so the usual case of nothing kept is
    // settled by a look instead of a reset.
    if (m_keptSlopes.Find() != nullptr)
        m_keptSlopes.Reset();
}

// Works in a fixed order: sizes, blank cells, layers, then the height pass, which needs the
// heights that the altitude bands have entered. Without a map, or with a grid too large, the cells
// stay empty.
void MapTerrainTable::Build()
{
    ComputeGridSizes();
    m_cells.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), TerrainCell{});
    if (m_map != nullptr && !m_cells.empty()) {
        for (std::int32_t code : kFillOrder)
            FillLayer(code);
        RunHeightPass(*m_map);
    }
    // Dropped after the filling and not before, so that nothing cached from a half-filled grid
    // survives.
    DropCaches();
    ClearVisibilityMatrix();
    DiscardMovementTables();
}

// The result tells whether the grid was there already, not whether building worked: false follows
// even a successful build. If the map yields no cells, each call builds again.
bool MapTerrainTable::EnsureBuilt()
{
    if (!m_cells.empty())
        return true;
    Build();
    return false;
}

void MapTerrainTable::SetCellSize(std::int32_t size)
{
    // The size is a divisor of points and lengths throughout, so anything below 1 is ignored and
    // the old grid stays.
    if (size < 1)
        return;
    m_cellSize = size;
    Reset();
}

// Empties the table without refilling it; the work is left to the next Build or EnsureBuilt.
void MapTerrainTable::Reset()
{
    // Must precede DropGrid, whose ComputeGridSizes reads GetTerrainCellSize for the coarse grid.
    SetTerrainCellSize(m_cellSize);
    DropGrid();
    ClearVisibilityMatrix();
    DiscardMovementTables();
}

void MapTerrainTable::ClearVisibilityMatrix()
{
    // What the content stamp names covers the matrix too: sight read from
    // the table depends on it.
    m_contentStamp = NewContentStamp();
    m_visibilityMatrix.clear();
    // Zero columns is the mark for having no matrix, which IsMatrixLayoutValid accepts whatever
    // the other values are.
    m_matrixColumns = 0;
    m_reserved1 = 0;
    m_reserved2 = 0;
    m_matrixCellSize = 0;
    m_matrixRowStride = 0;
}

// Checks that the layout covers the map and accounts for exactly the bytes present. A map of 1000
// by 800 m in matrix cells of 100 m needs 10 columns and has 10 * 8 = 80 cells; with 10 bytes per
// observer cell the matrix must hold 800 bytes.
bool MapTerrainTable::IsMatrixLayoutValid(std::size_t byteCount, std::int32_t columns, std::int32_t cellSize,
                                          std::int32_t rowStride) const
{
    if (columns == 0)
        return true; // no matrix: nothing is ever read from the bytes
    if (columns < 0 || cellSize < 1 || rowStride < 1 || m_map == nullptr)
        return false;
    const FPSize<std::int32_t> size = m_map->GetSize();
    // Every point of the map must fall in a matrix cell.
    if (std::int64_t{columns} * cellSize < size.cx)
        return false;
    const std::int64_t matrixCells = std::int64_t{columns} * std::max<std::int64_t>(1, CellsToCover(size.cy, cellSize));
    const auto bytes = static_cast<std::int64_t>(byteCount);
    // One bit per target cell, rounded up to whole bytes: 80 cells need 10 bytes and 81 need 11.
    // Refusing more cells than bytes first also bounds the product formed below.
    if (matrixCells > bytes || (matrixCells + 7) / 8 > rowStride)
        return false;
    return matrixCells * rowStride == bytes;
}

bool MapTerrainTable::SetVisibilityMatrix(std::vector<std::uint8_t> bytes, std::int32_t columns, std::int32_t cellSize,
                                          std::int32_t rowStride)
{
    // A refused matrix also removes the one held before, so that the table does not go on
    // answering from it after the caller meant to replace it.
    if (!IsMatrixLayoutValid(bytes.size(), columns, cellSize, rowStride)) {
        ClearVisibilityMatrix();
        return false;
    }
    m_contentStamp = NewContentStamp();
    m_visibilityMatrix = std::move(bytes);
    m_matrixColumns = columns;
    m_matrixCellSize = cellSize;
    m_matrixRowStride = rowStride;
    return true;
}

// Enters one layer by one of three ways: altitude bands as heights, most area layers by the share
// of the cell they cover, and the others as fully covered wherever the tester finds them. A code
// the map has no layer for changes nothing.
void MapTerrainTable::FillLayer(std::int32_t code)
{
    if (m_map == nullptr || m_cells.empty())
        return;
    auto* layer = dynamic_cast<MapContainer*>(m_map->GetLayerByCode(code));
    if (layer == nullptr || layer == m_map)
        return;
    if (IsAltitudeCode(code)) {
        FillAltitudeLayer(code, *layer);
        return;
    }

    const bool byShare = layer->IsKindOf(MapAreaLayer::GetStaticClassID())
        && std::find(kWholeCellAreaCodes.begin(), kWholeCellAreaCodes.end(), code) == kWholeCellAreaCodes.end();
    if (byShare) {
        const FPSize<std::int32_t> size = m_map->GetSize();
        layer->ComputeCoverage(size.cx, size.cy, m_cellSize);
        // The list holds one entry per covered cell, so walking it enters
        // the same cells as asking every cell of the grid.
        for (const GridIntPcnt& entry : layer->GetCoverage()) {
            if (IsInsideGrid(entry.column, entry.row) && entry.percentage > 0)
                SetCellLayer(entry.column + entry.row * m_columns, code, entry.percentage);
        }
    } else if (MapFactory* factory = MapFactory::Get()) {
        // The tester answers only yes or no for a cell, so a hit counts as 100 percent.
        const std::unique_ptr<MapLayerTester> tester = factory->CreateLayerTester(m_cellSize, *layer);
        if (tester != nullptr) {
            for (TerrainRectCursor cursor(m_cellSize, m_cellSize, m_columns, m_rows); !cursor.IsAtEnd(); cursor.Next())
                if (tester->IsSet(cursor.column, cursor.row))
                    SetCellLayer(cursor.index, code, 100);
        }
    }

    // In addition to the cells entered above, the lines of a crossing layer each keep a list of
    // their own cells.
    if (IsCrossingCode(code))
        FillCrossingLines(*layer);
}

// Writes the band's altitude into the cells it covers, replacing the height of the band entered
// before. With bands at 100 and then 120, a cell inside both ends at 120.
void MapTerrainTable::FillAltitudeLayer(std::int32_t code, MapContainer& layer)
{
    const auto* band = dynamic_cast<const MapAltitudeLayer*>(&layer);
    if (band == nullptr)
        return;
    const std::int32_t height = ClampHeight(band->GetAltitude());
    // The lowest band is the ground everywhere.
    if (code == MapLayerCodes::kFirstAltitude) {
        for (TerrainCell& cell : m_cells)
            cell.SetHeight(height);
        return;
    }
    MapFactory* factory = MapFactory::Get();
    if (factory == nullptr)
        return;
    const std::unique_ptr<MapLayerTester> tester = factory->CreateLayerTester(m_cellSize, layer);
    if (tester == nullptr)
        return;
    for (TerrainCellCursor cursor(m_columns, m_rows); !cursor.IsAtEnd(); cursor.Next())
        if (tester->IsSet(cursor.column, cursor.row))
            m_cells[static_cast<std::size_t>(cursor.index)].SetHeight(height);
}

void MapTerrainTable::FillCrossingLines(MapContainer& layer)
{
    MapFactory* factory = MapFactory::Get();
    if (factory == nullptr)
        return;
    for (std::size_t i = 0; i < layer.GetChildCount(); ++i) {
        auto* line = dynamic_cast<MapLine*>(layer.GetChild(i));
        if (line == nullptr)
            continue;
        std::vector<FPPoint<std::int32_t>>& covered = line->GetCoveredCells();
        // Cleared before anything can fail, so a line without points or tester ends with an empty
        // list instead of cells from an earlier grid.
        covered.clear();
        const std::unique_ptr<MapLayerTester> tester = factory->CreateVectorTester(m_cellSize, *line);
        if (tester != nullptr && line->GetPointCount() > 0) {
            // Only the cells under the line's points can be drawn; walking
            // them row by row keeps the order of a walk over the whole grid.
            std::int32_t left = m_columns, top = m_rows, right = -1, bottom = -1;
            // Finds the box of cells around the points: with cells of 100 m, points at x = 250 and
            // x = 730 give columns 2 to 7.
            for (std::uint32_t p = 0; p < line->GetPointCount(); ++p) {
                const FPPoint<std::int32_t> point = line->GetPoint(p);
                left = std::min(left, point.x / m_cellSize);
                right = std::max(right, point.x / m_cellSize);
                top = std::min(top, point.y / m_cellSize);
                bottom = std::max(bottom, point.y / m_cellSize);
            }
            // Cuts the box to the grid. If it lies wholly outside, left exceeds right or top
            // exceeds bottom, and the loops do not run.
            left = std::max(left, 0);
            top = std::max(top, 0);
            right = std::min(right, m_columns - 1);
            bottom = std::min(bottom, m_rows - 1);
            for (std::int32_t row = top; row <= bottom; ++row)
                for (std::int32_t column = left; column <= right; ++column)
                    if (tester->IsSet(column, row))
                        covered.emplace_back(column, row);
        }
        line->MarkModified();
    }
}

// An altitude code takes its height from the map's band and ignores the percentage; other codes go
// to the cell with their share. An index outside the grid is ignored.
void MapTerrainTable::SetCellLayer(std::int32_t index, std::int32_t code, std::int32_t percent)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_cells.size())
        return;
    TerrainCell& cell = m_cells[static_cast<std::size_t>(index)];
    m_contentStamp = NewContentStamp();
    if (IsAltitudeCode(code)) {
        const auto* band = m_map != nullptr ? dynamic_cast<const MapAltitudeLayer*>(m_map->GetLayerByCode(code)) : nullptr;
        if (band != nullptr) {
            cell.SetHeight(ClampHeight(band->GetAltitude()));
            // Slopes depend on the heights, so they go when a height is set.
            DropKeptSlopes();
        }
        return;
    }
    cell.SetLayer(code, percent);
}

void MapTerrainTable::RunHeightPass(Map& map)
{
    MapHeightPass(map, *this).Run();
}

bool MapTerrainTable::IsInsideGrid(std::int32_t column, std::int32_t row) const
{
    return column >= 0 && column < m_columns && row >= 0 && row < m_rows;
}

TerrainCell MapTerrainTable::GetCell(std::int32_t column, std::int32_t row) const
{
    // Column and row must be tested before they are joined: in a grid of 10 columns, column 10 of
    // row 0 would give index 10, which is column 0 of row 1.
    if (!IsInsideGrid(column, row))
        return TerrainCell{};
    return GetCellByIndex(column + row * m_columns);
}

TerrainCell MapTerrainTable::GetCellByIndex(std::int32_t index) const
{
    // Tested against the array and not against columns * rows, because after DropGrid the sizes
    // can be set while there are no cells.
    if (index < 0 || static_cast<std::size_t>(index) >= m_cells.size())
        return TerrainCell{};
    return m_cells[static_cast<std::size_t>(index)];
}

TerrainCell MapTerrainTable::GetCellAt(const FPPoint<std::int32_t>& point) const
{
    return GetCellByIndex(GetCellIndexAt(point));
}

std::int32_t MapTerrainTable::GetHeightAt(const FPPoint<std::int32_t>& point) const
{
    return GetCellAt(point).GetHeight();
}

std::int32_t MapTerrainTable::GetCellHeight(std::int32_t column, std::int32_t row) const
{
    return GetCell(column, row).GetHeight();
}

// The way to change one height after the grid is filled: it renews the stamp and drops the kept
// slopes, which writing to the cell directly would not do.
void MapTerrainTable::SetCellHeight(std::int32_t index, std::int32_t height)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_cells.size()) {
        m_cells[static_cast<std::size_t>(index)].SetHeight(height);
        m_contentStamp = NewContentStamp();
        DropKeptSlopes();
    }
}

std::int64_t MapTerrainTable::CoarseCaches::IndexOf(const GridLoc& loc) const
{
    if (loc.column < 0 || loc.column >= coarseColumns || loc.row < 0 || loc.row >= coarseRows)
        return -1;
    // Widened before the multiplication; -1 above stands for a location outside the coarse grid.
    return std::int64_t{loc.row} * coarseColumns + loc.column;
}

// Allocates the coarse arrays on first use, sized from the map as it is then. Gives null without a
// map, for an empty map or for too many cells, so callers must test the result.
MapTerrainTable::CoarseCaches* MapTerrainTable::EnsureCoarseCaches()
{
    return m_coarseCaches.Get([this]() -> std::unique_ptr<CoarseCaches> {
        if (m_map == nullptr)
            return nullptr;
        const FPSize<std::int32_t> size = m_map->GetSize();
        const std::int64_t coarseSize = GetTerrainCellSize();
        const std::int64_t columns = CellsToCover(size.cx, coarseSize);
        const std::int64_t rows = CellsToCover(size.cy, coarseSize);
        if (columns * rows == 0 || columns * rows > kMaxCellCount)
            return nullptr;
        auto caches = std::make_unique<CoarseCaches>();
        caches->coarseColumns = static_cast<std::int32_t>(columns);
        caches->coarseRows = static_cast<std::int32_t>(rows);
        const auto count = static_cast<std::size_t>(columns * rows);
        // The marker tells GetCoarseHeight which entries are still to be computed; only the asked
        // ones ever are.
        caches->coarseHeights.assign(count, kCoarseHeightNotComputed);
        caches->coarseVisibility.assign(count, CPodFloat(-1));
        return caches;
    });
}

// Gives the mean ground height of one coarse cell, computed on the first request and kept. A
// location outside the coarse grid, or no coarse caches at all, gives 0.
std::int32_t MapTerrainTable::GetCoarseHeight(const GridLoc& loc)
{
    CoarseCaches* caches = EnsureCoarseCaches();
    const std::int64_t index = caches != nullptr ? caches->IndexOf(loc) : -1;
    if (index < 0)
        return 0;

    auto compute = [this, &loc]() -> std::uint16_t {
        const std::int32_t coarseSize = GetTerrainCellSize();
        const FPPoint<std::int32_t> centre = loc.GetCentre();
        // Cells at least as large as the coarse ones leave nothing to average, so the cell under
        // the centre answers alone.
        if (m_cellSize >= coarseSize)
            return static_cast<std::uint16_t>(GetHeightAt(centre));
        // The map can be used without a test: coarse caches exist only where there was one.
        const FPSize<std::int32_t> size = m_map->GetSize();
        // Start and end are cut to the map, so a coarse cell at its edge averages only ground that
        // exists.
        const std::int64_t x0 = std::max<std::int64_t>(0, std::int64_t{centre.x} - coarseSize / 2);
        const std::int64_t y0 = std::max<std::int64_t>(0, std::int64_t{centre.y} - coarseSize / 2);
        const std::int64_t x1 = std::min<std::int64_t>(size.cx, x0 + coarseSize);
        const std::int64_t y1 = std::min<std::int64_t>(size.cy, y0 + coarseSize);
        std::int64_t sum = 0;
        std::int64_t count = 0;
        // Samples one point per fine cell step. For a coarse cell of 250 m from 0 and fine cells
        // of 100 m, x and y take 0, 100 and 200, which makes 9 samples.
        for (std::int64_t y = y0; y < y1; y += m_cellSize)
            for (std::int64_t x = x0; x < x1; x += m_cellSize) {
                sum += GetHeightAt(FPPoint<std::int32_t>(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
                ++count;
            }
        // The mean is cut to a whole number: a sum of 34 over 3 samples gives 11.
        return static_cast<std::uint16_t>(count > 0 ? sum / count : 0);
    };
    return MapLazyCache<CoarseCaches>::LoadOrCompute(caches->coarseHeights[static_cast<std::size_t>(index)],
                                                     kCoarseHeightNotComputed, compute);
}

// Resolves the codes of a cell to layer pointers once, sparing later calls the search by code and
// the cast. The reference points into the cached array, so it must not be kept across a call that
// drops the caches.
const TerrainCellDescriptor& MapTerrainTable::GetDescriptor(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_cells.size())
        return kBlankDescriptor;
    // Sized for the whole grid at once, so the array does not grow and move entries already handed
    // out.
    std::vector<TerrainCellDescriptor>& descriptors = *m_descriptors.Get(
        [this] { return std::make_unique<std::vector<TerrainCellDescriptor>>(m_cells.size()); });
    TerrainCellDescriptor& descriptor = descriptors[static_cast<std::size_t>(index)];
    // The state in the entry marks it as filled, so each descriptor is worked out only when first
    // asked for.
    m_descriptors.FillEntryOnce(descriptor.state, TerrainCellDescriptor::kFilled, [&] {
        const TerrainCell cell = m_cells[static_cast<std::size_t>(index)];
        descriptor.height = cell.GetHeight();
        auto layerOf = [this](std::int32_t code) -> MapRegionLayer* {
            // The map's own code means that no region layer covers the cell in this respect, so
            // the pointer stays null.
            if (code == MapLayerCodes::kMap || m_map == nullptr)
                return nullptr;
            return dynamic_cast<MapRegionLayer*>(m_map->GetLayerByCode(code));
        };
        descriptor.areaLayer = layerOf(cell.GetAreaCode());
        descriptor.vegetationLayer = layerOf(cell.GetVegetationCode());
        descriptor.lineLayer = layerOf(cell.GetLineCode());
    });
    return descriptor;
}

const TerrainCellDescriptor& MapTerrainTable::GetDescriptorAt(const FPPoint<std::int32_t>& point)
{
    return GetDescriptor(GetCellIndexAt(point));
}

std::int32_t MapTerrainTable::GetDiagonalCellStep() const
{
    // 17 / 12 stands in for the square root of 2 in whole numbers: a cell of 100 m gives 141. The
    // product is formed in 64 bits so that large sizes do not overflow.
    return static_cast<std::int32_t>(std::int64_t{m_cellSize} * 17 / 12);
}

std::int32_t MapTerrainTable::GetAverageCellStep() const
{
    // The mean of a straight and a diagonal step, cut to whole metres: for 100 m, (100 + 141) / 2
    // = 120.
    return static_cast<std::int32_t>((std::int64_t{m_cellSize} + GetDiagonalCellStep()) / 2);
}
