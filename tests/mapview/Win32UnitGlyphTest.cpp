/*
 * Checks how unit glyphs choose a cell of an image sheet, which of two sheets they use, and what
 * lands in a picture when they draw. The drawing tests paint into a small QImage through the
 * shared D2DService, bracketed by BeginDraw and EndDraw, and then compare pixels. That service is
 * a singleton, so an image registered in one test stays known to it under its ID.
 */
#include "mapview/D2DService.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/Win32UnitGlyph_2525C.h"
#include "mapview/Win32UnitGlyph_APP6.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>

namespace {

TEST(Win32UnitGlyphTest, SourceRectanglesOfBothSheets)
{
    Win32UnitGlyph_2525C square(1, 2, true);
    square.SetCellSize(24);
    EXPECT_EQ(square.GetSourceRect(0), QRectF(0, 0, 24, 24));
    EXPECT_EQ(square.GetSourceRect(3), QRectF(QPointF(0, 72), QPointF(24, 96)));
    Win32UnitGlyph_APP6 framed(5, 5, false);
    // Framed cells are 128 by 96 and begin at (2, 17); rows repeat every 130 pixels, so row 1 runs
    // from 17 + 130 = 147 to 243.
    EXPECT_EQ(framed.GetSourceRect(0), QRectF(QPointF(2, 17), QPointF(130, 113)));
    EXPECT_EQ(framed.GetSourceRect(1), QRectF(QPointF(2, 147), QPointF(130, 243)));
}

TEST(Win32UnitGlyphTest, TheSheetFollowsTheMilitarySymbolsOptionAndAMissingImageDrawsNothing)
{
    D2D::D2DService& service = D2D::D2DService::GetInstance();
    const Win32UnitGlyph_2525C organisational(-7001, -7002, true);
    const Win32UnitGlyph_2525C pictorial(-7001, -7002, false);
    EXPECT_EQ(organisational.GetImage(service), service.GetImage(-7001));
    EXPECT_EQ(pictorial.GetImage(service), service.GetImage(-7002));

    QImage target(16, 16, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter dc(&target);
    service.BeginDraw(dc);
    Win32UnitGlyph_APP6 missing(-7003, -7003, true);
    missing.Draw(service, ForceIconColours{}, ForceIconUnitValues{});
    service.EndDraw();
    dc.end();
    QImage white(16, 16, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(target, white);
}

TEST(Win32UnitGlyphTest, FramedSymbolPaintsTheSheetsOpacityInTheVariantColourOverTheFill)
{
    // Row 1 of the sheet is opaque only in a block around its middle.
    QImage sheet(130, 260, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    for (int y = 130 + 50; y < 130 + 80; ++y)
        for (int x = 40; x < 90; ++x)
            sheet.setPixel(x, y, qRgba(0, 0, 0, 255));
    const auto path = std::filesystem::temp_directory_path() / "tarvex-glyph-sheet.png";
    ASSERT_TRUE(sheet.save(QString::fromStdString(path.string())));
    D2D::D2DService& service = D2D::D2DService::GetInstance();
    ASSERT_TRUE(service.RegisterImage(path.string(), -7010));
    std::filesystem::remove(path);

    ForceIconUnitValues unit;
    // Red sits in the low byte here and green in the next, the reverse of Qt's qRgb layout.
    unit.icon.SetValue(1, 0x000000FF); // the variant as a colour: red
    unit.icon.SetValue(2, 1);
    ForceIconColours colours;
    colours.fill = FPColor(0x0000FF00); // green
    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter dc(&target);
    service.BeginDraw(dc);
    dc.translate(50, 50);
    dc.scale(80, 80); // the destination is (10, 20) .. (90, 80)
    // The block maps at 80 / 128 = 0.625 to about x 34 to 65 and y 41 to 59. So (50, 50) lies in
    // the block, (16, 26) only in the filled destination, and (5, 50) outside both.
    Win32UnitGlyph_APP6 glyph(-7010, -7010, false);
    glyph.Draw(service, colours, unit);
    service.EndDraw();
    dc.end();
    EXPECT_EQ(target.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(16, 26), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(5, 50), qRgb(255, 255, 255));
}

}  // namespace
