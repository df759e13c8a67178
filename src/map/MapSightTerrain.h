#pragma once

#include "foundation/FPPoint.h"
#include "map/MapSightCell.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// The terrain as line of sight sees it: square cells of one size with a
// ground height and the layers that hide what lies behind them, and the
// map's factors of weather and light. The terrain table answers through it;
// so can a plain grid, which keeps the sight rules testable on their own.
class MapSightTerrain
{
public:
    virtual ~MapSightTerrain() = default;

    // Side of a cell in metres, at least 1.
    virtual std::int32_t GetCellSize() const = 0;
    // The mean length of a step between neighbouring cells, at least 1.
    virtual std::int32_t GetAverageCellStep() const = 0;
    // Ground height (0 to 2047) of the point's cell.
    virtual std::int32_t GetHeightAt(const FPPoint<std::int32_t>& point) = 0;
    virtual MapSightCell GetCellAt(const FPPoint<std::int32_t>& point, std::int32_t visibilitySlot) = 0;

    virtual CPodFloat GetLightFactor(std::int32_t lightCondition) const = 0;
    virtual CPodFloat GetWeatherFactor(std::int32_t visibilityLevel) const = 0;
    // The visibility effect of ground that no layer covers.
    virtual CPodFloat GetBaseVisEffect(std::int32_t visibilitySlot) const = 0;
    // False when a stored intervisibility matrix rules the pair out.
    virtual bool TestVisibilityMatrix(const FPPoint<std::int32_t>& observer, const FPPoint<std::int32_t>& target) const = 0;
};
