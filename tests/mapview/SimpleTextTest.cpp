/*
 * These tests build a text block of blank lines, headings and credits, lay it out, step it and
 * compare its drawn pictures pixel by pixel. Build must run before Picture, since it lays the
 * block out, and the badge file has to be on disk before Build names it. Step then changes the
 * scroll position, which the next Picture shows. Two shorter tests at the end check that text
 * survives a trip through the clipboard and that a child widget can be measured and moved in its
 * parent's coordinates.
 */
#include "mapview/CopyTextToClipboard.h"
#include "mapview/SimpleText.h"
#include "mapview/SimpleText_TextItem.h"
#include "mapview/WindowRectHelpers.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// The alpha byte has to be FF: pixel() of an RGB32 image returns full alpha, so any other value
// here would make each untouched pixel count as marked.
constexpr QRgb kGround = 0xFF102030;

// A block with a short credits list, laid out in a 300 x 400 rectangle of a
// picture of that size.
class SimpleTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage badge(20, 12, QImage::Format_RGB32);
        badge.fill(Qt::red);
        ASSERT_TRUE(badge.save(QString::fromStdString((m_pictures.Path() / "badge.png").string())));
    }

    // Layout needs a painter to measure with, so it gets one on an image that is then thrown away;
    // Picture draws on another image of the same size, which keeps the layout valid there.
    void Build(SimpleText& text, const std::vector<std::string>& credits)
    {
        text.SetPictureFolder(m_pictures.Path());
        text.Build("Tarvex 2", "Tarvex 2", "Version 5.1.31", credits);
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        text.Layout(painter, QRect(0, 0, kWidth, kHeight));
    }

    static QImage Picture(const SimpleText& text)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(kGround);
        QPainter painter(&image);
        text.Draw(painter);
        return image;
    }

    // The first row with anything but the ground on it, or -1.
    static int FirstMarkedRow(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kGround)
                    return y;
        return -1;
    }

    static constexpr int kWidth = 300;
    static constexpr int kHeight = 400;
    TempFolder m_pictures;
    // The first letter of a line gives its kind and the rest its content: "rbadge.png" asks for
    // the picture badge.png that SetUp saved.
    const std::vector<std::string> m_credits{"hThe program", "-Tarvex 2", "rbadge.png", "-the end", ""};
};

TEST_F(SimpleTextTest, TheBlockStandsFiftyStepsThenMovesUpOnePixelAStep)
{
    SimpleText text;
    Build(text, m_credits);
    const QImage start = Picture(text);
    ASSERT_NE(FirstMarkedRow(start), -1);
    for (int step = 0; step < 50; ++step)
        text.Step();
    EXPECT_EQ(text.GetScrollPosition(), 0);
    EXPECT_EQ(Picture(text), start);
    text.Step();
    const QImage moved = Picture(text);
    // Row y of the new picture must be row y + 1 of the old one. The new bottom row is left out,
    // because what scrolls in there was not in the first picture.
    EXPECT_EQ(moved.copy(0, 0, kWidth, kHeight - 1), start.copy(0, 1, kWidth, kHeight - 1));
    EXPECT_EQ(FirstMarkedRow(moved), FirstMarkedRow(start) - 1);
}

TEST_F(SimpleTextTest, TheHeadingComesBelowTheTenBlankLines)
{
    SimpleText text;
    Build(text, m_credits);
    QImage scratch(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&scratch);
    int blank = 0;
    // The summed heights of the blank items give the row where the heading's item begins, whatever
    // font the machine uses. Items are stored in drawing order, so the index after the last blank
    // is the heading.
    for (std::size_t i = 0; i < SimpleText::kBlankLinesBefore; ++i)
        blank += text.GetItem(i)->Measure(painter, kWidth);
    ASSERT_GT(blank, 0);
    // Nothing is drawn above the heading; the heading is white.
    const QImage picture = Picture(text);
    EXPECT_GE(FirstMarkedRow(picture), blank);
    const auto* heading = dynamic_cast<const SimpleText_TextItem*>(text.GetItem(SimpleText::kBlankLinesBefore));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetText(), "Tarvex 2");
    EXPECT_EQ(heading->GetColour(), SimpleText::kHeadingColour);
    bool white = false;
    for (int y = blank; y < blank + 20; ++y)
        for (int x = 0; x < kWidth; ++x)
            white = white || picture.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(white);
}

TEST_F(SimpleTextTest, AfterTheLastLineLeavesTheTopTheBlockStartsAgain)
{
    SimpleText text;
    Build(text, m_credits);
    const QImage start = Picture(text);
    // Up to the end the content moves out of sight; one more step starts again.
    int steps = 0;
    // The position starts at kStartPosition and gains one with each step, also while the block
    // still stands. With a start of -50 and a content height of 600 the loop would run 650 times,
    // which is the difference checked at the end.
    while (text.GetScrollPosition() < text.GetContentHeight()) {
        text.Step();
        ++steps;
    }
    EXPECT_EQ(FirstMarkedRow(Picture(text)), -1) << "a line is still in sight at the end";
    text.Step();
    EXPECT_EQ(text.GetScrollPosition(), SimpleText::kStartPosition);
    EXPECT_EQ(Picture(text), start);
    EXPECT_EQ(steps, text.GetContentHeight() - SimpleText::kStartPosition);
}

// A picture line that cannot be loaded adds nothing and keeps its slot: the
// block still holds 36 pictures.
TEST_F(SimpleTextTest, PicturesThatCannotBeLoadedAreSkippedAndTheLimitHolds)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> credits;
        int pictures;
    };
    // Three lines that fail to load come first, then two more good ones than the limit. With a
    // limit of 36 that makes 38 good lines, of which 36 must load; had the failures used up
    // places, only 33 would.
    std::vector<std::string> many{"rmissing.png", "r../badge.png", "bno/such/file.png"};
    for (int i = 0; i < SimpleText::kMaxPictures + 2; ++i)
        many.push_back("rbadge.png");
    const Case cases[] = {
        {"one missing, one found", {"rmissing.png", "rbadge.png"}, 1},
        {"a name that leaves the folder", {"r../badge.png", "r/etc/badge.png"}, 0},
        {"more than the limit", many, SimpleText::kMaxPictures},
        {"a line of an unknown kind", {"xwhatever", "rbadge.png"}, 1},
    };
    for (const Case& c : cases) {
        SimpleText text;
        // The 24 items that stand before the first credit line; the count of picture items starts
        // behind them.
        const std::size_t before = 10 + 3 + 11;
        Build(text, c.credits);
        EXPECT_EQ(text.GetPictureCount(), c.pictures) << c.name;
        int pictureItems = 0;
        for (std::size_t i = before; i < text.GetItemCount(); ++i)
            if (const auto* item = dynamic_cast<const SimpleText_TextItem*>(text.GetItem(i));
                item != nullptr && item->GetPicture() != nullptr)
                ++pictureItems;
        EXPECT_EQ(pictureItems, c.pictures) << c.name;
    }
}

TEST(CopyTextToClipboardTest, TheTextReadsBackTheSame)
{
    // The literal is split after \xBC because the letters b and c are hex digits and would be read
    // as part of the escape. The line break and the two-byte UTF-8 characters must both come back
    // unchanged.
    const std::string text = "Tarvex 2\nKampfgruppe \xC3\xBC" "ber der Br\xC3\xBC" "cke";
    ASSERT_TRUE(CopyTextToClipboard(text));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
    ASSERT_TRUE(CopyTextToClipboard(""));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST(WindowRectHelpersTest, AChildIsPlacedInItsParentsCoordinatesKeepingItsSize)
{
    QWidget parent;
    parent.resize(400, 300);
    QWidget child(&parent);
    child.setGeometry(10, 20, 50, 40);
    EXPECT_EQ(GetWindowRectInParent(&child), QRect(10, 20, 50, 40));
    MoveWindowTo(&child, 100, 70);
    EXPECT_EQ(GetWindowRectInParent(&child), QRect(100, 70, 50, 40));
    // A null widget is allowed and gives a null rectangle.
    EXPECT_EQ(GetWindowRectInParent(nullptr), QRect());
}

}  // namespace
