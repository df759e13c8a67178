/*
 * Traces a sight line from a selected unit to the pointer while the left button drags. The start
 * of a drag picks the observer, each move recomputes the profile against the terrain and hands it
 * to the event's view, and the end of the drag empties that view's list. The observer pointer
 * outlives a drag, so a trace first checks it against the current selection.
 */
#include "tools/ToolUnitLOS.h"

#include "anim/GameAnimForceObject.h"
#include "map/MapTerrainTable.h"
#include "tools/ToolLOS.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

// Compares addresses only: the stored pointer is not dereferenced here, so a stale one yields
// null.
GameAnimForceObject* ToolUnitLOS::GetLiveObserver() const
{
    if (m_observer == nullptr)
        return nullptr;
    for (const ToolSelections::Entry& entry : GetToolSelections().GetSelectedForces())
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
            force != nullptr && force->GetAnimForce() == m_observer)
            return m_observer;
    return nullptr;
}

void ToolUnitLOS::OnLeftDragStart(const ToolEvent& event)
{
    const ToolSelections& selections = GetToolSelections();
    // With an empty selection m_observer keeps its former value, which GetLiveObserver then
    // rejects.
    if (selections.HasSelection(ToolSelectionKind::kForces) && !selections.GetSelectedForces().empty())
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(selections.GetSelectedForces().front().get()))
            m_observer = force->GetAnimForce();
    OnLeftDrag(event);
}

void ToolUnitLOS::OnLeftDrag(const ToolEvent& event)
{
    GameAnimForceObject* observer = GetLiveObserver();
    MapTerrainTable* terrain = ToolLOS::GetUsableTerrain();
    // Leaving here keeps the profile of the previous move on the view until the drag ends.
    if (observer == nullptr || terrain == nullptr || event.view == nullptr)
        return;
    const GameAnimForceData& data = observer->GetData();
    MapSightLine query(data.GetLocation(), event.GetMapPoint());
    ToolLOS::ReadSightConditions(query);
    query.targetKind = 0;
    query.targetPosture = MapSightLine::kMoving;
    query.visibilitySlot = 1;
    query.targetFormation = 11;
    // The display data carries no observation state of its own.
    query.observerMounted = false;
    query.targetMounted = true;
    ToolView::SightList profile;
    terrain->TraceSightProfile(query, profile, ToolLOS::kFootprint, ToolLOS::kFootprint);
    event.view->SetLOSList(std::move(profile));
}

void ToolUnitLOS::OnLeftDragEnd(const ToolEvent& event)
{
    if (event.view != nullptr)
        event.view->ClearLOSList();
}

void ToolUnitLOS::OnLeftDoubleClick(const ToolEvent&)
{
    SelectTool(ToolId::kArrow);
}

std::int32_t ToolUnitLOS::GetCursorId() const
{
    return IsRightDragging() ? 3 : 6;
}
