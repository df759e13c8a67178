#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>

// The square tiles a unit's footprint is painted with, cell by cell: one
// set for own units (blue) and one for intelligence pictures (red), a tile
// for each zoom level 1 to 6 whose side is the terrain cell shifted right by
// the level. Made on first use for the current map's cell size, again when
// a map of another cell size comes; interface thread only.
class FootprintTileSet
{
public:
    static constexpr int kMaxZoom = 6;
    static constexpr uint32_t kOwnColour = 0xFF0000FFu;     // blue
    static constexpr uint32_t kPictureColour = 0xFFFF0000u; // red

    // The tile and its size for the zoom level; false (no tile) at levels
    // 0 and above 6, or for a cell too small to show at the level.
    bool GetTile(int zoom, bool picture, const QImage*& tile, QSize& size) const;
    int32_t GetCellSize() const { return m_cellSize; }

private:
    friend FootprintTileSet& GetFootprintTileSet(int32_t cellSize);
    void Build(int32_t cellSize);

    int32_t m_cellSize = 0;
    std::array<QImage, kMaxZoom + 1> m_own;
    std::array<QImage, kMaxZoom + 1> m_pictures;
};

// The one tile set, built for the cell size.
FootprintTileSet& GetFootprintTileSet(int32_t cellSize);
