/*
 * Draws a two-state picture button with a raised or sunk edge. SetBitmap loads the picture, Create
 * also names the button and sizes it from that picture, and paintEvent picks colours and offset
 * from isChecked, with the caption standing in for a null picture.
 */
#include "shell/FGIconRadioButton.h"

#include "shell/FGControlArt.h"

#include <QFontMetrics>
#include <QPainter>

FGIconRadioButton::FGIconRadioButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    // A click leaves the keyboard focus with the widget that had it.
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
    // The picture has to be loaded first, since its size decides the rectangle: without one the
    // face is 21 and the button 25 pixels square.
    SetBitmap(bitmapId);
    setObjectName(QStringLiteral("control%1").arg(controlId));
    const QSize face = m_bitmap.isNull() ? QSize(kPlainFaceSize, kPlainFaceSize) : m_bitmap.size();
    const QRect place(topLeft, face + QSize(4, 4));
    setGeometry(place);
    return place;
}

void FGIconRadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), isChecked() ? QColor(150, 150, 140) : QColor(212, 208, 200));
    // Light above and left with dark below and right looks raised; checked swaps the two pens.
    painter.setPen(isChecked() ? QColor(64, 64, 64) : QColor(255, 255, 255));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(isChecked() ? QColor(255, 255, 255) : QColor(64, 64, 64));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    const QPoint at = isChecked() ? QPoint(1, 1) : QPoint(2, 2);
    if (!m_bitmap.isNull()) {
        painter.drawImage(at, m_bitmap);
        return;
    }
    // No picture: the caption, small enough for the face.
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    painter.setPen(isEnabled() ? QColor(0, 0, 0) : QColor(128, 128, 128));
    const QRect face(at, size() - QSize(4, 4));
    painter.drawText(face, Qt::AlignCenter, QFontMetrics(small).elidedText(text(), Qt::ElideRight, face.width()));
}
