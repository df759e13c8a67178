#pragma once

#include "mapview/GameIcons.h"

#include <QPoint>

#include <cstdint>

class QPainter;

// The icon set of the supply entry points on the map. Its drawing belongs to
// the data windows; the map view keeps the one instance (MapViewGlobals).
class SupplyEntryPointIcons : public GameIcons
{
public:
    static constexpr std::int32_t kResourceID = 2406;

    // The sheet: 16 by 16 cells in one row, one per state (how supply
    // arrives: 0 by ground, 1 air drop, 2 air landing).
    static constexpr int kCellSize = 16;
    static constexpr int kStateCount = 3;

    SupplyEntryPointIcons();

    // The point's symbol with its top-left corner at the point; a state
    // outside the sheet draws nothing.
    void DrawEntryPoint(QPainter& dc, QPoint point, std::int32_t state);
};
