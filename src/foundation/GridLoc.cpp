/*
 * Converts map points to grid cells and back. Both directions divide or multiply by the one shared
 * cell size, so a GridLoc made under one size means another place once the size changes. An
 * installed provider supplies the map extent that limits centres.
 */
#include "foundation/GridLoc.h"

#include "pod/CPodArchive.h"

#include <algorithm>

namespace {

// Unguarded by design: set while no game runs, read by the simulation thread.
int g_terrainCellSize = kDefaultTerrainCellSize;
MapExtentProvider g_mapExtentProvider = nullptr;

constexpr CPodFloat kHalfDiagonalFactor(0.71); // raw 2908

int32_t CellCentre(int32_t index, int size)
{
    // Computed in 64 bits so the product cannot overflow: index 3 at size 100 gives 350.
    return CPodFloat::Wrap(int64_t{index} * size + size / 2);
}

} // namespace

void SetTerrainCellSize(int size)
{
    g_terrainCellSize = std::max(size, 1);
}

int GetTerrainCellSize()
{
    return g_terrainCellSize;
}

void SetMapExtentProvider(MapExtentProvider provider)
{
    g_mapExtentProvider = provider;
}

bool GetMapExtent(int32_t& width, int32_t& height)
{
    return g_mapExtentProvider != nullptr && g_mapExtentProvider(width, height);
}

// At size 100, x from -99 to 99 all give column 0.
GridLoc::GridLoc(const FPPoint<int32_t>& point)
    : column(point.x / g_terrainCellSize), row(point.y / g_terrainCellSize)
{
}

void GridLoc::Serialize(CPodArchive& archive)
{
    archive.SerializeInt32(column);
    archive.SerializeInt32(row);
}

FPPoint<int32_t> GridLoc::GetCentre() const
{
    const int size = g_terrainCellSize;
    FPPoint<int32_t> centre(CellCentre(column, size), CellCentre(row, size));
    int32_t width = 0;
    int32_t height = 0;
    // A map 330 wide pulls a centre of 350 back to 329.
    if (g_mapExtentProvider && g_mapExtentProvider(width, height)) {
        centre.x = static_cast<int32_t>(std::min<int64_t>(centre.x, int64_t{width} - 1));
        centre.y = static_cast<int32_t>(std::min<int64_t>(centre.y, int64_t{height} - 1));
    }
    return centre;
}

int GridLoc::GetHalfDiagonal()
{
    return (g_terrainCellSize * kHalfDiagonalFactor).ToInt();
}
