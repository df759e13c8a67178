#include "anim/Win32RingRuns.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <string>
#include <utility>
#include <vector>

namespace {

const QRgb kGround = qRgb(90, 90, 70);

// The rings drawn by the painter as the refresh context draws a ring two
// pixels wide without smoothing: a thin ellipse in the box, one a pixel
// inside it, in the ring's colour; the rings in their order.
QImage Painted(const QSize& size, const std::vector<std::pair<QRect, QRgb>>& rings)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kGround);
    QPainter painter(&image);
    painter.setBrush(Qt::NoBrush);
    for (const auto& [box, colour] : rings) {
        QPen pen{QColor(colour)};
        pen.setWidth(1);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawEllipse(box);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
    painter.end();
    return image;
}

// The same rings as runs, written over the same ground.
QImage Written(const QSize& size, const std::vector<std::pair<QRect, QRgb>>& rings, Win32RingRuns& runs)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kGround);
    runs.Begin(size);
    for (const auto& [box, colour] : rings)
        EXPECT_TRUE(runs.Add(box, colour));
    runs.Finish();
    runs.Write(image);
    return image;
}

// Where two pictures part, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "none";
}

// Every ring size the runs take, from the smallest to some hundreds of
// pixels, each side odd or even and the sides up to two pixels apart:
// the runs set the pixels the painter sets, and no others.
TEST(Win32RingRunsTest, ARingOfEverySizeSetsThePixelsThePainterSets)
{
    Win32RingRuns runs;
    for (int width = 3; width <= 260; ++width)
        for (int height = std::max(3, width - 2); height <= width + 2; ++height) {
            const QSize size(width + 7, height + 6);
            const std::vector<std::pair<QRect, QRgb>> ring{{QRect(3, 2, width, height), qRgb(0, 192, 0)}};
            const QImage expected = Painted(size, ring);
            const QImage written = Written(size, ring, runs);
            ASSERT_EQ(written, expected) << width << " x " << height << ": " << FirstDifference(written, expected);
        }
}

// Rings far larger than the view, rings cut by each of its edges and
// corners, one off it and one holding it all inside, over one another in
// several colours: each later ring covers the earlier ones where they cross,
// as the painter draws them in turn.
TEST(Win32RingRunsTest, RingsCutByTheViewAndOverOneAnotherShowAsThePainterDrawsThem)
{
    struct Case {
        const char* name;
        QSize size;
        std::vector<std::pair<QRect, QRgb>> rings;
    };
    const Case cases[] = {
        {"cut by the left and top edges", {320, 240}, {{QRect(-150, -90, 301, 300), qRgb(192, 0, 0)}}},
        {"cut by the right and bottom edges", {320, 240}, {{QRect(200, 130, 250, 251), qRgb(0, 0, 192)}}},
        {"about a corner", {320, 240}, {{QRect(270, -50, 100, 101), qRgb(0, 128, 255)}}},
        {"crossing the view from far outside", {320, 240}, {{QRect(-2300, -1000, 2500, 2500), qRgb(192, 0, 0)}}},
        {"off the view", {320, 240}, {{QRect(-600, -600, 400, 400), qRgb(192, 0, 0)}}},
        {"holding the view inside", {320, 240}, {{QRect(-1000, -1040, 2320, 2320), qRgb(0, 192, 0)}}},
        {"the largest size taken, crossing the view", {1920, 1080}, {{QRect(-8000, -3000, 8192, 8192), qRgb(192, 0, 0)}}},
        {"rings of a unit two pixels apart", {320, 240}, {
             {QRect(60, 20, 200, 200), qRgb(0, 192, 0)},
             {QRect(62, 22, 196, 196), qRgb(0, 160, 0)},
             {QRect(64, 24, 192, 191), qRgb(192, 0, 0)},
         }},
        {"rings of several units across one another", {400, 300}, {
             {QRect(10, 10, 200, 201), qRgb(0, 192, 0)},
             {QRect(60, 40, 200, 200), qRgb(0, 192, 0)},
             {QRect(100, 90, 201, 200), qRgb(0, 0, 192)},
             {QRect(80, 70, 60, 60), qRgb(0, 0, 0)},
             {QRect(20, 150, 350, 352), qRgb(192, 0, 0)},
             {QRect(11, 11, 198, 199), qRgb(255, 255, 255)},
         }},
    };
    Win32RingRuns runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [box, colour] : c.rings)
            ASSERT_TRUE(Win32RingRuns::Fits(box, c.size)) << box.width() << " x " << box.height();
        const QImage expected = Painted(c.size, c.rings);
        const QImage written = Written(c.size, c.rings, runs);
        EXPECT_EQ(written, expected) << FirstDifference(written, expected);
    }
    // The rings show: a picture of rings is not the bare ground.
    QImage ground(320, 240, QImage::Format_RGB32);
    ground.fill(kGround);
    EXPECT_NE(Painted(QSize(320, 240), cases[0].rings), ground);
}

// The boxes the runs are exact for: near circles, three pixels across or
// more, up to the area within which the painter's sums are exact, on a
// device whose rows and columns the runs can name.
TEST(Win32RingRunsTest, OnlyTheBoxesWhoseRingsComeOutAsThePainterDrawsThemFit)
{
    struct Case {
        const char* name;
        QRect box;
        QSize device;
        bool fits;
    };
    const Case cases[] = {
        {"three across", QRect(0, 0, 3, 3), {320, 240}, true},
        {"two across: no inner ring", QRect(0, 0, 2, 3), {320, 240}, false},
        {"sides two apart", QRect(0, 0, 100, 102), {320, 240}, true},
        {"sides three apart", QRect(0, 0, 100, 103), {320, 240}, false},
        {"8192 across", QRect(-9000, -9000, 8192, 8192), {320, 240}, true},
        {"8193 across", QRect(-9000, -9000, 8193, 8193), {320, 240}, false},
        {"a device wider than the runs name", QRect(0, 0, 100, 100), {65537, 10}, false},
        {"a device taller than the runs name", QRect(0, 0, 100, 100), {10, 65537}, false},
        {"an empty device", QRect(0, 0, 100, 100), {0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32RingRuns::Fits(c.box, c.device), c.fits) << c.name;
}

// A picture names at most 256 colours: a ring in one more is refused and
// leaves the rings before it whole. Runs are written only into an image of
// the device's size.
TEST(Win32RingRunsTest, ARingInOneColourTooManyIsRefusedAndAnImageOfAnotherSizeIsLeftAlone)
{
    const QSize size(200, 150);
    std::vector<std::pair<QRect, QRgb>> rings;
    for (int i = 0; i < 256; ++i)
        rings.push_back({QRect(5 + (i % 16) * 11, 5 + (i / 16) * 8, 9, 7), qRgb(i, 255 - i, 7)});
    Win32RingRuns runs;
    runs.Begin(size);
    for (const auto& [box, colour] : rings)
        ASSERT_TRUE(runs.Add(box, colour));
    EXPECT_FALSE(runs.Add(QRect(40, 40, 100, 100), qRgb(1, 2, 3)));
    // A colour already named is still taken.
    EXPECT_TRUE(runs.Add(QRect(0, 0, 9, 7), qRgb(0, 255, 7)));
    rings.push_back({QRect(0, 0, 9, 7), qRgb(0, 255, 7)});
    runs.Finish();
    QImage image(size, QImage::Format_RGB32);
    image.fill(kGround);
    runs.Write(image);
    const QImage expected = Painted(size, rings);
    EXPECT_EQ(image, expected) << FirstDifference(image, expected);

    QImage other(size.width() + 1, size.height(), QImage::Format_RGB32);
    other.fill(kGround);
    const QImage before = other;
    runs.Write(other);
    EXPECT_EQ(other, before);
}

} // namespace
