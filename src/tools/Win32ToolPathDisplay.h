#pragma once

#include "mapview/MapGroundMarks.h"
#include "tools/ToolPathDisplay.h"

#include <QImage>

class QPainter;
class QPoint;
class QRect;
class Win32GameAnimRefreshContext;

#include <cstdint>
#include <utility>
#include <vector>

class MapSearchCostGrid;

// The path tool's result on the desktop: the route in green and a red dot at
// the centre of every terrain cell the search visited. The visited cells are
// turned once, when the result is made, into an image of one pixel per cell;
// a paint draws only the part of that image the view shows, so the cost of a
// paint does not grow with the size of the map. Where cells are a pixel or
// two on the screen, the cells are kept again at the view's scale, one image
// per zoom level made at its first paint, and drawn unscaled: scaling the
// one-pixel image at every paint costs several plain paints. A map view lays
// those cells on its ground instead (MapGroundMarks): they are drawn once
// into the ground's tiles, under the units and the route, and a repaint
// copies them with the ground; the display then draws only the route.
class Win32ToolPathDisplay final : public ToolPathDisplay, public MapGroundMarks
{
public:
    Win32ToolPathDisplay(std::vector<FPPoint<std::int32_t>> route, const MapSearchCostGrid& visited);

    void Draw(GameAnimRefreshContext& context) override;

    // The levels whose cells are a pixel or two (those of a zoom image).
    bool MarksLevel(int zoom) override;
    // The zoom image's red pixels over the tile's part of the map.
    void MarkTile(QImage& tile, const QPoint& corner, int zoom) override;

    // One pixel per cell: opaque red where the search went, clear elsewhere.
    const QImage& GetVisitedImage() const noexcept { return m_visited; }
    std::int32_t GetCellSize() const noexcept { return m_cellSize; }
    std::int32_t GetVisitedCount() const noexcept { return m_visitedCount; }
    // The visited cells at a zoom level's scale (pixel x over map metres
    // x << zoom), made at the first paint that needs it; null before, and for
    // a level whose cells are drawn one point each or whose image would be
    // too large to keep.
    const QImage* GetZoomImage(int zoom) const noexcept;

private:
    static constexpr int kZoomLevels = 8;
    // The red runs of a zoom level's image, row by row: row y's runs are
    // runs[rowStarts[y]] up to runs[rowStarts[y + 1]], each first and one
    // past the last pixel, left to right.
    struct Runs {
        std::vector<std::int32_t> rowStarts;
        std::vector<std::pair<std::int32_t, std::int32_t>> runs;
    };
    // The image of a zoom level, made now if it was not.
    const QImage* MakeZoomImage(int zoom);
    // The shown part of a zoom level's cells written as red runs straight
    // into the image the painter draws on, where that gives what drawing the
    // kept image gives (opaque red over the pixel, nothing elsewhere): a
    // plain painter on an image of 32-bit pixels. False: nothing written.
    bool FillRuns(QPainter& painter, int zoom, const QPoint& origin, const QRect& shown) const;
    // The visited cells' centres among the cells given (columns and rows,
    // last ones included) written as red pixels straight into the image the
    // painter draws on, where that gives what drawing each as a point with
    // a one-pixel pen gives: a plain painter on an image of 32-bit pixels,
    // without antialiasing. False: nothing written.
    bool WriteCentres(QPainter& painter, const Win32GameAnimRefreshContext& context, const QRect& cells) const;
    // The image the painter draws on, when the display may write its pixels
    // itself: 32 bits a pixel, its own, and a painter that neither clips,
    // transforms, fades nor blends other than by laying over. Null else.
    static QImage* GetPlainTarget(QPainter& painter);

    QImage m_visited;
    QImage m_zoomImages[kZoomLevels];
    Runs m_zoomRuns[kZoomLevels];
    std::int32_t m_cellSize = 0;
    std::int32_t m_visitedCount = 0;
};
