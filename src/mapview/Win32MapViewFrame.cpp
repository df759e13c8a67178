/*
 * Hosts a map view in a frame and keeps the view's scroll position, the scroll bars and the scale
 * box in agreement. Bar actions and scale choices go to the view, which changes its own state and
 * notifies back; Update then refreshes the controls, so they follow changes from other sources
 * too. Resizing first lays out the children and then corrects the offset, because the view clamps
 * against its current size. The frame also passes on activation and keys, and lets its observers
 * refuse a close.
 */
#include "mapview/Win32MapViewFrame.h"

#include "mapview/MapScaleComboBox.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/Win32MapView.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QSizeGrip>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace
{
// The scroll bars' thickness, read once.
int FrameScrollBarExtent()
{
    // Being static, the value stays as first read: a later change of style is not picked up.
    static const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return extent;
}
} // namespace

Win32MapViewFrame::Win32MapViewFrame()
{
    setObjectName("Win32MapViewFrame");
    // Nothing to erase: the view covers the frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Win32MapViewFrame::~Win32MapViewFrame()
{
    // The view is a child widget, and Qt deletes children in the QWidget destructor, which runs
    // after this body. Observation therefore ends while the view still exists and before it could
    // notify a half-destroyed frame.
    StopObserving();
}

bool Win32MapViewFrame::Create(const QRect& rectangle, QWidget* parent)
{
    if (parent == nullptr || m_view != nullptr)
        return false;
    setParent(parent);
    setGeometry(rectangle);
    m_sizeGrip = new QSizeGrip(this);
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_scaleBox = new MapScaleComboBox();
    if (!m_scaleBox->Create(QRect(), this))
        return false;
    const auto barAction = [this](QScrollBar* bar, Qt::Orientation orientation) {
        // Qt emits actionTriggered when the slider position has already moved but the value has
        // not, so the position is what tells where the thumb was dragged.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar, orientation](int action) { OnScroll(orientation, action, bar->sliderPosition()); });
    };
    barAction(m_horizontalBar, Qt::Horizontal);
    barAction(m_verticalBar, Qt::Vertical);
    // QComboBox emits activated only for a choice by the user, so the SetZoomLevel call in Update
    // does not come back here as a new selection.
    connect(m_scaleBox, &QComboBox::activated, this,
            [this](int) { OnScaleSelected(m_scaleBox->GetZoomLevel()); });
    m_view = CreateView();
    if (m_view == nullptr || !m_view->Create(rect(), this))
        return false;
    // Attached only once the view has been created; the scale box and the bars are therefore
    // brought up to date by hand below.
    m_view->Attach(this);
    m_scaleBox->SetZoomLevel(m_view->GetZoom());
    RecalcLayout();
    UpdateScrollBars();
    NoteGeometry();
    show();
    return true;
}

void Win32MapViewFrame::AdjustHorizontalBarRect(QRect& rectangle) const
{
    rectangle.setLeft(rectangle.left() + kScaleBoxWidth);
}

void Win32MapViewFrame::RecalcLayout()
{
    const QRect client = rect();
    const int cx = FrameScrollBarExtent();
    const int cy = FrameScrollBarExtent();
    // QRect::right() and bottom() give the last pixel inside, so the exclusive edges are computed
    // from position and size.
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height();
    if (m_sizeGrip != nullptr)
        m_sizeGrip->setGeometry(QRect(right - cx, bottom - cy, cx, cy));
    QRect horizontal(client.x(), bottom - cy, right - cx - client.x(), cy);
    AdjustHorizontalBarRect(horizontal);
    if (m_horizontalBar != nullptr)
        m_horizontalBar->setGeometry(horizontal);
    QRect vertical(right - cx, client.y(), cx, bottom - cy - client.y());
    AdjustVerticalBarRect(vertical);
    if (m_verticalBar != nullptr)
        m_verticalBar->setGeometry(vertical);
    QRect view = client;
    AdjustViewRect(view);
    if (m_view != nullptr)
        m_view->setGeometry(view);
    // Placed from the adjusted bar, in the room that AdjustHorizontalBarRect freed at its left: a
    // bar moved from x 0 to kScaleBoxWidth puts the box at 0.
    if (m_scaleBox != nullptr)
        m_scaleBox->Reposition(QRect(horizontal.left() - kScaleBoxWidth, horizontal.top(), kScaleBoxWidth, cy));
    // The map views show neither bars nor a scale box: the view fills the
    // frame, and the bars are still kept up to date.
    for (QWidget* control : {static_cast<QWidget*>(m_sizeGrip), static_cast<QWidget*>(m_horizontalBar),
                             static_cast<QWidget*>(m_verticalBar), static_cast<QWidget*>(m_scaleBox)})
        if (control != nullptr)
            control->hide();
}

void Win32MapViewFrame::OnSizing(std::int32_t edge)
{
    // Only the first message of a resize counts; the edge and the starting size hold until
    // resizeEvent has used them and resets the edge.
    if (m_resizeEdge != kNoResize)
        return;
    m_resizeEdge = edge;
    m_sizeAtResizeStart = size();
}

void Win32MapViewFrame::NoteGeometry()
{
    m_lastGeometry = geometry();
}

void Win32MapViewFrame::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A move alone keeps the size: only a resize that follows it tells
    // which edge went. The last geometry is noted after the resize.
    if (size() == m_lastGeometry.size())
        NoteGeometry();
}

void Win32MapViewFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect now = geometry();
    // Without a sizing message first (a program resize), the edge is the
    // one whose side moved while the opposite side stayed.
    if (m_resizeEdge == kNoResize && m_lastGeometry.isValid()) {
        // The far side has to stay put, or the window was moved as well. When the left and bottom
        // sides move together this yields kLeftEdge, which is enough: only growth on the left or
        // top shifts the map.
        const bool left = now.left() != m_lastGeometry.left() && now.right() == m_lastGeometry.right();
        const bool top = now.top() != m_lastGeometry.top() && now.bottom() == m_lastGeometry.bottom();
        m_resizeEdge = left && top ? kTopLeftEdge : left ? kLeftEdge : top ? kTopEdge : kNoResize;
        m_sizeAtResizeStart = m_lastGeometry.size();
    }
    // Noted after the comparison above, which needs the old geometry, and also while hidden, so
    // the next resize starts from the right rectangle.
    NoteGeometry();
    if (!isVisible() || m_view == nullptr) {
        m_resizeEdge = kNoResize;
        return;
    }
    // The map stays where it was on the screen while the opposite edge stays.
    QPoint grow(0, 0);
    // Widening from 800 to 900 at the left gives -100, so an offset of 500 becomes 400. Map pixel
    // 600 moves from client x 100 to 200, and since the frame now starts 100 pixels further left,
    // it stays where it was on the screen.
    if (m_resizeEdge == kLeftEdge || m_resizeEdge == kBottomLeftEdge || m_resizeEdge == kTopLeftEdge)
        grow.setX(m_sizeAtResizeStart.width() - now.width());
    if (m_resizeEdge == kTopEdge || m_resizeEdge == kTopLeftEdge || m_resizeEdge == kTopRightEdge)
        grow.setY(m_sizeAtResizeStart.height() - now.height());
    m_resizeEdge = kNoResize;
    // The view must have its new size before the offset is set, because clamping uses the view's
    // width and height.
    RecalcLayout();
    if (!grow.isNull())
        m_view->SetScrollOffset(m_view->GetScrollOffset() + grow);
    // Needed even without growth at the left or top: a larger view also shortens the range at its
    // right and bottom ends.
    m_view->ValidateScroll();
    UpdateScrollBars();
}

void Win32MapViewFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sizes given while the frame was hidden take effect now, as a resize would.
    if (m_view == nullptr)
        return;
    RecalcLayout();
    m_view->ValidateScroll();
    UpdateScrollBars();
}

void Win32MapViewFrame::UpdateScrollBars()
{
    if (m_view == nullptr || m_view->GetMap() == nullptr)
        return;
    const QSize extent = m_view->GetMapExtent();
    const QPoint offset = m_view->GetScrollOffset();
    const auto set = [](QScrollBar* bar, int maximum, int page, int position) {
        // Keeps listeners on the bar from taking this refresh for a movement by the user.
        const QSignalBlocker quiet(bar);
        // The platform's bar runs 0..maximum with the page inside it.
        bar->setRange(0, std::max(0, maximum - page));
        bar->setPageStep(page);
        bar->setValue(position);
    };
    set(m_horizontalBar, extent.width(), m_view->width(), offset.x());
    set(m_verticalBar, extent.height(), m_view->height(), offset.y());
}

void Win32MapViewFrame::OnScroll(Qt::Orientation orientation, int action, int thumb)
{
    if (m_view == nullptr)
        return;
    const bool across = orientation == Qt::Horizontal;
    // Steps are a share of the visible length: in a view 800 pixels wide an arrow moves 80 and a
    // page 720, which keeps 80 pixels of the old picture in sight. Multiplying before dividing
    // keeps the integer result from falling to zero.
    const int length = across ? m_view->width() : m_view->height();
    int step = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        step = -length * 10 / 100;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        step = length * 10 / 100;
        break;
    case QAbstractSlider::SliderPageStepSub:
        step = -length * 90 / 100;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        step = length * 90 / 100;
        break;
    case QAbstractSlider::SliderMove: {
        const QPoint offset = m_view->GetScrollOffset();
        m_view->SetScrollOffset(across ? QPoint(thumb, offset.y()) : QPoint(offset.x(), thumb));
        return;
    }
    default:
        return;
    }
    m_view->ScrollBy(across ? step : 0, across ? 0 : step);
}

void Win32MapViewFrame::OnScaleSelected(int level)
{
    // Levels outside the view's range are dropped here, since SetZoom stores whatever it is given.
    if (m_view != nullptr && level >= Win32MapView::kMinZoom && level <= Win32MapView::kMaxZoom)
        m_view->ZoomAboutCentre(level);
}

void Win32MapViewFrame::OnActivate(bool active)
{
    if (m_view == nullptr)
        return;
    // Focus moves first, so listeners are told once the view can take keys.
    if (active)
        m_view->setFocus();
    MapViewNotifier::Get().Notify(active ? MapViewNotifier::kViewActivated : MapViewNotifier::kFrameDeactivated,
                                  m_view);
}

void Win32MapViewFrame::Update(std::int32_t code, void* data)
{
    (void)data;
    // A zoom sends both codes one after the other, so the bars and the scale box are each
    // refreshed by their own.
    if (code == Win32MapView::kScrollOrZoomChanged)
        UpdateScrollBars();
    else if (code == Win32MapView::kZoomLevelChanged && m_view != nullptr && m_scaleBox != nullptr)
        m_scaleBox->SetZoomLevel(m_view->GetZoom());
}

bool Win32MapViewFrame::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        OnActivate(true);
    else if (event->type() == QEvent::WindowDeactivate)
        OnActivate(false);
    return QWidget::event(event);
}

void Win32MapViewFrame::closeEvent(QCloseEvent* event)
{
    // The query lives on the stack and is read right after Notify, so an observer has to answer
    // during the call and must not keep the pointer. It starts as allowed, so the frame closes
    // unless someone objects.
    CloseQuery query{this, true};
    Notify(kCloseQueryCode, &query);
    if (query.allow)
        event->accept();
    else
        event->ignore();
}

void Win32MapViewFrame::PassKeyToView(QKeyEvent* event)
{
    // Keys typed while the view has the focus reach it first; one it leaves
    // unhandled comes back up to the frame and is not passed down again.
    if (m_view == nullptr || m_passingKey || QApplication::focusWidget() == m_view)
        return;
    // sendEvent delivers at once, and Qt hands a key the view ignores to its parent, this frame,
    // while the call is still running. Without the flag that would pass the key down again without
    // end.
    m_passingKey = true;
    // A copy has its own accepted state, so what the view does with it leaves the original event
    // untouched.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<quint16>(event->count()));
    QApplication::sendEvent(m_view, &copy);
    m_passingKey = false;
}

void Win32MapViewFrame::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    PassKeyToView(event);
}

void Win32MapViewFrame::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
    PassKeyToView(event);
}
