/*
 * Draws a path search's result: the route in green and the visited cells in red. The constructor
 * turns the cost grid into m_visited, one pixel per cell, and the paints read that image, never
 * the grid. Draw picks a way by the cell's size on screen: a point per cell from 3 pixels up,
 * below that a zoom image built once per level by MakeZoomImage, or m_visited scaled when no such
 * image can be had. FillRuns and WriteCentres write pixels directly when GetPlainTarget allows it
 * and otherwise return false, so that Draw falls back on the painter. MarksLevel and MarkTile
 * offer the small cells to a map view's ground instead.
 */
#include "tools/Win32ToolPathDisplay.h"

#include "anim/Win32GameAnimRefreshContext.h"
#include "intel/MapSearchCostGrid.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <exception>
#include <iostream>
#include <vector>

namespace
{
// qRgb sets full alpha, so a visited pixel is never 0. The loops below rely on this when they take
// 0 for a cell not visited.
constexpr QRgb kVisitedColour = qRgb(255, 0, 0);
// The largest image kept for one zoom level (64 MB); a larger one is drawn
// scaled from the one-pixel image instead.
constexpr std::int64_t kMaxZoomImagePixels = 16 * 1024 * 1024;

// The cell under the middle of each pixel at a zoom level, as drawing the
// one-pixel image scaled (nearest cell, no smoothing) picks it.
std::vector<int> CellsOfPixels(int pixels, int cells, int zoom, std::int32_t cellSize)
{
    std::vector<int> out(static_cast<std::size_t>(pixels));
    // Half a pixel in map metres, so that the pixel's middle is looked up. With cells of 10 and
    // zoom 3 a pixel covers 8 metres: pixels 0 to 3 have their middles at 4, 12, 20 and 28 and
    // pick cells 0, 1, 2 and 2.
    const std::int64_t half = (std::int64_t{1} << zoom) / 2;
    for (int pixel = 0; pixel < pixels; ++pixel)
        out[static_cast<std::size_t>(pixel)] = static_cast<int>(
            std::min<std::int64_t>(cells - 1, ((static_cast<std::int64_t>(pixel) << zoom) + half) / cellSize));
    return out;
}
} // namespace

Win32ToolPathDisplay::Win32ToolPathDisplay(std::vector<FPPoint<std::int32_t>> route, const MapSearchCostGrid& visited)
    : ToolPathDisplay(std::move(route)), m_cellSize(visited.GetCellSize())
{
    const std::int32_t width = visited.GetWidth();
    const std::int32_t height = visited.GetHeight();
    // An empty grid leaves m_visited null; Draw then shows the route alone and MarksLevel answers
    // false.
    if (width <= 0 || height <= 0 || m_cellSize <= 0)
        return;
    m_visited = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (m_visited.isNull())
        return;
    m_visited.fill(Qt::transparent);
    // The costs lie row by row, so a cell is at row * width + column.
    const std::int32_t* costs = visited.GetCostData();
    for (std::int32_t row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(m_visited.scanLine(row));
        for (std::int32_t column = 0; column < width; ++column)
            if (costs[row * width + column] != MapSearchCostGrid::kNoCost) {
                line[column] = kVisitedColour;
                ++m_visitedCount;
            }
    }
}

// Only looks the image up; MakeZoomImage or MarksLevel has to have made it.
const QImage* Win32ToolPathDisplay::GetZoomImage(int zoom) const noexcept
{
    if (zoom < 0 || zoom >= kZoomLevels || m_zoomImages[zoom].isNull())
        return nullptr;
    return &m_zoomImages[zoom];
}

// Makes the image and the red runs of one level together and keeps both, so later paints reuse
// them. The pointer leads into m_zoomImages and holds as long as the display does. Null means the
// level has no image, and the caller must draw in another way.
const QImage* Win32ToolPathDisplay::MakeZoomImage(int zoom)
{
    if (zoom < 0 || zoom >= kZoomLevels || m_visited.isNull() || m_cellSize <= 0)
        return nullptr;
    QImage& kept = m_zoomImages[zoom];
    if (!kept.isNull())
        return &kept;
    // Worked out in 64 bits before the shift and the size check, so a large map cannot overflow:
    // 1000 cells of 10 metres at zoom 3 give 10000 >> 3 = 1250 pixels.
    const std::int64_t width = (static_cast<std::int64_t>(m_visited.width()) * m_cellSize) >> zoom;
    const std::int64_t height = (static_cast<std::int64_t>(m_visited.height()) * m_cellSize) >> zoom;
    if (width <= 0 || height <= 0 || width * height > kMaxZoomImagePixels)
        return nullptr;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    // Both lookups are made once, which leaves the loop over the pixels a plain copy without
    // divisions.
    const std::vector<int> columns = CellsOfPixels(image.width(), m_visited.width(), zoom, m_cellSize);
    const std::vector<int> rows = CellsOfPixels(image.height(), m_visited.height(), zoom, m_cellSize);
    for (int y = 0; y < image.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(m_visited.constScanLine(rows[static_cast<std::size_t>(y)]));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = source[columns[static_cast<std::size_t>(x)]];
    }
    // The runs of red, for a paint that writes them instead of laying the
    // whole image over the view.
    Runs& runs = m_zoomRuns[zoom];
    // One entry more than there are rows, so the end of the last row is found like that of any
    // other, as the start of the next.
    runs.rowStarts.assign(static_cast<std::size_t>(image.height()) + 1, 0);
    runs.runs.clear();
    for (int y = 0; y < image.height(); ++y) {
        runs.rowStarts[static_cast<std::size_t>(y)] = static_cast<std::int32_t>(runs.runs.size());
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            if (line[x] == 0) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < image.width() && line[x] != 0)
                ++x;
            // The end is one past the last red pixel: a row of clear, red, red, clear, red gives
            // the runs (1, 3) and (4, 5).
            runs.runs.emplace_back(first, x);
        }
    }
    runs.rowStarts.back() = static_cast<std::int32_t>(runs.runs.size());
    // Stored last: if an allocation above throws, the level still counts as not made and the next
    // call builds image and runs afresh.
    kept = std::move(image);
    return &kept;
}

QImage* Win32ToolPathDisplay::GetPlainTarget(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    // The device type checked above is what makes this cast valid.
    auto* target = static_cast<QImage*>(device);
    // In these three formats opaque red is the same 32-bit value, so one constant can be written
    // to each of them.
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    // Writing into an image shared with another would part the two, and the
    // painter would go on drawing into the other one.
    if (!target->isDetached() || target->devicePixelRatio() != 1.0)
        return nullptr;
    // Direct writes skip the painter's state, so whatever would move, cut or blend the red rules
    // them out.
    if (painter.hasClipping() || !painter.deviceTransform().isIdentity() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return target;
}

// The origin is where the zoom image's top left pixel falls in the view. The shown part must lie
// inside both the target and the zoom image, as Draw cuts it, because neither the rows nor the
// columns are checked again here.
bool Win32ToolPathDisplay::FillRuns(QPainter& painter, int zoom, const QPoint& origin, const QRect& shown) const
{
    QImage* target = GetPlainTarget(painter);
    if (target == nullptr)
        return false;
    const Runs& runs = m_zoomRuns[zoom];
    if (runs.rowStarts.empty())
        return false;
    // From here the columns are those of the zoom image, with right one past the end. With the
    // origin at -100 and 800 pixels shown from 0, left is 100 and right 900.
    const std::int32_t left = shown.left() - origin.x();
    const std::int32_t right = shown.right() + 1 - origin.x();
    const int stride = static_cast<int>(target->bytesPerLine());
    uchar* bits = target->bits();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        const auto row = static_cast<std::size_t>(y - origin.y());
        const auto* first = runs.runs.data() + runs.rowStarts[row];
        const auto* last = runs.runs.data() + runs.rowStarts[row + 1];
        // The first run that ends right of the shown part's left edge.
        first = std::lower_bound(first, last, left,
                                 [](const std::pair<std::int32_t, std::int32_t>& run, std::int32_t x) {
                                     // The runs of a row are in order and do not overlap, so their
                                     // ends rise too and can be searched by halving.
                                     return run.second <= x;
                                 });
        auto* line = reinterpret_cast<QRgb*>(bits + static_cast<std::ptrdiff_t>(y) * stride);
        for (; first != last && first->first < right; ++first) {
            const std::int32_t from = std::max(first->first, left);
            const std::int32_t to = std::min(first->second, right);
            // Adding the origin leads back to view columns: in the example above a run (90, 120)
            // is cut to (100, 120) and fills columns 0 to 19.
            std::fill(line + from + origin.x(), line + to + origin.x(), kVisitedColour);
        }
    }
    return true;
}

bool Win32ToolPathDisplay::WriteCentres(QPainter& painter, const Win32GameAnimRefreshContext& context,
                                        const QRect& cells) const
{
    // A one-pixel pen without antialiasing sets the pixel under the point
    // and no other; with it the point is spread over its neighbours.
    QImage* target = painter.testRenderHint(QPainter::Antialiasing) ? nullptr : GetPlainTarget(painter);
    if (target == nullptr)
        return false;
    const int width = target->width();
    const int height = target->height();
    const auto stride = static_cast<std::ptrdiff_t>(target->bytesPerLine());
    uchar* bits = target->bits();
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(m_visited.constScanLine(row));
        for (int column = cells.left(); column <= cells.right(); ++column) {
            if (line[column] == 0)
                continue;
            // The middle of the cell in map metres: column 3 with cells of 10 gives 35.
            const QPoint at = context.MapToView(
                FPPoint<std::int32_t>(column * m_cellSize + m_cellSize / 2, row * m_cellSize + m_cellSize / 2));
            // Needed because Draw passes a margin of one cell around the view, whose centres may
            // fall outside the image.
            if (at.x() < 0 || at.y() < 0 || at.x() >= width || at.y() >= height)
                continue;
            reinterpret_cast<QRgb*>(bits + at.y() * stride)[at.x()] = kVisitedColour;
        }
    }
    return true;
}

// Not a mere question: it makes the level's image, so MarkTile can fetch it with GetZoomImage
// right after. Cells of 10 metres are 10, 5 and 2 pixels wide at zooms 0, 1 and 2, so marks begin
// at zoom 2. The zoom's range is tested before the shift that uses it.
bool Win32ToolPathDisplay::MarksLevel(int zoom)
{
    if (m_visited.isNull() || m_cellSize <= 0 || zoom < 0 || zoom >= kZoomLevels || (m_cellSize >> zoom) >= 3)
        return false;
    return MakeZoomImage(zoom) != nullptr;
}

void Win32ToolPathDisplay::MarkTile(QImage& tile, const QPoint& corner, int zoom)
{
    const QImage* scaled = MarksLevel(zoom) ? GetZoomImage(zoom) : nullptr;
    if (scaled == nullptr || tile.isNull())
        return;
    // The corner is the tile's top left in pixels of the zoom image. For a 256 pixel tile at x 256
    // over an image 400 wide, columns 256 to 399 are taken and drawn from the tile's x 0.
    const QRect part = QRect(corner, tile.size()).intersected(scaled->rect());
    if (part.isEmpty())
        return;
    // The image is opaque red where the search went and clear elsewhere:
    // laid over the ground it writes exactly those pixels red.
    QPainter painter(&tile);
    painter.drawImage(part.topLeft() - corner, *scaled, part);
}

void Win32ToolPathDisplay::Draw(GameAnimRefreshContext& context)
{
    // Other kinds of context, and one without a painter, draw nothing.
    auto* desktop = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    if (desktop == nullptr || desktop->GetDC() == nullptr)
        return;
    try {
        // The route goes first, so cells drawn by this method lie over it; cells laid on the
        // ground lie under it.
        desktop->DrawRouteGreen(GetRoute());
        if (m_visited.isNull())
            return;
        QPainter& painter = *desktop->GetDC();
        const int zoom = desktop->GetZoomLevel();
        const QPaintDevice* device = painter.device();
        if (device == nullptr)
            return;
        // The cells the view shows, one more on each side: client pixel x
        // lies over map metre (x - origin.x) << zoom.
        const QPoint origin = desktop->MapToView(FPPoint<std::int32_t>(0, 0));
        const auto cellOf = [&](int pixel, int originPixel) {
            return static_cast<int>((static_cast<std::int64_t>(pixel - originPixel) << zoom) / m_cellSize);
        };
        // The spare cell on each side makes up for the rounding of the division. With the origin
        // at -100, zoom 3 and cells of 10, pixel 0 lies at 800 metres in cell 80, so drawing
        // starts at cell 79.
        const int firstColumn = std::max(0, cellOf(0, origin.x()) - 1);
        const int firstRow = std::max(0, cellOf(0, origin.y()) - 1);
        const int lastColumn = std::min(m_visited.width() - 1, cellOf(device->width(), origin.x()) + 1);
        const int lastRow = std::min(m_visited.height() - 1, cellOf(device->height(), origin.y()) + 1);
        // The view lies wholly beside the map.
        if (firstColumn > lastColumn || firstRow > lastRow)
            return;
        // Laid on the ground of the view already, under what was drawn since.
        if (desktop->GetGroundMarks() == this && MarksLevel(zoom))
            return;
        // The limit of 3 must match the one in MarksLevel, or a level's cells could be laid on the
        // ground and still be meant for points here.
        const std::int32_t cellPixels = m_cellSize >> zoom;
        if (cellPixels >= 3) {
            // Large cells: one red pixel at each visited cell's centre,
            // written straight into a plain view image.
            if (WriteCentres(painter, *desktop, QRect(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow))))
                return;
            // The painter could not be bypassed, so each centre is drawn as a point; save and
            // restore give the caller its own pen back.
            painter.save();
            painter.setPen(QPen(QColor(kVisitedColour), 1));
            for (int row = firstRow; row <= lastRow; ++row) {
                const auto* line = reinterpret_cast<const QRgb*>(m_visited.constScanLine(row));
                for (int column = firstColumn; column <= lastColumn; ++column)
                    if (line[column] != 0)
                        painter.drawPoint(desktop->MapToView(FPPoint<std::int32_t>(
                            column * m_cellSize + m_cellSize / 2, row * m_cellSize + m_cellSize / 2)));
            }
            painter.restore();
            return;
        }
        // Cells of a pixel or two: the shown part of the zoom level's image.
        if (const QImage* scaled = MakeZoomImage(zoom)) {
            // Cut to the view and to the image at once, which is what FillRuns needs. Moving the
            // part back by the origin gives the matching part of the image for drawImage.
            const QRect shown =
                QRect(origin, scaled->size()).intersected(QRect(0, 0, device->width(), device->height()));
            if (!shown.isEmpty() && !FillRuns(painter, zoom, origin, shown))
                painter.drawImage(shown.topLeft(), *scaled, shown.translated(-origin));
            return;
        }
        // No image for the level: the shown part of the one-pixel image, scaled.
        const QRect source(firstColumn, firstRow, lastColumn - firstColumn + 1, lastRow - firstRow + 1);
        const QPoint a = desktop->MapToView(FPPoint<std::int32_t>(firstColumn * m_cellSize, firstRow * m_cellSize));
        const QPoint b = desktop->MapToView(
            FPPoint<std::int32_t>((lastColumn + 1) * m_cellSize, (lastRow + 1) * m_cellSize));
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The point b is the first pixel beyond the last cell, while a QRect made of two points
        // includes both, hence the step back by one: from 0 to 80 the rectangle ends at 79 and is
        // 80 wide.
        painter.drawImage(QRect(a, b - QPoint(1, 1)), m_visited, source);
        painter.restore();
    } catch (const std::exception& error) {
        // An exception, such as a failed allocation for a zoom image, ends this display's drawing
        // but does not leave the paint.
        std::cerr << "Win32ToolPathDisplay::Draw: " << error.what() << '\n';
    }
}
