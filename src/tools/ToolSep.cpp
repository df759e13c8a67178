/*
 * Turns a left click in an editor document into a new supply entry point of the selected side and
 * leaves it as the selection. Drag ends and double clicks run the same creation path, which then
 * returns to the arrow unless the tool is to stay.
 */
#include "tools/ToolSep.h"

#include "app/ScenarioDocument.h"
#include "intel/MapReachableSearch.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tools/ToolDeleteSelection.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

#include <string>

namespace
{
// The movement type the new point must be reachable for: wheeled.
constexpr int kSepMovementType = 5;
} // namespace

void ToolSep::OnLeftClick(const ToolEvent& event)
{
    // Only the editor changes its scenario from the interface.
    if (!CurrentDocumentIsEditor())
        return;
    ToolSelections& selections = GetToolSelections();
    ScenSide* side = selections.GetSelectedSide();
    if (!selections.HasSelection(ToolSelectionKind::kSide) || side == nullptr || side->GetDatabase() == nullptr)
        return;
    // Without a terrain table, or with a cell size of zero, the clicked point is used unsnapped.
    FPPoint<std::int32_t> point = event.GetMapPoint();
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable(); terrain != nullptr && terrain->GetCellSize() > 0)
        SnapToPassableCell(*terrain, point, kSepMovementType, 0);
    // Counted before the new point joins the list, so a side with two points gets "SEP 3".
    const std::size_t count = side->GetAllEntryPoints().size();
    auto* entryPoint = new ScenSupplyEntryPoint();
    // The database owns the object from here on; m_lastMade only refers to it.
    side->GetDatabase()->AddObject(entryPoint);
    entryPoint->SetLocation(point);
    entryPoint->SetSide(side);
    entryPoint->SetName("SEP " + std::to_string(count + 1));
    side->AddToAllEntryPoints(entryPoint);
    side->AddEntryPoint(entryPoint);
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        entryPoint->SyncDailyPriorities(scenario->GetDayCount());
    m_lastMade = entryPoint;
    selections.ClearSelection(ToolSelectionKind::kAll);
    selections.Select(ToolSelectedSupplyEntryPoint(entryPoint->GetObjectID()));
    ToolView::InvalidateAllViews();
    // SelectTool retires this object instead of destroying it, so it can be called from the tool's
    // own method.
    if (!IsTemporary(this) && !event.shift)
        SelectTool(ToolId::kArrow);
}

void ToolSep::OnLeftDragEnd(const ToolEvent& event)
{
    OnLeftClick(event);
}

void ToolSep::OnLeftDoubleClick(const ToolEvent& event)
{
    OnLeftClick(event);
}

bool ToolSep::OnKeyDown(const ToolEvent& event)
{
    if (event.key == ToolKey::kBackspace || event.key == ToolKey::kDelete) {
        DeleteSelection(event);
        return true;
    }
    return ToolState::OnKeyDown(event);
}

std::int32_t ToolSep::GetCursorId() const
{
    // GetCursorResource maps 30, its last index, to 2410 and 3 to 1878.
    return IsRightDragging() ? 3 : 30;
}
