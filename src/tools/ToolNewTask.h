#pragma once

#include "tools/ToolState.h"

#include <cstdint>

// Turns a click on the map into an order: a task of the chosen type at the
// point, for the selected units, in the player's plan. Without Shift the
// tool goes back to the arrow after the click; with Shift it stays, and the
// point just placed is the selected waypoint, so the next click continues
// the route from there.
class ToolNewTask final : public ToolState
{
public:
    explicit ToolNewTask(std::int32_t taskType);
    std::int32_t GetToolId() const override { return ToolId::kNewTask; }
    std::int32_t GetTaskType() const noexcept { return m_taskType; }
    void OnLeftClick(const ToolEvent& event) override;
    bool OnKeyDown(const ToolEvent& event) override;
    std::int32_t GetCursorId() const override;
    // The cursor of the task type.
    static std::int32_t GetCursorIdOfType(std::int32_t taskType);

    // Adds the task at the event's point; true when the plan changed.
    bool CreateTaskAt(const ToolEvent& event);

private:
    std::int32_t m_taskType;
};
