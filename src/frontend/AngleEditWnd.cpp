#include "frontend/AngleEditWnd.h"

#include "frontend/AngleCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

AngleEditWnd::AngleEditWnd(AngleCtrl& owner) : QWidget(&owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner)
{
    // The window goes with its last mouse message; nobody else deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
}

AngleEditWnd::~AngleEditWnd() = default;

double AngleEditWnd::AngleOfOffset(QPoint offset)
{
    // Negated as a whole number: a level pointer gives +0, never -0, so left is pi/2.
    return std::atan2(static_cast<double>(-offset.y()), static_cast<double>(offset.x())) - std::numbers::pi / 2;
}

void AngleEditWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    AngleCtrl::DrawDial(painter, rect(), false, m_owner.HasAngle(), m_owner.GetAngle());
}

void AngleEditWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint offset = event->position().toPoint() - QPoint(width() / 2, height() / 2);
    if (offset.isNull())
        return;
    m_owner.OnEditAngle(AngleOfOffset(offset));
    update();
}

void AngleEditWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Releasing the mouse ends the edit either way.
    close();
}

void AngleEditWnd::showEvent(QShowEvent*)
{
    grabMouse();
    m_hasCapture = true;
}

void AngleEditWnd::hideEvent(QHideEvent*)
{
    // Losing the mouse (a popup closed from outside) ends the edit too.
    if (m_hasCapture) {
        releaseMouse();
        m_hasCapture = false;
    }
    close();
}
