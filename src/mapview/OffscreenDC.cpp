/*
 * Gives the caller a painter on an image the size of the target rectangle and copies that image
 * back on destruction. If there is no area or no image, the painter is never begun and the
 * destructor copies nothing. The target must outlive this object.
 */
#include "mapview/OffscreenDC.h"

#include <QPaintDevice>

namespace {

QImage::Format OffscreenDCFormat(const QPainter& target)
{
    const QPaintDevice* device = target.device();
    if (device != nullptr && device->devType() == QInternal::Image) {
        const QImage::Format format = static_cast<const QImage*>(device)->format();
        if (format != QImage::Format_Invalid)
            return format;
    }
    return QImage::Format_ARGB32_Premultiplied;
}

} // namespace

OffscreenDC::OffscreenDC(QPainter& target, const QRect& rect) : m_target(target), m_rect(rect)
{
    if (m_rect.isEmpty() && target.device() != nullptr)
        m_rect = QRect(0, 0, target.device()->width(), target.device()->height());
    if (m_rect.isEmpty())
        return;
    m_picture = QImage(m_rect.size(), OffscreenDCFormat(target));
    if (m_picture.isNull())
        return;
    m_picture.fill(Qt::black);
    begin(&m_picture);
    // The caller draws in the target's coordinates.
    translate(-m_rect.topLeft());
}

OffscreenDC::~OffscreenDC()
{
    if (!isActive())
        return;
    end();
    m_target.save();
    // Source mode replaces the target's pixels, alpha included, instead of blending the picture
    // over them.
    m_target.setCompositionMode(QPainter::CompositionMode_Source);
    m_target.drawImage(m_rect.topLeft(), m_picture);
    m_target.restore();
}
