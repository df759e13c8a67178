#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

class MaskedImage;
class QImage;
class QPainter;

// Draws pieces of a MaskedImage: each operation takes a rectangle of the
// image, the destination and the place of the rectangle's top-left corner
// there. Only the part of the rectangle that lies on the image is drawn.
//
// The mask drawn in colour (DrawMask, AndMask, PaintMask) takes the
// destination's text colour (its pen) where the image is opaque and its
// background colour where it is transparent, as PrepareTarget sets them.
// AND and OR need a destination the raster engine paints (an image or a
// widget). Interface thread only.
class MaskedImageDC
{
public:
    explicit MaskedImageDC(MaskedImage& image);
    virtual ~MaskedImageDC();

    MaskedImageDC(const MaskedImageDC&) = delete;
    MaskedImageDC& operator=(const MaskedImageDC&) = delete;

    // The image's opaque pixels only.
    void DrawTransparent(const QRect& source, QPainter& dc, QPoint point);
    // The image replacing the destination, and ORed onto it.
    void DrawImage(const QRect& source, QPainter& dc, QPoint point);
    void PaintImage(const QRect& source, QPainter& dc, QPoint point);
    // The mask in colour replacing the destination, ORed and ANDed onto it.
    void DrawMask(const QRect& source, QPainter& dc, QPoint point);
    void PaintMask(const QRect& source, QPainter& dc, QPoint point);
    void AndMask(const QRect& source, QPainter& dc, QPoint point);

    // Black text on a white background, or the colours given.
    static void PrepareTarget(QPainter& dc);
    static void PrepareTarget(QPainter& dc, QColor text, QColor back);

private:
    // The source rectangle cut to the image, and the point moved with it.
    bool Clip(QRect& source, QPoint& point) const;
    void Blit(const QImage& picture, QRect source, QPainter& dc, QPoint point, int mode);
    void BlitMask(QRect source, QPainter& dc, QPoint point, int mode);

    MaskedImage& image_;
};
