#pragma once

#include "tools/ToolState.h"

#include <cstdint>

class ScenSupplyEntryPoint;

// The editor's supply entry point tool: with a side selected, a click makes
// a new entry point of that side on the nearest cell a wheeled column can
// use, named "SEP " and its number among the side's entry points, and
// selects it. Then back to the arrow, unless the tool is temporary or Shift
// is held. Backspace and Delete delete the selection. Made only for an
// editor document (see ToolFactory::CreateSep).
class ToolSep final : public ToolState
{
public:
    std::int32_t GetToolId() const override { return ToolId::kSep; }
    void OnLeftClick(const ToolEvent& event) override;
    void OnLeftDragEnd(const ToolEvent& event) override;
    void OnLeftDoubleClick(const ToolEvent& event) override;
    bool OnKeyDown(const ToolEvent& event) override;
    // 3 while right-dragging, else 30.
    std::int32_t GetCursorId() const override;

    // The entry point the last click made (null before one); owned by the
    // scenario database.
    ScenSupplyEntryPoint* GetLastMade() const noexcept { return m_lastMade; }

private:
    ScenSupplyEntryPoint* m_lastMade = nullptr;
};
