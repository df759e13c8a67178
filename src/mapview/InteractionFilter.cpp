/*
 * Turns a view's raw mouse events into clicks, confirmed clicks, double clicks and drags of the
 * left or right button. HandleEvent sorts the events, and the press, move and release steps share
 * one record of the pressed button, its point and whether it is dragging. A click is reported on
 * release; its confirmed form waits until the click timer ends, or is ended early, without a
 * double click. One button is followed at a time, and the final calls split into left and right
 * handlers.
 */
#include "mapview/InteractionFilter.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

InteractionFilter::InteractionFilter(QWidget* view) : m_view(view)
{
    // Single shot: each press starts one wait, and EndClickWait handles its end.
    m_clickTimer.setSingleShot(true);
    m_clickTimer.setInterval(kClickMilliseconds);
    QObject::connect(&m_clickTimer, &QTimer::timeout, [this] { EndClickWait(); });
}

InteractionFilter::~InteractionFilter() = default;

void InteractionFilter::Detach()
{
    // Resetting first stops the timer, so no waiting click is reported after the view is gone.
    // With a null view, HandleEvent ignores everything.
    Reset();
    m_view = nullptr;
}

InteractionFilter::MouseEvent InteractionFilter::MakeEvent(const QMouseEvent& event)
{
    MouseEvent made;
    const QPoint point = event.position().toPoint();
    made.x = point.x();
    made.y = point.y();
    made.control = (event.modifiers() & Qt::ControlModifier) != 0;
    made.shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    // Qt leaves the released button out of buttons() on a release, so a plain left click reaches
    // its handler with left false.
    made.left = (event.buttons() & Qt::LeftButton) != 0;
    made.middle = (event.buttons() & Qt::MiddleButton) != 0;
    made.right = (event.buttons() & Qt::RightButton) != 0;
    return made;
}

bool InteractionFilter::Moved(const QPoint& from, const QPoint& to)
{
    // Each axis is tested alone and must exceed the tolerance: a move of exactly that distance on
    // both is still a click.
    return std::abs(to.x() - from.x()) > kDragTolerance || std::abs(to.y() - from.y()) > kDragTolerance;
}

bool InteractionFilter::HandleEvent(QEvent* event)
{
    if (m_view == nullptr)
        return false;
    // Button 0 means not handled here, so the middle button shows up only as a flag in the event.
    const auto buttonOf = [](Qt::MouseButton button) -> std::int32_t {
        return button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 0;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const std::int32_t button = buttonOf(mouse->button());
        return button != 0 && ButtonDown(button, MakeEvent(*mouse));
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const std::int32_t button = buttonOf(mouse->button());
        return button != 0 && DoubleClick(button, MakeEvent(*mouse));
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const std::int32_t button = buttonOf(mouse->button());
        return button != 0 && ButtonUp(button, MakeEvent(*mouse));
    }
    case QEvent::MouseMove:
        return MouseMove(MakeEvent(*static_cast<QMouseEvent*>(event)));
    case QEvent::KeyPress:
        return OnKeyDown(*static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return OnKeyUp(*static_cast<QKeyEvent*>(event));
    case QEvent::Hide:
    case QEvent::FocusOut:
        // The window lost the mouse (hidden, or another window took it).
        if (m_pressed != 0 && m_dragging) {
            // These events carry no mouse position, so the cursor is asked for it. The cancel is
            // sent before the press is cleared because the handler is chosen by the button.
            const QPoint point = m_view->mapFromGlobal(QCursor::pos());
            OnDragCancel(point, m_pressed);
        }
        if (m_pressed != 0) {
            m_clickTimerRunning = false;
            m_pressed = 0;
            m_dragging = false;
        }
        return false;
    default:
        return false;
    }
}

void InteractionFilter::Reset()
{
    m_pressed = 0;
    m_dragging = false;
    m_doubleClick = false;
    m_clickTimerRunning = false;
    m_held = false;
    m_timerButton = 0;
    m_clickTimer.stop();
}

bool InteractionFilter::ButtonDown(std::int32_t button, const MouseEvent& event)
{
    // Settles an earlier click that is still waiting, before its point and button are overwritten
    // below.
    EndClickWait();
    // A second button pressed during a press is refused, and the first one stays in charge.
    if (m_pressed != 0)
        return false;
    m_pressed = button;
    m_dragging = false;
    m_doubleClick = false;
    m_pressPoint = QPoint(event.x, event.y);
    m_pressEvent = event;
    m_clickTimerRunning = true;
    m_timerButton = button;
    m_clickTimer.start();
    // Key events go to the focused widget, so a press also brings the keyboard to the view.
    m_view->setFocus(Qt::MouseFocusReason);
    return true;
}

bool InteractionFilter::DoubleClick(std::int32_t button, const MouseEvent& event)
{
    // Drops the wait of the first click, so its confirmed form is not sent. The double click
    // itself is reported on release, unless the mouse is dragged first.
    m_clickTimerRunning = false;
    m_clickTimer.stop();
    if (m_pressed != 0)
        return false;
    m_pressed = button;
    m_doubleClick = true;
    m_dragging = false;
    m_pressPoint = QPoint(event.x, event.y);
    m_pressEvent = event;
    return true;
}

bool InteractionFilter::MouseMove(const MouseEvent& event)
{
    const QPoint point(event.x, event.y);
    // Also runs with no button down: once a click is released, moving away from its point ends the
    // wait and confirms it at once.
    if (Moved(m_pressPoint, point)) {
        m_held = false;
        EndClickWait();
    }
    if (m_pressed == 0)
        return false;
    if (!m_dragging && Moved(m_pressPoint, point)) {
        const std::int32_t button = m_pressed;
        // The drag starts at the press point, not at the current one; the same move then goes on
        // to report the current point through OnDrag.
        OnDragStart(m_pressPoint, button);
        // A handler may have called Reset or Detach, which clear the press; the drag must not go
        // on then. The view test below covers Detach in the same way.
        if (m_pressed != 0)
            m_dragging = true;
    }
    if (m_dragging && m_view != nullptr) {
        m_clickTimerRunning = false;
        // From here on the point follows the mouse, so it no longer tells where the press began.
        m_pressPoint = point;
        OnDrag(point, m_pressed);
    }
    return true;
}

bool InteractionFilter::ButtonUp(std::int32_t button, const MouseEvent& event)
{
    // Ignores the release of a refused button, or one whose press was cleared by Reset or by
    // losing focus.
    if (button != m_pressed)
        return false;
    // A drag takes precedence, so a double click whose second press is dragged ends as a drag.
    if (m_dragging) {
        m_pressPoint = QPoint(event.x, event.y);
        OnDragEnd(m_pressPoint, button);
    } else if (m_doubleClick) {
        OnDoubleClick(event, button);
    } else {
        OnClick(event, button);
        // The wait ended while the button was still down, so the confirmed click follows the plain
        // one directly.
        if (m_held) {
            m_held = false;
            OnConfirmedClick(QPoint(event.x, event.y), button);
        }
    }
    // Cleared after the handlers. If the timer is still running, its end now finds no button down
    // and confirms the click.
    m_pressed = 0;
    m_dragging = false;
    return true;
}

void InteractionFilter::EndClickWait()
{
    if (m_clickTimerRunning) {
        // Cleared before the handler runs, so a nested call cannot confirm the same click twice.
        m_clickTimerRunning = false;
        // For a left press held past the interval, both values are 1 and confirmation is left to
        // the release. After a quick click m_pressed is 0, so it is sent here.
        if (m_pressed == m_timerButton)
            m_held = true;
        else if (m_view != nullptr)
            OnConfirmedClick(m_pressPoint, m_timerButton);
    }
    m_clickTimer.stop();
}

void InteractionFilter::OnClick(const MouseEvent& event, std::int32_t button)
{
    // Here and in the functions below, anything but 1 counts as the right button; HandleEvent lets
    // only 1 and 2 through.
    if (button == 1)
        OnLeftClick(event);
    else
        OnRightClick(event);
}

void InteractionFilter::OnConfirmedClick(const QPoint& point, std::int32_t button)
{
    if (button == 1)
        OnLeftConfirmedClick(point);
    else
        OnRightConfirmedClick(point);
}

void InteractionFilter::OnDoubleClick(const MouseEvent& event, std::int32_t button)
{
    if (button == 1)
        OnLeftDoubleClick(event);
    else
        OnRightDoubleClick(event);
}

void InteractionFilter::OnDragStart(const QPoint& point, std::int32_t button)
{
    if (button == 1)
        OnLeftDragStart(point);
    else
        OnRightDragStart(point);
}

void InteractionFilter::OnDrag(const QPoint& point, std::int32_t button)
{
    if (button == 1)
        OnLeftDrag(point);
    else
        OnRightDrag(point);
}

void InteractionFilter::OnDragEnd(const QPoint& point, std::int32_t button)
{
    if (button == 1)
        OnLeftDragEnd(point);
    else
        OnRightDragEnd(point);
}

void InteractionFilter::OnDragCancel(const QPoint& point, std::int32_t button)
{
    if (button == 1)
        OnLeftDragCancel(point);
    else
        OnRightDragCancel(point);
}
