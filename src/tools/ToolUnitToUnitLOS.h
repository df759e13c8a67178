#pragma once

#include "tools/ToolState.h"

#include <cstdint>

// Lines of sight between units: while it is the tool, the animation layer
// draws them from the selected unit; a click picks one of the player's own
// units (walking down a stack as the arrow does), anything else clears.
class ToolUnitToUnitLOS final : public ToolState
{
public:
    // Keeps a single selected unit (dropping its waypoints), else clears.
    ToolUnitToUnitLOS();
    std::int32_t GetToolId() const override { return ToolId::kUnitToUnitLOS; }
    void OnLeftClick(const ToolEvent& event) override;
    void OnLeftDragEnd(const ToolEvent& event) override;
    void OnLeftDoubleClick(const ToolEvent& event) override;
    std::int32_t GetCursorId() const override { return 28; }
};
