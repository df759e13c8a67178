#include "shell/FGIconRadioButton.h"

#include "shell/FGControlArt.h"

#include <QPainter>

FGIconRadioButton::FGIconRadioButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

void FGIconRadioButton::SetBitmap(int resourceId)
{
    m_bitmapId = resourceId;
    m_bitmap = FGControlArt::GetBitmap(resourceId);
    update();
}

QRect FGIconRadioButton::Create(const QPoint& topLeft, int controlId, int bitmapId)
{
    SetBitmap(bitmapId);
    setObjectName(QStringLiteral("control%1").arg(controlId));
    const QRect place(topLeft, m_bitmap.size() + QSize(4, 4));
    setGeometry(place);
    return place;
}

void FGIconRadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), isChecked() ? QColor(150, 150, 140) : QColor(212, 208, 200));
    painter.setPen(isChecked() ? QColor(64, 64, 64) : QColor(255, 255, 255));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(isChecked() ? QColor(255, 255, 255) : QColor(64, 64, 64));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    painter.drawImage(isChecked() ? QPoint(1, 1) : QPoint(2, 2), m_bitmap);
}
