#include "tools/Win32ToolPathDisplay.h"

#include "anim/Win32GameAnimRefreshContext.h"
#include "intel/MapSearchCostGrid.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <exception>
#include <iostream>

namespace
{
constexpr QRgb kVisitedColour = qRgb(255, 0, 0);
} // namespace

Win32ToolPathDisplay::Win32ToolPathDisplay(std::vector<FPPoint<std::int32_t>> route, const MapSearchCostGrid& visited)
    : ToolPathDisplay(std::move(route)), m_cellSize(visited.GetCellSize())
{
    const std::int32_t width = visited.GetWidth();
    const std::int32_t height = visited.GetHeight();
    if (width <= 0 || height <= 0 || m_cellSize <= 0)
        return;
    m_visited = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (m_visited.isNull())
        return;
    m_visited.fill(Qt::transparent);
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

void Win32ToolPathDisplay::Draw(GameAnimRefreshContext& context)
{
    auto* desktop = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    if (desktop == nullptr || desktop->GetDC() == nullptr)
        return;
    try {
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
        const int firstColumn = std::max(0, cellOf(0, origin.x()) - 1);
        const int firstRow = std::max(0, cellOf(0, origin.y()) - 1);
        const int lastColumn = std::min(m_visited.width() - 1, cellOf(device->width(), origin.x()) + 1);
        const int lastRow = std::min(m_visited.height() - 1, cellOf(device->height(), origin.y()) + 1);
        if (firstColumn > lastColumn || firstRow > lastRow)
            return;
        const std::int32_t cellPixels = m_cellSize >> zoom;
        if (cellPixels >= 3) {
            // Large cells: one red pixel at each visited cell's centre.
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
        // Cells of a pixel or two: the shown part of the image, scaled.
        const QRect source(firstColumn, firstRow, lastColumn - firstColumn + 1, lastRow - firstRow + 1);
        const QPoint a = desktop->MapToView(FPPoint<std::int32_t>(firstColumn * m_cellSize, firstRow * m_cellSize));
        const QPoint b = desktop->MapToView(
            FPPoint<std::int32_t>((lastColumn + 1) * m_cellSize, (lastRow + 1) * m_cellSize));
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(a, b - QPoint(1, 1)), m_visited, source);
        painter.restore();
    } catch (const std::exception& error) {
        std::cerr << "Win32ToolPathDisplay::Draw: " << error.what() << '\n';
    }
}
