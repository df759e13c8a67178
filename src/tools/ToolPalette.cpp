#include "tools/ToolPalette.h"

#include "app/GameDocument.h"
#include "tools/ToolNewTask.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"

ToolPalette::ToolPalette(bool inGame) : m_inGame(inGame)
{
    GetToolSelections().Attach(this);
    GetToolSubject().Attach(this);
}

ToolPalette::~ToolPalette()
{
    GetToolSubject().Detach(this);
    GetToolSelections().Detach(this);
}

bool ToolPalette::CanUseTaskTools() const
{
    const GameDocument* game = GameDocument::GetCurrentGame();
    if (m_inGame && (game == nullptr || !game->CanGiveOrders()))
        return false;
    const ToolSelections& selections = GetToolSelections();
    return selections.GetSelectedSide() != nullptr || selections.HasSelection(ToolSelectionKind::kForce) ||
           selections.HasSelection(ToolSelectionKind::kForceAdded);
}

void ToolPalette::EnableTool(std::int32_t tool, bool enabled)
{
    SetToolState(tool, enabled);
    if (!enabled && tool == m_currentTool) {
        m_currentTool = ToolId::kArrow;
        SelectTool(ToolId::kArrow);
    }
}

void ToolPalette::Update(std::int32_t code, void*)
{
    switch (code) {
    case kSelectionChangedCode:
    case kStaffSupportChangedCode:
    case kHaltedCode:
    case kOrdersChangedCode:
        EnableTool(ToolId::kNewTask, CanUseTaskTools());
        break;
    case ToolState::kToolChangedCode: {
        const ToolState* active = GetActiveTool();
        const std::int32_t tool = active != nullptr ? active->GetToolId() : ToolId::kArrow;
        const auto* newTask = dynamic_cast<const ToolNewTask*>(active);
        m_currentTool = tool;
        ShowCurrentTool(tool, newTask != nullptr ? newTask->GetTaskType() : kBlankTaskType);
        break;
    }
    default:
        break;
    }
}
