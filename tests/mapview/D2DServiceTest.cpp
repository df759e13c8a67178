/*
 * Tests the shared drawing service, which lends its state to one paint at a time. BeginDraw binds
 * a painter as the render target, drawing follows, and EndDraw lets the painter go again. Brushes
 * and images are kept between paints until ReleaseDeviceResources drops them. Since there is a
 * single service for the whole program, the fixture resets it after each test.
 */
#include "mapview/D2DRuntimeException.h"
#include "mapview/D2DService.h"
#include "mapview/InterfaceThread.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>
#include <thread>

namespace {

using D2D::D2DService;

// Without this reset, brushes, images or a bind rectangle from one test would reach the next; the
// brush counts below start from an empty store. EndDraw can be called even when no paint is open
// and then just returns false.
class D2DServiceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        service.EndDraw();
        service.ReleaseDeviceResources();
        service.SetBindRect(0, 0, 0, 0);
    }
    D2DService& service = D2DService::GetInstance();
};

TEST_F(D2DServiceTest, BrushesAreKeptPerColourAndOpacity)
{
    const QBrush& first = service.GetSolidBrush(FPColor(0x0000FFu), 1.0f);
    EXPECT_EQ(&service.GetSolidBrush(FPColor(0x0000FFu), 1.0f), &first);
    const QBrush& faint = service.GetSolidBrush(FPColor(0x0000FFu), 0.5f);
    EXPECT_NE(&faint, &first);
    // The lowest byte of an FPColor is red, so 0x0000FF is pure red. The first reference is read
    // after a second brush was added, so adding a brush must not move the ones already kept.
    EXPECT_EQ(first.color(), QColor(255, 0, 0));
    // 0.5 * 255 = 127.5 comes out as 128.
    EXPECT_EQ(faint.color().alpha(), 128);
    EXPECT_EQ(service.GetBrushCount(), 2u);
    // A lost surface: brushes are made again on request.
    service.ReleaseDeviceResources();
    EXPECT_EQ(service.GetBrushCount(), 0u);
    service.GetSolidBrush(FPColor(0x0000FFu), 1.0f);
    EXPECT_EQ(service.GetBrushCount(), 1u);
}

TEST_F(D2DServiceTest, AnImageIdIsRegisteredOnceAndAMissingFileStoresNothing)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string red = folder + "/tarvex-d2d-red.png";
    const std::string blue = folder + "/tarvex-d2d-blue.png";
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(red)));
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(blue)));
    EXPECT_TRUE(service.RegisterImage(red, 7));
    // The id is already taken, so the call fails and the red picture stays, as the pixel check
    // shows. PNG loses nothing, so exact colours can be compared.
    EXPECT_FALSE(service.RegisterImage(blue, 7));
    ASSERT_NE(service.GetImage(7), nullptr);
    EXPECT_EQ(service.GetImage(7)->pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_FALSE(service.RegisterImage(folder + "/tarvex-d2d-none.png", 8));
    EXPECT_EQ(service.GetImage(8), nullptr);
    service.ReleaseDeviceResources();
    EXPECT_EQ(service.GetImage(7), nullptr);
    std::filesystem::remove(red);
    std::filesystem::remove(blue);
}

TEST_F(D2DServiceTest, DrawingIsBoundToThePaintAndClippedToTheRectangle)
{
    QImage surface(40, 20, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    QPainter dc(&surface);
    service.SetBindRect(0, 0, 20, 20);
    service.BeginDraw(dc);
    ASSERT_EQ(service.GetRenderTarget(), &dc);
    EXPECT_TRUE(dc.testRenderHint(QPainter::Antialiasing));
    // The fill is twice as wide as the bind rectangle; only columns 0 to 19 may turn black.
    dc.fillRect(QRect(0, 0, 40, 20), service.GetSolidBrush(FPColor(0u), 1.0f));
    EXPECT_TRUE(service.EndDraw());
    EXPECT_EQ(service.GetRenderTarget(), nullptr);
    // The first EndDraw released the painter, so there is nothing left to end.
    EXPECT_FALSE(service.EndDraw());
    // EndDraw has to give the painter back with the hints it came with, as its owner may go on
    // drawing with it.
    EXPECT_FALSE(dc.testRenderHint(QPainter::Antialiasing));
    dc.end();
    EXPECT_EQ(surface.pixel(19, 10), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(20, 10), qRgb(255, 255, 255));
}

TEST_F(D2DServiceTest, OutlinedTextIsFilledInsideItsOutline)
{
    QImage surface(200, 60, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    QPainter dc(&surface);
    service.BeginDraw(dc);
    dc.scale(40, 40); // the text format is one unit high
    service.DrawOutlinedText("H", QRectF(0.1, 0, 4, 1.4), service.GetSolidBrush(FPColor(0u), 1.0f),
                             service.GetSolidBrush(FPColor(0x00FF00u), 1.0f));
    service.EndDraw();
    dc.end();
    int green = 0;
    int black = 0;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            // Only pure colours count, since antialiased edge pixels are mixtures. The limits are
            // low because the exact shape of the letter depends on the font.
            green += surface.pixel(x, y) == qRgb(0, 255, 0) ? 1 : 0;
            black += surface.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 50);
    EXPECT_GT(black, 0);
}

TEST_F(D2DServiceTest, OtherThreadsMayNotDraw)
{
    EXPECT_TRUE(InterfaceThread::IsCurrent());
    // Both flags start at the value that fails the test, so the worker has to set them.
    bool current = true;
    bool refused = false;
    std::thread worker([&] {
        current = InterfaceThread::IsCurrent();
        QImage surface(4, 4, QImage::Format_RGB32);
        QPainter dc(&surface);
        try {
            service.BeginDraw(dc);
        } catch (const D2D::D2DRuntimeException&) {
            refused = true;
        }
    });
    // Joining first makes the flags written by the worker readable here.
    worker.join();
    EXPECT_FALSE(current);
    EXPECT_TRUE(refused);
    EXPECT_EQ(service.GetRenderTarget(), nullptr);
}

} // namespace
