#pragma once

#include "tools/ToolState.h"

#include <cstdint>

class GameAnimForceObject;

// Line of sight from a unit: with a unit selected, a drag shows how well the
// unit sees each place along the line to the pointer. Nothing without one.
class ToolUnitLOS final : public ToolState
{
public:
    std::int32_t GetToolId() const override { return ToolId::kUnitLOS; }
    void OnLeftDragStart(const ToolEvent& event) override;
    void OnLeftDrag(const ToolEvent& event) override;
    void OnLeftDragEnd(const ToolEvent& event) override;
    void OnLeftDoubleClick(const ToolEvent& event) override;
    // 3 while right-dragging, else 6.
    std::int32_t GetCursorId() const override;

private:
    // The observer while it is still selected: an animation object the
    // game removed is never reached.
    GameAnimForceObject* GetLiveObserver() const;

    GameAnimForceObject* m_observer = nullptr;
};
