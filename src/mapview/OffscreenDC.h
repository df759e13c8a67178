#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

// Paints one frame off screen: the caller draws through this painter in the
// target's own coordinates, and the picture is copied to the target in one
// piece when the object ends, so the screen never shows half a frame.
class OffscreenDC : public QPainter
{
public:
    // An empty rectangle means the target's whole surface (the window's
    // client area).
    OffscreenDC(QPainter& target, const QRect& rect);
    ~OffscreenDC();
    OffscreenDC(const OffscreenDC&) = delete;
    OffscreenDC& operator=(const OffscreenDC&) = delete;

    const QRect& GetTargetRect() const { return m_rect; }

private:
    QPainter& m_target;
    QRect m_rect;
    QImage m_picture;
};
