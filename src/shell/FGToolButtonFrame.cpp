/*
 * Fills a button's rectangle and edges it with two tones, swapped between the top-left and
 * bottom-right pairs to look raised or sunk; the second pair is drawn last and takes the shared
 * corners.
 */
#include "shell/FGToolButtonFrame.h"

#include <QColor>
#include <QPainter>

void FGToolButtonFrame::Draw(QPainter& painter, const QRect& rect, bool sunk)
{
    painter.fillRect(rect, sunk ? QColor(52, 58, 40) : QColor(70, 78, 54));
    const QRect edge = rect.adjusted(0, 0, -1, -1);
    const QColor light(118, 126, 96);
    const QColor dark(24, 28, 18);
    painter.setPen(sunk ? dark : light);
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(sunk ? light : dark);
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
}
