/*
 * Turns clicks, drags and keys on a map view into changes of the shared tool selections, and a
 * finished waypoint drag into changed orders in the game plan. A press fixes the start point and
 * decides whether the drag moves waypoints or draws a rubber band; the drag updates the offset or
 * the band; the release moves the orders or selects the forces enclosed. The click handlers try
 * waypoints before forces, and the second pass of forces last. The plan and the entry points are
 * reached under the event thread's state lock when there is such a thread.
 */
#include "tools/ToolArrow.h"

#include "anim/GameAnimSelections.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "app/GameEventThread.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tools/ToolDeleteSelection.h"
#include "tools/ToolForceFinder.h"
#include "tools/ToolView.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace K = ToolSelectionKind;

namespace
{
// Left and right both at -1 is what HasRubberBand reads as no band, so this must stay equal to the
// initial value of m_rubberBand.
const FPRect<std::int32_t> kNoRect(-1, -1, -1, -1);

bool AnyOfKind(const ToolSelections::Entries& entries, std::int32_t kind)
{
    for (const auto& entry : entries)
        if (entry->GetKind() == kind)
            return true;
    return false;
}

// Moves every selected order waypoint by the offset into its order, onto
// ground the order's forces can use, and tells the document the plan
// changed, so a moved order reaches the simulation as a new one does.
void CommitWayPointMove(ToolView& view, FPSize<std::int32_t> offset)
{
    auto* game = dynamic_cast<GameDocument*>(view.GetDocument());
    if (game == nullptr)
        return;
    bool moved = false;
    {
        // Owns nothing until a thread is found, so without an event thread the moves run unlocked.
        // The inner scope releases the lock before the document is notified; a listener that took
        // the same non-recursive mutex would otherwise deadlock.
        std::unique_lock<std::mutex> state;
        if (GameEventThread* thread = game->GetEventThread())
            state = std::unique_lock(thread->GetStateLock());
        GamePlan& plan = game->GetGamePlan();
        for (const auto& entry : GetToolSelections().GetSelectedWayPoints()) {
            const auto* selected = dynamic_cast<const ToolSelectedWayPoint*>(entry.get());
            const GameAnimWayPoint* waypoint = selected != nullptr ? selected->GetWayPoint() : nullptr;
            if (waypoint == nullptr || waypoint->GetRoute() == nullptr || !waypoint->GetRoute()->HasGameTask())
                continue;
            GameTask* task = plan.FindTaskByNumber(waypoint->GetRoute()->GetTaskKey());
            // The index comes from the drawn waypoint, while the task is looked up afresh by
            // number, so it is checked against the waypoints the task has now.
            const std::int32_t index = waypoint->GetData().index;
            if (task == nullptr || index < 0 || index >= task->GetWaypointCount())
                continue;
            const GameTask::Point point = task->GetWaypoint(index);
            // Each selected waypoint gets the same offset from its own place: with an offset of
            // (-30, 50), one at (100, 200) is sent to (70, 250).
            task->MoveWaypoint(GameTask::Point(point.x + offset.cx, point.y + offset.cy), index);
            moved = true;
        }
    }
    if (moved)
        game->NotifyPlanChanged();
}
} // namespace

namespace
{
// The last entry point of the local side whose location lies within the
// click's reach (8 pixels at the zoom), by object ID; 0 when none. The
// side's list is the simulation's: read under its state lock.
std::int32_t FindOwnEntryPointAt(const ToolView& view, FPPoint<std::int32_t> point, std::int32_t zoom)
{
    auto* game = dynamic_cast<GameDocument*>(view.GetDocument());
    if (game == nullptr)
        return 0;
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = game->GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    ScenSide* side = game->GetSide();
    if (side == nullptr)
        return 0;
    // Each zoom step doubles the reach in map units: 8 at zoom 0, 32 at zoom 2. The clamp keeps
    // the shift count valid for a negative or very large zoom.
    const std::int64_t reach = std::int64_t{8} << std::clamp<std::int32_t>(zoom, 0, 16);
    std::int32_t found = 0;
    for (const auto& entry : side->GetEntryPoints()) {
        const ScenSupplyEntryPoint* entryPoint = entry.Get();
        if (entryPoint == nullptr)
            continue;
        const FPPoint<std::int32_t> at = entryPoint->GetLocation();
        // A square test with its edges included. The subtraction is done in 64 bits because the
        // difference of two 32-bit coordinates can overflow. The loop runs on after a hit, so a
        // later entry point replaces an earlier one.
        if (std::abs(std::int64_t{at.x} - point.x) <= reach && std::abs(std::int64_t{at.y} - point.y) <= reach)
            found = entryPoint->GetObjectID();
    }
    return found;
}
} // namespace

ToolArrow::ToolArrow() = default;

void ToolArrow::RepaintViews(const ToolEvent&) const
{
    // The selection is shared, not kept per view, so a change has to show in the other views as
    // well.
    ToolView::InvalidateAllViews();
}

// With three entries, a selected index 1 gives 0, a selected index 0 wraps to 2, and no selection
// gives 2. An empty list gives 0, which is no valid index, so callers must have found something
// first.
std::size_t ToolArrow::PickIndex(const ToolSelections::Entries& found)
{
    if (found.empty())
        return 0;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i]->IsSelected())
            return i == 0 ? found.size() - 1 : i - 1;
    return found.size() - 1;
}

void ToolArrow::OnLeftClick(const ToolEvent&)
{
    // Selection waits for the confirmed click.
}

void ToolArrow::OnLeftClickConfirmed(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    ToolView& view = *event.view;
    const FPPoint<std::int32_t> pixel(event.x, event.y);
    // A click inside the popup only dismisses it and never reaches the map beneath.
    if (view.IsInTerrainPopup(pixel)) {
        view.HideTerrainPopup();
        return;
    }
    view.HideTerrainPopup();
    ToolSelections& selections = GetToolSelections();
    const FPPoint<std::int32_t> point = event.GetMapPoint();
    const std::int32_t zoom = event.GetZoom();
    // An entry point of the player's own side under the click is taken first.
    if (const std::int32_t entryPoint = FindOwnEntryPointAt(view, point, zoom); entryPoint != 0) {
        selections.ClearSelection(K::kAll);
        selections.Select(ToolSelectedSupplyEntryPoint(entryPoint));
        RepaintViews(event);
        return;
    }
    ToolSelections::Entries found;
    ToolWayPointFinder waypoints(view, point, zoom, ToolWayPointFinder::kAnyTag, found);
    if (!waypoints.Run()) {
        if (selections.FindForcesAt(view, point, zoom, found)) {
            // Ctrl toggles the top force and leaves the rest of the selection alone; it does not
            // walk down the stack.
            if (event.ctrl) {
                const auto& top = *found.back();
                if (top.IsSelected())
                    selections.Deselect(top);
                else
                    selections.Select(top);
            } else {
                selections.ClearSelection(K::kWayPoints);
                // The pick depends on which entry is selected now, so it must come before
                // everything is cleared. Afterwards none would count as selected and repeated
                // clicks would keep taking the top one.
                const std::size_t pick = PickIndex(found);
                selections.ClearSelection(K::kAll);
                selections.Select(*found[pick]);
            }
        } else if (!event.ctrl) {
            // A plain click that finds nothing in either pass ends with an empty selection; with
            // Ctrl held, a miss changes nothing.
            selections.ClearSelection(K::kWayPoints);
            if (selections.FindSecondPassForcesAt(view, point, zoom, found)) {
                const std::size_t pick = PickIndex(found);
                selections.ClearSelection(K::kAll);
                selections.Select(ToolSelectedForce(
                    static_cast<const ToolSelectedForce&>(*found[pick]).GetAnimForce(), K::kForceSecondPass));
            } else {
                selections.ClearSelection(K::kAll);
            }
        }
    } else if (event.shift || event.ctrl) {
        // Shift only adds the last waypoint found; Ctrl toggles it. With both held, a selected one
        // is dropped.
        const auto& last = *found.back();
        if (last.IsSelected()) {
            if (event.ctrl)
                selections.Deselect(last);
        } else {
            selections.Select(last);
        }
    } else {
        const std::size_t pick = PickIndex(found);
        // Clears the waypoint kinds only, where a click on a force clears kAll. The pick is made
        // first for the same reason as there.
        selections.ClearSelection(K::kWayPoints);
        selections.Select(*found[pick]);
    }
    RepaintViews(event);
}

void ToolArrow::OnLeftDoubleClick(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    ToolView& view = *event.view;
    const FPPoint<std::int32_t> pixel(event.x, event.y);
    if (view.IsInTerrainPopup(pixel)) {
        view.HideTerrainPopup();
        return;
    }
    view.HideTerrainPopup();
    ToolSelections& selections = GetToolSelections();
    const FPPoint<std::int32_t> point = event.GetMapPoint();
    const std::int32_t zoom = event.GetZoom();
    ToolSelections::Entries found;
    ToolWayPointFinder waypoints(view, point, zoom, ToolWayPointFinder::kAnyTag, found);
    if (waypoints.Run()) {
        // As a click on waypoints.
        OnLeftClickConfirmed(event);
        return;
    }
    // Unlike PickIndex this stays on a selected entry instead of stepping past it: with index 1 of
    // three selected it returns 1, not 0. The list must not be empty, which both callers ensure by
    // asking only after a successful find.
    const auto firstSelectedOrTop = [](const ToolSelections::Entries& entries) -> const ToolSelectedObject& {
        for (const auto& entry : entries)
            if (entry->IsSelected())
                return *entry;
        return *entries.back();
    };
    if (selections.FindForcesAt(view, point, zoom, found)) {
        if (event.ctrl) {
            const auto& top = static_cast<const ToolSelectedForce&>(*found.back());
            if (top.IsSelected())
                selections.Deselect(top);
            else
                selections.Select(ToolSelectedForce(top.GetAnimForce(), K::kForceAdded));
        } else {
            selections.ClearSelection(K::kWayPoints);
            // Chosen and copied before the clear, because the choice reads the selected state that
            // the clear removes.
            const ToolSelectedForce chosen = static_cast<const ToolSelectedForce&>(firstSelectedOrTop(found));
            selections.ClearSelection(K::kAll);
            selections.Select(chosen);
            // Tested after the new selection is made, so the mark is set only when the chosen
            // force counts as kForce.
            if (selections.HasSelection(K::kForce))
                selections.SetPickedOnMap();
        }
    } else if (!event.ctrl) {
        selections.ClearSelection(K::kWayPoints);
        if (selections.FindSecondPassForcesAt(view, point, zoom, found)) {
            const auto& chosen = static_cast<const ToolSelectedForce&>(firstSelectedOrTop(found));
            const ToolSelectedForce second(chosen.GetAnimForce(), K::kForceSecondPass);
            selections.ClearSelection(K::kAll);
            selections.Select(second);
        } else {
            selections.ClearSelection(K::kAll);
        }
    }
    RepaintViews(event);
}

void ToolArrow::OnLeftDragStart(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    ToolView& view = *event.view;
    view.HideTerrainPopup();
    m_dragStart = event.GetMapPoint();
    const std::int32_t zoom = event.GetZoom();
    ToolSelections& selections = GetToolSelections();
    ToolSelections::Entries found;
    // A press on a waypoint already selected keeps the selection, so all the selected order
    // waypoints move together. Otherwise the last one found becomes the only waypoint selected.
    if (selections.FindSelectedAt(view, K::kPlanWayPoint, m_dragStart, zoom, found)) {
        selections.SetMovingWayPoints(true);
    } else {
        // Units are not moved in a game; an order waypoint under the press is
        // taken and dragged, anything else starts a rubber band.
        ToolWayPointFinder orders(view, m_dragStart, zoom, 0, found);
        if (orders.Run()) {
            selections.ClearSelection(K::kWayPoints);
            selections.Select(*found.back());
            selections.SetMovingWayPoints(true);
        }
    }
    // Starts from zero so that a press released without a drag commits no move.
    selections.SetDragOffset(FPSize<std::int32_t>(0, 0));
    RepaintViews(event);
}

void ToolArrow::OnLeftDrag(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    ToolView& view = *event.view;
    ToolSelections& selections = GetToolSelections();
    const FPPoint<std::int32_t> point = event.GetMapPoint();
    if (selections.IsMoving()) {
        // Measured from the press, not from the previous event: a press at (100, 100) with the
        // pointer now at (130, 90) gives (30, -10). The orders themselves stay unchanged until the
        // release.
        const FPSize<std::int32_t> offset(point.x - m_dragStart.x, point.y - m_dragStart.y);
        if (!(offset == selections.GetDragOffset())) {
            selections.SetDragOffset(offset);
            GameAnimSelections::SetWayPointDrag(selections.IsMovingWayPoints(), offset.cx, offset.cy);
            selections.Notify(ToolSelections::kDragOffsetCode);
        }
    } else {
        // Sorting the corners lets the band be drawn in any direction: from (50, 80) to (20, 120)
        // it spans x 20 to 50 and y 80 to 120.
        const FPRect<std::int32_t> band(std::min(m_dragStart.x, point.x), std::min(m_dragStart.y, point.y),
                                        std::max(m_dragStart.x, point.x), std::max(m_dragStart.y, point.y));
        // The view is given the previous band along with the new one, so m_rubberBand may be
        // overwritten only after this call.
        if (HasRubberBand())
            view.MoveSelectionRect(band, m_rubberBand);
        else
            view.SetSelectionRect(band);
        m_rubberBand = band;
    }
    RepaintViews(event);
}

void ToolArrow::OnLeftDragEnd(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    ToolView& view = *event.view;
    ToolSelections& selections = GetToolSelections();
    // Must be tested before IsMoving, which also holds while waypoints are dragged; in the other
    // order the move would be dropped.
    if (selections.IsMovingWayPoints()) {
        const FPSize<std::int32_t> offset = selections.GetDragOffset();
        if (!(offset == FPSize<std::int32_t>(0, 0))) {
            // The orders change before the listeners are told, and the offset is reset only after
            // that.
            CommitWayPointMove(view, offset);
            selections.Notify(ToolSelections::kMoveAppliedCode);
        }
        selections.SetDragOffset(FPSize<std::int32_t>(0, 0));
        selections.SetMovingWayPoints(false);
        GameAnimSelections::SetWayPointDrag(false, 0, 0);
    } else if (selections.IsMoving()) {
        // Units and supply entry points move only in the editor.
        selections.SetDragOffset(FPSize<std::int32_t>(0, 0));
        selections.SetMovingForces(false);
        selections.SetMovingSupplyEntryPoint(false);
    } else if (HasRubberBand()) {
        view.ClearSelectionRect(m_rubberBand);
        if (!event.shift && !event.ctrl)
            selections.ClearSelection(K::kAll);
        ToolSelections::Entries found;
        selections.FindForcesIn(view, m_rubberBand, event.GetZoom(), found);
        // One friendly force in the band is enough to leave out those of kind kForceOther: three
        // kForce and two kForceOther select three, while two kForceOther alone are both selected.
        const bool friendly = AnyOfKind(found, K::kForce) || AnyOfKind(found, K::kForceAdded);
        for (const auto& entry : found) {
            if (friendly && entry->GetKind() == K::kForceOther)
                continue;
            if (event.ctrl && entry->IsSelected())
                selections.Deselect(*entry);
            else
                selections.Select(*entry);
        }
        // Without this the next drag would count as a continuation of the old band.
        m_rubberBand = kNoRect;
    }
    RepaintViews(event);
}

bool ToolArrow::OnKeyDown(const ToolEvent& event)
{
    if (event.key == ToolKey::kBackspace || event.key == ToolKey::kDelete) {
        // The key counts as handled whether or not anything was there to delete.
        DeleteSelection(event);
        return true;
    }
    // Modifier keys are reported as unhandled and kept from the base class, which gets the
    // remaining keys.
    if (event.key == ToolKey::kAlt || event.key == ToolKey::kControl || event.key == ToolKey::kShift)
        return false;
    return ToolState::OnKeyDown(event);
}
