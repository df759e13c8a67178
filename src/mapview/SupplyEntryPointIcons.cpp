/*
 * Cuts one state's cell out of the icon sheet and draws it at a point: state 2 takes the 16 pixels
 * from x 32.
 */
#include "mapview/SupplyEntryPointIcons.h"

#include "mapview/GameIconsDC.h"

#include <QRect>

SupplyEntryPointIcons::SupplyEntryPointIcons() : GameIcons(kResourceID, QSize(kStateCount * kCellSize, kCellSize))
{
}

void SupplyEntryPointIcons::DrawEntryPoint(QPainter& dc, QPoint point, std::int32_t state)
{
    if (state < 0 || state >= kStateCount)
        return;
    GameIconsDC icons(*this);
    icons.DrawTransparent(QRect(state * kCellSize, 0, kCellSize, kCellSize), dc, point);
}
