/*
 * Draws task icons from one shared sheet, where the task type picks the column and the style picks
 * the row. The icon and glyph methods both find their cell through GetStyleRow and GetIconRect;
 * the outline is drawn with lines alone.
 */
#include "mapview/Win32TaskIcons.h"

#include "mapview/GameIconsDC.h"

#include <QPainter>

Win32TaskIcons::Win32TaskIcons() : GameIcons(kResourceID, QSize(kSheetWidth, kSheetHeight))
{
}

Win32TaskIcons& Win32TaskIcons::GetInstance()
{
    static Win32TaskIcons icons;
    return icons;
}

int Win32TaskIcons::GetStyleRow(int style)
{
    // Each of the eight base styles owns two rows, plain then highlighted: 3 gives row 6, or 7
    // when highlighted.
    return 2 * (style & 7) + ((style & kHighlightStyle) != 0 ? 1 : 0);
}

QRect Win32TaskIcons::GetIconRect(int taskType, int row)
{
    // Cells are 16 by 17 apart, one pixel more than the icon each way: type 2 in row 3 starts at
    // (32, 51).
    return QRect(16 * taskType, 17 * row, 15, 16);
}

void Win32TaskIcons::DrawTaskIcon(QPainter& dc, QPoint point, int taskType, int style)
{
    if ((style & kSelectedStyle) != 0) {
        const QRect icon(point, QSize(15, 16)); // from the point up to point + (15, 16)
        const QRect green = icon.adjusted(-1, -1, 1, 1);
        const QRect black = green.adjusted(-1, -1, 1, 1);
        for (const auto& [frame, colour] : {std::pair{green, QColor(Qt::green)}, std::pair{black, QColor(Qt::black)}}) {
            GameIconsDC::FillRect(dc, QRect(frame.left(), frame.top(), frame.width(), 1), colour);
            GameIconsDC::FillRect(dc, QRect(frame.left(), frame.bottom(), frame.width(), 1), colour);
            GameIconsDC::FillRect(dc, QRect(frame.left(), frame.top(), 1, frame.height()), colour);
            GameIconsDC::FillRect(dc, QRect(frame.right(), frame.top(), 1, frame.height()), colour);
        }
    }
    GameIconsDC icons(*this);
    icons.DrawTransparent(GetIconRect(taskType, GetStyleRow(style)), dc, point);
}

void Win32TaskIcons::DrawTaskGlyph(QPainter& dc, QPoint point, int taskType, int style)
{
    // The icon without its frame: 2 pixels off the left, top and right, 4 off the bottom.
    const QRect glyph = GetIconRect(taskType, GetStyleRow(style)).adjusted(2, 2, -2, -4);
    // The 11 by 10 cut lands with its own corner at the point, not 2 pixels in.
    GameIconsDC icons(*this);
    icons.DrawTransparent(glyph, dc, point);
}

void Win32TaskIcons::DrawTaskOutline(QPainter& dc, QPoint point)
{
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(QPen(QColor(0, 255, 255), 0));
    dc.setBrush(Qt::NoBrush);
    // The right and bottom lines fall just past the 15 by 16 icon.
    const QPoint corners[] = {point, point + QPoint(15, 0), point + QPoint(15, 16), point + QPoint(0, 16)};
    dc.drawPolygon(corners, 4);
    dc.restore();
}
