/*
 * Qt paint and left-button events go to the base's Draw, OnMouseDown and OnMouseDrag, in the area
 * inside the frame.
 */
#include "shell/FGStratMapControl.h"

#include <QMouseEvent>
#include <QPainter>

FGStratMapControl::FGStratMapControl()
{
    setObjectName("FGStratMapControl");
    setFixedSize(kWidth, kHeight);
    // Qt no longer clears the background, so each paintEvent must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool FGStratMapControl::Create(const QPoint& point, QWidget* parent, GameDocument* document, Win32MapView* mainView)
{
    Attach(document, mainView);
    setParent(parent);
    move(point);
    show();
    return true;
}

void FGStratMapControl::Refresh()
{
    update();
}

void FGStratMapControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle's size, so 128 by 129 is passed as
    // 127 by 128 to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    Draw(painter, rect().adjusted(1, 1, -1, -1));
}

void FGStratMapControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The overview's pixels start inside the frame.
    OnMouseDown(event->position().toPoint() - QPoint(1, 1));
}

void FGStratMapControl::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) == 0)
        return QWidget::mouseMoveEvent(event);
    OnMouseDrag(event->position().toPoint() - QPoint(1, 1));
}
