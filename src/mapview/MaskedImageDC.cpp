#include "mapview/MaskedImageDC.h"

#include "mapview/MaskedImage.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace {

void MaskedImageDCCopy(QPainter& target, const QPoint& point, const QImage& source, const QRect& rect,
                       QPainter::CompositionMode mode)
{
    if (source.isNull())
        return;
    target.save();
    target.setCompositionMode(mode);
    target.drawImage(point, source, rect);
    target.restore();
}

} // namespace

MaskedImageDC::MaskedImageDC(const MaskedImage& image) : m_image(image) {}

void MaskedImageDC::PrepareTarget(QColor text, QColor background)
{
    m_text = text;
    m_background = background;
}

void MaskedImageDC::DrawTransparent(QPainter& target, const QPoint& point, const QRect& source) const
{
    // Where the mask is white the target stays; elsewhere it becomes black and
    // takes the picture's pixel. The mask is black and white whatever
    // colours the users prepared.
    QImage mask = m_image.GetMask();
    if (mask.isNull())
        return;
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    MaskedImageDCCopy(target, point, mask.convertToFormat(QImage::Format_RGB32), source,
                      QPainter::RasterOp_SourceAndDestination);
    PaintImage(target, point, source);
}

void MaskedImageDC::DrawImage(QPainter& target, const QPoint& point, const QRect& source) const
{
    MaskedImageDCCopy(target, point, m_image.GetImage().Image(), source, QPainter::CompositionMode_Source);
}

void MaskedImageDC::PaintImage(QPainter& target, const QPoint& point, const QRect& source) const
{
    MaskedImageDCCopy(target, point, m_image.GetImage().Image(), source, QPainter::RasterOp_SourceOrDestination);
}

void MaskedImageDC::DrawMask(QPainter& target, const QPoint& point, const QRect& source) const
{
    QImage mask = m_image.GetMask();
    if (!mask.isNull())
        mask.setColorTable({m_text.rgb(), m_background.rgb()});
    MaskedImageDCCopy(target, point, mask.convertToFormat(QImage::Format_RGB32), source,
                      QPainter::CompositionMode_Source);
}

void MaskedImageDC::PaintMask(QPainter& target, const QPoint& point, const QRect& source) const
{
    QImage mask = m_image.GetMask();
    if (!mask.isNull())
        mask.setColorTable({m_text.rgb(), m_background.rgb()});
    MaskedImageDCCopy(target, point, mask.convertToFormat(QImage::Format_RGB32), source,
                      QPainter::RasterOp_SourceOrDestination);
}

void MaskedImageDC::AndMask(QPainter& target, const QPoint& point, const QRect& source) const
{
    QImage mask = m_image.GetMask();
    if (!mask.isNull())
        mask.setColorTable({m_text.rgb(), m_background.rgb()});
    MaskedImageDCCopy(target, point, mask.convertToFormat(QImage::Format_RGB32), source,
                      QPainter::RasterOp_SourceAndDestination);
}
