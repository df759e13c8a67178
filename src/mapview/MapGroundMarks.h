#pragma once

#include <cstdint>

class QImage;
class QPoint;

// Marks laid on the map's ground itself (a path search's visited cells):
// drawn once into a copy of each ground tile as the tile is first shown, so
// that a repaint copies them with the ground instead of drawing them again
// over it. They lie under everything the view draws over the ground (the
// grid, the overlays, the units, the tools' lines). Interface thread.
class MapGroundMarks
{
public:
    MapGroundMarks();
    virtual ~MapGroundMarks();
    MapGroundMarks(const MapGroundMarks&) = delete;
    MapGroundMarks& operator=(const MapGroundMarks&) = delete;

    // Whether the marks are laid on the ground at the zoom level (false: the
    // owner draws them itself at that level).
    virtual bool MarksLevel(int zoom) = 0;
    // Marks one tile: the image holds the ground of the zoom level whose
    // top-left pixel is `corner` in zoomed-map pixels (map metres shifted
    // right by the level).
    virtual void MarkTile(QImage& tile, const QPoint& corner, int zoom) = 0;

    // Unique to this set of marks for the program's life: a cache that is
    // given another set makes its marked tiles again, even at the address of
    // a set that has gone.
    std::uint64_t GetSerial() const noexcept { return m_serial; }

private:
    std::uint64_t m_serial;
};
