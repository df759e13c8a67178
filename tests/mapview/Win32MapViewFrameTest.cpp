/*
 * Checks the frame around a map view: its layout, scroll bars, scale box, key forwarding, close
 * query and activation messages. The fixture makes a map, a cache on it and a frame inside a shown
 * parent, then takes the view from the frame, which is possible once Create has succeeded. The
 * tests act on the frame and mostly read the result from the view, whose zoom and scroll offset
 * tell which part of the map is seen. Observers attached to the frame or to the program-wide
 * notifier record what is sent out.
 */
#include "mapview/Win32GameViewFrame.h"

#include "foundation/FPObserver.h"
#include "map/Map.h"
#include "pod/CPtr.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapScaleComboBox.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/MapViewTestCache.h"
#include "mapview/Win32MapView.h"

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A game frame on an 8160 x 7200 m map, 800 x 600 inside a shown parent.
class Win32MapViewFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_map->SetSize(FPSize<std::int32_t>(8160, 7200));
        m_cache = MakeMapViewTestCache(*m_map);
        // Large enough for the frame at (100, 50), which reaches to x = 900 and y = 650.
        m_parent.resize(1000, 700);
        m_frame = new Win32GameViewFrame("Sample.tvs", m_cache.get());
        ASSERT_TRUE(m_frame->Create(QRect(100, 50, 800, 600), &m_parent));
        m_parent.show();
        m_view = m_frame->GetView();
        ASSERT_NE(m_view, nullptr);
    }

    // Counted: the cache holds the map too.
    CPtr<Map> m_map{new Map()};
    // Members are destroyed in reverse order, so m_parent goes before the cache and the cache
    // before this reference to the map.
    std::unique_ptr<MapOffscreenCache> m_cache;
    QWidget m_parent;
    Win32GameViewFrame* m_frame = nullptr;
    Win32MapView* m_view = nullptr;
};

TEST_F(Win32MapViewFrameTest, TheViewFillsTheFrameWithItsControlsHiddenAndBoundToTheWholeMap)
{
    EXPECT_EQ(m_view->geometry(), QRect(0, 0, 800, 600));
    EXPECT_FALSE(m_frame->GetHorizontalBar()->isVisible());
    EXPECT_FALSE(m_frame->GetVerticalBar()->isVisible());
    EXPECT_FALSE(m_frame->GetScaleBox()->isVisible());
    // The bars are hidden but already laid out, so their geometry can be checked.
    EXPECT_EQ(m_frame->GetHorizontalBar()->geometry().left(), Win32MapViewFrame::kScaleBoxWidth);
    // The scale box in the room left of the horizontal bar, as high as the bar.
    const QRect bar = m_frame->GetHorizontalBar()->geometry();
    EXPECT_EQ(m_frame->GetScaleBox()->geometry(),
              QRect(bar.left() - Win32MapViewFrame::kScaleBoxWidth, bar.top(), Win32MapViewFrame::kScaleBoxWidth,
                    bar.height()));
    EXPECT_EQ(m_view->GetZoom(), 6);
    // Bound at offset (0, 0), brought into the range when the frame showed.
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(-300, 112 + 300 - 600));
    EXPECT_EQ(m_view->GetMap(), m_map.Get());
    EXPECT_EQ(m_frame->GetTitle(), "Sample.tvs");
    EXPECT_EQ(m_frame->GetScaleBox()->GetZoomLevel(), 6);
    // Item 0 is zoom 1 (2 metres) and item 5 is zoom 6 (64 metres), so a list index is one less
    // than its zoom level.
    EXPECT_EQ(m_frame->GetScaleBox()->itemText(0).toStdString(), "2 Metres Per Pixel");
    EXPECT_EQ(m_frame->GetScaleBox()->itemText(5).toStdString(), "64 Metres Per Pixel");
}

TEST_F(Win32MapViewFrameTest, DraggingTheLeftEdgeKeepsTheMapStillOnTheScreen)
{
    m_view->SetZoomAndScroll(3, QPoint(200, 100));
    const FPPoint<std::int32_t> mapPoint(4000, 3000);
    const QPoint before = m_view->mapToGlobal(m_view->MapToClient(mapPoint));
    // The left edge moves by 100 while the right one stays at 900. The offset must grow by the
    // same 100: the point at zoomed x = 500 goes from 100 + 300 to 200 + 200, the same place on
    // the screen.
    m_frame->setGeometry(200, 50, 700, 600);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(300, 100));
    EXPECT_EQ(m_view->mapToGlobal(m_view->MapToClient(mapPoint)), before);
    // The right edge moved: the map stays where it was from the left.
    m_frame->setGeometry(200, 50, 650, 600);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(300, 100));
    // The top edge, told by the sizing message first.
    m_frame->OnSizing(Win32MapViewFrame::kTopEdge);
    m_frame->setGeometry(200, 90, 650, 560);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(300, 140));
    EXPECT_EQ(m_view->mapToGlobal(m_view->MapToClient(mapPoint)), before);
}

// Answers the close query by writing into the struct that the frame passes as data. The cast is
// valid for that code alone, hence the test on code first.
class VetoingObserver final : public FPObserver
{
public:
    void Update(std::int32_t code, void* data) override
    {
        if (code == Win32MapViewFrame::kCloseQueryCode) {
            ++asked;
            static_cast<Win32MapViewFrame::CloseQuery*>(data)->allow = allow;
        }
    }
    bool allow = false;
    int asked = 0;
};

TEST_F(Win32MapViewFrameTest, AnObserverCanKeepTheFrameOpen)
{
    VetoingObserver observer;
    m_frame->Attach(&observer);
    EXPECT_FALSE(m_frame->close());
    EXPECT_TRUE(m_frame->isVisible());
    observer.allow = true;
    EXPECT_TRUE(m_frame->close());
    EXPECT_EQ(observer.asked, 2);
    // The frame object still exists after close(), and the observer is a local, so it is detached
    // before it goes out of scope.
    m_frame->Detach(&observer);
}

// Counts the keys that reach a widget.
class KeyCounter final : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        if (event->type() == QEvent::KeyRelease)
            ++releases;
        // False lets the event go on to the view, so counting does not change what is being
        // tested.
        return false;
    }
    int presses = 0;
    int releases = 0;
};

TEST_F(Win32MapViewFrameTest, KeysTypedOnTheFrameReachTheViewOnce)
{
    KeyCounter counter;
    m_view->installEventFilter(&counter);
    m_frame->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, "g");
    // The event goes to the frame while the filter sits on the view. A count of 1 shows that the
    // key is passed on, and also that it does not come round a second time.
    QApplication::sendEvent(m_frame, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_G, Qt::NoModifier, "g");
    QApplication::sendEvent(m_frame, &release);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(counter.releases, 1);
    m_view->removeEventFilter(&counter);
}

TEST_F(Win32MapViewFrameTest, TheScrollBarsFollowTheViewAndMoveIt)
{
    m_view->SetZoomAndScroll(3, QPoint(0, 0));
    m_view->ScrollBy(40, 30);
    QScrollBar* across = m_frame->GetHorizontalBar();
    QScrollBar* down = m_frame->GetVerticalBar();
    EXPECT_EQ(across->value(), 40);
    EXPECT_EQ(down->value(), 30);
    EXPECT_EQ(across->pageStep(), 800);
    // 1020 is the width of the map at zoom 3, 8160 / 8.
    EXPECT_EQ(across->maximum(), 1020 + 600 - 800);
    m_frame->OnScroll(Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd, 0);
    // One step is 80 pixels, from 40 to 120. The last argument, 0, plays no part here; it is the
    // position for SliderMove below.
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(120, 30));
    m_frame->OnScroll(Qt::Vertical, QAbstractSlider::SliderPageStepSub, 0);
    // Going up by the view height would lead to 30 - 600 = -570, but the range stops at -300.
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(120, -300));
    m_frame->OnScroll(Qt::Horizontal, QAbstractSlider::SliderMove, 333);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(333, -300));
    EXPECT_EQ(across->value(), 333);
    m_frame->OnScroll(Qt::Horizontal, QAbstractSlider::SliderToMaximum, 0);
    EXPECT_EQ(m_view->GetScrollOffset(), QPoint(333, -300));
}

TEST_F(Win32MapViewFrameTest, TheScaleBoxZoomsAboutTheCentreAndFollowsTheZoom)
{
    m_view->SetZoomAndScroll(3, QPoint(100, 100));
    EXPECT_EQ(m_frame->GetScaleBox()->GetZoomLevel(), 3);
    const FPPoint<std::int32_t> centre = m_view->ClientToMap(QPoint(400, 300));
    // The argument is a zoom level, not a list index. The centre was zoomed pixel (500, 400) and
    // becomes (1000, 800), so the offset must become (600, 500) to keep it at (400, 300).
    m_frame->OnScaleSelected(2);
    EXPECT_EQ(m_view->GetZoom(), 2);
    EXPECT_EQ(m_view->MapToClient(centre), QPoint(400, 300));
    EXPECT_EQ(m_frame->GetScaleBox()->GetZoomLevel(), 2);
}

class ActivationLog final : public FPObserver
{
public:
    void Update(std::int32_t code, void* data) override { received.emplace_back(code, data); }
    std::vector<std::pair<std::int32_t, void*>> received;
};

TEST_F(Win32MapViewFrameTest, ActivationIsToldToTheWholeProgram)
{
    ActivationLog log;
    MapViewNotifier::Get().Attach(&log);
    m_frame->OnActivate(true);
    m_frame->OnActivate(false);
    // The notifier is shared and outlives this test, so the local log is detached before the
    // ASSERT below, which could leave the function early.
    MapViewNotifier::Get().Detach(&log);
    ASSERT_EQ(log.received.size(), 2u);
    EXPECT_EQ(log.received[0], std::make_pair(MapViewNotifier::kViewActivated, static_cast<void*>(m_view)));
    // Both messages carry the view, even the one about the frame.
    EXPECT_EQ(log.received[1], std::make_pair(MapViewNotifier::kFrameDeactivated, static_cast<void*>(m_view)));
}

} // namespace
