/*
 * Holds what is selected on the map and tells its observers when that changes. Units and waypoints
 * sit in two lists and mark their animation objects as selected, while a side, a crossing point
 * and a supply entry point each have a single slot. Select and Deselect keep lists and marks in
 * step and end in MarkChanged, which schedules one notification for many changes; NotifyIfChanged
 * sends it. The find methods turn a point or rectangle into units or waypoints for the tools, and
 * the map drawing reads the same state through an installed hook.
 */
#include "tools/ToolSelections.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimObject.h"
#include "anim/GameAnimSelections.h"
#include "anim/GameAnimSupplyEntryPoint.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "estab/EstabForce.h"
#include "foundation/FPMapViewOptions.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tools/ToolForceFinder.h"
#include "tools/ToolPathDisplay.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <algorithm>
#include <mutex>

namespace
{
std::unique_ptr<ToolSelections> g_selections;
std::function<void()> g_scheduler;

// Called by the animation objects when a selected one is destroyed. ReleaseToolSelections leaves
// this hook installed, so there may be no selection to tell.
void DropDestroyedObject(GameAnimObject* object)
{
    if (g_selections)
        g_selections->RemoveSelectable(object);
}

// One entry speaks for the whole list because Select never mixes kinds in a list. An empty list
// gives -1, which matches no kind.
std::int32_t FirstKind(const ToolSelections::Entries& entries)
{
    return entries.empty() ? -1 : entries.front()->GetKind();
}

// What the map's selection layer draws from: the selection, the current
// tool and a drag under way.
void ReadSelectionForMap(GameAnimSelections::ToolState& out)
{
    if (!g_selections)
        return;
    const ToolSelections& selections = *g_selections;
    for (const auto& entry : selections.GetSelectedForces())
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get()))
            if (force->GetAnimForce() != nullptr)
                out.units.push_back(force->GetAnimForce());
    for (const auto& entry : selections.GetSelectedWayPoints())
        if (const auto* waypoint = dynamic_cast<const ToolSelectedWayPoint*>(entry.get()))
            if (waypoint->GetWayPoint() != nullptr)
                out.waypoints.push_back(waypoint->GetWayPoint());
    // One bit for each kind that HasSelection confirms, so group kinds are set along with exact
    // ones. A single unit of kind 4 sets bits 1, 3 and 4, which makes 2 + 8 + 16 = 26. Kind 0 is
    // left out because it is true for any selection.
    for (std::int32_t kind = 1; kind <= ToolSelectionKind::kLast; ++kind)
        if (selections.HasSelection(kind))
            out.kinds |= 1u << kind;
    if (const ToolState* tool = GetActiveTool()) {
        out.activeTool = tool->GetToolId();
        out.cursorId = tool->GetCursorId();
    }
    out.draggingUnits = selections.IsMovingForces();
    out.draggingWaypoints = selections.IsMovingWayPoints();
    const FPSize<std::int32_t> offset = selections.GetDragOffset();
    out.dragOffset = FPPoint<std::int32_t>(offset.cx, offset.cy);
}
} // namespace

namespace K = ToolSelectionKind;

// Made on first use. The pointer is set before the hooks are installed, since both hooks read it.
ToolSelections& GetToolSelections()
{
    if (!g_selections) {
        g_selections = std::make_unique<ToolSelections>();
        GameAnimObject::SetSelectedDestroyedHook(&DropDestroyedObject);
        GameAnimSelections::InstallToolState(&ReadSelectionForMap, g_selections.get());
    }
    return *g_selections;
}

void ReleaseToolSelections()
{
    // The drawing hook goes first, so the map cannot read a selection that is being taken down.
    GameAnimSelections::InstallToolState(nullptr, nullptr);
    g_selections.reset();
}

ToolSelections::ToolSelections() = default;

ToolSelections::~ToolSelections()
{
    // Everything is released without MarkChanged, so the end of the selection schedules no
    // notification.
    ReleaseSlot(m_side);
    ReleaseSlot(m_crossing);
    ReleaseSlot(m_supplyEntryPoint);
    GameAnimSupplyEntryPoint::SetSelectedEntryPoint(0);
    ClearForces();
    ClearWayPoints();
}

void ToolSelections::SetChangeScheduler(std::function<void()> scheduler)
{
    g_scheduler = std::move(scheduler);
}

// Every change of the selection must end here. It drops the shown route, which belonged to the
// selection as it was, and asks the scheduler for a call to NotifyIfChanged.
void ToolSelections::MarkChanged()
{
    // The entry point layer draws the selected point's supply lines.
    GameAnimSupplyEntryPoint::SetSelectedEntryPoint(m_supplyEntryPoint.GetObjectID());
    m_pathDisplay.reset();
    // Only the first change since the last notification calls the scheduler. Three changes in a
    // row give one call and later one notification.
    const bool first = !m_changed;
    m_changed = true;
    // Each change resets this, so it has to be set after the change it describes.
    m_pickedOnMap = false;
    if (first && g_scheduler)
        g_scheduler();
}

bool ToolSelections::HasSelection(std::int32_t kind) const
{
    switch (kind) {
    case K::kAny:
        return true;
    case K::kAll:
        return !m_side.IsEmpty() || !m_forces.empty() || !m_waypoints.empty() || !m_crossing.IsEmpty() ||
               !m_supplyEntryPoint.IsEmpty();
    case K::kSide:
        return !m_side.IsEmpty();
    case K::kForces:
        return !m_forces.empty();
    case K::kWayPoints:
        return !m_waypoints.empty();
    // A list of plan waypoints does not count as task waypoints; kind 13 below asks for those.
    case K::kTaskWayPoints: {
        const std::int32_t first = FirstKind(m_waypoints);
        return first == K::kTaskWayPoint || first == K::kWayPointTag1 || first == K::kObjectiveWayPoint;
    }
    case 13:
        return FirstKind(m_waypoints) == K::kPlanWayPoint;
    case K::kCrossingPoint:
        return !m_crossing.IsEmpty();
    case K::kSupplyEntryPoint:
        return !m_supplyEntryPoint.IsEmpty();
    default:
        break;
    }
    if (K::IsForceKind(kind))
        return FirstKind(m_forces) == kind;
    if (K::IsWayPointKind(kind))
        return FirstKind(m_waypoints) == kind;
    return false;
}

// Leaves MarkChanged to the caller. The list is emptied before the marks are taken off, so
// anything that looks at the selection meanwhile finds no unit held.
void ToolSelections::ClearForces()
{
    Entries removed;
    removed.swap(m_forces);
    for (const Entry& entry : removed)
        if (GameAnimObject* object = entry->GetObject())
            object->SetSelected(false);
}

void ToolSelections::ClearWayPoints()
{
    Entries removed;
    removed.swap(m_waypoints);
    for (const Entry& entry : removed)
        if (GameAnimObject* object = entry->GetObject())
            object->SetSelected(false);
}

void ToolSelections::ReleaseSlot(ToolSelectedObject& slot)
{
    if (GameAnimObject* object = slot.GetObject())
        object->SetSelected(false);
    // Only the base part is assigned, which is enough because the side, crossing and entry point
    // classes add no fields of their own.
    slot = ToolSelectedObject();
}

// Returns whether something was removed, and only then marks a change. A kind without a branch
// here, such as kSide or kTaskWayPoints, removes nothing.
bool ToolSelections::ClearSelection(std::int32_t kind)
{
    bool removed = false;
    if (kind == K::kAll) {
        // One layer goes at a time: units and waypoints together, else the crossing point, else
        // the supply entry point. The selected side stays.
        if (!m_forces.empty() || !m_waypoints.empty()) {
            ClearForces();
            ClearWayPoints();
            removed = true;
        } else if (!m_crossing.IsEmpty()) {
            m_crossing = ToolSelectedCrossingPoint();
            removed = true;
        } else if (!m_supplyEntryPoint.IsEmpty()) {
            m_supplyEntryPoint = ToolSelectedSupplyEntryPoint();
            removed = true;
        }
    } else if (kind == K::kForces) {
        removed = !m_forces.empty();
        ClearForces();
    } else if (K::IsForceKind(kind)) {
        // An exact kind clears the list only when the list holds that kind, so clearing kForce
        // leaves units held as kForceAdded alone.
        if (FirstKind(m_forces) == kind) {
            ClearForces();
            removed = true;
        }
    } else if (kind == K::kWayPoints) {
        removed = !m_waypoints.empty();
        ClearWayPoints();
    } else if (K::IsWayPointKind(kind)) {
        if (FirstKind(m_waypoints) == kind) {
            ClearWayPoints();
            removed = true;
        }
    } else if (kind == K::kCrossingPoint) {
        // Clearing the crossing point takes the supply entry point with it; the branch below for
        // the entry point does not work the other way round.
        removed = !m_crossing.IsEmpty() || !m_supplyEntryPoint.IsEmpty();
        m_crossing = ToolSelectedCrossingPoint();
        m_supplyEntryPoint = ToolSelectedSupplyEntryPoint();
    } else if (kind == K::kSupplyEntryPoint) {
        removed = !m_supplyEntryPoint.IsEmpty();
        m_supplyEntryPoint = ToolSelectedSupplyEntryPoint();
    }
    if (removed)
        MarkChanged();
    return removed;
}

bool ToolSelections::HoldsInSlot(const ToolSelectedObject& object) const
{
    // An empty reference has the same null fields as an empty slot and would otherwise count as
    // held.
    if (object.IsEmpty())
        return false;
    switch (object.GetKind()) {
    case K::kSide:
        return m_side.IsSameThing(object);
    case K::kCrossingPoint:
        return m_crossing.IsSameThing(object);
    case K::kSupplyEntryPoint:
        return m_supplyEntryPoint.IsSameThing(object);
    default:
        return false;
    }
}

// Adds one thing after making room for its kind. Units and waypoints join their list, while the
// other kinds replace what their slot held. An empty or already selected object is ignored, so an
// object is never listed twice.
void ToolSelections::Select(const ToolSelectedObject& object)
{
    const std::int32_t kind = object.GetKind();
    if (object.IsEmpty() || object.IsSelected())
        return;
    // Units and waypoints are animation objects; nothing else is held as one.
    if ((K::IsForceKind(kind) || K::IsWayPointKind(kind)) && object.GetObject() == nullptr)
        return;
    // Room for the new kind.
    if (K::IsForceKind(kind)) {
        // Units never stand beside an objective waypoint. Units of another kind give way and take
        // the waypoints with them, while units of the same kind are added to. With kForce units
        // held, selecting a kForceAdded one therefore empties both lists first.
        ClearSelection(K::kObjectiveWayPoint);
        if (!m_forces.empty() && FirstKind(m_forces) != kind) {
            ClearSelection(K::kForces);
            ClearSelection(K::kWayPoints);
        }
    } else if (kind == K::kTaskWayPoint || kind == K::kWayPointTag1 || kind == K::kPlanWayPoint) {
        ClearSelection(K::kObjectiveWayPoint);
        // Waypoints of the same kind add up; the units stay selected in either case.
        if (!m_waypoints.empty() && FirstKind(m_waypoints) != kind)
            ClearSelection(K::kWayPoints);
    } else if (kind == K::kObjectiveWayPoint || kind == K::kCrossingPoint || kind == K::kSupplyEntryPoint) {
        // Both lists are empty after this, so an objective waypoint is always the only one in its
        // list.
        ClearSelection(K::kAll);
    }
    // Then the object itself.
    if (kind == K::kSide) {
        m_side = ToolSelectedSide(object.GetSide());
    } else if (K::IsForceKind(kind)) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(&object);
        // The entry is a copy, so the caller's object may end afterwards. The derived type is kept
        // where there is one, because the find methods and CanCreateTask look for
        // ToolSelectedForce and pass over a plain entry or refuse it.
        m_forces.push_back(force != nullptr ? std::make_shared<ToolSelectedForce>(*force)
                                            : std::make_shared<ToolSelectedObject>(object));
        object.GetObject()->SetSelected(true);
    } else if (K::IsWayPointKind(kind)) {
        const auto* waypoint = dynamic_cast<const ToolSelectedWayPoint*>(&object);
        // The derived type is kept here as well, since FindSelectedWayPointsIn and the drawing
        // hook skip plain entries.
        m_waypoints.push_back(waypoint != nullptr ? std::make_shared<ToolSelectedWayPoint>(*waypoint)
                                                  : std::make_shared<ToolSelectedObject>(object));
        object.GetObject()->SetSelected(true);
    } else if (kind == K::kCrossingPoint) {
        m_crossing = ToolSelectedCrossingPoint(object.GetObjectID());
    } else if (kind == K::kSupplyEntryPoint) {
        m_supplyEntryPoint = ToolSelectedSupplyEntryPoint(object.GetObjectID());
    } else {
        // A group kind such as kForces or kWayPoints cannot be held. It has cleared nothing above,
        // so no change is marked.
        return;
    }
    MarkChanged();
}

// Removes the entry that matches in both kind and thing, so a unit held as kForce is not removed
// by a reference of kind kForceAdded. Returns false, and marks no change, when nothing matches.
// The side cannot be deselected this way.
bool ToolSelections::Deselect(const ToolSelectedObject& object)
{
    const std::int32_t kind = object.GetKind();
    bool removed = false;
    const auto removeFrom = [&](Entries& entries) {
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
            return entry->GetKind() == kind && entry->IsSameThing(object);
        });
        if (it == entries.end())
            return;
        // The mark is taken off before the erase, as the entry may end with it.
        if (GameAnimObject* held = (*it)->GetObject())
            held->SetSelected(false);
        entries.erase(it);
        removed = true;
    };
    if (K::IsForceKind(kind))
        removeFrom(m_forces);
    else if (K::IsWayPointKind(kind))
        removeFrom(m_waypoints);
    else if (kind == K::kCrossingPoint && m_crossing.IsSameThing(object) && !object.IsEmpty())
        m_crossing = ToolSelectedCrossingPoint(), removed = true;
    else if (kind == K::kSupplyEntryPoint && m_supplyEntryPoint.IsSameThing(object) && !object.IsEmpty())
        m_supplyEntryPoint = ToolSelectedSupplyEntryPoint(), removed = true;
    if (removed)
        MarkChanged();
    return removed;
}

bool ToolSelections::RemoveSelectable(GameAnimObject* object)
{
    if (object == nullptr)
        return false;
    for (Entries* entries : {&m_forces, &m_waypoints}) {
        // The first match is enough, because Select refuses an object already marked and so no
        // object has two entries.
        const auto it = std::find_if(entries->begin(), entries->end(),
                                     [object](const Entry& entry) { return entry->GetObject() == object; });
        if (it != entries->end()) {
            // The object is on its way out: its byte is not touched again.
            entries->erase(it);
            MarkChanged();
            return true;
        }
    }
    return false;
}

// Widens the rectangle around a click or drag so that a unit counts as hit when only its symbol is
// touched. The reach is given in pixels and converted with the zoom: 12 by 12 with the grave
// switch on, otherwise 18 by 16, which also holds when the view has no options.
FPRect<std::int32_t> ToolSelections::GrowForForces(const ToolView& view, const FPRect<std::int32_t>& rect,
                                                   std::int32_t zoom)
{
    const FPMapViewOptions* options = view.GetMapViewOptions();
    if (options != nullptr && options->GetGraveSwitch())
        return ToolGrowRect(rect, ToolPixels(12, zoom), ToolPixels(12, zoom));
    return ToolGrowRect(rect, ToolPixels(18, zoom), ToolPixels(16, zoom));
}

bool ToolSelections::FindForcesAt(ToolView& view, FPPoint<std::int32_t> point, std::int32_t zoom, Entries& out) const
{
    // A point is searched as a rectangle without size; the growth in FindForcesIn gives it its
    // reach.
    return FindForcesIn(view, FPRect<std::int32_t>(point, point), zoom, out);
}

bool ToolSelections::FindForcesIn(ToolView& view, const FPRect<std::int32_t>& rect, std::int32_t zoom,
                                  Entries& out) const
{
    // The finder adds to the list it is given, so what the caller had in it is removed first.
    out.clear();
    ToolForceFinder finder(ToolForceFinder::kOwnSidePass, GrowForForces(view, rect, zoom), out, view);
    finder.Run();
    return !out.empty();
}

bool ToolSelections::FindSecondPassForcesAt(ToolView& view, FPPoint<std::int32_t> point, std::int32_t zoom,
                                            Entries& out) const
{
    out.clear();
    // The second pass looks 10 pixels further along y than the click and with a smaller reach, 6
    // by 7 pixels in place of 18 by 16.
    FPPoint<std::int32_t> moved(point.x, point.y + ToolPixels(10, zoom));
    const FPRect<std::int32_t> rect =
        ToolGrowRect(FPRect<std::int32_t>(moved, moved), ToolPixels(6, zoom), ToolPixels(7, zoom));
    ToolForceFinder finder(ToolForceFinder::kSecondPass, rect, out, view);
    finder.Run();
    return !out.empty();
}

bool ToolSelections::FindSelectedForcesIn(ToolView& view, const FPRect<std::int32_t>& rect, std::int32_t zoom,
                                          Entries& out) const
{
    out.clear();
    // The same reach as FindForcesIn, so a click that can find a unit can also find it among the
    // selected ones.
    const FPRect<std::int32_t> grown = GrowForForces(view, rect, zoom);
    for (const Entry& entry : m_forces) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
        // The display location is tested, so a unit is hit where it is drawn. The entries passed
        // out are shared with the selection, not copied.
        if (force != nullptr && force->GetAnimForce() != nullptr &&
            ToolRectContains(grown, force->GetAnimForce()->GetDisplayLocation()))
            out.push_back(entry);
    }
    return !out.empty();
}

bool ToolSelections::FindSelectedWayPointsIn(const FPRect<std::int32_t>& rect, std::int32_t zoom, Entries& out) const
{
    out.clear();
    // Waypoints have one fixed reach whatever the view options say, which is why no view is needed
    // here.
    const FPRect<std::int32_t> grown = ToolGrowRect(rect, ToolPixels(18, zoom), ToolPixels(16, zoom));
    for (const Entry& entry : m_waypoints) {
        const auto* waypoint = dynamic_cast<const ToolSelectedWayPoint*>(entry.get());
        if (waypoint != nullptr && waypoint->GetWayPoint() != nullptr &&
            ToolRectContains(grown, waypoint->GetWayPoint()->GetData().location))
            out.push_back(entry);
    }
    return !out.empty();
}

bool ToolSelections::FindSelectedAt(ToolView& view, std::int32_t kind, FPPoint<std::int32_t> point,
                                    std::int32_t zoom, Entries& out) const
{
    out.clear();
    // The kind is settled here, and the searches below need not test it again because a list holds
    // a single kind.
    if (!HasSelection(kind))
        return false;
    const FPRect<std::int32_t> rect(point, point);
    // Waypoints come before units: where both lie under the point, only the waypoints are
    // returned. The units are searched only if no waypoint was hit.
    if (kind == K::kAll)
        return FindSelectedWayPointsIn(rect, zoom, out) || FindSelectedForcesIn(view, rect, zoom, out);
    if (kind == K::kForces || K::IsForceKind(kind))
        return FindSelectedForcesIn(view, rect, zoom, out);
    // The range 8 to 14 takes in the group kinds as well as the exact ones. A side, a crossing
    // point or an entry point is never found by point and ends in the false below.
    if (kind >= K::kWayPoints && kind <= K::kPlanWayPoint)
        return FindSelectedWayPointsIn(rect, zoom, out);
    return false;
}

void ToolSelections::Notify(std::int32_t code)
{
    FPSubject::Notify(code, this);
}

void ToolSelections::NotifyIfChanged()
{
    // An observer may change the selection while it is being told, so the flag is cleared before
    // the call and tested again after it. The loop ends with the first round in which nobody
    // changes anything, so an observer must not change the selection on every notification.
    while (m_changed) {
        m_changed = false;
        Notify(kChangedCode);
    }
}

void ToolSelections::SetPathDisplay(const std::vector<FPPoint<std::int32_t>>& route, const MapSearchCostGrid& visited)
{
    // This does not count as a change of the selection: MarkChanged would drop the display just
    // made. The factory decides whether the visited cells are drawn too.
    m_pathDisplay = GetToolFactory().CreatePathDisplay(route, visited);
}

void ToolSelections::DeletePathDisplay()
{
    m_pathDisplay.reset();
}

namespace
{
constexpr std::int32_t kToolSelectionsExitReach = 99999;

// An Exit order leads off the map by a way the scenario opens: the player's
// side needs an exit task of its own that is active now, anywhere on a map
// (within 99999 metres of its corner). The side's tasks are the running
// game's: they are read under its state lock.
bool ToolSelectionsSideHasOpenExit()
{
    GameDocument* game = GameDocument::GetCurrentGame();
    // The side is null whenever the game is, so the one test below covers both and the game can be
    // used after it.
    const ScenSide* side = game != nullptr ? game->GetSide() : nullptr;
    if (side == nullptr)
        return false;
    // The lock stays empty when the game has no event thread. It has to last until the task's
    // location has been read, since the task belongs to the running game.
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = game->GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    const FPPoint<std::int32_t> corner(0, 0);
    const ScenTask* exit = side->FindNearestActiveSideTask(kEstabTaskExit, corner);
    // The nearest task decides for all: if it lies beyond the reach, so does every other.
    return exit != nullptr && exit->GetLocation().IsWithinDistance(corner, kToolSelectionsExitReach);
}
} // namespace

// Allows a task type only if every selected unit is fit for it. An empty selection, or an entry
// without a unit or establishment, refuses it.
bool ToolSelections::CanCreateTask(std::int32_t taskType) const
{
    if (m_forces.empty())
        return false;
    // Tested once, before the units, as it depends on the side alone. It takes the game's state
    // lock, which is a plain mutex, so the caller must not hold that lock already.
    if (taskType == kEstabTaskExit && !ToolSelectionsSideHasOpenExit())
        return false;
    // What each unit's establishment makes it fit for, as the establishment
    // derives it: the basic orders for every unit, the fighting ones for line
    // units and headquarters, bombardment for guns that reach, bridging for
    // units that carry bridges. The establishment is read-only data and the
    // rest comes from the display copy: nothing of the running game is read.
    for (const Entry& entry : m_forces) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
        const GameAnimForceObject* unit = force != nullptr ? force->GetAnimForce() : nullptr;
        const EstabForce* estab = unit != nullptr ? unit->GetData().GetEstab() : nullptr;
        if (estab == nullptr)
            return false;
        const bool lineOrHQ = estab->GetRole() == kEstabRoleLine || estab->GetRole() == kEstabRoleHQ;
        bool fit = true;
        switch (taskType) {
        case kEstabTaskBombard:
            fit = unit->GetData().CanBombard();
            break;
        case kEstabTaskConstructBridge:
            // Either count is enough for a unit to qualify.
            fit = unit->GetData().GetBridges() > 0 || unit->GetData().GetBridgeCount() > 0;
            break;
        case kEstabTaskProbe:
        case kEstabTaskAttack:
        case kEstabTaskSecure:
        case kEstabTaskSecureCrossing:
        case kEstabTaskAssault:
        case kEstabTaskDelay:
        case kEstabTaskWithdraw:
            // One unit that is neither line nor headquarters refuses the order for the whole
            // selection. Beside a line unit it blocks an attack, while a type handled by the
            // default branch remains open to both.
            fit = lineOrHQ;
            break;
        default:
            // The other types, Exit among them, suit any unit; the range test turns away numbers
            // that are no task type, such as -1 or kEstabTaskTypeCount itself.
            fit = taskType >= 0 && taskType < kEstabTaskTypeCount;
            break;
        }
        if (!fit)
            return false;
    }
    return true;
}
