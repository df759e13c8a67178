#pragma once

#include <QPoint>
#include <QTimer>

#include <cstdint>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWidget;

// Turns a map view's raw mouse and key events into the gestures of the map
// tools: click, confirmed click (a click that was not the first half of a
// double click: 500 ms after the press), double click, drag start, drag,
// drag end and drag cancel, for the left and the right button, and key
// events. A press that moves further than the double-click distance becomes a
// drag; a second button pressed while one is down is not consumed.
// Interface thread only.
class InteractionFilter
{
public:
    static constexpr int kClickMilliseconds = 500;
    // The double-click distance in pixels: a point has moved when it leaves
    // a 1 x 1 rectangle at the reference grown by this on every side.
    static constexpr int kDragTolerance = 4;

    struct MouseEvent
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool control = false;
        bool left = false;
        bool middle = false;
        bool right = false;
        bool shift = false;
    };

    explicit InteractionFilter(QWidget* view);
    virtual ~InteractionFilter();
    InteractionFilter(const InteractionFilter&) = delete;
    InteractionFilter& operator=(const InteractionFilter&) = delete;

    // True when the event was consumed.
    bool HandleEvent(QEvent* event);
    // Releases the mouse, clears the state and stops the click wait.
    void Reset();
    // Stops every timer and forgets the view: nothing is reported afterwards.
    void Detach();

    std::int32_t GetPressedButton() const noexcept { return m_pressed; }
    bool IsDragging() const noexcept { return m_dragging; }

protected:
    virtual void OnClick(const MouseEvent& event, std::int32_t button);
    virtual void OnConfirmedClick(const QPoint& point, std::int32_t button);
    virtual void OnDoubleClick(const MouseEvent& event, std::int32_t button);
    virtual void OnDragStart(const QPoint& point, std::int32_t button);
    virtual void OnDrag(const QPoint& point, std::int32_t button);
    virtual void OnDragEnd(const QPoint& point, std::int32_t button);
    virtual void OnDragCancel(const QPoint& point, std::int32_t button);
    virtual void OnLeftClick(const MouseEvent&) {}
    virtual void OnLeftConfirmedClick(const QPoint&) {}
    virtual void OnLeftDoubleClick(const MouseEvent&) {}
    virtual void OnLeftDragStart(const QPoint&) {}
    virtual void OnLeftDrag(const QPoint&) {}
    virtual void OnLeftDragEnd(const QPoint&) {}
    virtual void OnLeftDragCancel(const QPoint& point) { OnLeftDragEnd(point); }
    virtual void OnRightClick(const MouseEvent&) {}
    virtual void OnRightConfirmedClick(const QPoint&) {}
    virtual void OnRightDoubleClick(const MouseEvent&) {}
    virtual void OnRightDragStart(const QPoint&) {}
    virtual void OnRightDrag(const QPoint&) {}
    virtual void OnRightDragEnd(const QPoint&) {}
    virtual void OnRightDragCancel(const QPoint& point) { OnRightDragEnd(point); }
    virtual bool OnKeyDown(const QKeyEvent&) { return false; }
    virtual bool OnKeyUp(const QKeyEvent&) { return false; }

    QWidget* GetView() const noexcept { return m_view; }
    // The mouse event's flags as the press had them.
    const MouseEvent& GetPressEvent() const noexcept { return m_pressEvent; }

private:
    static MouseEvent MakeEvent(const QMouseEvent& event);
    static bool Moved(const QPoint& from, const QPoint& to);
    bool ButtonDown(std::int32_t button, const MouseEvent& event);
    bool DoubleClick(std::int32_t button, const MouseEvent& event);
    bool MouseMove(const MouseEvent& event);
    bool ButtonUp(std::int32_t button, const MouseEvent& event);
    void EndClickWait();

    QWidget* m_view;
    std::int32_t m_pressed = 0;
    QPoint m_pressPoint;
    MouseEvent m_pressEvent;
    bool m_dragging = false;
    bool m_doubleClick = false;
    std::int32_t m_timerButton = 0;
    bool m_clickTimerRunning = false;
    bool m_held = false;
    QTimer m_clickTimer;
};
