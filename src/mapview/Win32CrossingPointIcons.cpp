/*
 * Copies a crossing's 16 by 16 cell from the icon sheet, the class giving the column and the state
 * the row.
 */
#include "mapview/Win32CrossingPointIcons.h"

#include "mapview/GameIconsDC.h"

#include <QRect>

Win32CrossingPointIcons::Win32CrossingPointIcons()
    : GameIcons(kResourceID, QSize(kClassCount * kCellSize, kRowCount * kCellSize))
{
}

void Win32CrossingPointIcons::DrawCrossingPoint(QPainter& dc, QPoint point, std::int32_t crossingClass,
                                               bool halfBuilt, bool selected)
{
    if (crossingClass < 0 || crossingClass >= kClassCount)
        return;
    // Selected wins over half built: with both set the cell comes from row 2, at y 32.
    const int row = selected ? 2 : (halfBuilt ? 1 : 0);
    GameIconsDC icons(*this);
    icons.DrawTransparent(QRect(crossingClass * kCellSize, row * kCellSize, kCellSize, kCellSize), dc, point);
}
