/*
 * Tests the way from a 15-bit FPImage to the screen formats: its pixels are copied either through
 * a painter to a given place or into a BetterBitmap that takes the image's size.
 */
#include "mapview/FPImageDrawing.h"

#include "mapview/BetterBitmap.h"

#include "foundation/FPImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

TEST(FPImageDrawingTest, PixelsAreSpreadFromFiveBitsEachAtTheirPlace)
{
    FPImage image;
    ASSERT_TRUE(image.SetSize(3, 2));
    image.SetPixel(0, 0, 0x7C00); // red
    image.SetPixel(1, 0, 0x03E0); // green
    image.SetPixel(2, 0, 0x001F); // blue
    // The bits are 10 to 14 for red, 5 to 9 for green and 0 to 4 for blue, so 0x0421 sets the
    // lowest bit of each.
    image.SetPixel(0, 1, 0x0421); // one step of each: 255 / 31 = 8
    image.SetPixel(1, 1, 0x7FFF);
    // The value tells the division from the common shortcut of repeating the upper bits, which
    // would give 132.
    image.SetPixel(2, 1, 0x4210); // 16 of each: 16 * 255 / 31 = 131

    QImage target(6, 4, QImage::Format_RGB32);
    target.fill(qRgb(1, 2, 3));
    {
        QPainter dc(&target);
        CopyFPImagePixels(dc, 2, 1, image);
    }
    EXPECT_EQ(target.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(3, 1), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(4, 1), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(2, 2), qRgb(8, 8, 8));
    EXPECT_EQ(target.pixel(3, 2), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(4, 2), qRgb(131, 131, 131));
    // The image covers columns 2 to 4 and rows 1 to 2; the pixels to its left, to its right and
    // below must keep their colour.
    EXPECT_EQ(target.pixel(1, 1), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(5, 1), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(2, 3), qRgb(1, 2, 3));
}

TEST(FPImageDrawingTest, BitmapTakesTheImagesSizeAndAnAbsentImageLeavesItAlone)
{
    FPImage image;
    ASSERT_TRUE(image.SetSize(5, 3));
    image.SetPixel(4, 2, 0x7C00);
    BetterBitmap bitmap;
    DrawFPImageToBitmap(&image, bitmap);
    ASSERT_EQ(bitmap.Image().size(), QSize(5, 3));
    EXPECT_EQ(bitmap.Image().pixel(4, 2), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(0, 0, 0));

    // Neither a null pointer nor an image without a size may clear the bitmap drawn before.
    DrawFPImageToBitmap(nullptr, bitmap);
    EXPECT_EQ(bitmap.Image().size(), QSize(5, 3));
    FPImage empty;
    DrawFPImageToBitmap(&empty, bitmap);
    EXPECT_EQ(bitmap.Image().size(), QSize(5, 3));
}

} // namespace
