/*
 * Paints a bar filled to a percentage with the figure in its middle; the setters store a value and
 * ask for a repaint, and paintEvent draws from what they stored.
 */
#include "shell/KXPercentageBarControl.h"

#include <QPainter>

#include <algorithm>

KXPercentageBarControl::KXPercentageBarControl(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(40, 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KXPercentageBarControl::SetPercentage(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    update();
}

void KXPercentageBarControl::SetStartPercentage(int percent)
{
    // A negative start becomes -1, which is below the lowest percentage, so paintEvent leaves out
    // the darker part.
    m_start = percent < 0 ? -1 : std::min(percent, 100);
    update();
}

void KXPercentageBarControl::SetPercentageBarColor(int colour)
{
    m_colour = colour;
    update();
}

void KXPercentageBarControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A one-pixel outline reaches one pixel past the rectangle's size, so the frame is made
    // smaller to keep its right and bottom edges visible.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(frame, QColor(40, 40, 36));
    QColor fill(70, 160, 70);
    if (m_colour == 1)
        fill = QColor(70, 110, 190);
    else if (m_colour == 4)
        fill = QColor(190, 70, 60);
    // At a width of 110 the frame is 109 and this is 108: 50 percent fills 54 pixels.
    const int inner = frame.width() - 1;
    if (m_start > m_percent) {
        // What was lost since the start shows darker behind the value.
        painter.fillRect(QRect(frame.left() + 1, frame.top() + 1, inner * m_start / 100, frame.height() - 1),
                         fill.darker(260));
    }
    painter.fillRect(QRect(frame.left() + 1, frame.top() + 1, inner * m_percent / 100, frame.height() - 1), fill);
    painter.setPen(QColor(120, 120, 105));
    painter.drawRect(frame);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(std::max(8, height() - 4));
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(m_percent));
}
