// Where the terrain popup goes, where its leader starts, the slope it shows,
// and a popup whose legend sheet is missing.

#include "anim/Win32MapInfoPopup.h"
#include "anim/Win32MapLayerIcons.h"
#include "anim/Win32MapTerrainPopup.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace
{
TEST(Win32MapInfoPopupTest, ThePopupTakesTheFirstPlaceThatFitsAndHidesWhenNoneDoes)
{
    const QRect client(0, 0, 800, 600);
    struct Case
    {
        QPoint anchor;
        QSize size;
        bool fits;
        QPoint topLeft;
    };
    const Case cases[] = {
        // Room everywhere: above right.
        {{400, 300}, {150, 120}, true, {432, 148}},
        // Near the top: below right.
        {{400, 40}, {150, 120}, true, {432, 72}},
        // Near the right edge: above left.
        {{760, 300}, {150, 120}, true, {578, 148}},
        // Near the top-right corner: below left.
        {{780, 20}, {150, 120}, true, {598, 52}},
        // The last pixel inside the margin still fits; one more goes left.
        {{400, 300}, {363, 120}, true, {432, 148}},
        {{400, 300}, {364, 120}, true, {4, 148}},
        {{400, 300}, {365, 120}, false, {}},
        // Too big for the view anywhere: hidden.
        {{400, 300}, {900, 700}, false, {}},
    };
    for (const Case& c : cases) {
        QPoint topLeft;
        ASSERT_EQ(Win32MapInfoPopup::ChoosePlace(c.anchor, c.size, client, topLeft), c.fits)
            << c.anchor.x() << "," << c.anchor.y() << " " << c.size.width();
        if (c.fits) {
            EXPECT_EQ(topLeft, c.topLeft) << c.anchor.x() << "," << c.anchor.y() << " " << c.size.width();
        }
    }
}

TEST(Win32MapInfoPopupTest, TheLeaderStartsAtThePopupsNearestEdgePoint)
{
    const QRect box(100, 100, 50, 40);
    struct Case
    {
        QPoint anchor;
        QPoint start;
    };
    const Case cases[] = {{{300, 120}, {150, 120}}, {{120, 300}, {120, 140}}, {{0, 0}, {100, 100}},
                          {{300, 300}, {150, 140}}, {{120, 50}, {120, 100}}};
    for (const Case& c : cases)
        EXPECT_EQ(Win32MapInfoPopup::GetLeaderStart(box, c.anchor), c.start) << c.anchor.x() << "," << c.anchor.y();
}

TEST(Win32MapInfoPopupTest, SlopesAreShownInWholeDegreesAndFortificationsByName)
{
    EXPECT_EQ(Win32MapTerrainPopup::SlopeDegrees(0.1f), 5);
    EXPECT_EQ(Win32MapTerrainPopup::SlopeDegrees(0.0f), 0);
    EXPECT_EQ(Win32MapTerrainPopup::SlopeDegrees(1.0f), 45);
    EXPECT_STREQ(Win32MapTerrainPopup::FortificationName(3), "DugIn");
    EXPECT_STREQ(Win32MapTerrainPopup::FortificationName(4), "Entrenched");
    EXPECT_STREQ(Win32MapTerrainPopup::FortificationName(5), "Fortified");
    EXPECT_STREQ(Win32MapTerrainPopup::FortificationName(0), "None");
}

TEST(Win32MapInfoPopupTest, AMissingLegendSheetLeavesTheIconsBlankAndTheTextShown)
{
    Win32MapLayerIcons icons("/nonexistent/Graphics/Map/Normal/MapKey.bmp");
    QImage canvas(60, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        EXPECT_FALSE(icons.DrawIcon(painter, Win32MapTerrainPopup::kClearIcon, QPoint(0, 0)));
    }
    EXPECT_EQ(canvas.pixel(13, 13), qRgb(255, 255, 255));

    // A popup without terrain stays hidden; its text lines are still made.
    Win32MapTerrainPopup popup("/nonexistent/MapKey.bmp");
    popup.SetData(FPPoint<std::int32_t>(100, 100), nullptr);
    EXPECT_FALSE(popup.IsShown());
    EXPECT_TRUE(popup.GetItems().empty());
    const QStringList lines = popup.GetLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[5], QStringLiteral("Slope:\t\t0 deg"));
    EXPECT_EQ(lines[6], QStringLiteral("Fortifications:\tNone"));
}
} // namespace
