#pragma once

#include "tools/ToolState.h"

#include <cstdint>

// What can be seen from a point: a click shows every grid point within
// 10 km that the point has any chance of seeing, and the point itself. A
// click off the map beeps. The area goes with the tool.
class ToolLOSArea final : public ToolState
{
public:
    ~ToolLOSArea() override;
    std::int32_t GetToolId() const override { return ToolId::kLOSArea; }
    void OnLeftDragEnd(const ToolEvent& event) override;
    void OnLeftClickConfirmed(const ToolEvent& event) override;
    void OnLeftDoubleClick(const ToolEvent& event) override;
    // 3 while right-dragging, else 6.
    std::int32_t GetCursorId() const override;
};
