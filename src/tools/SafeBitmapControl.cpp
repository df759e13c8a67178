/*
 * Keeps the picture shown as an image beside the label's pixmap and notes when SetBitmap first
 * replaces the placeholder.
 */
#include "tools/SafeBitmapControl.h"

#include <QPixmap>

SafeBitmapControl::SafeBitmapControl(const QImage& placeholder, QWidget* parent) : QLabel(parent), m_shown(placeholder)
{
    setPixmap(QPixmap::fromImage(placeholder));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SafeBitmapControl::SetBitmap(const QImage& picture)
{
    m_replaced = true;
    m_shown = picture;
    setPixmap(QPixmap::fromImage(picture));
}
