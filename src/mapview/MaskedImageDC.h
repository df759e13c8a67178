#pragma once

#include <QColor>

class MaskedImage;
class QPainter;
class QPoint;
class QRect;

// Draws parts of a masked image: transparently (only its opaque pixels), or
// its picture or mask alone with a plain copy, an OR or an AND. Shared by the
// users of one image and counted by it (MaskedImage::GetDC).
class MaskedImageDC
{
public:
    explicit MaskedImageDC(const MaskedImage& image);
    virtual ~MaskedImageDC() = default;

    // The source rectangle of the image to the point of the target.
    void DrawTransparent(QPainter& target, const QPoint& point, const QRect& source) const;
    void DrawImage(QPainter& target, const QPoint& point, const QRect& source) const;
    void PaintImage(QPainter& target, const QPoint& point, const QRect& source) const;
    void DrawMask(QPainter& target, const QPoint& point, const QRect& source) const;
    void PaintMask(QPainter& target, const QPoint& point, const QRect& source) const;
    void AndMask(QPainter& target, const QPoint& point, const QRect& source) const;

    // The colours a one-bit mask is drawn in: black for 0, white for 1 unless given.
    void PrepareTarget(QColor text = Qt::black, QColor background = Qt::white);

private:
    const MaskedImage& m_image;
    QColor m_text = Qt::black;
    QColor m_background = Qt::white;
};
