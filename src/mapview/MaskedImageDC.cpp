/*
 * Draws rectangles of a MaskedImage through a painter, each drawing method pairing one of its
 * pictures with a composition mode. Blit draws a picture as it is; BlitMask first colours the mask
 * from the painter's pen and background, so PrepareTarget belongs before the mask operations. Both
 * clip first and restore the painter's mode afterwards. The image is held by reference and must
 * outlive this object.
 */
#include "mapview/MaskedImageDC.h"

#include "mapview/MaskedImage.h"

#include <QImage>
#include <QPainter>

MaskedImageDC::MaskedImageDC(MaskedImage& image) : image_(image)
{
}

MaskedImageDC::~MaskedImageDC() = default;

bool MaskedImageDC::Clip(QRect& source, QPoint& point) const
{
    const QRect clipped = source.intersected(QRect(QPoint(0, 0), image_.GetSize()));
    if (clipped.isEmpty())
        return false;
    // Cutting the left or top edge moves the target too: a source starting at (-4, 0) and drawn at
    // (10, 10) becomes (0, 0) drawn at (14, 10).
    point += clipped.topLeft() - source.topLeft();
    source = clipped;
    return true;
}

void MaskedImageDC::Blit(const QImage& picture, QRect source, QPainter& dc, QPoint point, int mode)
{
    if (!Clip(source, point))
        return;
    dc.save();
    dc.setCompositionMode(static_cast<QPainter::CompositionMode>(mode));
    dc.drawImage(point, picture, source);
    dc.restore();
}

void MaskedImageDC::BlitMask(QRect source, QPainter& dc, QPoint point, int mode)
{
    if (!Clip(source, point))
        return;
    // Bit 0 (opaque) takes the text colour, bit 1 (transparent) the background.
    QImage stencil = image_.GetMask().Image().copy(source);
    // The colours are set on a copy, so the image's own mask is unchanged for the next painter.
    stencil.setColorTable({dc.pen().color().rgb(), dc.background().color().rgb()});
    dc.save();
    dc.setCompositionMode(static_cast<QPainter::CompositionMode>(mode));
    dc.drawImage(point, stencil);
    dc.restore();
}

void MaskedImageDC::DrawTransparent(const QRect& source, QPainter& dc, QPoint point)
{
    // The mask ANDed, then the image ORed, leaves exactly the opaque pixels
    // over the destination: the cut-out drawn over it gives the same pixels.
    Blit(image_.GetCutOut(), source, dc, point, QPainter::CompositionMode_SourceOver);
}

void MaskedImageDC::DrawImage(const QRect& source, QPainter& dc, QPoint point)
{
    Blit(image_.GetImage().Image(), source, dc, point, QPainter::CompositionMode_Source);
}

void MaskedImageDC::PaintImage(const QRect& source, QPainter& dc, QPoint point)
{
    Blit(image_.GetImage().Image(), source, dc, point, QPainter::RasterOp_SourceOrDestination);
}

void MaskedImageDC::DrawMask(const QRect& source, QPainter& dc, QPoint point)
{
    BlitMask(source, dc, point, QPainter::CompositionMode_Source);
}

void MaskedImageDC::PaintMask(const QRect& source, QPainter& dc, QPoint point)
{
    BlitMask(source, dc, point, QPainter::RasterOp_SourceOrDestination);
}

void MaskedImageDC::AndMask(const QRect& source, QPainter& dc, QPoint point)
{
    // With black text on white, the AND clears the opaque pixels and keeps the rest, ready for
    // PaintImage to OR the picture in.
    BlitMask(source, dc, point, QPainter::RasterOp_SourceAndDestination);
}

void MaskedImageDC::PrepareTarget(QPainter& dc)
{
    PrepareTarget(dc, Qt::black, Qt::white);
}

void MaskedImageDC::PrepareTarget(QPainter& dc, QColor text, QColor back)
{
    // Both settings stay on the painter after the call.
    dc.setPen(text);
    dc.setBackground(back);
}
