/*
 * Tests a 32-bit picture with alpha: loading it from a colour and an alpha picture, blending it
 * onto a DIB, and rotating, resampling and cropping it. Pixels are written as 0xAARRGGBB, while a
 * 24-bit DIB row holds blue, green, red. Most geometry tests start from a picture whose pixels
 * spell out their own coordinates, so a result shows which source pixel it came from.
 */
#include "mapview/AlphaImage.h"
#include "mapview/DIB.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <numbers>

namespace {

// Stores x in the blue byte and y in the green byte of an opaque pixel, so coordinates stay
// distinct up to 255. No pixel is 0, which lets a cleared pixel be told from a copied one.
AlphaImage Numbered(std::uint32_t width, std::uint32_t height)
{
    AlphaImage image;
    EXPECT_TRUE(image.Create(width, height));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            image.SetPixel(x, y, 0xFF000000u | (y << 8) | x);
    return image;
}

TEST(AlphaImageTest, AlphaComesFromTheBlueOfTheSecondPicture)
{
    QImage colour(3, 2, QImage::Format_RGB32);
    colour.fill(qRgb(10, 20, 30));
    QImage alpha(3, 2, QImage::Format_RGB32);
    alpha.fill(qRgb(1, 2, 200));
    AlphaImage image;
    ASSERT_TRUE(image.LoadFromImages(colour, alpha));
    // Alpha 200 is 0xC8, and the colour 10, 20, 30 is 0x0A, 0x14, 0x1E; the red and green of the
    // alpha picture play no part.
    EXPECT_EQ(image.GetPixel(2, 1), 0xC80A141Eu);
}

TEST(AlphaImageTest, AlphaPictureSmallerThanTheColourIsRefused)
{
    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(Qt::white);
    AlphaImage image;
    // One row too few is refused here, one column too few below.
    EXPECT_FALSE(image.LoadFromImages(colour, QImage(4, 3, QImage::Format_RGB32)));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_FALSE(image.LoadFromImages(colour, QImage(3, 4, QImage::Format_RGB32)));
    EXPECT_FALSE(image.LoadFromFiles("/nonexistent/a.bmp", "/nonexistent/b.bmp"));
}

TEST(AlphaImageTest, StraightBlendOfOpaqueReplacesAndOfClearKeeps)
{
    DIB dib;
    ASSERT_TRUE(dib.Create(2, 1, 24));
    dib.GetRow(0)[0] = 50;
    dib.GetRow(0)[1] = 60;
    dib.GetRow(0)[2] = 70;
    dib.GetRow(0)[3] = 50;
    dib.GetRow(0)[4] = 60;
    dib.GetRow(0)[5] = 70;
    AlphaImage image;
    ASSERT_TRUE(image.Create(2, 1));
    image.SetPixel(0, 0, 0xFF112233u);
    image.SetPixel(1, 0, 0x00112233u);
    ASSERT_TRUE(image.BlendOnto(dib));
    // The opaque pixel 0x112233 lands in the row as 0x33, 0x22, 0x11. Bytes 3 to 5 belong to the
    // second pixel, whose alpha of 0 leaves them alone.
    EXPECT_EQ(dib.GetRow(0)[0], 0x33);
    EXPECT_EQ(dib.GetRow(0)[1], 0x22);
    EXPECT_EQ(dib.GetRow(0)[2], 0x11);
    EXPECT_EQ(dib.GetRow(0)[3], 50);
    EXPECT_EQ(dib.GetRow(0)[5], 70);
    DIB other;
    ASSERT_TRUE(other.Create(3, 1, 24));
    EXPECT_FALSE(image.BlendOnto(other));
}

TEST(AlphaImageTest, RotationByZeroKeepsAndByAQuarterTurnClearsTheCorners)
{
    AlphaImage image = Numbered(6, 2);
    AlphaImage same = image;
    same.Rotate(0.0f);
    EXPECT_EQ(same.GetPixels(), image.GetPixels());
    image.Rotate(std::numbers::pi_v<float> / 2);
    // The picture keeps its 6 by 2 size, so after the turn only the middle two columns are still
    // covered. The corners fall outside the source and become 0, whichever way the turn goes.
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.GetPixel(5, 1), 0u);
    EXPECT_NE(image.GetPixel(3, 1), 0u);
}

TEST(AlphaImageTest, ResampleToTheSameSizeReproducesAndHalvingAverages)
{
    AlphaImage image = Numbered(4, 4);
    AlphaImage same = image;
    ASSERT_TRUE(same.Resample(4, 4));
    EXPECT_EQ(same.GetPixels(), image.GetPixels());
    ASSERT_TRUE(image.Resample(2, 2));
    // Pixels (0..1, 0..1): x averages 0.5 -> 0, y averages 0.5 -> 0.
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
    // Columns 2 and 3 average 2.5, cut to 2, and the rows do the same.
    EXPECT_EQ(image.GetPixel(1, 1), 0xFF000000u | (2u << 8) | 2u);
    EXPECT_FALSE(image.Resample(0, 3));
}

TEST(AlphaImageTest, CropIsClippedToTheSource)
{
    AlphaImage crop;
    ASSERT_TRUE(crop.CreateCrop(Numbered(5, 5), QRect(3, 2, 4, 4)));
    // The rectangle asks for columns 3 to 6 and rows 2 to 5. The source ends at 4, which leaves 2
    // columns and 3 rows, and crop pixel (1, 2) is source pixel (4, 4).
    EXPECT_EQ(crop.GetWidth(), 2u);
    EXPECT_EQ(crop.GetHeight(), 3u);
    EXPECT_EQ(crop.GetPixel(1, 2), 0xFF000000u | (4u << 8) | 4u);
    EXPECT_FALSE(crop.CreateCrop(Numbered(5, 5), QRect(9, 9, 2, 2)));
}

TEST(AlphaImageTest, HugeSizesAreRefusedNotWrapped)
{
    AlphaImage image;
    // 0x10000 * 0x4000 pixels of 4 bytes are 2^32 bytes, which is 0 in 32 bits. In the next case
    // the pixel count itself is 2^32.
    EXPECT_FALSE(image.Create(0x10000, 0x4000));
    EXPECT_FALSE(image.Create(0x80000000u, 2));
    EXPECT_TRUE(image.IsEmpty());
}

} // namespace
