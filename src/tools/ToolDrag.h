#pragma once

#include "tools/ToolState.h"

#include <cstdint>

// The hand: dragging with either button moves the map with the pointer.
class ToolDrag final : public ToolState
{
public:
    std::int32_t GetToolId() const override { return ToolId::kDrag; }
    void OnLeftDragStart(const ToolEvent& event) override { OnRightDragStart(event); }
    void OnLeftDrag(const ToolEvent& event) override { OnRightDrag(event); }
    void OnLeftDragEnd(const ToolEvent& event) override { OnRightDragEnd(event); }
    std::int32_t GetCursorId() const override { return 3; }
};
