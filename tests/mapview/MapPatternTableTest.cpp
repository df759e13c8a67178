/*
 * Checks how a sheet of map patterns becomes the colours of ground codes. The sheet's width gives
 * the cell size, and a code picks a base row and the overlays blended onto it, giving a cell of
 * 15-bit colours at a zoom level. Conversion then looks up the code of each pixel, shades the
 * colour for the light and writes 16-bit or 32-bit pixels. The generated sheets have known row
 * colours, so expected values follow from row numbers. A table must load a sheet before it gives
 * patterns.
 */
#include "MapViewTestSupport.h"

#include "mapview/AlphaImage.h"
#include "mapview/MapPatternTable.h"

#include <gtest/gtest.h>

#include <QRect>

#include <cstdint>
#include <vector>

namespace {

// Adding 128 before the division rounds to the nearest step: 64 becomes 2112 / 255 = 8, where
// truncation would give 7. Red lands in bits 10 to 14, green in 5 to 9 and blue in 0 to 4.
std::uint16_t Rgb555Of(QRgb colour)
{
    const auto five = [](int eight) { return static_cast<std::uint16_t>((eight * 31 + 128) / 255); };
    return static_cast<std::uint16_t>((five(qRed(colour)) << 10) | (five(qGreen(colour)) << 5) | five(qBlue(colour)));
}

// The base colour of a row at a zoom level in the test sheet.
std::uint16_t SheetColour(int row, int zoom)
{
    // Red rises by one for each level above 1, so level 6 is five higher than level 1, and stops
    // at 255.
    const QRgb base = MapViewSheetRowColour(row);
    return Rgb555Of(qRgb(std::min(255, qRed(base) + zoom - 1), qGreen(base), qBlue(base)));
}

TEST(MapPatternTableTest, SheetWidthChoosesTheCellSize)
{
    // An accepted width is six cells with a one-pixel line before each and one after the last: 6 *
    // 33 + 1 = 199, 6 * 65 + 1 = 391. One pixel more or less gives 0, meaning no cell size.
    const std::pair<int, int> cases[] = {{199, 32}, {391, 64}, {775, 128}, {1543, 256}, {390, 0}, {200, 0}, {0, 0}};
    for (const auto& [width, cell] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(MapPatternTable::CellSizeForSheetWidth(width), cell);
    }
}

TEST(MapPatternTableTest, CodesTakeTheirRowsOfTheSheet)
{
    struct Case
    {
        int code;
        int base;
        std::vector<int> overlays;
    };
    // In the cases below 240 the low four bits are a band and the base row is 30 minus it, so 96 +
    // 4 gives 26; the upper bits choose the overlays, listed in the order they are laid. The cases
    // from 240 on have a row of their own and no overlays.
    const Case cases[] = {{0, 30, {}},       {15, 15, {}},        {16 + 2, 28, {14}},    {96 + 4, 26, {7}},
                          {112, 30, {13, 7}}, {80 + 1, 29, {13, 8}}, {144, 30, {13, 6}}, {224 + 3, 27, {0}},
                          {240, 9, {}},      {241, 32, {}},       {242, 1, {}},         {249, 38, {}},
                          {251, 31, {}},     {252, 11, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(MapPatternTable::GetBaseRow(c.code), c.base);
        EXPECT_EQ(MapPatternTable::GetOverlayRows(c.code), c.overlays);
    }
}

TEST(MapPatternTableTest, PatternsAreTheBaseWithOverlaysBlendedInOrder)
{
    // Row 13 (broken ground) opaque, row 7 (woods) transparent: broken woods
    // show broken ground; woods alone show their base band.
    MapPatternTable table;
    ASSERT_TRUE(table.LoadSheet(MakeMapViewSheet(32, {13})));
    EXPECT_EQ(table.GetCellSize(), 32);
    EXPECT_EQ(table.GetPattern(2, 96 + 3)[0], SheetColour(27, 2));
    EXPECT_EQ(table.GetPattern(2, 112 + 3)[5], SheetColour(13, 2));
    EXPECT_EQ(table.GetPattern(6, 240)[31 * 32 + 31], SheetColour(9, 6));
    // Levels outside 1..6 take the nearest.
    EXPECT_EQ(table.GetPattern(9, 240)[0], SheetColour(9, 6));
    EXPECT_EQ(table.GetPattern(0, 240)[0], SheetColour(9, 1));
    // A level out of range is clamped, but a code past 252 has no pattern even in a loaded table.
    EXPECT_EQ(table.GetPattern(3, 253), nullptr);
}

TEST(MapPatternTableTest, HalfTransparentOverlayBlendsPremultiplied)
{
    // Sheet row 7 starts at pixel row 7 * 33 + 1 = 232, just past its dividing line, and level 1
    // at column 1.
    AlphaImage sheet = MakeMapViewSheet(32);
    // The woods row at level 1: premultiplied (64, 0, 0) at alpha 128.
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x)
            sheet.SetPixel(1 + x, 7 * 33 + 1 + y, 0x80400000u);
    MapPatternTable table;
    ASSERT_TRUE(table.LoadSheet(sheet));
    const QRgb base = MapViewSheetRowColour(30);
    // 127 is 255 - 128, the share of the base that shows through. The overlay already contains its
    // alpha, so it is added in full: a base of 200 under 64 gives (25400 + 16320) / 255 = 163.
    const auto blend = [](int d, int s) { return (d * 127 + s * 255) / 255; };
    EXPECT_EQ(table.GetPattern(1, 96)[0],
              Rgb555Of(qRgb(blend(qRed(base), 64), blend(qGreen(base), 0), blend(qBlue(base), 0))));
}

TEST(MapPatternTableTest, SheetsOfTheWrongSizeAreRefused)
{
    MapPatternTable table;
    AlphaImage narrow;
    // The height is right for 64-pixel cells, so the width is the one reason to refuse it.
    ASSERT_TRUE(narrow.Create(390, 40 * 65 + 1));
    EXPECT_FALSE(table.LoadSheet(narrow));
    // The right width but too low for the forty rows the codes read.
    AlphaImage low;
    // 39 rows end at 1288 pixels, while forty need 40 * 33 + 1 = 1321.
    ASSERT_TRUE(low.Create(199, 39 * 33 + 1));
    EXPECT_FALSE(table.LoadSheet(low));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetPattern(1, 0), nullptr);
    EXPECT_FALSE(table.Load("/nonexistent/MapPat.bmp", "/nonexistent/MapPatA.bmp"));
}

TEST(MapPatternTableTest, ShadingFollowsTheVariantAndTheDither)
{
    const std::uint16_t white = 0x7FFF;
    EXPECT_EQ(MapPatternTable::Shade(white, 0, 0), white);
    // Dusk: three quarters of each channel, red plus an eighth or a sixteenth.
    EXPECT_EQ(MapPatternTable::Shade(white, 1, 0), static_cast<std::uint16_t>(0x7FFF - 0x1CE7 + 0x0C00));
    // In five-bit steps white is 31 and the subtraction leaves 24 in each channel; red then gains
    // 31 / 8 = 3 or 31 / 16 = 1, giving 27 or 25.
    EXPECT_EQ(MapPatternTable::Shade(white, 1, 1), static_cast<std::uint16_t>(0x7FFF - 0x1CE7 + 0x0400));
    // Night: five eighths, rounded two ways.
    EXPECT_EQ(MapPatternTable::Shade(white, 2, 1), static_cast<std::uint16_t>(0x3DEF + 0x0C63));
    // The dither picks 15 + 3 = 18 or 31 - 7 - 3 = 21, on either side of the exact 19.4.
    EXPECT_EQ(MapPatternTable::Shade(white, 2, 0), static_cast<std::uint16_t>(0x7FFF - 0x1CE7 - 0x0C63));
    EXPECT_EQ(MapPatternTable::Shade(0, 2, 0), 0);
}

TEST(MapPatternTableTest, ConversionDithersFromEachRowsStartAndPadsOddRows)
{
    MapPatternTable table;
    ASSERT_TRUE(table.LoadSheet(MakeMapViewSheet(32)));
    // The codes are packed three to a row without padding, while the output rows are four pixels
    // long, so row 1 starts at code 3 but at pixel 4.
    const std::vector<std::uint8_t> codes = {240, 240, 240, 5, 5, 5};
    // The filler value shows that padding is written as 0 and not merely skipped.
    std::vector<std::uint16_t> pixels(8, 0xAAAA);
    table.ConvertCodes(1, QRect(10, 20, 3, 2), codes.data(), pixels.data(), 2);
    const std::uint16_t water = SheetColour(9, 1);
    const std::uint16_t band = SheetColour(25, 1);
    EXPECT_EQ(pixels[0], MapPatternTable::Shade(water, 2, 1));
    EXPECT_EQ(pixels[1], MapPatternTable::Shade(water, 2, 0));
    EXPECT_EQ(pixels[2], MapPatternTable::Shade(water, 2, 1));
    EXPECT_EQ(pixels[3], 0); // padding
    // The second row starts with the other side of the dither, so the two alternate down the
    // columns as well.
    EXPECT_EQ(pixels[4], MapPatternTable::Shade(band, 2, 0));
    EXPECT_EQ(pixels[5], MapPatternTable::Shade(band, 2, 1));
    EXPECT_EQ(pixels[7], 0);
}

TEST(MapPatternTableTest, HalfConversionAveragesFourCodes)
{
    MapPatternTable table;
    ASSERT_TRUE(table.LoadSheet(MakeMapViewSheet(32)));
    // One output pixel from a 2 x 2 block of four codes.
    const std::vector<std::uint8_t> codes = {240, 241, 242, 243};
    std::vector<std::uint16_t> pixels(2);
    // The output row of one pixel is padded to two, hence the size of the buffer.
    table.ConvertCodesHalf(1, QRect(0, 0, 1, 1), codes.data(), pixels.data(), 0);
    int sums[3] = {0, 0, 0};
    for (int row : {9, 32, 1, 33}) {
        const std::uint16_t c = SheetColour(row, 1);
        sums[0] += (c >> 10) & 31;
        sums[1] += (c >> 5) & 31;
        sums[2] += c & 31;
    }
    for (int channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(channel);
        const int value = (pixels[0] >> (10 - 5 * channel)) & 31;
        // A result one below the truncated mean passes too, which leaves room for fractions lost
        // on the way to the average.
        EXPECT_GE(value, sums[channel] / 4 - 1);
        EXPECT_LE(value, sums[channel] / 4);
    }
}

TEST(MapPatternTableTest, WideConversionEqualsTheNarrowOneForEveryVariantAndCorner)
{
    MapPatternTable table;
    ASSERT_TRUE(table.LoadSheet(MakeMapViewSheet(32, {7, 13})));
    // Codes that change at every pixel, then patches of one code that do and
    // do not line up with runs of eight pixels (coloured eight at a time).
    std::vector<std::uint8_t> codes(40 * 7);
    // The first 120 codes fill three rows; after them each code lasts 11 pixels, so its borders
    // drift against the runs of eight. The remainder by 253 keeps the codes within 0 to 252.
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::uint8_t>(i < 120 ? (i * 37) % 253 : ((i / 11) * 61) % 253);
    // The corners start just before and on a cell border, and once left of zero, where a plain
    // remainder would be negative. Each rectangle is wider than a cell, so the pattern has to wrap
    // within a row.
    for (const QRect& rect : {QRect(0, 0, 40, 7), QRect(31, 62, 40, 7), QRect(32, 63, 40, 7), QRect(-8, 6, 40, 7)}) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(variant);
            std::vector<std::uint16_t> narrow(40 * 7);
            std::vector<std::uint32_t> wide(40 * 7);
            // A width of 40 is even, so the narrow rows get no padding and one index fits both
            // buffers.
            table.ConvertCodes(4, rect, codes.data(), narrow.data(), variant);
            table.ConvertCodesToRgb32(4, rect, codes.data(), 40, wide.data(), 40, variant);
            for (std::size_t i = 0; i < wide.size(); ++i)
                ASSERT_EQ(wide[i], MapPatternTable::ToRgb32(narrow[i])) << rect.x() << " " << i;
        }
    }
}

TEST(MapPatternTableTest, BytesAboveTheLastCodeColourAsTheLastCode)
{
    // A tile file is outside input: a byte past 252 must not read past the table.
    MapPatternTable table;
    ASSERT_TRUE(table.LoadSheet(MakeMapViewSheet(32)));
    const std::vector<std::uint8_t> codes(16, 255);
    std::vector<std::uint16_t> narrow(16);
    std::vector<std::uint32_t> wide(16);
    table.ConvertCodes(2, QRect(0, 0, 16, 1), codes.data(), narrow.data(), 0);
    table.ConvertCodesToRgb32(2, QRect(0, 0, 16, 1), codes.data(), 16, wide.data(), 16, 0);
    EXPECT_EQ(narrow[3], SheetColour(11, 2));
    EXPECT_EQ(wide[3], MapPatternTable::ToRgb32(SheetColour(11, 2)));
    // Pixel 12 is in the second run of eight and pixel 3 in the first, so both are covered.
    EXPECT_EQ(wide[12], MapPatternTable::ToRgb32(SheetColour(11, 2)));
}

TEST(MapPatternTableTest, OnlyTheLevelsInUseAreBuilt)
{
    MapPatternTable table;
    ASSERT_TRUE(table.LoadSheet(MakeMapViewSheet(32)));
    // Loading a sheet builds no level; the first GetPattern of a level does, and the second
    // request for level 3 below adds nothing.
    EXPECT_EQ(table.GetBuiltLevelCount(), 0);
    table.GetPattern(3, 0);
    table.GetPattern(3, 7);
    table.GetPattern(5, 0);
    EXPECT_EQ(table.GetBuiltLevelCount(), 2);
    // 253 codes, each with 32 x 32 colours of two bytes, make 518144 bytes.
    EXPECT_EQ(table.GetBytesPerLevel(), 253u * 32 * 32 * 2);
    EXPECT_EQ(table.GetBuiltBytes(), 2 * table.GetBytesPerLevel());
}

} // namespace
