#pragma once

#include "foundation/FPDuration.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapSearchCostGrid.h"
#include "pod/CPtr.h"
#include "tools/ToolState.h"

#include <cstdint>
#include <memory>

class GameAnimForceObject;
class MapMovementTable;
class ScenForceGroup;

// Tries a route before it is ordered. The route is searched as units search
// theirs (the direct search for the shortest modes, the terrain-cost search
// otherwise), shown with the cells the search visited, and its travel time
// announced with 819921 (GetLastPathDuration).
//
// Modes 0 quickest, 1 covered, 2 shortest take the movement type given:
// the first click sets the start, the second shows the route, the third
// starts again. Modes 3 to 7 route from the first selected unit with its
// movement type at every click: 3 quickest, 4 covered, 5 shortest, 6 and 7
// (covered) weighing the threats the unit's side knows of. Ctrl+click picks
// a unit. A click off the map is ignored; a failed search beeps and leaves
// the shown route as it was.
class ToolPath final : public ToolState
{
public:
    static constexpr std::int32_t kPathFoundCode = 819921;
    static constexpr std::int32_t kModeCount = 8;

    // mode 0 to 7; value: the movement type of modes 0 to 2.
    ToolPath(std::int32_t mode, std::int32_t value);
    ~ToolPath() override;

    std::int32_t GetToolId() const override { return ToolId::kPath; }
    void OnLeftDragEnd(const ToolEvent& event) override;
    void OnLeftClick(const ToolEvent& event) override;
    void OnLeftDoubleClick(const ToolEvent& event) override;
    // 3 while right-dragging, else 6.
    std::int32_t GetCursorId() const override;

    std::int32_t GetMode() const noexcept { return m_mode; }
    std::int32_t GetValue() const noexcept { return m_value; }
    bool HasStart() const noexcept { return m_haveStart; }
    const FPRouteInput& GetRequest() const noexcept { return m_request; }
    // The last route found (empty before one).
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }
    // The travel time of the last route any path tool found.
    static FPDuration GetLastPathDuration();
    // What the route's travel time is worked out at, in km/h: 18 for
    // wheeled and tracked movement tables, 6 for the others.
    static std::int32_t GetEstimateSpeed(const FPRouteInput& request);

private:
    bool UsesUnit() const noexcept { return m_mode >= 3; }
    bool UsesDirectSearch() const noexcept { return m_mode == 2 || m_mode == 5; }
    bool IsCovered() const noexcept { return m_mode == 1 || m_mode == 4 || m_mode == 7; }
    bool WeighsThreats() const noexcept { return m_mode == 6 || m_mode == 7; }
    // The request for movement type `value` with no start.
    void InitForMovementType();
    // The request from the first selected unit.
    void InitFromUnit();
    // The threat parts of modes 6 and 7 for a route to the end point.
    void PrepareThreats(const FPPoint<std::int32_t>& end);
    void SetTables(std::int32_t movementType);
    bool SelectUnitAt(const ToolEvent& event);
    bool Search(const FPPoint<std::int32_t>& end);

    std::int32_t m_mode;
    std::int32_t m_value;
    bool m_haveStart = false;
    FPRouteInput m_request;
    FPRouteOutput m_route;
    MapSearchCostGrid m_grid;
    CPtr<const MapMovementTable> m_table;
    // The unit routed from (modes 3 to 7), its real force's group for
    // modes 6 and 7.
    GameAnimForceObject* m_unit = nullptr;
    std::unique_ptr<ScenForceGroup> m_group;
};
