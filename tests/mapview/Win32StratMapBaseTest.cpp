/*
 * Checks an overview map that fits the whole map into a small control, outlines what the main view
 * shows and moves that view when the mouse is pressed or dragged on it. The fixture links a main
 * view and the overview, then draws once, because Draw is where the overview learns the control's
 * rectangle that the later conversions depend on. Mouse input goes from control pixels to map
 * metres and on to the main view's scroll offset; movement of the main view comes back as a
 * refresh. Further tests cover an overview without a view, the layers left out of the small map
 * and a draw from another thread.
 */
#include "mapview/Win32StratMapBase.h"

#include "foundation/FPMapViewOptions.h"
#include "map/Map.h"
#include "pod/CPtr.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/MapViewTestCache.h"
#include "mapview/Win32MapView.h"
#include "mapview/Win32MiniMapDraw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// Counts refresh requests without painting, so the tests can tell which notifications ask for a
// repaint.
class CountingStratMap final : public Win32StratMapBase
{
public:
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

// An 8160 x 7200 m map, a main view of 800 x 600 on it and the overview in
// a 200 x 200 control.
class Win32StratMapBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_map->SetSize(FPSize<std::int32_t>(8160, 7200));
        m_cache = MakeMapViewTestCache(*m_map);
        m_view = std::make_unique<Win32MapView>(&m_options);
        m_view->SetOffscreenCache(m_cache.get());
        m_view->resize(800, 600);
        m_view->SetZoomAndScroll(3, QPoint(0, 0));
        m_strat.Attach(nullptr, m_view.get());
        Draw();
    }

    QImage Draw()
    {
        QImage picture(200, 200, QImage::Format_RGB32);
        QPainter painter(&picture);
        m_strat.Draw(painter, QRect(0, 0, 200, 200));
        return picture;
    }

    // Counted: the cache holds the map too.
    CPtr<Map> m_map{new Map()};
    std::unique_ptr<MapOffscreenCache> m_cache;
    FPMapViewOptions m_options;
    std::unique_ptr<Win32MapView> m_view;
    // Declared last so that it is destroyed before the view it was attached to.
    CountingStratMap m_strat;
};

TEST_F(Win32StratMapBaseTest, TheMapIsFittedIntoTheControlAndRenderedAtTheLevelThatCoversIt)
{
    // hw = 176, wh = 227: 200 wide, 176 high, 12 pixels from the top.
    EXPECT_EQ(m_strat.GetImageRect(), QRect(0, 12, 200, 176));
    // The coarsest level that still covers the image is chosen. Level 5 gives 255 x 225 pixels for
    // 200 x 176, while level 6 gives only 127 across. At 5000 wide even level 1, with 4080 pixels,
    // falls short and is used as the finest there is.
    EXPECT_EQ(Win32StratMapBase::ChooseTerrainLevel(FPSize<std::int32_t>(8160, 7200), QSize(200, 176)), 5);
    EXPECT_EQ(Win32StratMapBase::ChooseTerrainLevel(FPSize<std::int32_t>(8160, 7200), QSize(100, 80)), 6);
    EXPECT_EQ(Win32StratMapBase::ChooseTerrainLevel(FPSize<std::int32_t>(8160, 7200), QSize(5000, 80)), 1);
    // A tall map in a wide control is centred across.
    EXPECT_EQ(Win32StratMapBase::ComputeImageRect(QRect(0, 0, 300, 100), FPSize<std::int32_t>(4000, 8000)),
              QRect(125, 0, 50, 100));
    // A map without width has no proportions to fit, so the result is a null rectangle.
    EXPECT_TRUE(Win32StratMapBase::ComputeImageRect(QRect(0, 0, 300, 100), FPSize<std::int32_t>(0, 8000)).isNull());
}

TEST_F(Win32StratMapBaseTest, ControlAndMapPointsConvertByIntegerDivision)
{
    EXPECT_EQ(m_strat.MapToControl(FPPoint<std::int32_t>(0, 0)), QPoint(0, 12));
    EXPECT_EQ(m_strat.MapToControl(FPPoint<std::int32_t>(8160, 7200)), QPoint(200, 188));
    // Across, 4000 * 200 / 8160 is 98; down, 3000 * 176 / 7200 is 73, below the image's top at 12.
    // Fractions are dropped.
    EXPECT_EQ(m_strat.MapToControl(FPPoint<std::int32_t>(4000, 3000)), QPoint(98, 12 + 73));
    EXPECT_EQ(m_strat.ControlToMap(QPoint(100, 100)), FPPoint<std::int32_t>(4080, 3600));
    // A distance is scaled without the image's top offset. -3 * 8160 / 200 is -122.4 and is cut
    // towards zero to -122.
    EXPECT_EQ(m_strat.ControlToMapDelta(-3, 7), FPSize<std::int32_t>(-122, 286));
}

TEST_F(Win32StratMapBaseTest, TheOutlineShowsWhatTheMainViewShows)
{
    // Level 3: the map is 1020 x 900 pixels; the view shows 800 x 600 of them
    // from the corner.
    EXPECT_EQ(m_strat.GetViewOutline(), QRect(QPoint(0, 12), QPoint(156 - 1, 12 + 117 - 1)));
    const QImage picture = Draw();
    EXPECT_EQ(picture.pixel(50, 12 + 116), Win32StratMapBase::kOutlineInsideColour);
    EXPECT_EQ(picture.pixel(155, 60), Win32StratMapBase::kOutlineInsideColour);
    EXPECT_EQ(picture.pixel(156, 60), Win32StratMapBase::kOutlineAroundColour);
    EXPECT_EQ(picture.pixel(100, 5), Win32StratMapBase::kBackgroundColour);
    EXPECT_EQ(picture.pixel(100, 195), Win32StratMapBase::kBackgroundColour);
}

TEST_F(Win32StratMapBaseTest, AClickOutsideTheOutlineCentresTheViewAtOnce)
{
    // x = 170 lies right of the outline, which ends at column 155, so the press jumps to the point
    // instead of starting a slide.
    m_strat.OnMouseDown(QPoint(170, 100));
    const FPPoint<std::int32_t> target = m_strat.ControlToMap(QPoint(170, 100));
    // At level 3 a view pixel covers 8 m, so the target is rounded down to a multiple of 8 before
    // the comparison.
    EXPECT_EQ(m_view->ClientToMap(QPoint(400, 300)), FPPoint<std::int32_t>(target.x & ~7, target.y & ~7));
    // Dragging from there keeps the view's centre under the pointer.
    m_strat.OnMouseDrag(QPoint(160, 90));
    const FPPoint<std::int32_t> moved = m_strat.ControlToMap(QPoint(160, 90));
    const FPPoint<std::int32_t> centre = m_view->ClientToMap(QPoint(400, 300));
    // The tolerance allows for one control pixel, about 40 m, and one 8 m view pixel.
    EXPECT_LE(std::abs(centre.x - moved.x), 48);
    EXPECT_LE(std::abs(centre.y - moved.y), 48);
}

TEST_F(Win32StratMapBaseTest, PressingInsideTheOutlineAndDraggingSlidesTheViewByTheScaledDistance)
{
    m_view->SetZoomAndScroll(3, QPoint(100, 100));
    Draw();
    const FPPoint<std::int32_t> before = m_view->ClientToMap(QPoint(400, 300));
    const QPoint inside = m_strat.GetViewOutline().center();
    m_strat.OnMouseDown(inside);
    // Pressing inside the outline moves nothing yet; only the drag that follows does.
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(100, 100));
    m_strat.OnMouseDrag(inside + QPoint(10, 5));
    const FPPoint<std::int32_t> after = m_view->ClientToMap(QPoint(400, 300));
    // 10 control pixels are 408 m, 5 are 204 m; the view moves in 8 m pixels
    // from the outline centre's map point.
    const FPPoint<std::int32_t> expected = m_strat.ControlToMap(inside) + FPSize<std::int32_t>(408, 204);
    EXPECT_LE(std::abs(after.x - expected.x), 8);
    EXPECT_LE(std::abs(after.y - expected.y), 8);
    EXPECT_GT(after.x, before.x);
    EXPECT_GT(after.y, before.y);
}

TEST_F(Win32StratMapBaseTest, ItRepaintsWhenAViewMovesOrTheMinuteEnds)
{
    const int before = m_strat.refreshes;
    m_view->ScrollBy(16, 0);
    // A single scroll notifies both the view's observers and the shared notifier, yet it must cost
    // only one refresh.
    EXPECT_EQ(m_strat.refreshes, before + 1);
    for (const std::int32_t code : {1003, 9003, 819917, 569003, 569004})
        m_strat.Update(code, nullptr);
    // One refresh from the scroll and one for each of the five codes.
    EXPECT_EQ(m_strat.refreshes, before + 6);
    m_strat.Update(9004, nullptr);
    EXPECT_EQ(m_strat.refreshes, before + 6);
}

TEST(Win32StratMapBaseAlone, WithoutAViewTheMouseDoesNothingAndOnlyTheBackgroundIsDrawn)
{
    CountingStratMap strat;
    strat.Attach(nullptr, nullptr);
    EXPECT_TRUE(strat.OnMouseDown(QPoint(10, 10)));
    EXPECT_TRUE(strat.OnMouseDrag(QPoint(20, 10)));
    QImage picture(50, 50, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&picture);
        strat.Draw(painter, QRect(0, 0, 50, 50));
    }
    EXPECT_EQ(picture.pixel(25, 25), Win32StratMapBase::kBackgroundColour);
    EXPECT_TRUE(strat.GetViewOutline().isNull());
}

} // namespace

namespace {

TEST(Win32MiniMapDrawTest, TheOverviewLeavesOutFortsTextsDikesAndTheLayersOutsideThreeToFiftySix)
{
    Win32MiniMapDraw draw;
    // 0 to 2 and 57 to 60 lie outside the shown range; the others are single exceptions within it.
    const std::int32_t hidden[] = {0, 1, 2, 8, 11, 16, 22, 23, 24, 41, 51, 54, 57, 58, 59, 60};
    for (std::int32_t code = 0; code <= 60; ++code) {
        const bool shown = std::find(std::begin(hidden), std::end(hidden), code) == std::end(hidden);
        EXPECT_EQ(draw.IsLayerShown(code), shown) << "layer " << code;
    }
}

} // namespace

namespace {

TEST(Win32StratMapBaseThreads, ADrawAskedFromAnotherThreadDrawsNothing)
{
    CountingStratMap strat;
    strat.Attach(nullptr, nullptr);
    QImage picture(50, 50, QImage::Format_RGB32);
    // White has to survive. The same call on the test's own thread fills the picture with the
    // background colour, as the test without a view shows.
    picture.fill(Qt::white);
    std::thread other([&] {
        QPainter painter(&picture);
        strat.Draw(painter, QRect(0, 0, 50, 50));
    });
    // Joining first makes sure the other thread has finished with the image before it is read.
    other.join();
    EXPECT_EQ(picture.pixel(25, 25), qRgb(255, 255, 255));
}

} // namespace
