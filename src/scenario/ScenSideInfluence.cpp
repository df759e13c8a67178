// The side's influence maps: their size, and the questions the map's cell
// collections and the choice of safe positions ask of the side.
#include "scenario/ScenSide.h"

#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "scenario/PositionCandidate.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdint>

void ScenSide::SizeIntelGrids(const Map& map)
{
    const std::int64_t cell = GetTerrainCellSize();
    const auto cellsOver = [cell](std::int64_t length) {
        return static_cast<std::int32_t>(std::max<std::int64_t>((length + cell - 1) / cell, 0));
    };
    const std::int32_t width = cellsOver(map.GetSize().cx);
    const std::int32_t height = cellsOver(map.GetSize().cy);
    m_intel->SetSide(this);
    m_intel2->SetSide(this);
    m_intel->Resize(width, height);
    m_intel2->Resize(width, height);
    if (width != m_intelGridWidth || height != m_intelGridHeight) {
        m_intelGridWidth = width;
        m_intelGridHeight = height;
        MarkModified();
    }
}

void ScenSide::FindPositionCandidates(std::vector<PositionCandidate>& candidates, ScenForceGroup& group,
                                      const FPPoint<std::int32_t>& start, const FPPoint<std::int32_t>& direction,
                                      std::int32_t minDistance, std::int32_t radius, bool skipStart, bool avoid,
                                      bool skipEnemyHeld, bool noRouteCheck, bool overrideMovement,
                                      std::int32_t movementType,
                                      const std::vector<FPPoint<std::int32_t>>* keepClear) const
{
    (void)candidates, (void)group, (void)start, (void)direction, (void)minDistance, (void)radius, (void)skipStart,
        (void)avoid, (void)skipEnemyHeld, (void)noRouteCheck, (void)overrideMovement, (void)movementType,
        (void)keepClear;
}
