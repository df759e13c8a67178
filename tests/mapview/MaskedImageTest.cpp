/*
 * Draws small pictures with a transparent colour onto a painter and checks single pixels of the
 * result. MaskedImage splits a picture into a one-bit mask and an image blackened where it is
 * transparent, and its shared context combines the two on the target. Each GetDC is paired with a
 * ReleaseDC, because the context is counted by its users. Painters are closed in an inner block
 * before the target's pixels are read.
 */
#include "mapview/MaskedImage.h"
#include "mapview/MaskedImageDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A 4 x 2 picture: its left half opaque red and green, its right half white.
QImage MaskedImageTestPicture()
{
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 1, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(10, 20, 30));
    picture.setPixel(1, 0, qRgb(40, 50, 60));
    return picture;
}

// The ground is a colour the picture does not contain, so a pixel left alone can be told from a
// drawn one.
QImage MaskedImageTestTarget()
{
    QImage target(6, 4, QImage::Format_RGB32);
    target.fill(qRgb(0x12, 0x34, 0x56));
    return target;
}

TEST(MaskedImageTest, MaskMarksTheTransparentPixelsAndBlackensThemInTheImage)
{
    MaskedImage image(MaskedImageTestPicture(), Qt::white);
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetSize(), QSize(4, 2));
    // Index 0 marks an opaque pixel and index 1 a transparent one.
    EXPECT_EQ(image.GetMask().Image().pixelIndex(0, 0), 0);
    EXPECT_EQ(image.GetMask().Image().pixelIndex(3, 1), 1);
    // Transparent pixels must be black in the image, since black adds nothing when it is ORed onto
    // the target.
    EXPECT_EQ(image.GetImage().Image().pixel(3, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.GetImage().Image().pixel(0, 0), qRgb(255, 0, 0));
}

TEST(MaskedImageTest, TransparentDrawingKeepsTheDestinationUnderTransparentPixels)
{
    MaskedImage image(MaskedImageTestPicture(), Qt::white);
    QImage target = MaskedImageTestTarget();
    {
        QPainter dc(&target);
        MaskedImageDC* context = image.GetDC();
        context->DrawTransparent(QRect(0, 0, 4, 2), dc, QPoint(1, 1));
        image.ReleaseDC();
    }
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 0, 0));
    // The picture's (1, 1) lands on (2, 2), as the drawing starts at (1, 1).
    EXPECT_EQ(target.pixel(2, 2), qRgb(0, 255, 0));
    // This is the picture's white (2, 0), so the ground shows through.
    EXPECT_EQ(target.pixel(3, 1), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(target.pixel(0, 0), qRgb(0x12, 0x34, 0x56));
}

TEST(MaskedImageTest, PictureWithoutTransparentPixelsDrawsAsAPlainCopyAndAnAllTransparentOneDrawsNothing)
{
    QImage solid(3, 3, QImage::Format_RGB32);
    solid.fill(qRgb(7, 8, 9));
    MaskedImage opaque(solid, Qt::white);
    QImage blank(3, 3, QImage::Format_RGB32);
    blank.fill(Qt::white);
    MaskedImage clear(blank, Qt::white);
    QImage target = MaskedImageTestTarget();
    {
        QPainter dc(&target);
        opaque.GetDC()->DrawTransparent(QRect(0, 0, 3, 3), dc, QPoint(0, 0));
        // Drawn beside the first picture, so that one row of the target shows both outcomes.
        clear.GetDC()->DrawTransparent(QRect(0, 0, 3, 3), dc, QPoint(3, 0));
        opaque.ReleaseDC();
        clear.ReleaseDC();
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target.pixel(x, y), x < 3 ? qRgb(7, 8, 9) : qRgb(0x12, 0x34, 0x56)) << x << "," << y;
}

TEST(MaskedImageTest, MaskDrawsInTheTargetsTextAndBackgroundColoursAndCombinesByAndAndOr)
{
    MaskedImage image(MaskedImageTestPicture(), Qt::white);
    MaskedImageDC* context = image.GetDC();
    QImage target = MaskedImageTestTarget();
    {
        QPainter dc(&target);
        // The first colour is given to the mask's opaque pixels, the second to its transparent
        // ones.
        MaskedImageDC::PrepareTarget(dc, QColor(200, 100, 50), QColor(1, 2, 3));
        context->DrawMask(QRect(0, 0, 4, 2), dc, QPoint(0, 0));
        // Black on white ANDed: opaque pixels black, the rest untouched.
        MaskedImageDC::PrepareTarget(dc);
        context->AndMask(QRect(0, 0, 4, 2), dc, QPoint(0, 2));
        // Then a colour on black ORed: the black pixels take the colour.
        MaskedImageDC::PrepareTarget(dc, QColor(0, 0x80, 0), Qt::black);
        context->PaintMask(QRect(0, 0, 4, 2), dc, QPoint(0, 2));
    }
    image.ReleaseDC();
    EXPECT_EQ(target.pixel(0, 0), qRgb(200, 100, 50));
    EXPECT_EQ(target.pixel(3, 0), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(4, 0), qRgb(0x12, 0x34, 0x56)); // outside the rectangle
    // ANDing black made this pixel 0, and ORing 0x008000 then left exactly that colour.
    EXPECT_EQ(target.pixel(0, 2), qRgb(0, 0x80, 0));
    // ANDing white and ORing black both leave a transparent pixel as it was.
    EXPECT_EQ(target.pixel(3, 3), qRgb(0x12, 0x34, 0x56));
}

// GetDC creates or shares one context and raises the count; ReleaseDC lowers it and stops at zero.
TEST(MaskedImageTest, SharedContextLivesUntilItsLastUserReleasesIt)
{
    MaskedImage image(MaskedImageTestPicture(), Qt::white);
    MaskedImageDC* first = image.GetDC();
    MaskedImageDC* second = image.GetDC();
    EXPECT_EQ(first, second);
    EXPECT_EQ(image.GetDCUseCount(), 2);
    image.ReleaseDC();
    EXPECT_EQ(image.GetDCUseCount(), 1);
    EXPECT_EQ(image.GetDC(), first); // still the same context
    image.ReleaseDC();
    image.ReleaseDC();
    EXPECT_EQ(image.GetDCUseCount(), 0);
    image.ReleaseDC(); // one release too many changes nothing
    EXPECT_EQ(image.GetDCUseCount(), 0);
}

TEST(MaskedImageTest, RectangleReachingOffThePictureDrawsOnlyItsPartOnThePicture)
{
    MaskedImage image(MaskedImageTestPicture(), Qt::white);
    QImage target = MaskedImageTestTarget();
    {
        QPainter dc(&target);
        // Columns -1, 0 and 1 go to target columns 2, 3 and 4. The missing column is skipped, and
        // the others keep their places instead of sliding left.
        image.GetDC()->DrawImage(QRect(-1, 0, 3, 2), dc, QPoint(2, 1));
        image.ReleaseDC();
    }
    EXPECT_EQ(target.pixel(2, 1), qRgb(0x12, 0x34, 0x56)); // column -1 is not on the picture
    EXPECT_EQ(target.pixel(3, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(4, 2), qRgb(0, 255, 0));
}

TEST(MaskedImageTest, UnreadableFileGivesAnEmptyImage)
{
    // A failed load does not throw; the image is null, and drawing from its context leaves the
    // whole target unchanged.
    MaskedImage image(std::string("/nonexistent/sheet.png"), Qt::white);
    EXPECT_TRUE(image.IsNull());
    QImage target = MaskedImageTestTarget();
    {
        QPainter dc(&target);
        image.GetDC()->DrawTransparent(QRect(0, 0, 4, 2), dc, QPoint(0, 0));
        image.ReleaseDC();
    }
    EXPECT_EQ(target, MaskedImageTestTarget());
}

} // namespace
