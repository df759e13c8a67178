/*
 * Drives a Win32MapView and checks how it converts between map metres, zoomed pixels and window
 * pixels, and how it scrolls, zooms, notifies observers and paints. Each test calls Make first,
 * because the fixture starts without a view. One zoomed pixel covers 2^level metres, and its
 * window position is the zoomed position minus the scroll offset plus the centring offset. The
 * range of offsets begins at -300, which leaves a margin before the map's edge. Painted results
 * are read back through grab, and notifications through logs attached to the view or to the shared
 * MapViewNotifier.
 */
#include "mapview/Win32MapView.h"

#include "app/TestFileRecorder.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPObserver.h"
#include "map/Map.h"
#include "pod/CPtr.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/MapViewTestCache.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using MapPoint = FPPoint<std::int32_t>;

// Every notification a subject sends, in order.
class NotificationLog final : public FPObserver
{
public:
    void Update(std::int32_t code, void* data) override { received.emplace_back(code, data); }
    std::vector<std::int32_t> Codes() const
    {
        std::vector<std::int32_t> codes;
        for (const auto& entry : received)
            codes.push_back(entry.first);
        return codes;
    }
    // The data pointers are kept as sent. The tests compare their addresses and do not dereference
    // them.
    std::vector<std::pair<std::int32_t, void*>> received;
};

// A view on a map of the given size in a window of the given size, not yet
// shown, with the map's cache.
class MapViewFixture : public ::testing::Test
{
protected:
    // Has to run before a test touches m_view, which is null until then. The view gets plain
    // pointers to the options and the cache, so both stay owned by the fixture.
    void Make(std::int32_t mapWidth, std::int32_t mapHeight, int clientWidth, int clientHeight)
    {
        m_map = new Map();
        m_map->SetSize(FPSize<std::int32_t>(mapWidth, mapHeight));
        m_cache = MakeMapViewTestCache(*m_map);
        m_view = std::make_unique<Win32MapView>(&m_options);
        m_view->SetOffscreenCache(m_cache.get());
        m_view->resize(clientWidth, clientHeight);
    }

    // Members are destroyed in reverse order: first the view, then the cache and the map
    // reference, and the options last. Moving m_view up would let the objects it was given
    // pointers to die before it.
    FPMapViewOptions m_options;
    CPtr<Map> m_map;
    std::unique_ptr<MapOffscreenCache> m_cache;
    std::unique_ptr<Win32MapView> m_view;
};

using Win32MapViewTest = MapViewFixture;

TEST_F(Win32MapViewTest, MapPointsReachTheWindowAtEveryZoomLevelAndBack)
{
    // An 8160 x 7200 m map in an 800 x 600 window. At level 6 the map and
    // its margins (727 x 712) are narrower than the window: centred by
    // (800 - 727) / 2 = 36 across.
    Make(8160, 7200, 800, 600);
    struct Case
    {
        int level;
        QPoint scroll;
        MapPoint map;
        QPoint client;
    };
    // Each expected client point is (map >> level) - scroll + centring. At level 2, 8159 >> 2 is
    // 2039, and less 1000 that gives 1039. The shift rounds down below zero as well: -9 at level 3
    // is pixel -2 and lands on 298, where a division rounding towards zero would give 299.
    const Case cases[] = {
        {6, {-300, -300}, {0, 0}, {336, 300}},
        {6, {-300, -300}, {8159, 7199}, {463, 412}},
        {6, {-300, -300}, {8160, 7200}, {463, 412}},
        {6, {-300, -300}, {63, 64}, {336, 301}},
        {5, {-300, -300}, {0, 0}, {300, 300}},
        {5, {-300, -300}, {8159, 7199}, {554, 524}},
        {4, {0, 0}, {4000, 3000}, {250, 187}},
        {4, {0, 0}, {-16, -1}, {-1, -1}},
        {3, {-300, -300}, {7, 7}, {300, 300}},
        {3, {-300, -300}, {8, 8}, {301, 301}},
        {3, {-300, -300}, {-8, -9}, {299, 298}},
        {3, {-300, -300}, {4000, 3000}, {800, 675}},
        {2, {1000, 900}, {8159, 7199}, {1039, 899}},
        {1, {100, 50}, {0, 0}, {-100, -50}},
        {1, {100, 50}, {1, 1}, {-100, -50}},
        {1, {100, 50}, {2000, 1000}, {900, 450}},
        {1, {100, 50}, {8159, 7199}, {3979, 3549}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " map (" + std::to_string(c.map.x) + ", " +
                     std::to_string(c.map.y) + ")");
        m_view->SetZoomAndScroll(c.level, c.scroll);
        EXPECT_EQ(m_view->MapToClient(c.map), c.client);
        EXPECT_EQ(m_view->ZoomedToClient(QPoint(c.map.x >> c.level, c.map.y >> c.level)), c.client);
        // Back: the corner of the zoomed pixel the point lies in.
        const std::int32_t mask = ~((1 << c.level) - 1);
        // The way back loses the position inside the pixel. At level 6 the mask takes 8159 to
        // 8128, the first metre of pixel 127, and at level 3 it takes -9 to -16.
        EXPECT_EQ(m_view->ClientToMap(c.client), MapPoint(c.map.x & mask, c.map.y & mask));
    }
}

TEST_F(Win32MapViewTest, EveryClientPixelComesBackFromTheMapAtEveryLevel)
{
    Make(10000, 8000, 640, 480);
    for (int level = Win32MapView::kMinZoom; level <= Win32MapView::kMaxZoom; ++level) {
        m_view->SetZoomAndScroll(level, QPoint(-300, -300));
        // Leaves the corner for an uneven offset, (-163, -241). At level 6 the map is 156 pixels
        // wide, so the far end 156 + 300 - 640 = -184 stops the horizontal move earlier.
        m_view->ScrollBy(137, 59);
        // Starting at -5 includes points left of and above the window, which have to convert as
        // well. The steps of 17 and 13 take a sample instead of every pixel.
        for (int y = -5; y < 480; y += 17)
            for (int x = -5; x < 640; x += 13) {
                const MapPoint map = m_view->ClientToMap(QPoint(x, y));
                ASSERT_EQ(m_view->MapToClient(map), QPoint(x, y)) << "level " << level << " at " << x << ", " << y;
                // Every metre of the pixel maps to it.
                const std::int32_t last = (1 << level) - 1;
                // At level 3 this is the corner 7 m further along both axes, still the same pixel;
                // an eighth metre would reach the next one.
                ASSERT_EQ(m_view->MapToClient(MapPoint(map.x + last, map.y + last)), QPoint(x, y));
            }
    }
}

TEST_F(Win32MapViewTest, ScreenPositionsConvertThroughTheWindowsPlace)
{
    Make(8160, 7200, 400, 300);
    QWidget parent;
    parent.resize(600, 500);
    ASSERT_TRUE(m_view->Create(QRect(50, 40, 400, 300), &parent));
    parent.move(20, 30);
    parent.show();
    m_view->SetZoomAndScroll(2, QPoint(10, 20));
    const QPoint screen = m_view->mapToGlobal(QPoint(100, 80));
    // At level 2 the map is 2040 x 1800 pixels, larger than the window, so no centring enters.
    // Window pixel (100, 80) plus the scroll offset is zoomed pixel (110, 100), which is map point
    // (440, 400).
    EXPECT_EQ(m_view->ScreenToMap(screen), MapPoint((100 + 10) << 2, (80 + 20) << 2));
    // A Qt parent deletes its children, and this local parent dies before the fixture does.
    // Detaching the view leaves the unique_ptr as its only owner; without it the view would be
    // deleted twice.
    m_view->setParent(nullptr);
}

TEST_F(Win32MapViewTest, ASmallMapIsCentredWithASingleScrollOffsetAndMarginsAllRound)
{
    // 8160 x 7200 m at level 6 is 127 x 112 pixels, 727 x 712 with margins.
    Make(8160, 7200, 1000, 800);
    m_view->SetZoomAndScroll(6, QPoint(-300, -300));
    EXPECT_EQ(m_view->GetMapExtent(), QSize(727, 712));
    // Half of what the window leaves over: (1000 - 727) / 2 = 136 and (800 - 712) / 2 = 44. The
    // map's own corner lies the 300 pixel margin further in, at (436, 344).
    EXPECT_EQ(m_view->GetCentringOffset(), QPoint(136, 44));
    // Both corners of the range coincide because the map and its margins fit the window on both
    // axes. That leaves -300 as the only offset, so the ScrollBy below cannot move anything.
    EXPECT_EQ(m_view->GetScrollRange(), QRect(QPoint(-300, -300), QPoint(-300, -300)));
    EXPECT_EQ(m_view->GetMapOrigin(), QPoint(436, 344));
    m_view->ScrollBy(50, -70);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(-300, -300));

    // grab renders the widget into a pixmap even though it was never shown, so the picture can be
    // checked without a visible window.
    const QImage picture = m_view->grab().toImage();
    const QRgb margin = Win32MapView::kMarginColour;
    // The four strips: left, right, above and below the map.
    EXPECT_EQ(picture.pixel(5, 400), margin);
    EXPECT_EQ(picture.pixel(990, 400), margin);
    EXPECT_EQ(picture.pixel(500, 5), margin);
    EXPECT_EQ(picture.pixel(500, 700), margin);
    // The border just outside the map's 127 x 112 pixels, its shadow, and
    // the map inside.
    EXPECT_EQ(picture.pixel(435, 400), qRgb(0, 0, 0));
    // The map fills columns 436 to 562 and rows 344 to 455. The border therefore lies on 435 and
    // 563 across and on 343 and 456 down, and the shadow one pixel further right and below, on 564
    // and 457.
    EXPECT_EQ(picture.pixel(500, 343), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(563, 400), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(500, 456), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(564, 400), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(500, 457), qRgb(0, 0, 0));
    EXPECT_NE(picture.pixel(436, 344), margin);
    EXPECT_NE(picture.pixel(562, 455), margin);
}

TEST_F(Win32MapViewTest, ScrollingStopsAtTheFarEdgeOfTheMarginAndSaysSoOnlyWhenItMoved)
{
    Make(8160, 7200, 800, 600);
    m_view->SetZoomAndScroll(1, QPoint(0, 0));
    // The logs are attached after the zoom and scroll are set, so they hold only what the ScrollBy
    // calls send.
    NotificationLog own;
    NotificationLog everyone;
    m_view->Attach(&own);
    MapViewNotifier::Get().Attach(&everyone);
    // At level 1 the map is 4080 x 3600 pixels.
    m_view->ScrollBy(100000, 100000);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(4080 + 300 - 800, 3600 + 300 - 600));
    EXPECT_EQ(own.Codes(), std::vector<std::int32_t>{Win32MapView::kScrollOrZoomChanged});
    EXPECT_EQ(everyone.Codes(), std::vector<std::int32_t>{MapViewNotifier::kVisibleAreaMoved});
    EXPECT_EQ(everyone.received.front().second, m_view.get());
    m_view->ScrollBy(10, 10);
    // The view already stands at the far end, so clamping leaves the offset unchanged and no
    // second notification goes out.
    EXPECT_EQ(own.received.size(), 1u);
    m_view->ScrollBy(-100000, 0);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(-300, 3300));
    // The notifier is shared while the log is local to this test, so the log is detached before it
    // goes out of scope.
    MapViewNotifier::Get().Detach(&everyone);
}

// ClampScroll corrects the offset in place and returns whether it was inside. The near end -300
// counts as inside, but the far ends 520 and 600 do not, although they are valid offsets and stay
// as they are. Callers cannot read false as "the offset was changed".
TEST_F(Win32MapViewTest, ClampingCountsTheFarEndsAsOutsideYetLeavesThemThere)
{
    Make(8160, 7200, 800, 600);
    m_view->SetZoomAndScroll(3, QPoint(0, 0));
    const QRect range = m_view->GetScrollRange();
    ASSERT_EQ(range, QRect(QPoint(-300, -300), QPoint(1020 + 300 - 800, 900 + 300 - 600)));
    struct Case
    {
        QPoint offset;
        bool inside;
        QPoint clamped;
    };
    const Case cases[] = {
        {{0, 0}, true, {0, 0}},
        {{-300, -300}, true, {-300, -300}},
        {{520, 0}, false, {520, 0}},
        {{0, 600}, false, {0, 600}},
        {{519, 599}, true, {519, 599}},
        {{-301, 700}, false, {-300, 600}},
    };
    for (const Case& c : cases) {
        QPoint offset = c.offset;
        EXPECT_EQ(m_view->ClampScroll(offset, 3), c.inside) << c.offset.x() << ", " << c.offset.y();
        EXPECT_EQ(offset, c.clamped);
    }
    // The range of another level.
    QPoint offset(5000, 5000);
    // The limits come from the level passed in, not from the view's current level 3. At level 1
    // they are 4080 + 300 - 800 = 3580 and 3600 + 300 - 600 = 3300.
    m_view->ClampScroll(offset, 1);
    EXPECT_EQ(offset, QPoint(3580, 3300));
}

TEST_F(Win32MapViewTest, TheWheelKeepsTheMapPointUnderThePointer)
{
    Make(8160, 7200, 800, 600);
    QWidget parent;
    parent.resize(800, 600);
    ASSERT_TRUE(m_view->Create(QRect(0, 0, 800, 600), &parent));
    parent.show();
    m_view->SetZoomAndScroll(3, QPoint(100, 100));
    const QPoint pointer = m_view->mapToGlobal(QPoint(400, 304));
    const MapPoint anchor = m_view->ScreenToMap(pointer);
    // Forwards zooms in while the reverse-zoom setting is on.
    EXPECT_TRUE(m_view->OnMouseWheel(pointer, 120));
    // The pointer is over zoomed pixel (500, 404) at level 3, which is map point (4000, 3232). At
    // level 2 that point is pixel (1000, 808), so the offset becomes (600, 504) to keep it at
    // (400, 304). Zooming out again halves the pixel position and brings back (100, 100).
    EXPECT_EQ(m_view->GetZoom(), 2);
    EXPECT_EQ(m_view->MapToClient(anchor), QPoint(400, 304));
    EXPECT_TRUE(m_view->OnMouseWheel(pointer, -120));
    EXPECT_EQ(m_view->GetZoom(), 3);
    EXPECT_EQ(m_view->MapToClient(anchor), QPoint(400, 304));
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(100, 100));

    // Near the corner, zooming out to level 6 meets the single-offset range:
    // the map is centred, not kept under the pointer.
    m_view->SetZoomAndScroll(5, QPoint(-300, -300));
    // Keeping the point under the pointer would need an offset near (-500, -400). Both values lie
    // below -300, so the range overrides the anchor.
    m_view->OnMouseWheel(m_view->mapToGlobal(QPoint(700, 500)), -120);
    EXPECT_EQ(m_view->GetZoom(), 6);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(-300, -300));
    m_view->setParent(nullptr);
}

TEST_F(Win32MapViewTest, ZoomingStopsAtTheOuterLevelsAndAWheelOutsideTheWindowDoesNothing)
{
    Make(8160, 7200, 800, 600);
    QWidget parent;
    parent.resize(1000, 700);
    ASSERT_TRUE(m_view->Create(QRect(0, 0, 800, 600), &parent));
    parent.show();
    m_view->SetZoomAndScroll(1, QPoint(0, 0));
    const QPoint inside = m_view->mapToGlobal(QPoint(10, 10));
    // The handlers return true even when the level is already at its limit, so the return value
    // does not tell whether the zoom changed.
    EXPECT_TRUE(m_view->OnMouseWheel(inside, 120));
    EXPECT_EQ(m_view->GetZoom(), 1);
    EXPECT_TRUE(m_view->OnExtraButton(2));
    EXPECT_EQ(m_view->GetZoom(), 1);
    // x = 900 is inside the parent but beyond the 800 pixel wide view. This direction would zoom
    // out from level 1 to 2, so an unchanged level shows that the position was rejected and not
    // that a limit was met.
    EXPECT_TRUE(m_view->OnMouseWheel(m_view->mapToGlobal(QPoint(900, 10)), -120));
    EXPECT_EQ(m_view->GetZoom(), 1);
    EXPECT_TRUE(m_view->OnExtraButton(1));
    EXPECT_EQ(m_view->GetZoom(), 2);
    m_view->SetZoomAndScroll(6, QPoint(-300, -300));
    EXPECT_TRUE(m_view->OnMouseWheel(inside, -120));
    EXPECT_TRUE(m_view->OnExtraButton(1));
    EXPECT_EQ(m_view->GetZoom(), 6);
    m_view->setParent(nullptr);
}

TEST_F(Win32MapViewTest, CentringOnAPointPutsItInTheMiddleAtTheNewLevel)
{
    Make(10000, 8000, 800, 600);
    NotificationLog own;
    m_view->Attach(&own);
    m_view->ZoomToCentreOn(2, MapPoint(5000, 4000));
    EXPECT_EQ(m_view->GetZoom(), 2);
    // At level 2 the point (5000, 4000) is pixel (1250, 1000). Taking off half the window, (400,
    // 300), leaves (850, 700).
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(850, 700));
    EXPECT_EQ(m_view->MapToClient(MapPoint(5000, 4000)), QPoint(400, 300));
    EXPECT_EQ(own.Codes(), (std::vector<std::int32_t>{Win32MapView::kScrollOrZoomChanged,
                                                      Win32MapView::kZoomLevelChanged}));
    // Near the corner the range holds the offset back.
    m_view->ZoomToCentreOn(4, MapPoint(0, 0));
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(-300, -300));
}

TEST_F(Win32MapViewTest, ZoomingTellsTheViewsObserversAndTheWholeProgramInOrder)
{
    Make(8160, 7200, 800, 600);
    NotificationLog own;
    NotificationLog everyone;
    m_view->Attach(&own);
    MapViewNotifier::Get().Attach(&everyone);
    m_view->SetZoom(4);
    EXPECT_EQ(m_options.GetZoomLevel(), 4);
    EXPECT_TRUE(m_view->IsRepaintPending());
    // The codes are written as numbers, so a changed constant fails here even where its name still
    // matches. Each log checks the order within its own subject; the order between the two
    // subjects is not checked.
    EXPECT_EQ(own.Codes(), (std::vector<std::int32_t>{13201, 13202}));
    EXPECT_EQ(everyone.Codes(), (std::vector<std::int32_t>{569002, 569001}));
    MapViewNotifier::Get().Detach(&everyone);
}

TEST_F(Win32MapViewTest, TheZoomCommandsZoomAboutTheCentreAndShowTheCurrentLevel)
{
    Make(8160, 7200, 800, 600);
    m_view->SetZoomAndScroll(3, QPoint(200, 150));
    const MapPoint centre = m_view->ClientToMap(QPoint(400, 300));
    // This command selects level 2 directly. The window's centre is zoomed pixel (600, 450) at
    // level 3, map point (4800, 3600), and has to stay at (400, 300) after the change.
    EXPECT_TRUE(m_view->OnCommand(2387));
    EXPECT_EQ(m_view->GetZoom(), 2);
    EXPECT_EQ(m_view->MapToClient(centre), QPoint(400, 300));
    for (std::int32_t command = 2386; command <= 2391; ++command)
        EXPECT_EQ(m_view->IsCommandChecked(command), command == 2387) << command;
    // An id just past the zoom commands is refused with false, which tells the caller that the
    // view did not handle it.
    EXPECT_FALSE(m_view->OnCommand(2392));
}

TEST_F(Win32MapViewTest, TheGridChangesOnlyWhenItsStateChanges)
{
    Make(8160, 7200, 800, 600);
    NotificationLog everyone;
    MapViewNotifier::Get().Attach(&everyone);
    // The usage statistics count the grid turned on (2) and off (3).
    const auto counted = [](std::int32_t kind) {
        return GetTestFileRecorder().CopyHeader().GetValue(TestFileRecorder::GetEventRow(kind));
    };
    // The recorder is shared and may already hold counts from other tests, so only the differences
    // from these starting values are checked.
    const std::int32_t onBefore = counted(TestFileRecorder::kGridOnEvent);
    const std::int32_t offBefore = counted(TestFileRecorder::kGridOffEvent);
    m_view->SetGrid(false);
    EXPECT_TRUE(everyone.received.empty());
    EXPECT_TRUE(m_view->OnCommand(Win32MapView::kGridCommand));
    EXPECT_EQ(counted(TestFileRecorder::kGridOnEvent), onBefore + 1);
    EXPECT_TRUE(m_cache->IsGridVisible());
    EXPECT_TRUE(m_options.GetSwitch(FPMapViewOptions::kGridSwitch));
    EXPECT_TRUE(m_view->IsCommandChecked(Win32MapView::kGridCommandAlso));
    ASSERT_EQ(everyone.received.size(), 1u);
    // SetGrid sends the options object as the data, while SyncGridFromOptions, checked at the end,
    // sends the view under the same code. An observer cannot assume one type behind the pointer.
    EXPECT_EQ(everyone.received[0], std::make_pair(MapViewNotifier::kDisplayOptionChanged,
                                                   static_cast<void*>(&m_options)));
    m_view->SetGrid(true);
    EXPECT_EQ(everyone.received.size(), 1u);
    EXPECT_EQ(counted(TestFileRecorder::kGridOnEvent), onBefore + 1) << "no change, nothing counted";
    EXPECT_EQ(counted(TestFileRecorder::kGridOffEvent), offBefore);
    m_view->SetGrid(false);
    EXPECT_EQ(counted(TestFileRecorder::kGridOffEvent), offBefore + 1);
    m_view->SetGrid(true);
    // The options' switch taken over by the cache.
    m_options.SetSwitch(FPMapViewOptions::kGridSwitch, false);
    // Setting the switch on the options alone does not reach the cache. This call carries the
    // value over and then notifies.
    m_view->SyncGridFromOptions();
    EXPECT_FALSE(m_cache->IsGridVisible());
    EXPECT_EQ(everyone.received.back(), std::make_pair(MapViewNotifier::kDisplayOptionChanged,
                                                       static_cast<void*>(m_view.get())));
    MapViewNotifier::Get().Detach(&everyone);
}

TEST_F(Win32MapViewTest, AResizedWindowIsBroughtBackIntoTheScrollRange)
{
    Make(8160, 7200, 800, 600);
    m_view->SetZoomAndScroll(3, QPoint(500, 500));
    NotificationLog own;
    m_view->Attach(&own);
    m_view->resize(1200, 900);
    EXPECT_FALSE(m_view->ValidateScroll());
    // At 1200 x 900 the far ends shrink to 1020 + 300 - 1200 = 120 and 900 + 300 - 900 = 300, so
    // the old offset (500, 500) is pulled back on both axes.
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(1020 + 300 - 1200, 300));
    EXPECT_EQ(own.Codes(), std::vector<std::int32_t>{13201});
    // The corrected offset sits exactly on the far ends, which count as outside. Only after a step
    // inwards to (110, 290) does ValidateScroll report true.
    m_view->ScrollBy(-10, -10);
    EXPECT_TRUE(m_view->ValidateScroll());

    Win32MapView bare(&m_options);
    // Without a cache the view has no map and so no range to check against; even this offset
    // passes.
    bare.SetZoomAndScroll(3, QPoint(99999, 99999));
    EXPECT_TRUE(bare.ValidateScroll());
    EXPECT_EQ(bare.GetMap(), nullptr);
}

// Counts the compositions of the back buffer.
class CountingView final : public Win32MapView
{
public:
    using Win32MapView::Win32MapView;
    int draws = 0;

protected:
    void Draw(QPainter& painter) override
    {
        ++draws;
        Win32MapView::Draw(painter);
    }
};

TEST_F(Win32MapViewTest, ThePictureIsComposedOnlyWhenInvalidatedOrResized)
{
    Make(8160, 7200, 800, 600);
    CountingView view(&m_options);
    view.SetOffscreenCache(m_cache.get());
    view.resize(400, 300);
    (void)view.grab();
    EXPECT_EQ(view.draws, 1);
    (void)view.grab();
    // The second grab copies the finished back buffer, so the count stays at one. Below, a new
    // window size and then Invalidate each cause exactly one more composition.
    EXPECT_EQ(view.draws, 1);
    view.resize(420, 300);
    const QImage picture = view.grab().toImage();
    EXPECT_EQ(view.draws, 2);
    EXPECT_EQ(view.GetBackBuffer().size(), QSize(420, 300));
    view.Invalidate();
    (void)view.grab();
    EXPECT_EQ(view.draws, 3);
    EXPECT_FALSE(view.IsRepaintPending());
    // A view without a cache draws margins only.
    Win32MapView bare(&m_options);
    bare.resize(100, 80);
    EXPECT_EQ(bare.grab().toImage().pixel(50, 40), Win32MapView::kMarginColour);
}

} // namespace

namespace {

TEST_F(Win32MapViewTest, TheGridIsDrawnOverTheMapOnceSwitchedOn)
{
    Make(8160, 7200, 400, 300);
    m_view->SetZoomAndScroll(3, QPoint(0, 0));
    // The 1 km line at x = 1000 m falls on zoomed pixel 125.
    const QPoint onLine = m_view->MapToClient(FPPoint<std::int32_t>(1000, 1500));
    const QRgb before = m_view->grab().toImage().pixel(onLine);
    EXPECT_NE(before, qRgb(0xA0, 0xA0, 0xA0));
    EXPECT_TRUE(m_view->OnCommand(Win32MapView::kGridCommand));
    // A changed pixel also shows that the command invalidated the back buffer, since grab would
    // otherwise return the earlier picture. The second command id works the same switch and turns
    // the grid off again.
    EXPECT_EQ(m_view->grab().toImage().pixel(onLine), qRgb(0xA0, 0xA0, 0xA0));
    EXPECT_TRUE(m_view->OnCommand(Win32MapView::kGridCommandAlso));
    EXPECT_EQ(m_view->grab().toImage().pixel(onLine), before);
}

} // namespace

namespace {

// The pointer resting in the band along an edge scrolls the map that way,
// only while edge scrolling is on; the wheel's direction follows its setting.
TEST_F(Win32MapViewTest, EdgeScrollingMovesTowardsTheEdgeOnlyWhenOn)
{
    Make(8160, 7200, 400, 300);
    // The offset is far from every end of the range at level 1, so no step is cut short by
    // clamping and the full step can be expected.
    m_view->SetZoomAndScroll(1, QPoint(500, 500));
    m_view->SetEdgeScrolling(false);
    EXPECT_EQ(m_view->EdgeScrollStep(QPoint(1, 150)), QPoint());
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(500, 500));
    m_view->SetEdgeScrolling(true);
    const int step = Win32MapView::kEdgeScrollStep;
    struct Case
    {
        QPoint pointer;
        QPoint direction;
    } const cases[] = {
        {{1, 150}, {-step, 0}}, {{398, 150}, {step, 0}}, {{200, 2}, {0, -step}},
        {{200, 297}, {0, step}}, {{0, 0}, {-step, -step}}, {{200, 150}, {0, 0}}, {{-5, 150}, {0, 0}},
    };
    // EdgeScrollStep both scrolls and returns the distance, and the two have to agree. A corner
    // such as (0, 0) moves along both axes at once, while a pointer outside the window, at x = -5,
    // moves nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x() << "," << c.pointer.y());
        const QPoint before = m_view->GetScrollOffset();
        EXPECT_EQ(m_view->EdgeScrollStep(c.pointer), c.direction);
        EXPECT_EQ(m_view->GetScrollOffset(), before + c.direction);
    }
    m_view->SetEdgeScrolling(false);
}

TEST_F(Win32MapViewTest, TheWheelZoomsTheWayTheSettingSays)
{
    Make(8160, 7200, 400, 300);
    // Each round sets level 3 again, so both directions start from the same place: the same wheel
    // turn leads to level 2 with the setting on and to level 4 with it off.
    for (const bool reverse : {true, false}) {
        SCOPED_TRACE(reverse);
        m_view->SetReverseZoom(reverse);
        m_view->SetZoomAndScroll(3, QPoint(0, 0));
        m_view->OnMouseWheel(m_view->mapToGlobal(QPoint(200, 150)), 120);
        EXPECT_EQ(m_view->GetZoom(), reverse ? 2 : 4);
    }
}
} // namespace
