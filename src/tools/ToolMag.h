#pragma once

#include "tools/ToolState.h"

#include <cstdint>

// The magnifier: a left click zooms in one level about the clicked point
// (not past level 1), a right click zooms out one level (not past 6) in
// place of the context menu.
class ToolMag final : public ToolState
{
public:
    static constexpr std::int32_t kInnermostZoom = 1;
    static constexpr std::int32_t kOutermostZoom = 6;

    std::int32_t GetToolId() const override { return ToolId::kMag; }
    void OnLeftClick(const ToolEvent& event) override;
    void OnLeftDragEnd(const ToolEvent& event) override;
    void OnLeftDoubleClick(const ToolEvent& event) override;
    void OnRightClick(const ToolEvent& event) override;
    // 3 while right-dragging, else 1.
    std::int32_t GetCursorId() const override;
};
