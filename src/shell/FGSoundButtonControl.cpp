/*
 * Paints the button as a cut-out of a picture; without a usable picture nothing is drawn, yet the
 * button still takes clicks.
 */
#include "shell/FGSoundButtonControl.h"

#include <QImage>
#include <QPainter>

FGSoundButtonControl::FGSoundButtonControl(std::shared_ptr<const QImage> image, const QRect& up, const QRect& down,
                                           QWidget* parent)
    : QAbstractButton(parent), m_image(std::move(image)), m_up(up), m_down(down)
{
    setFocusPolicy(Qt::NoFocus);
}

void FGSoundButtonControl::paintEvent(QPaintEvent*)
{
    if (!m_image || m_image->isNull())
        return;
    // Clipped, so a rectangle partly outside the picture draws only what exists.
    const QRect source = GetShownRect().intersected(m_image->rect());
    if (source.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), *m_image, source);
}
