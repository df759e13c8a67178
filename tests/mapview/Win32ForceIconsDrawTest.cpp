/*
 * Text, photographs and single pieces are drawn from a made-up icon sheet, and the target is
 * checked pixel by pixel against the pattern the sheet was built from. SetUp points the
 * program-wide content root at an empty temporary folder; a test then writes a sheet of the size
 * it needs before it makes its icons, or leaves it out to provoke the error. Expected pixels come
 * from the same IsOpaque and SheetColour functions that WriteSheet used, looked up through the
 * layout's rectangles. Drawing that must have no effect is checked by comparing the target with a
 * fresh Ground picture.
 */
#include "mapview/GameIcons.h"
#include "mapview/GameIconsDC.h"
#include "mapview/Win32ForceIcons.h"

#include "foundation/FPContentFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>
#include <thread>

namespace {

// No sheet pixel has this colour: the opaque ones have a blue of 40 and the others are white,
// while the blue here is 96. A pixel that still shows it was therefore not painted from the sheet.
constexpr QRgb kDrawTestGround = qRgb(0x60, 0x60, 0x60);

// A force icon sheet of the given size in a content root of its own: every
// pixel opaque in its own colour or white (transparent) by a fixed pattern,
// so each piece drawn can be told from every other.
class Win32ForceIconsDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder's name, so tests do not share a sheet; leftovers
        // under the same name are removed first.
        root_ = std::filesystem::temp_directory_path() /
                ("tarvex-icons-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        FPContentFolders::SetContentRoot(root_);
    }
    void TearDown() override
    {
        // The content root outlives the test, so it is reset before the folder it points to goes
        // away.
        FPContentFolders::SetContentRoot({});
        std::filesystem::remove_all(root_);
    }

    // In each row two of any five neighbouring pixels are opaque, and the pattern shifts from row
    // to row. For example (0, 0) gives 0 and (3, 0) gives 21 % 5 = 1, both opaque, while (2, 0)
    // gives 14 % 5 = 4 and is transparent. A piece taken from a place slightly off shows up as
    // wrong pixels.
    static bool IsOpaque(int x, int y) { return (x * 7 + y * 3) % 5 < 2; }
    // The row is taken modulo 256 because a colour channel holds no more than 255.
    static QRgb SheetColour(int x, int y) { return IsOpaque(x, y) ? qRgb(x, y % 256, 40) : qRgb(255, 255, 255); }

    void WriteSheet(int width, int height)
    {
        QImage sheet(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                sheet.setPixel(x, y, SheetColour(x, y));
        const auto path = GameIcons::GetResourcePath(Win32ForceIcons::kResourceID);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(sheet.save(QString::fromStdString(path.string())));
    }

    static QImage Ground()
    {
        QImage target(48, 16, QImage::Format_RGB32);
        target.fill(kDrawTestGround);
        return target;
    }

    std::filesystem::path root_;
};

TEST_F(Win32ForceIconsDrawTest, StencilTextColoursEachGlyphBoxAndLeavesTheGapsAndBlanks)
{
    WriteSheet(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight);
    Win32ForceIcons icons;
    QImage target = Ground();
    const QRgb text = qRgb(200, 0, 0);
    const QRgb back = qRgb(0, 0, 200);
    {
        // The painter has a block of its own so that it has finished with the picture before the
        // pixels are read.
        QPainter dc(&target);
        icons.DrawStencilText(dc, QPoint(2, 3), "1A b", text, back);
    }
    ASSERT_TRUE(icons.GetError().empty()) << icons.GetError();
    // '1' at x 2..4, 'A' at 6..11, a blank of 2, 'B' (from 'b') at 15..20.
    struct Placed {
        char glyph;
        int x;
    };
    // Each glyph moves the pen by its width plus one: '1' is 3 wide, so 'A' starts at 2 + 3 + 1 =
    // 6. 'A' is 6 wide and ends at 11, then come its gap at 12 and the blank at 13 and 14.
    const Placed placed[] = {{'1', 2}, {'A', 6}, {'B', 15}};
    for (const Placed& p : placed) {
        const QRect box = GetGlyphRect(p.glyph);
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                ASSERT_EQ(target.pixel(p.x + x, 3 + y), IsOpaque(box.left() + x, box.top() + y) ? text : back)
                    << p.glyph << " at " << x << "," << y;
    }
    // Both gaps, the blank and the column after the last glyph keep the ground, so the back colour
    // fills glyph boxes only.
    for (int x : {5, 12, 13, 14, 21})
        EXPECT_EQ(target.pixel(x, 5), kDrawTestGround) << x;
    // The text starts at row 3 and is 8 high, so rows 2 and 11 are the first ones outside it.
    EXPECT_EQ(target.pixel(3, 2), kDrawTestGround);
    EXPECT_EQ(target.pixel(3, 11), kDrawTestGround);
}

TEST_F(Win32ForceIconsDrawTest, TransparentTextShowsTheDestinationBetweenTheGlyphPixels)
{
    WriteSheet(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight);
    Win32ForceIcons icons;
    QImage target = Ground();
    const QRgb colour = qRgb(0, 220, 0);
    {
        QPainter dc(&target);
        icons.DrawCentredText(dc, QPoint(20, 4), "1/23", colour); // 20 wide: from x 10
    }
    int x = 10;
    for (char glyph : std::string("1/23")) {
        const QRect box = GetGlyphRect(glyph);
        for (int y = 0; y < box.height(); ++y)
            for (int dx = 0; dx < box.width(); ++dx)
                ASSERT_EQ(target.pixel(x + dx, 4 + y),
                          IsOpaque(box.left() + dx, box.top() + y) ? colour : kDrawTestGround)
                    << glyph << " at " << dx << "," << y;
        x += box.width() + 1;
    }
    // The gap after the last glyph counts as part of the width, so the pen ends at 10 + 20 = 30.
    EXPECT_EQ(x, 30);
}

TEST_F(Win32ForceIconsDrawTest, CentredStencilTextStartsHalfItsWidthLeftOfThePoint)
{
    WriteSheet(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight);
    Win32ForceIcons icons;
    QImage target = Ground();
    {
        QPainter dc(&target);
        icons.DrawCentredStencilText(dc, QPoint(20, 0), "E", qRgb(1, 1, 1), qRgb(250, 250, 0)); // 6 wide: from 17
    }
    // The width of 6 is the glyph's 5 columns and its gap, so the box fills columns 17 to 21 and
    // column 22 stays bare.
    EXPECT_EQ(target.pixel(16, 0), kDrawTestGround);
    EXPECT_NE(target.pixel(17, 0), kDrawTestGround);
    EXPECT_NE(target.pixel(21, 7), kDrawTestGround);
    EXPECT_EQ(target.pixel(22, 0), kDrawTestGround);
}

TEST_F(Win32ForceIconsDrawTest, EquipmentPhotographsDrawTransparentlyAndNumberSixDrawsNothing)
{
    WriteSheet(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight);
    Win32ForceIcons icons;
    QImage target = Ground();
    {
        QPainter dc(&target);
        icons.DrawEquipmentPhoto(dc, QPoint(1, 1), 6);
        icons.DrawEquipmentPhoto(dc, QPoint(1, 1), -1);
    }
    EXPECT_EQ(target, Ground());
    {
        QPainter dc(&target);
        icons.DrawEquipmentPhoto(dc, QPoint(1, 1), 2);
    }
    const QRect box = GetEquipmentPhotoRect(2);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            ASSERT_EQ(target.pixel(1 + x, 1 + y),
                      IsOpaque(box.left() + x, box.top() + y) ? SheetColour(box.left() + x, box.top() + y)
                                                               : kDrawTestGround);
}

TEST_F(Win32ForceIconsDrawTest, SheetSmallerThanTheLayoutIsReportedAndDrawsNothing)
{
    // One row too few is enough for the sheet to be refused, even for pieces that would lie on it;
    // the message names both the found and the needed size.
    WriteSheet(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight - 1);
    Win32ForceIcons icons;
    QImage target = Ground();
    {
        QPainter dc(&target);
        icons.DrawStencilText(dc, QPoint(0, 0), "12", Qt::red, Qt::blue);
        GameIconsDC(icons).DrawImage(GetSymbolRect(0, 0), dc, QPoint(20, 0));
    }
    EXPECT_EQ(target, Ground());
    EXPECT_NE(icons.GetError().find("128 x 829"), std::string::npos) << icons.GetError();
    EXPECT_NE(icons.GetError().find("at least 128 x 830"), std::string::npos) << icons.GetError();
}

TEST_F(Win32ForceIconsDrawTest, MissingSheetIsReportedAndDrawsNothing)
{
    Win32ForceIcons icons;
    QImage target = Ground();
    {
        QPainter dc(&target);
        icons.DrawText(dc, QPoint(0, 0), "AB", Qt::red);
    }
    EXPECT_EQ(target, Ground());
    EXPECT_NE(icons.GetError().find("cannot be read"), std::string::npos) << icons.GetError();
}

TEST_F(Win32ForceIconsDrawTest, PiecesOutsideTheSheetDrawNothing)
{
    WriteSheet(40, 30);
    GameIcons icons(GameIcons::GetResourcePath(Win32ForceIcons::kResourceID).string(), QSize(40, 30));
    QImage target = Ground();
    {
        QPainter dc(&target);
        GameIconsDC pieces(icons);
        // Columns 35 to 44 are asked of a sheet that ends at 39. Such a piece is dropped whole,
        // not cut to fit, and it is not recorded as an error.
        pieces.DrawImage(QRect(35, 0, 10, 10), dc, QPoint(0, 0)); // reaches past the right edge
        pieces.DrawTransparent(QRect(-1, 0, 4, 4), dc, QPoint(0, 0));
        pieces.DrawStencil(QRect(0, 0, 0, 8), dc, QPoint(0, 0));
    }
    EXPECT_EQ(target, Ground());
    EXPECT_TRUE(icons.GetError().empty());
    {
        QPainter dc(&target);
        // This piece ends at column 39 and row 29, the last ones of the sheet, and must still be
        // drawn.
        GameIconsDC(icons).DrawImage(QRect(30, 20, 10, 10), dc, QPoint(0, 0));
    }
    // Drawn as it is: the transparent pixels of the picture are black.
    for (const QPoint at : {QPoint(39, 29), QPoint(37, 29), QPoint(30, 20)})
        EXPECT_EQ(target.pixel(at - QPoint(30, 20)), IsOpaque(at.x(), at.y()) ? SheetColour(at.x(), at.y()) : qRgb(0, 0, 0));
}

TEST_F(Win32ForceIconsDrawTest, DrawingFromAnotherThreadIsSkipped)
{
    WriteSheet(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight);
    Win32ForceIcons icons;
    QImage target = Ground();
    // It starts as true so that the false expected below can only come from the call in the
    // thread.
    bool drawing = true;
    std::thread other([&] {
        QPainter dc(&target);
        icons.DrawStencilText(dc, QPoint(0, 0), "12", Qt::red, Qt::blue);
        drawing = GameIconsDC(icons).IsDrawing();
    });
    // The join has to come before the checks, since the thread writes to both the flag and the
    // target.
    other.join();
    EXPECT_FALSE(drawing);
    EXPECT_EQ(target, Ground());
    // The sheet was not even loaded there; the interface thread still draws.
    {
        QPainter dc(&target);
        icons.DrawStencilText(dc, QPoint(0, 0), "12", Qt::red, Qt::blue);
    }
    EXPECT_NE(target, Ground());
}

} // namespace
