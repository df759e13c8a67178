/*
 * Checks how raw mouse events become clicks, confirmed clicks, double clicks and drags. A
 * recording widget passes its events to the filter it inherits and writes each gesture down as
 * text, so a test compares one list that shows kind, place and order together. Confirmation
 * depends on a timer, so most tests wait a little longer than the click time, with events running,
 * before they look at the list.
 */
#include <gtest/gtest.h>

#include "mapview/InteractionFilter.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace interaction_filter_test
{
// Writes down every gesture, with its point.
class Recorder final : public QWidget, public InteractionFilter
{
public:
    Recorder() : InteractionFilter(this)
    {
        resize(400, 300);
        // The hook uses its owner unchecked, so the owner must be set, as it is next, before any
        // event arrives.
        installEventFilter(&m_hook);
        m_hook.owner = this;
    }

    std::vector<std::string> seen;

protected:
    void OnLeftClick(const MouseEvent& e) override { Note("click", e.x, e.y); }
    void OnLeftConfirmedClick(const QPoint& p) override { Note("confirmed", p.x(), p.y()); }
    void OnLeftDoubleClick(const MouseEvent& e) override { Note("double", e.x, e.y); }
    void OnLeftDragStart(const QPoint& p) override { Note("start", p.x(), p.y()); }
    void OnLeftDrag(const QPoint&) override { Note("drag", -1, -1); }
    void OnLeftDragEnd(const QPoint& p) override { Note("end", p.x(), p.y()); }
    void OnRightClick(const MouseEvent& e) override { Note("right", e.x, e.y); }

private:
    // Turns ("click", 50, 60) into "click 50,60". A negative x means a gesture without a point, as
    // for the steps of a drag.
    void Note(const char* what, int x, int y)
    {
        seen.push_back(x < 0 ? std::string(what) : std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }

    // Returns the filter's own answer, so an event it takes goes no further to the widget.
    struct Hook final : QObject
    {
        Recorder* owner = nullptr;
        bool eventFilter(QObject*, QEvent* event) override { return owner->HandleEvent(event); }
    } m_hook;
};

TEST(InteractionFilterTest, AClickIsConfirmedHalfASecondAfterThePress)
{
    Recorder view;
    view.show();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    // The click is reported at the release, without waiting; only the confirmation comes later.
    EXPECT_EQ(view.seen, std::vector<std::string>{"click 50,60"});
    QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    EXPECT_EQ(view.seen, (std::vector<std::string>{"click 50,60", "confirmed 50,60"}));
}

TEST(InteractionFilterTest, ADoubleClickIsNotConfirmedAsAClick)
{
    Recorder view;
    view.show();
    // As the desktop delivers one: press, release, then the second press
    // as a double click, and its release.
    const auto send = [&view](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(20, 30), QPointF(20, 30), Qt::LeftButton, held, Qt::NoModifier);
        view.HandleEvent(&event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    // The second press cancels the pending confirmation, and its release does not count as another
    // click.
    EXPECT_EQ(view.seen, (std::vector<std::string>{"click 20,30", "double 20,30"}));
}

TEST(InteractionFilterTest, AMoveBeyondTheDoubleClickDistanceIsADragAndNoClick)
{
    Recorder view;
    view.show();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Within the distance: still a click in the making.
    QTest::mouseMove(&view, QPoint(10 + InteractionFilter::kDragTolerance, 10));
    // A move of exactly the tolerance is still no drag; it takes more than that.
    EXPECT_TRUE(view.seen.empty());
    QTest::mouseMove(&view, QPoint(40, 12));
    QTest::mouseMove(&view, QPoint(80, 15));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(80, 15));
    QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    // The first long move gives both the start, at the point of the press and not of the move, and
    // a drag step; the second gives another step. The wait shows that no click follows.
    EXPECT_EQ(view.seen, (std::vector<std::string>{"start 10,10", "drag", "drag", "end 80,15"}));
}

// The second press ends the click wait with the first button still down:
// the click is confirmed at its release.
TEST(InteractionFilterTest, ASecondButtonWhileOneIsDownIsNotTaken)
{
    Recorder view;
    view.show();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(12, 12), QPointF(12, 12), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    // False leaves the right press to others, and no right click is recorded.
    EXPECT_FALSE(view.HandleEvent(&right));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Both entries are there without a wait, since the click time was already ended by the second
    // press.
    EXPECT_EQ(view.seen, (std::vector<std::string>{"click 10,10", "confirmed 10,10"}));
}

TEST(InteractionFilterTest, ADetachedFilterReportsNothing)
{
    Recorder view;
    view.show();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Detached between press and release, so neither the release nor a timer still running may
    // report the click.
    view.Detach();
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    EXPECT_TRUE(view.seen.empty());
}
} // namespace interaction_filter_test
