#include "mapview/BetterBitmap.h"
#include "mapview/MaskedImage.h"
#include "mapview/MaskedImageDC.h"
#include "mapview/OffscreenDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace {

constexpr QRgb kKey = 0xFF00FF; // the transparent colour

QImage Picture(QRgb fill, QRgb corner)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(fill);
    picture.setPixel(0, 0, corner);
    return picture;
}

QImage Ground()
{
    QImage ground(6, 6, QImage::Format_RGB32);
    ground.fill(qRgb(10, 100, 10));
    return ground;
}

TEST(MaskedImageTest, TransparentPixelsKeepTheGroundAndOthersReplaceIt)
{
    MaskedImage image(Picture(qRgb(200, 30, 40), 0xFF000000u | kKey), kKey);
    QImage ground = Ground();
    {
        QPainter dc(&ground);
        MaskedImageDC* masked = image.GetDC();
        masked->DrawTransparent(dc, QPoint(1, 1), QRect(0, 0, 4, 4));
        image.ReleaseDC();
    }
    EXPECT_EQ(ground.pixel(1, 1), qRgb(10, 100, 10)); // the transparent corner
    EXPECT_EQ(ground.pixel(2, 1), qRgb(200, 30, 40));
    EXPECT_EQ(ground.pixel(4, 4), qRgb(200, 30, 40));
    EXPECT_EQ(ground.pixel(5, 5), qRgb(10, 100, 10));
}

TEST(MaskedImageTest, WithoutTransparentPixelsItIsAPlainCopyAndAllTransparentLeavesTheGround)
{
    MaskedImage opaque(Picture(qRgb(1, 2, 3), qRgb(4, 5, 6)), kKey);
    QImage all(4, 4, QImage::Format_RGB32);
    all.fill(kKey);
    MaskedImage clear(all, kKey);
    QImage copied = Ground();
    QImage kept = Ground();
    {
        QPainter dc(&copied);
        opaque.GetDC()->DrawTransparent(dc, QPoint(0, 0), QRect(0, 0, 4, 4));
        QPainter other(&kept);
        clear.GetDC()->DrawTransparent(other, QPoint(0, 0), QRect(0, 0, 4, 4));
    }
    EXPECT_EQ(copied.pixel(0, 0), qRgb(4, 5, 6));
    EXPECT_EQ(copied.pixel(3, 3), qRgb(1, 2, 3));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(kept.pixel(x, y), qRgb(10, 100, 10));
}

TEST(MaskedImageTest, TheSharedContextLivesUntilItsLastUserReleasesIt)
{
    MaskedImage image(Picture(qRgb(1, 2, 3), kKey), kKey);
    MaskedImageDC* first = image.GetDC();
    EXPECT_EQ(image.GetDC(), first);
    image.ReleaseDC();
    EXPECT_EQ(image.GetDCUseCount(), 1);
    image.ReleaseDC();
    EXPECT_EQ(image.GetDCUseCount(), 0);
    image.ReleaseDC(); // one release too many changes nothing
    EXPECT_EQ(image.GetDCUseCount(), 0);
    EXPECT_TRUE(MaskedImage("/nonexistent/picture.bmp", kKey).IsEmpty());
}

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
    EXPECT_EQ(shrunk.Image().pixel(0, 0), qRgb(15, 30, 45));
    EXPECT_EQ(shrunk.Image().pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_FALSE(ShrinkBitmap(picture, 5, 1, shrunk));
    EXPECT_EQ(shrunk.Width(), 2);
}

} // namespace
