#pragma once

#include "mapview/GameIcons.h"

#include <QPoint>

#include <cstdint>

class QPainter;

// The icon set of the crossing points on the map. Its drawing belongs to the
// data windows; the map view keeps the one instance (MapViewGlobals).
class Win32CrossingPointIcons : public GameIcons
{
public:
    static constexpr std::int32_t kResourceID = 1076;

    // The sheet: 16 by 16 cells, one column per crossing class (0 to 5),
    // rows for the plain, the more-than-half-built and the selected symbol.
    static constexpr int kCellSize = 16;
    static constexpr int kClassCount = 6;
    static constexpr int kRowCount = 3;

    Win32CrossingPointIcons();

    // The crossing's symbol with its top-left corner at the point; a class
    // outside the sheet draws nothing.
    void DrawCrossingPoint(QPainter& dc, QPoint point, std::int32_t crossingClass, bool halfBuilt, bool selected);
};
