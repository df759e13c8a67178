// Routes and outlines are drawn from curves kept between paints: a curve
// drawn again comes from the cache and looks as it did when made, and any
// change to what it is made from makes it afresh.

#include "anim/Win32CurveCache.h"
#include "anim/Win32GameAnimRefreshContext.h"

#include "foundation/FPMapViewOptions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// What a curve is drawn from, and how it is drawn.
struct CurveScene {
    GameAnimRoutePoints route;
    int zoom = 1;
    QPoint origin{0, 0};
    QPoint offset{0, 0};
    bool outline = false;
};

CurveScene WindingScene()
{
    CurveScene scene;
    for (int i = 0; i <= 40; ++i)
        scene.route.emplace_back(40 + i * 8, 200 + static_cast<int32_t>(std::lround(100 * std::sin(i / 6.0))));
    return scene;
}

QImage DrawCurve(const CurveScene& scene)
{
    QImage image(220, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    FPMapViewOptions options;
    options.SetZoomLevel(static_cast<int16_t>(scene.zoom));
    QPainter painter(&image);
    Win32GameAnimRefreshContext context(&painter, scene.origin, &options);
    context.SetDrawOffset(scene.offset.x(), scene.offset.y());
    if (scene.outline) {
        GameAnimPackedPoints points;
        for (std::size_t i = 0; i < scene.route.size(); ++i)
            points.push_back(GameAnimPackedPoint::Make(scene.route[i].x, scene.route[i].y, i % 3 == 1));
        context.DrawLines(points, FPColor(0x0000FF), 2);
    } else {
        context.DrawRouteYellow(scene.route);
    }
    painter.end();
    return image;
}

// The scene drawn with the cache as it is, and how many curves that made.
std::uint64_t CurvesMade(const CurveScene& scene, QImage& drawn)
{
    const std::uint64_t before = Win32CurveCache::Get().GetMadeCount();
    drawn = DrawCurve(scene);
    return Win32CurveCache::Get().GetMadeCount() - before;
}

// The scene drawn from nothing kept: what the kept curve must look like.
QImage DrawnFresh(const CurveScene& scene)
{
    Win32CurveCache::Get().Clear();
    return DrawCurve(scene);
}

TEST(Win32CurveCacheTest, ACurveDrawnAgainIsTheKeptOneAndLooksAsWhenMade)
{
    const CurveScene scene = WindingScene();
    const QImage fresh = DrawnFresh(scene);
    QImage again;
    EXPECT_EQ(CurvesMade(scene, again), 0u);
    EXPECT_EQ(again, fresh);
    // The picture is no blank one.
    QImage blank(220, 220, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_NE(fresh, blank);
}

// Whatever the curve is made from, changed, makes it afresh, and the new
// curve is drawn as a curve made from nothing kept is.
TEST(Win32CurveCacheTest, EveryChangeToWhatACurveIsMadeFromMakesItAfresh)
{
    struct Case {
        const char* name;
        std::function<void(CurveScene&)> change;
    };
    const Case cases[] = {
        {"a point moved", [](CurveScene& s) { s.route[7].y += 30; }},
        {"a point more", [](CurveScene& s) { s.route.emplace_back(400, 60); }},
        {"the zoom", [](CurveScene& s) { s.zoom = 2; }},
        {"the view scrolled", [](CurveScene& s) { s.origin = QPoint(-15, 9); }},
        {"a drag's offset", [](CurveScene& s) { s.offset = QPoint(6, -4); }},
        {"an outline through the same points", [](CurveScene& s) { s.outline = true; }},
    };
    for (const Case& c : cases) {
        CurveScene scene = WindingScene();
        QImage drawn;
        CurvesMade(scene, drawn);
        c.change(scene);
        EXPECT_EQ(CurvesMade(scene, drawn), 1u) << c.name;
        EXPECT_EQ(CurvesMade(scene, drawn), 0u) << c.name << ", drawn again";
        EXPECT_EQ(drawn, DrawnFresh(scene)) << c.name;
    }
}

// A view that moves on keeps making curves: the cache keeps no more than
// its capacity, dropping those drawn longest ago.
TEST(Win32CurveCacheTest, TheCacheKeepsItsCapacityAndDropsTheCurvesDrawnLongestAgo)
{
    Win32CurveCache& cache = Win32CurveCache::Get();
    cache.Clear();
    const auto find = [&cache](int32_t i) {
        return cache.Find({9, i}, [i] { return QPolygon({QPoint(i, 0), QPoint(i, 1)}); });
    };
    const auto total = static_cast<int32_t>(Win32CurveCache::kCapacity) + 100;
    for (int32_t i = 0; i < total; ++i) {
        EXPECT_EQ(find(i).first(), QPoint(i, 0)) << i;
        ASSERT_LE(cache.GetKeptCount(), Win32CurveCache::kCapacity) << i;
    }
    const std::uint64_t made = cache.GetMadeCount();
    EXPECT_EQ(find(total - 1).first(), QPoint(total - 1, 0));
    EXPECT_EQ(cache.GetMadeCount(), made) << "the newest curve is kept";
    EXPECT_EQ(find(0).first(), QPoint(0, 0));
    EXPECT_EQ(cache.GetMadeCount(), made + 1) << "the oldest was dropped";
    cache.Clear();
}

} // namespace
