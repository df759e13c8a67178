/*
 * Checks drawing through an off-screen frame and the shrinking of bitmaps. The frame collects the
 * painting for a rectangle of the target and copies it over when it is destroyed, so its scope
 * decides when the screen changes. Shrinking averages blocks of pixels and reports by its result
 * whether it was done.
 */
#include "mapview/BetterBitmap.h"
#include "mapview/OffscreenDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace {

TEST(OffscreenDCTest, ThePictureReachesTheTargetOnlyWhenTheFrameEnds)
{
    QImage screen(8, 8, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter target(&screen);
    {
        OffscreenDC frame(target, QRect(2, 2, 4, 4));
        frame.fillRect(QRect(2, 2, 2, 2), Qt::red); // in the target's coordinates
        EXPECT_EQ(screen.pixel(2, 2), qRgb(255, 255, 255));
    }
    target.end();
    EXPECT_EQ(screen.pixel(2, 2), qRgb(255, 0, 0));
    // The frame starts out black and is copied whole, so the white beneath its unpainted part is
    // lost.
    EXPECT_EQ(screen.pixel(4, 4), qRgb(0, 0, 0)); // the rest of the frame, unpainted
    EXPECT_EQ(screen.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(6, 6), qRgb(255, 255, 255));
}

TEST(OffscreenDCTest, AnEmptyRectangleCoversTheWholeSurface)
{
    QImage screen(5, 3, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter target(&screen);
    OffscreenDC frame(target, QRect());
    EXPECT_EQ(frame.GetTargetRect(), QRect(0, 0, 5, 3));
}

TEST(ShrinkBitmapTest, HalfSizeAveragesBlocksOfTwoByTwo)
{
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(10, 20, 30));
    picture.setPixel(0, 1, qRgb(20, 40, 60));
    picture.setPixel(1, 1, qRgb(31, 61, 91));
    picture.setPixel(2, 0, qRgb(255, 255, 255));
    picture.setPixel(3, 0, qRgb(255, 255, 255));
    picture.setPixel(2, 1, qRgb(255, 255, 255));
    picture.setPixel(3, 1, qRgb(255, 255, 255));
    BetterBitmap shrunk;
    ASSERT_TRUE(ShrinkBitmap(picture, 2, 1, shrunk));
    // Each channel is averaged and rounded down: red is (0 + 10 + 20 + 31) / 4 = 15.25, giving 15.
    EXPECT_EQ(shrunk.Image().pixel(0, 0), qRgb(15, 30, 45));
    EXPECT_EQ(shrunk.Image().pixel(1, 0), qRgb(255, 255, 255));
    // A width of 5 exceeds the picture's 4, so the call is refused and the earlier result stays in
    // place.
    EXPECT_FALSE(ShrinkBitmap(picture, 5, 1, shrunk));
    EXPECT_EQ(shrunk.Width(), 2);
}

} // namespace
