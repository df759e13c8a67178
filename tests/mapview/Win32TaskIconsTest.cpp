/*
 * Draws task icons onto a small image filled with one ground colour and compares the result, pixel
 * by pixel, with the icon sheet loaded from the content root. SetUp points the shared content root
 * at the test's folder before anything is loaded, and TearDown replaces it again. A style number
 * selects the sheet row and can add a selection frame. Pixels just outside each drawing have to
 * keep the ground colour, which shows that nothing was painted too far.
 */
#include "mapview/GameIcons.h"
#include "mapview/Win32TaskIcons.h"

#include "foundation/FPContentFolders.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>

namespace {

constexpr QRgb kTaskTestGround = qRgb(0x30, 0x50, 0x70);

// The task icon set draws from the sheet the build writes into the content root.
class Win32TaskIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        const auto path = GameIcons::GetResourcePath(Win32TaskIcons::kResourceID);
        // Converted to the target's format, so pixel values from both images can be compared
        // directly.
        sheet_ = QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(sheet_.isNull());
        target_ = QImage(40, 40, QImage::Format_RGB32);
        target_.fill(kTaskTestGround);
    }
    void TearDown() override { FPContentFolders::SetContentRoot({}); }

    // The target at `at` holds the sheet's rectangle, drawn transparently.
    void ExpectDrawn(const QRect& source, QPoint at) const
    {
        // White in the sheet counts as transparent, so the ground must show there. A failing
        // ASSERT leaves only this helper, and the calling test goes on.
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const QRgb sheetPixel = sheet_.pixel(source.left() + x, source.top() + y);
                ASSERT_EQ(target_.pixel(at.x() + x, at.y() + y),
                          sheetPixel == qRgb(255, 255, 255) ? kTaskTestGround : sheetPixel)
                    << x << "," << y;
            }
    }

    QImage sheet_;
    QImage target_;
};

TEST_F(Win32TaskIconsTest, StyleChoosesTheRow)
{
    struct Case {
        int style;
        int row;
    };
    // The low three bits give a pair of rows and bit 8 picks the second of the pair: 11 is 3 + 8,
    // so row 2 * 3 + 1 = 7. Bit 16 does not affect the row, so 24 gives the same row as 8.
    const Case cases[] = {{0, 0}, {8, 1}, {1, 2}, {9, 3}, {2, 4}, {10, 5}, {3, 6}, {11, 7}, {4, 8}, {16, 0}, {24, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Win32TaskIcons::GetStyleRow(c.style), c.row) << c.style;
    // Icons stand 16 pixels apart across and 17 down but measure 15 x 16: 13 * 16 = 208 and 3 * 17
    // = 51.
    EXPECT_EQ(Win32TaskIcons::GetIconRect(13, 3), QRect(208, 51, 15, 16));
}

TEST_F(Win32TaskIconsTest, IconIsDrawnTransparentlyFromItsStylesRow)
{
    for (int style : {8, 9}) {
        SCOPED_TRACE(style);
        target_.fill(kTaskTestGround);
        {
            QPainter dc(&target_);
            Win32TaskIcons::GetInstance().DrawTaskIcon(dc, QPoint(5, 6), 13, style);
        }
        ExpectDrawn(Win32TaskIcons::GetIconRect(13, style == 8 ? 1 : 3), QPoint(5, 6));
        EXPECT_EQ(target_.pixel(4, 6), kTaskTestGround);
        // The icon covers columns 5 to 19, so 4 and 20 are the first untouched ones on either
        // side.
        EXPECT_EQ(target_.pixel(20, 6), kTaskTestGround);
    }
    EXPECT_TRUE(Win32TaskIcons::GetInstance().GetError().empty());
}

TEST_F(Win32TaskIconsTest, SelectedIconIsFramedInGreenThenBlack)
{
    {
        QPainter dc(&target_);
        // 16 asks for the frame and 2 selects row 4. The icon covers (10, 10) to (24, 25), which
        // puts green on 9, 25 and 26 and black on 8, 26 and 27.
        Win32TaskIcons::GetInstance().DrawTaskIcon(dc, QPoint(10, 10), 0, 16 + 2);
    }
    ExpectDrawn(Win32TaskIcons::GetIconRect(0, 4), QPoint(10, 10));
    // Green one pixel around the 15 x 16 icon, black one further out.
    for (const QPoint at : {QPoint(9, 9), QPoint(25, 9), QPoint(9, 26), QPoint(25, 26), QPoint(17, 9), QPoint(9, 18)})
        EXPECT_EQ(target_.pixel(at), qRgb(0, 255, 0)) << at.x() << "," << at.y();
    for (const QPoint at : {QPoint(8, 8), QPoint(26, 8), QPoint(8, 27), QPoint(26, 27), QPoint(17, 27)})
        EXPECT_EQ(target_.pixel(at), qRgb(0, 0, 0)) << at.x() << "," << at.y();
    EXPECT_EQ(target_.pixel(7, 7), kTaskTestGround);
    EXPECT_EQ(target_.pixel(27, 28), kTaskTestGround);
}

TEST_F(Win32TaskIconsTest, GlyphIsTheIconWithoutItsFrame)
{
    {
        QPainter dc(&target_);
        Win32TaskIcons::GetInstance().DrawTaskGlyph(dc, QPoint(3, 4), 3, 4);
    }
    // Style 4 is row 8. The glyph starts 2 pixels inside the icon and is 11 x 10, so at (3, 4) it
    // ends at column 13 and row 13.
    ExpectDrawn(QRect(16 * 3 + 2, 17 * 8 + 2, 11, 10), QPoint(3, 4));
    EXPECT_EQ(target_.pixel(14, 4), kTaskTestGround);
    EXPECT_EQ(target_.pixel(3, 14), kTaskTestGround);
}

TEST_F(Win32TaskIconsTest, OutlineIsACyanRectangleAroundTheIconsPlace)
{
    {
        QPainter dc(&target_);
        dc.setPen(Qt::red);
        // The rectangle starts on the icon's first column and row and ends one pixel past its
        // last, at column 17 and row 19. Its inside stays unfilled.
        Win32TaskIcons::DrawTaskOutline(dc, QPoint(2, 3));
        EXPECT_EQ(dc.pen().color(), QColor(Qt::red)); // the pen before is restored
    }
    for (const QPoint at : {QPoint(2, 3), QPoint(17, 3), QPoint(17, 19), QPoint(2, 19), QPoint(10, 3), QPoint(17, 11)})
        EXPECT_EQ(target_.pixel(at), qRgb(0, 255, 255)) << at.x() << "," << at.y();
    EXPECT_EQ(target_.pixel(10, 10), kTaskTestGround);
    EXPECT_EQ(target_.pixel(18, 3), kTaskTestGround);
    EXPECT_EQ(target_.pixel(2, 20), kTaskTestGround);
}

} // namespace
