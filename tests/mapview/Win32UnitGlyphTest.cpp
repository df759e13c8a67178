#include "mapview/D2DService.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/Win32UnitGlyph_2525C.h"
#include "mapview/Win32UnitGlyph_APP6.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

TEST(Win32UnitGlyphTest, SourceRectanglesOfBothSheets)
{
    Win32UnitGlyph_2525C square(1, 2, true);
    square.SetCellSize(24);
    EXPECT_EQ(square.GetSourceRect(0), QRectF(0, 0, 24, 24));
    EXPECT_EQ(square.GetSourceRect(3), QRectF(QPointF(0, 72), QPointF(24, 96)));
    Win32UnitGlyph_APP6 framed(5, 5, false);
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

}  // namespace
