// The path display's visited cells at every scale: where the cells are a
// pixel or two, the display keeps one image per zoom level; a level drawn
// again, after others and from another place, must show what a display
// drawing it for the first time shows.

#include "anim/Win32GameAnimRefreshContext.h"
#include "foundation/FPMapViewOptions.h"
#include "intel/MapSearchCostGrid.h"
#include "tools/Win32ToolPathDisplay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace win32_tool_path_display_test
{
using Point = FPPoint<std::int32_t>;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr QRgb kGround = qRgb(0x52, 0x4D, 0x39);
constexpr QRgb kRed = qRgb(255, 0, 0);

// A search over 300 x 200 cells that went along row 7, down column 150 and
// through every 13th cell.
std::unique_ptr<Win32ToolPathDisplay> MakeDisplay(std::int32_t cellSize, MapSearchCostGrid& grid)
{
    grid.Reset(300, 200, cellSize);
    for (std::int32_t row = 0; row < 200; ++row)
        for (std::int32_t column = 0; column < 300; ++column)
            if (row == 7 || column == 150 || (row * 300 + column) % 13 == 0)
                grid.TryRecord(column, row, row + column);
    return std::make_unique<Win32ToolPathDisplay>(std::vector<Point>{}, grid);
}

QImage Draw(Win32ToolPathDisplay& display, int zoom, QPoint origin)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kGround);
    FPMapViewOptions options;
    options.SetZoomLevel(static_cast<std::int16_t>(zoom));
    QPainter painter(&image);
    Win32GameAnimRefreshContext context(&painter, origin, &options);
    display.Draw(context);
    painter.end();
    return image;
}

TEST(Win32ToolPathDisplayTest, CellsOfAPixelOrTwoAreRedWhereTheSearchWentAndNowhereElse)
{
    struct Case
    {
        std::int32_t cellSize;
        int zoom;
        QPoint origin;
    };
    // 1.56 and 1.88 pixels a cell; the map's corner inside the view; far into the map.
    const Case cases[] = {{100, 6, QPoint(0, 0)}, {60, 5, QPoint(0, 0)}, {100, 6, QPoint(-30, -20)},
                          {60, 5, QPoint(250, 160)}};
    for (const Case& c : cases) {
        MapSearchCostGrid grid;
        const auto display = MakeDisplay(c.cellSize, grid);
        const QImage shown = Draw(*display, c.zoom, c.origin);
        ASSERT_NE(display->GetZoomImage(c.zoom), nullptr) << c.zoom;
        int checked = 0;
        for (std::int32_t row = 0; row < grid.GetHeight(); ++row)
            for (std::int32_t column = 0; column < grid.GetWidth(); ++column) {
                const int x = ((column * c.cellSize + c.cellSize / 2) >> c.zoom) - c.origin.x();
                const int y = ((row * c.cellSize + c.cellSize / 2) >> c.zoom) - c.origin.y();
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                ++checked;
                ASSERT_EQ(shown.pixel(x, y) == kRed, grid.IsVisited(column, row))
                    << "cell " << column << "," << row << " size " << c.cellSize << " zoom " << c.zoom;
            }
        EXPECT_GT(checked, 5000);
        // Off the map, left of and above its corner, nothing is drawn.
        if (c.origin.x() < 0) {
            EXPECT_EQ(shown.pixel(-c.origin.x() - 1, -c.origin.y() - 1), kGround);
        }
    }
}

TEST(Win32ToolPathDisplayTest, AZoomLevelDrawnAgainAfterOthersShowsWhatAFreshDisplayShows)
{
    MapSearchCostGrid grid;
    const auto kept = MakeDisplay(60, grid);
    // Levels drawn from kept images (4: 3.75 pixels a cell is drawn cell by
    // cell), each again after another level and from another place.
    const std::pair<int, QPoint> paints[] = {{5, QPoint(0, 0)},   {6, QPoint(10, 5)},   {4, QPoint(0, 0)},
                                             {5, QPoint(90, 40)}, {6, QPoint(-15, 0)},  {5, QPoint(-7, -3)},
                                             {6, QPoint(0, 0)},   {6, QPoint(20, 30)}};
    for (const auto& [zoom, origin] : paints) {
        MapSearchCostGrid freshGrid;
        const auto fresh = MakeDisplay(60, freshGrid);
        const QImage expected = Draw(*fresh, zoom, origin);
        const QImage shown = Draw(*kept, zoom, origin);
        EXPECT_EQ(shown, expected) << "zoom " << zoom << " origin " << origin.x() << "," << origin.y();
    }
    // Large cells are drawn one point each: no image is kept for them.
    EXPECT_EQ(kept->GetZoomImage(4), nullptr);
    EXPECT_NE(kept->GetZoomImage(5), nullptr);
    EXPECT_NE(kept->GetZoomImage(6), nullptr);
}

// The cells are written straight into a plain view image; a painter that
// clips, or an image shared with another, gets the kept image laid over it
// instead. Both show the same pixels, and the shared image is left as it was.
TEST(Win32ToolPathDisplayTest, CellsWrittenIntoTheViewImageShowWhatTheKeptImageLaidOverItShows)
{
    struct Case
    {
        int zoom;
        QPoint origin;
    };
    const Case cases[] = {{6, QPoint(0, 0)}, {5, QPoint(-30, -20)}, {6, QPoint(250, 160)}, {5, QPoint(-400, 0)}};
    MapSearchCostGrid grid;
    const auto display = MakeDisplay(60, grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " origin " << c.origin.x() << "," << c.origin.y());
        const QImage written = Draw(*display, c.zoom, c.origin);

        QImage laid(kWidth, kHeight, QImage::Format_RGB32);
        laid.fill(kGround);
        {
            FPMapViewOptions options;
            options.SetZoomLevel(static_cast<std::int16_t>(c.zoom));
            QPainter painter(&laid);
            painter.setClipRect(QRect(0, 0, kWidth, kHeight));
            Win32GameAnimRefreshContext context(&painter, c.origin, &options);
            display->Draw(context);
        }
        EXPECT_EQ(written, laid);

        QImage shared(kWidth, kHeight, QImage::Format_RGB32);
        shared.fill(kGround);
        const QImage other = shared;
        {
            FPMapViewOptions options;
            options.SetZoomLevel(static_cast<std::int16_t>(c.zoom));
            QPainter painter(&shared);
            Win32GameAnimRefreshContext context(&painter, c.origin, &options);
            display->Draw(context);
        }
        EXPECT_EQ(shared, laid);
        EXPECT_EQ(other.pixel(kWidth / 2, kHeight / 2), kGround);
        EXPECT_EQ(other.pixel(0, 0), kGround);
    }
}

// Large cells are drawn one point each, over the route. Written straight
// into a plain view image they are the points a painter that clips draws,
// at levels of cells from 3.75 to 50 pixels, with the map's corner inside
// the view, far into the map and across its far edge; a painter that
// antialiases draws them itself, as it does when it clips.
TEST(Win32ToolPathDisplayTest, LargeCellsWrittenIntoTheViewImageAreThePointsAPainterDraws)
{
    struct Case
    {
        std::int32_t cellSize;
        int zoom;
        QPoint origin;
    };
    const Case cases[] = {{60, 4, QPoint(0, 0)},       {100, 3, QPoint(-30, -20)}, {100, 1, QPoint(700, 300)},
                          {60, 2, QPoint(4300, 2800)}, {100, 5, QPoint(-200, 50)}, {100, 0, QPoint(14900, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cells " << c.cellSize << " zoom " << c.zoom << " origin " << c.origin.x()
                                        << "," << c.origin.y());
        MapSearchCostGrid grid;
        grid.Reset(300, 200, c.cellSize);
        std::vector<Point> route;
        for (std::int32_t column = 0; column < 300; ++column) {
            route.emplace_back(column * c.cellSize + c.cellSize / 2, 7 * c.cellSize + c.cellSize / 2);
            for (std::int32_t row = 0; row < 200; ++row)
                if (row == 7 || column == 150 || (row * 300 + column) % 13 == 0)
                    grid.TryRecord(column, row, row + column);
        }
        Win32ToolPathDisplay display(route, grid);
        const auto paint = [&](bool clip, bool antialias) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            image.fill(kGround);
            FPMapViewOptions options;
            options.SetZoomLevel(static_cast<std::int16_t>(c.zoom));
            QPainter painter(&image);
            if (clip)
                painter.setClipRect(QRect(0, 0, kWidth, kHeight));
            painter.setRenderHint(QPainter::Antialiasing, antialias);
            Win32GameAnimRefreshContext context(&painter, c.origin, &options);
            display.Draw(context);
            painter.end();
            return image;
        };
        const QImage written = paint(false, false);
        EXPECT_EQ(written, paint(true, false));
        EXPECT_EQ(paint(false, true), paint(true, true));
        // Red at visited centres, the one on the route too; none elsewhere.
        int red = 0;
        for (std::int32_t row = 0; row < 200; ++row)
            for (std::int32_t column = 0; column < 300; ++column) {
                const int x = ((column * c.cellSize + c.cellSize / 2) >> c.zoom) - c.origin.x();
                const int y = ((row * c.cellSize + c.cellSize / 2) >> c.zoom) - c.origin.y();
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                EXPECT_EQ(written.pixel(x, y) == kRed, grid.IsVisited(column, row)) << column << "," << row;
                red += grid.IsVisited(column, row) ? 1 : 0;
            }
        EXPECT_GT(red, 0);
        EXPECT_EQ(std::count_if(reinterpret_cast<const QRgb*>(written.constBits()),
                                reinterpret_cast<const QRgb*>(written.constBits()) + kWidth * kHeight,
                                [](QRgb pixel) { return pixel == kRed; }),
                  red);
    }
}

// A painter whose window is shifted maps every point it draws although its
// world transform is plain: cells written straight into its image would
// land where the window is not. Small cells and large ones go where the
// painter puts them, as when it clips.
TEST(Win32ToolPathDisplayTest, CellsUnderAShiftedPainterWindowGoWhereThePainterDraws)
{
    struct Case
    {
        std::int32_t cellSize;
        int zoom;
    };
    const Case cases[] = {{60, 6}, {60, 5}, {100, 3}, {100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cells " << c.cellSize << " zoom " << c.zoom);
        MapSearchCostGrid grid;
        const auto display = MakeDisplay(c.cellSize, grid);
        const auto paint = [&](bool clip) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            image.fill(kGround);
            FPMapViewOptions options;
            options.SetZoomLevel(static_cast<std::int16_t>(c.zoom));
            QPainter painter(&image);
            painter.setWindow(QRect(-37, -23, kWidth, kHeight));
            if (clip)
                painter.setClipRect(QRect(-37, -23, kWidth, kHeight));
            Win32GameAnimRefreshContext context(&painter, QPoint(10, 5), &options);
            display->Draw(context);
            painter.end();
            return image;
        };
        const QImage shifted = paint(false);
        EXPECT_EQ(shifted, paint(true));
        // The map's corner, at view pixel (-10, -5), lies at (27, 18) of the
        // image: nothing left of it.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < 27; ++x)
                ASSERT_EQ(shifted.pixel(x, y), kGround) << x << "," << y;
        EXPECT_GT(std::count_if(reinterpret_cast<const QRgb*>(shifted.constBits()),
                                reinterpret_cast<const QRgb*>(shifted.constBits()) + kWidth * kHeight,
                                [](QRgb pixel) { return pixel == kRed; }),
                  0);
    }
}

TEST(Win32ToolPathDisplayTest, ASearchWithoutCellsKeepsNoImageAndDrawsNoCell)
{
    MapSearchCostGrid grid;
    const Win32ToolPathDisplay empty(std::vector<Point>{}, grid);
    EXPECT_EQ(empty.GetVisitedCount(), 0);
    Win32ToolPathDisplay display(std::vector<Point>{}, grid);
    const QImage shown = Draw(display, 6, QPoint(0, 0));
    EXPECT_EQ(display.GetZoomImage(6), nullptr);
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    plain.fill(kGround);
    EXPECT_EQ(shown, plain);
}

// Laid on the ground's tiles, the cells are the pixels the display draws
// over the same ground: each tile of the view marked alone, at the map's
// corner, inside it, across its far edge and wholly past it.
TEST(Win32ToolPathDisplayTest, CellsLaidOnAGroundTileAreThePixelsTheDisplayDrawsThere)
{
    struct Case
    {
        std::int32_t cellSize;
        int zoom;
        QPoint corner;
    };
    // The map is 300 x 200 cells: 468 x 312 pixels at 64 metres a pixel
    // (cells of 100 m), 562 x 375 at 32 (cells of 60 m).
    const Case cases[] = {{100, 6, QPoint(0, 0)},   {60, 5, QPoint(0, 0)},     {100, 6, QPoint(256, 0)},
                          {60, 5, QPoint(256, 256)}, {100, 6, QPoint(256, 256)}, {60, 5, QPoint(768, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cells " << c.cellSize << " zoom " << c.zoom << " tile at "
                                        << c.corner.x() << "," << c.corner.y());
        MapSearchCostGrid grid;
        const auto display = MakeDisplay(c.cellSize, grid);
        ASSERT_TRUE(display->MarksLevel(c.zoom));
        // A tile as tall as the test's view.
        QImage tile(256, kHeight, QImage::Format_RGB32);
        tile.fill(kGround);
        display->MarkTile(tile, c.corner, c.zoom);
        // The view whose top-left pixel is the tile's corner.
        const QImage drawn = Draw(*display, c.zoom, c.corner);
        EXPECT_EQ(tile, drawn.copy(0, 0, 256, kHeight));
    }
}

// A view that laid the cells on its ground draws only the route over them;
// where cells are drawn one point each, the display still draws them.
TEST(Win32ToolPathDisplayTest, OverAGroundThatHoldsItsCellsTheDisplayDrawsOnlyTheRoute)
{
    MapSearchCostGrid grid;
    grid.Reset(300, 200, 100);
    for (std::int32_t column = 0; column < 300; ++column)
        grid.TryRecord(column, 7, column);
    Win32ToolPathDisplay display({Point(50, 1000), Point(20000, 1000)}, grid);
    for (const int zoom : {3, 6}) {
        SCOPED_TRACE(zoom);
        const auto paint = [&](const MapGroundMarks* ground) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            image.fill(kGround);
            FPMapViewOptions options;
            options.SetZoomLevel(static_cast<std::int16_t>(zoom));
            QPainter painter(&image);
            Win32GameAnimRefreshContext context(&painter, QPoint(0, 0), &options);
            context.SetGroundMarks(ground);
            display.Draw(context);
            return image;
        };
        const QImage plain = paint(nullptr);
        const QImage overGround = paint(&display);
        const int redPlain = std::count_if(reinterpret_cast<const QRgb*>(plain.constBits()),
                                           reinterpret_cast<const QRgb*>(plain.constBits()) + kWidth * kHeight,
                                           [](QRgb pixel) { return pixel == kRed; });
        const int redOverGround = std::count_if(reinterpret_cast<const QRgb*>(overGround.constBits()),
                                                reinterpret_cast<const QRgb*>(overGround.constBits()) + kWidth * kHeight,
                                                [](QRgb pixel) { return pixel == kRed; });
        EXPECT_GT(redPlain, 0);
        if (zoom == 6) {
            EXPECT_EQ(redOverGround, 0);
            // The route is still drawn.
            EXPECT_NE(overGround, [&] {
                QImage ground(kWidth, kHeight, QImage::Format_RGB32);
                ground.fill(kGround);
                return ground;
            }());
        } else {
            EXPECT_EQ(overGround, plain);
        }
    }
}
} // namespace win32_tool_path_display_test
