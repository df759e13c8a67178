#pragma once

#include "map/MapSightLine.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <cstdint>

class MapTerrainTable;

// Line of sight from a point: drag from the point seen from to the point
// looked at; the view shows, for every terrain cell the line crosses (the
// first 100), the chance that the start sees it. Letting go clears the line.
class ToolLOS final : public ToolState
{
public:
    static constexpr std::int32_t kMaxSamples = 100;
    // The footprint radii both ends are given.
    static constexpr std::int32_t kFootprint = 150;
    // The radius the area tool looks over.
    static constexpr std::int32_t kAreaRadius = 10000;

    std::int32_t GetToolId() const override { return ToolId::kLOS; }
    void OnLeftDragStart(const ToolEvent& event) override;
    void OnLeftDrag(const ToolEvent& event) override;
    void OnLeftDragEnd(const ToolEvent& event) override;
    void OnLeftClick(const ToolEvent&) override {}
    void OnLeftClickConfirmed(const ToolEvent&) override {}
    void OnLeftDoubleClick(const ToolEvent& event) override;
    // 3 while right-dragging, else 6.
    std::int32_t GetCursorId() const override;

    FPPoint<std::int32_t> GetStart() const noexcept { return m_start; }

    // The current scenario's terrain table when its cell size is above 0.
    static MapTerrainTable* GetUsableTerrain();
    static bool HasUsableTerrain() { return GetUsableTerrain() != nullptr; }
    // The request of the point tools: the weather and light of the moment
    // (the standard weather in the editor), a target moving in the open.
    static MapSightLine MakePointQuery(FPPoint<std::int32_t> observer, FPPoint<std::int32_t> target);
    // The weather's visibility level and light condition, read under the
    // simulation's state lock while a game runs.
    static void ReadSightConditions(MapSightLine& query);
    // The cells the line from start to target crosses (the first 100) with
    // the chance that the start sees each.
    static ToolView::SightList SampleLine(MapTerrainTable& terrain, FPPoint<std::int32_t> start,
                                          FPPoint<std::int32_t> target);
    // The event's map point moved onto the map; false without a map.
    static bool ClampedMapPoint(const ToolEvent& event, FPPoint<std::int32_t>& point);
    // Whether the event's map point lies on the map.
    static bool IsOnMap(const ToolEvent& event);

private:
    FPPoint<std::int32_t> m_start = FPNullPoint;
};
