/*
 * Draws a dial and lets a left click open an enlarged copy for changing its angle. Painting goes
 * through the static DrawDial, which the edit window uses too. While that window is open it hands
 * each dragged angle to OnEditAngle, which stores it, repaints and sends the change command.
 */
#include "frontend/AngleCtrl.h"

#include "frontend/AngleEditWnd.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

AngleCtrl::AngleCtrl(QWidget* parent) : CustomCtrl(parent) {}

AngleEditWnd* AngleCtrl::GetEditWindow() const
{
    return m_editWindow.data();
}

void AngleCtrl::SetAngle(double radians)
{
    m_hasAngle = true;
    m_angle = radians;
    update();
}

void AngleCtrl::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    update();
}

int AngleCtrl::DialRadius(QSize client)
{
    return std::min(client.width() / 2, client.height() / 2) - 2;
}

void AngleCtrl::DrawDial(QPainter& painter, const QRect& client, bool grey, bool hasAngle, double angle)
{
    const int radius = DialRadius(client.size());
    const QPoint centre(client.left() + client.width() / 2, client.top() + client.height() / 2);
    const QColor penColour = grey ? QColor(96, 96, 96) : QColor(Qt::black);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(grey ? QColor(192, 192, 192) : QColor(Qt::white));
    painter.setPen(QPen(penColour, 0));
    painter.drawEllipse(centre, radius, radius);
    if (hasAngle) {
        // The widget's y axis points down, so the sine is negated below; the added quarter turn
        // makes 0 point up and pi/2 point left.
        const double direction = angle + std::numbers::pi / 2;
        const QPoint tip = centre + QPoint(static_cast<int>(std::cos(direction) * radius),
                                           static_cast<int>(-std::sin(direction) * radius));
        painter.drawLine(centre, tip);
    } else {
        painter.setPen(QPen(Qt::black, 0));
        painter.drawPoint(centre);
    }
    painter.restore();
}

void AngleCtrl::OnEditAngle(double radians)
{
    SetAngle(radians);
    // Sent after the angle is stored, so a handler that asks for it gets the new one. SetAngle
    // alone sends nothing.
    SendCommand(kChangedCode);
}

void AngleCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawDial(painter, rect(), m_readOnly, m_hasAngle, m_angle);
}

void AngleCtrl::mousePressEvent(QMouseEvent* event)
{
    if (m_readOnly || event->button() != Qt::LeftButton || m_editWindow)
        return;
    auto* window = new AngleEditWnd(*this);
    const QRect own(mapToGlobal(QPoint(0, 0)), size());
    window->setGeometry(own.adjusted(-8, -8, 8, 8));
    // The window deletes itself on closing, which clears this QPointer and lets the next click
    // open another.
    m_editWindow = window;
    window->show();
}

bool RegisterAngleCtrlClass()
{
    return CustomCtrl::RegisterClass(AngleCtrl::kClassName, [](QWidget* parent) { return new AngleCtrl(parent); });
}
