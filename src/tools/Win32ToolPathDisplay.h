#pragma once

#include "tools/ToolPathDisplay.h"

#include <QImage>

#include <cstdint>
#include <vector>

class MapSearchCostGrid;

// The path tool's result on the desktop: the route in green and a red dot at
// the centre of every terrain cell the search visited. The visited cells are
// turned once, when the result is made, into an image of one pixel per cell;
// a paint draws only the part of that image the view shows, so the cost of a
// paint does not grow with the size of the map.
class Win32ToolPathDisplay final : public ToolPathDisplay
{
public:
    Win32ToolPathDisplay(std::vector<FPPoint<std::int32_t>> route, const MapSearchCostGrid& visited);

    void Draw(GameAnimRefreshContext& context) override;

    // One pixel per cell: opaque red where the search went, clear elsewhere.
    const QImage& GetVisitedImage() const noexcept { return m_visited; }
    std::int32_t GetCellSize() const noexcept { return m_cellSize; }
    std::int32_t GetVisitedCount() const noexcept { return m_visitedCount; }

private:
    QImage m_visited;
    std::int32_t m_cellSize = 0;
    std::int32_t m_visitedCount = 0;
};
