// Names drawn from their kept pictures: the same pixels wherever and
// whenever they are drawn, over any ground, cut by the view's edge or a
// clip, and what the outlined text renderer draws straight but for a level
// or two at the thin outline's soft edges.

#include "mapview/OutlinedTextCache.h"
#include "mapview/OutlinedTextRenderer.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace outlined_text_cache_test
{
using D2D::OutlinedTextCache;

// A ground of every shade, so that a pixel's blend shows any difference.
QImage Ground(QImage::Format format)
{
    QImage image(160, 90, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * 97 + y * 29) & 0xFF));
    return image;
}

// How many pixels differ, and by how much at most in one channel.
std::string Differences(const QImage& a, const QImage& b)
{
    int count = 0;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q)
                continue;
            ++count;
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return std::to_string(count) + " pixels differ, by up to " + std::to_string(most);
}
const std::string kSame = "0 pixels differ, by up to 0";

QFont NameFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

struct Scene
{
    QImage::Format format = QImage::Format_RGB32;
    QRect clip;
    QTransform transform;
};

QImage Straight(const Scene& scene, const QString& text, const QRectF& layout, const QColor& outline,
                const QColor& fill)
{
    QImage image = Ground(scene.format);
    QPainter painter(&image);
    painter.setTransform(scene.transform);
    if (!scene.clip.isNull())
        painter.setClipRect(scene.clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    D2D::OutlinedTextRenderer(painter, QBrush(outline), QBrush(fill)).DrawText(text, NameFont(), layout);
    return image;
}

QImage FromCache(const Scene& scene, const QString& text, const QRectF& layout, const QColor& outline,
                 const QColor& fill)
{
    QImage image = Ground(scene.format);
    QPainter painter(&image);
    painter.setTransform(scene.transform);
    if (!scene.clip.isNull())
        painter.setClipRect(scene.clip);
    OutlinedTextCache::DrawText(painter, text, NameFont(), layout, outline, fill);
    return image;
}

// The largest difference in one channel, anywhere.
int LargestDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

struct NameCase
{
    const char* what;
    QString text;
    QRectF layout;
    Scene scene;
};

const NameCase kNameCases[] = {
    {"a short name", "2/45", QRectF(10, 10, 40, 14), {}},
    {"a long name with descenders", "1st Battalion, 9th Regiment (gy)", QRectF(3, 40, 150, 14), {}},
    {"cut by the left and top edges", "Recce Squadron", QRectF(-20, -5, 90, 14), {}},
    {"cut by the right and bottom edges", "HQ 12 Bde", QRectF(120, 82, 60, 14), {}},
    {"cut by a clip", "Anti-Tank Company", QRectF(5, 60, 120, 14),
     {QImage::Format_RGB32, QRect(30, 55, 41, 9), QTransform()}},
    {"on a premultiplied view", "3/7 Gds", QRectF(50, 30, 60, 14),
     {QImage::Format_ARGB32_Premultiplied, QRect(), QTransform()}},
};

// The kept picture is the same pixels wherever and whenever it is drawn: a
// name drawn again, or elsewhere, is what a picture made afresh draws.
TEST(OutlinedTextCacheTest, ANameFromItsKeptPictureIsWhatAFreshPictureDraws)
{
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    OutlinedTextCache& cache = OutlinedTextCache::ForThisThread();
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        cache.Clear();
        const QImage fresh = FromCache(c.scene, c.text, c.layout, white, black);
        ASSERT_NE(fresh, Ground(c.scene.format)) << "the name draws nothing";
        const std::size_t made = cache.GetMadeCount();
        EXPECT_EQ(Differences(FromCache(c.scene, c.text, c.layout, white, black), fresh), kSame);
        const QRectF moved = c.layout.translated(7, -3);
        const QImage movedKept = FromCache(c.scene, c.text, moved, white, black);
        EXPECT_EQ(cache.GetMadeCount(), made) << "the picture was made again";
        cache.Clear();
        EXPECT_EQ(Differences(movedKept, FromCache(c.scene, c.text, moved, white, black)), kSame);
    }
}

// Against the name laid out and drawn straight: the same pixels but at the
// outline's soft edges, and there by two levels at most.
TEST(OutlinedTextCacheTest, ANameFromItsPictureDrawsWhatTheRendererDrawsWithinTwoLevels)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        for (const auto& [outline, fill] : {std::pair{QColor(255, 255, 255), QColor(0, 0, 0)},
                                            std::pair{QColor(0xC8, 0xB4, 0x6E), QColor(0x20, 0x30, 0x10)}}) {
            const QImage straight = Straight(c.scene, c.text, c.layout, outline, fill);
            const QImage kept = FromCache(c.scene, c.text, c.layout, outline, fill);
            EXPECT_LE(LargestDifference(kept, straight), 2) << Differences(kept, straight);
        }
    }
}

// A painter the pictures would not serve pixel for pixel gets the name laid
// out and drawn straight.
TEST(OutlinedTextCacheTest, APainterThePicturesDoNotServeGetsTheNameDrawnStraight)
{
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const Scene scaled{QImage::Format_RGB32, QRect(), QTransform::fromScale(1.5, 1.5)};
    const Scene unpremultiplied{QImage::Format_ARGB32, QRect(), QTransform()};
    struct Case
    {
        const char* what;
        Scene scene;
        QRectF layout;
    };
    const Case cases[] = {{"under a scale", scaled, QRectF(10, 10, 40, 14)},
                          {"on an image of unpremultiplied pixels", unpremultiplied, QRectF(10, 10, 40, 14)},
                          {"half a pixel off the grid", Scene{}, QRectF(10.5, 20, 60, 14)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Differences(FromCache(c.scene, "4/12", c.layout, white, black),
                              Straight(c.scene, "4/12", c.layout, white, black)),
                  kSame);
    }
    QImage image = Ground(QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_TRUE(OutlinedTextCache::TakesPictures(painter));
    painter.scale(2, 2);
    EXPECT_FALSE(OutlinedTextCache::TakesPictures(painter));
}

TEST(OutlinedTextCacheTest, AnotherNameColourOrHeightIsAPictureOfItsOwn)
{
    OutlinedTextCache& cache = OutlinedTextCache::ForThisThread();
    cache.Clear();
    const Scene plain;
    const QRectF layout(10, 10, 80, 14);
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QImage first = FromCache(plain, "A Company", layout, white, black);
    const QImage other = FromCache(plain, "B Company", layout, white, black);
    const QImage inverse = FromCache(plain, "A Company", layout, black, white);
    const QImage taller = FromCache(plain, "A Company", QRectF(10, 10, 80, 20), white, black);
    EXPECT_EQ(cache.GetPictureCount(), 4u);
    EXPECT_NE(first, other);
    EXPECT_NE(first, inverse);
    EXPECT_NE(first, taller);
}
} // namespace outlined_text_cache_test
