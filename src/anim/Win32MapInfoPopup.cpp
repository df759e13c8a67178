/*
 * Places and draws an information box with a one pixel black border and a leader line to its
 * anchor. Derived classes supply the content through Measure and Paint, which both run with the
 * popup's font set, so the measured size matches what is painted. DrawAt takes the top-left from
 * its caller, and ChoosePlace can supply one.
 */
#include "anim/Win32MapInfoPopup.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace
{
constexpr QRgb kPopupFill = qRgb(0xFF, 0xFF, 0xE0);
constexpr QRgb kPopupText = qRgb(0x20, 0x20, 0x10);
} // namespace

Win32MapInfoPopup::Win32MapInfoPopup() : m_font(QStringLiteral("Arial"))
{
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Normal);
}

Win32MapInfoPopup::~Win32MapInfoPopup() = default;

QSize Win32MapInfoPopup::MeasureWithFont(QPainter& painter)
{
    painter.save();
    painter.setFont(m_font);
    QSize size;
    Measure(painter, size);
    painter.restore();
    // The 2 extra pixels each way equal what the border takes in DrawAt.
    return size + QSize(2, 2);
}

bool Win32MapInfoPopup::ChoosePlace(QPoint anchor, QSize size, const QRect& client, QPoint& topLeft)
{
    const int w = size.width();
    const int h = size.height();
    // For anchor (100, 100) and size 50 x 20 these are (132, 48), (132, 132), (18, 48) and (18,
    // 132).
    const QPoint candidates[] = {{anchor.x() + kOffset, anchor.y() - kOffset - h},
                                 {anchor.x() + kOffset, anchor.y() + kOffset},
                                 {anchor.x() - kOffset - w, anchor.y() - kOffset - h},
                                 {anchor.x() - kOffset - w, anchor.y() + kOffset}};
    const QRect room = client.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    for (const QPoint& candidate : candidates) {
        const QPoint bottomRight = candidate + QPoint(w, h);
        if (room.contains(candidate) && room.contains(bottomRight)) {
            topLeft = candidate;
            return true;
        }
    }
    // topLeft is left unchanged here.
    return false;
}

QPoint Win32MapInfoPopup::GetLeaderStart(const QRect& box, QPoint anchor)
{
    // Uses left plus width because QRect::right() is one less. Box (132, 48) of 50 x 20 with
    // anchor (100, 100) gives (132, 68).
    return QPoint(std::clamp(anchor.x(), box.left(), box.left() + box.width()),
                  std::clamp(anchor.y(), box.top(), box.top() + box.height()));
}

void Win32MapInfoPopup::DrawAt(QPainter& painter, QPoint topLeft, QPoint anchor)
{
    if (!m_shown)
        return;
    const QSize size = MeasureWithFont(painter);
    const QRect box(topLeft, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 0, 0), 2));
    // Drawn before the box, so the fills cover the part of the thick line that reaches into it.
    painter.drawLine(GetLeaderStart(box, anchor), anchor);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.setBrush(Qt::NoBrush);
    painter.fillRect(box, QColor(0, 0, 0));
    painter.fillRect(box.adjusted(1, 1, -1, -1), QColor(kPopupFill));
    // Moves the origin only after the box is drawn, as the box is in the painter's outer
    // coordinates.
    painter.translate(topLeft);
    painter.setFont(m_font);
    painter.setPen(QColor(kPopupText));
    Paint(painter);
    painter.restore();
}
