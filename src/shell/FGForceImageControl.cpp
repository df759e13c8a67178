/*
 * Draws one small state picture chosen by number. SetImage stores the number and asks for a
 * repaint, and paintEvent picks the drawing from it. The shapes use fixed pixel coordinates,
 * reaching to about x 15 and y 14, and do not scale with the widget.
 */
#include "shell/FGForceImageControl.h"

#include <QPainter>

FGForceImageControl::FGForceImageControl(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void FGForceImageControl::SetImage(int image)
{
    m_image = image;
    update();
}

void FGForceImageControl::SetToolTipText(const QString& text)
{
    m_tip = text;
    setToolTip(text);
}

void FGForceImageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(220, 215, 180);
    painter.setPen(QPen(ink, 1.5));
    switch (m_image) {
    case kFoot:
        // A walking figure: head, body, legs apart.
        painter.drawEllipse(QPointF(8, 3), 2, 2);
        painter.drawLine(QPointF(8, 5), QPointF(8, 9));
        painter.drawLine(QPointF(8, 9), QPointF(5, 13));
        painter.drawLine(QPointF(8, 9), QPointF(11, 13));
        painter.drawLine(QPointF(5, 7), QPointF(11, 7));
        break;
    case kMotorised:
        // A truck: body, cab, two wheels.
        painter.drawRect(QRectF(1, 4, 9, 6));
        painter.drawRect(QRectF(10, 6, 4, 4));
        // Given by centre and radius: the wheels span y 10.5 to 13.5, just under the body and cab,
        // which both end at y 10.
        painter.drawEllipse(QPointF(4, 12), 1.5, 1.5);
        painter.drawEllipse(QPointF(12, 12), 1.5, 1.5);
        break;
    case kShouldDeploy:
        // A warning triangle.
        painter.setPen(QPen(QColor(230, 180, 60), 1.5));
        painter.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 13), QPointF(1, 13)}));
        // A stroke with a dot below it makes the exclamation mark.
        painter.drawLine(QPointF(8, 5), QPointF(8, 9));
        painter.drawPoint(QPointF(8, 11));
        break;
    // Any other number paints nothing, which leaves the place blank.
    default:
        break;
    }
}
