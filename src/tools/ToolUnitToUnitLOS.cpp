/*
 * Turns clicks into a selection of one of the player's units, made through the shared selection
 * object, and then repaints the views. Constructing the tool already alters the selection, and the
 * end of a drag counts as a click where the button was released.
 */
#include "tools/ToolUnitToUnitLOS.h"

#include "anim/GameAnimForceObject.h"
#include "app/ScenarioDocument.h"
#include "tools/ToolArrow.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

namespace K = ToolSelectionKind;

ToolUnitToUnitLOS::ToolUnitToUnitLOS()
{
    ToolSelections& selections = GetToolSelections();
    const ToolSelections::Entries& forces = selections.GetSelectedForces();
    if (forces.size() == 1 && forces.front()->GetKind() == K::kForce)
        selections.ClearSelection(K::kWayPoints);
    else
        selections.ClearSelection(K::kAll);
}

void ToolUnitToUnitLOS::OnLeftClick(const ToolEvent& event)
{
    if (event.view == nullptr || !CurrentDocumentIsGame())
        return;
    // The popup is tested in view pixels, the forces below in map units: at zoom 2 a pixel x of
    // 100 is the map x 400.
    const FPPoint<std::int32_t> pixel(event.x, event.y);
    if (event.view->IsInTerrainPopup(pixel)) {
        event.view->HideTerrainPopup();
        return;
    }
    ToolSelections& selections = GetToolSelections();
    ToolSelections::Entries found;
    const bool any = selections.FindForcesAt(*event.view, event.GetMapPoint(), event.GetZoom(), found);
    const auto* top = any ? dynamic_cast<const ToolSelectedForce*>(found.back().get()) : nullptr;
    if (top == nullptr || top->GetAnimForce() == nullptr || !top->GetAnimForce()->GetData().IsPlayerSide()) {
        selections.ClearSelection(K::kAll);
        ToolView::InvalidateAllViews();
        return;
    }
    const std::size_t pick = ToolArrow::PickIndex(found);
    // A copy of the entry, not a reference, so it stays usable after the clear below.
    const ToolSelections::Entry chosen = found[pick];
    selections.ClearSelection(K::kAll);
    selections.Select(*chosen);
    ToolView::InvalidateAllViews();
}

void ToolUnitToUnitLOS::OnLeftDragEnd(const ToolEvent& event)
{
    OnLeftClick(event);
}

void ToolUnitToUnitLOS::OnLeftDoubleClick(const ToolEvent&)
{
    SelectTool(ToolId::kArrow);
}
