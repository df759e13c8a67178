/*
 * Paints one-colour tiles in advance and hands out pointers to them by zoom level. Build replaces
 * both rows of images, so use a tile pointer from GetTile before GetFootprintTileSet is called
 * with another cell size.
 */
#include "anim/FootprintTileSet.h"

void FootprintTileSet::Build(int32_t cellSize)
{
    m_cellSize = cellSize;
    for (int zoom = 0; zoom <= kMaxZoom; ++zoom) {
        // A cell size of 100 gives a side of 12 at zoom 3. At zoom 6 a cell size below 64 gives 0
        // and the images stay null, which GetTile answers with false.
        const int side = zoom == 0 ? 0 : (cellSize >> zoom);
        m_own[static_cast<std::size_t>(zoom)] = QImage();
        m_pictures[static_cast<std::size_t>(zoom)] = QImage();
        if (side <= 0)
            continue;
        QImage own(side, side, QImage::Format_ARGB32);
        own.fill(kOwnColour);
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(kPictureColour);
        m_own[static_cast<std::size_t>(zoom)] = own;
        m_pictures[static_cast<std::size_t>(zoom)] = picture;
    }
}

bool FootprintTileSet::GetTile(int zoom, bool picture, const QImage*& tile, QSize& size) const
{
    tile = nullptr;
    size = QSize();
    if (zoom < 1 || zoom > kMaxZoom)
        return false;
    const QImage& image = (picture ? m_pictures : m_own)[static_cast<std::size_t>(zoom)];
    if (image.isNull())
        return false;
    tile = &image;
    size = image.size();
    return true;
}

FootprintTileSet& GetFootprintTileSet(int32_t cellSize)
{
    static FootprintTileSet set;
    if (set.m_cellSize != cellSize)
        set.Build(cellSize);
    return set;
}
