/*
 * Tests the two kinds of pixel buffer, DIB and DIBSection, and the AlphaImage operations that
 * combine with them. Both buffers pad their rows to four bytes and store 24-bit pixels as blue,
 * green, red. The blend and grey tests fix the integer rounding, so a change of formula shows up
 * as a difference of one.
 */
#include "mapview/AlphaImage.h"
#include "mapview/DIB.h"
#include "mapview/DIBSection.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(DIBTest, RowsArePaddedToFourBytes)
{
    const struct
    {
        int width;
        int bits;
        int stride;
    } cases[] = {{1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {3, 16, 8}, {33, 1, 8}, {7, 32, 28}, {3, 8, 4}};
    for (const auto& c : cases) {
        // The trace label joins both numbers: width 5 at 24 bits reads 524.
        SCOPED_TRACE(c.width * 100 + c.bits);
        DIB dib;
        ASSERT_TRUE(dib.Create(c.width, 2, c.bits));
        // The bits of a row are rounded up to whole 32-bit words: 5 * 24 = 120 bits need 4 words,
        // 16 bytes, and 33 bits need 2 words, 8 bytes.
        EXPECT_EQ(dib.GetStride(), c.stride);
        EXPECT_EQ(dib.GetRow(1), dib.GetBits() + c.stride);
        DIBSection section;
        if (c.bits != 8) {
            ASSERT_TRUE(section.Create(c.width, 2, c.bits));
            EXPECT_EQ(section.GetStride(), c.stride);
            // The section and its QImage share one buffer. constBits is used because it never
            // detaches the image, which would compare against a copy.
            EXPECT_EQ(section.GetBits(), section.GetImage().constBits());
        }
    }
}

TEST(DIBTest, SizesThatCannotBeMadeAreRefused)
{
    DIB dib;
    EXPECT_FALSE(dib.Create(0, 5, 24));
    EXPECT_FALSE(dib.Create(5, -1, 24));
    // 12 is not a supported number of bits per pixel.
    EXPECT_FALSE(dib.Create(5, 5, 12));
    EXPECT_FALSE(dib.Create(0x10000, 0x10000, 32)); // 16 GiB
    EXPECT_EQ(dib.GetBits(), nullptr);
}

TEST(DIBTest, SectionFromAPictureHoldsItsPixelsBlueGreenRed)
{
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(10, 20, 30));
    picture.setPixel(1, 0, qRgb(40, 50, 60));
    DIBSection section;
    ASSERT_TRUE(section.CreateFromBitmap(24, picture));
    const std::uint8_t* row = section.GetRow(0);
    EXPECT_EQ(row[0], 30);
    EXPECT_EQ(row[1], 20);
    EXPECT_EQ(row[2], 10);
    // Byte 5 is the red of the second pixel.
    EXPECT_EQ(row[5], 40);
    EXPECT_FALSE(section.CreateFromBitmap(24, QImage()));
}

TEST(DIBTest, PremultipliedBlendsFollowTheirRule)
{
    // Source (alpha 128, premultiplied red 100) over (green 200): c = 127.
    DIB dib;
    ASSERT_TRUE(dib.Create(1, 1, 24));
    // Only green is set; the checks of blue and red rely on a new DIB being zeroed.
    dib.GetRow(0)[1] = 200;
    AlphaImage image;
    ASSERT_TRUE(image.Create(1, 1));
    image.SetPixel(0, 0, 0x80640000u);
    ASSERT_TRUE(image.BlendPremultipliedOnto(dib));
    EXPECT_EQ(dib.GetRow(0)[0], 0);
    // The source is premultiplied, so red 100 is added as it is, while the old green is scaled by
    // 127 / 255: 25400 / 255 = 99.
    EXPECT_EQ(dib.GetRow(0)[1], 200 * 127 / 255);
    EXPECT_EQ(dib.GetRow(0)[2], 100);

    AlphaImage destination;
    ASSERT_TRUE(destination.Create(1, 1));
    destination.SetPixel(0, 0, 0x4000C800u); // alpha 64, green 200
    ASSERT_TRUE(destination.BlendPremultiplied(image));
    const std::uint32_t pixel = destination.GetPixel(0, 0);
    // Alpha is combined through the transparencies: (127 * 191 + 128) / 255 = 95, and 255 - 95 =
    // 160. The added 128 rounds the quotient, whereas the colours are cut off.
    EXPECT_EQ(pixel >> 24, 255u - (127u * (255u - 64u) + 128u) / 255u);
    EXPECT_EQ((pixel >> 16) & 0xFFu, 100u);
    EXPECT_EQ((pixel >> 8) & 0xFFu, 200u * 127u / 255u);
    AlphaImage other;
    ASSERT_TRUE(other.Create(2, 1));
    EXPECT_FALSE(destination.BlendPremultiplied(other));
}

TEST(DIBTest, GreyIsTheMeanOfTheChannelsAndKeepsTheAlpha)
{
    AlphaImage image;
    ASSERT_TRUE(image.Create(1, 1));
    image.SetPixel(0, 0, 0x7F0A1420u); // 10, 20, 32
    image.MakeGrey();
    // (10 + 20 + 32) / 3 = 20, which is 0x14; a mean weighted by brightness would give another
    // value.
    EXPECT_EQ(image.GetPixel(0, 0), 0x7F141414u);
}

} // namespace
