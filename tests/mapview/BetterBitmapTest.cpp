/*
 * Tests a bitmap wrapper around QImage: creating it in the format of a painter's surface, copying
 * it to a painter, and the answers for empty bitmaps and missing files.
 */
#include "mapview/BetterBitmap.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <QRect>

namespace {

TEST(BetterBitmapTest, CompatibleBitmapTakesTheSurfaceFormat)
{
    QImage surface(8, 8, QImage::Format_RGB16);
    // The surface is declared before the painter so that it is destroyed after it; a QPainter must
    // not outlive its device.
    QPainter dc(&surface);
    BetterBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatible(dc, 5, 3));
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB16);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    // A failed creation also drops the bitmap made before, so the 5 by 3 picture is gone.
    EXPECT_FALSE(bitmap.CreateCompatible(dc, 0, 3));
    EXPECT_TRUE(bitmap.IsNull());
}

TEST(BetterBitmapTest, BlitReplacesTheTargetPixelsEvenWhereTheSourceIsTransparent)
{
    QImage surface(4, 4, QImage::Format_ARGB32_Premultiplied);
    surface.fill(QColor(0, 0, 255));
    BetterBitmap bitmap;
    QImage source(2, 2, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    bitmap.Attach(source);
    {
        // The painter ends with this scope, before the surface's pixels are read.
        QPainter dc(&surface);
        EXPECT_TRUE(BlitBitmap(dc, bitmap, 1, 1));
        // The copy needs a mode that replaces the target, but the painter must come back in its
        // usual one, or later drawing would overwrite instead of blend.
        EXPECT_EQ(dc.compositionMode(), QPainter::CompositionMode_SourceOver);
    }
    EXPECT_EQ(surface.pixel(1, 1), qRgb(255, 0, 0));
    // The 2 by 2 source covers (1, 1) to (2, 2), so its transparent corner has replaced the blue
    // here.
    EXPECT_EQ(surface.pixel(2, 2), 0u);
    EXPECT_EQ(surface.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(surface.pixel(3, 3), qRgb(0, 0, 255));
}

TEST(BetterBitmapTest, EmptyBitmapCopiesNothingAndMissingFileLeavesItEmpty)
{
    QImage surface(2, 2, QImage::Format_RGB32);
    QPainter dc(&surface);
    BetterBitmap bitmap;
    EXPECT_FALSE(BlitBitmap(dc, bitmap, 0, 0));
    EXPECT_FALSE(StretchBlitBitmap(dc, bitmap, QRect(0, 0, 2, 2)));
    EXPECT_FALSE(bitmap.LoadFromFile("/nonexistent/tarvex/picture.bmp"));
    EXPECT_TRUE(bitmap.IsNull());
}

}  // namespace
