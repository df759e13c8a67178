/*
 * Turns a player's orders into tasks and sends them to the units. ApplyGamePlan matches the orders
 * of a game plan to m_tasks by their number, creates, changes or deletes tasks and rebuilds the
 * force groups. IssueDirectOrders posts events for the tasks changed at the current time and
 * returns units without orders to their own staff, which it finds by comparing with
 * m_orderedForces from the last issue. IssueOrders takes in orders from above and leaves them to
 * the headquarters' staff or to IssueDirectOrders, depending on the staff support. A newly created
 * plan must be in its database and have been through SetHumanPlayer before its groups exist.
 */
#include "scenario/ScenPlayerPlan.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "map/Map.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
const CPodClassImp<ScenPlayerPlan, CPodFactoryImp<ScenPlayerPlan>> s_scenPlayerPlanClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

FPDateTime ScenPlayerPlanNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Orders reach the plan from another machine too: only an order of a task
// type the game carries out (not a placeholder type, which no doctrine
// plans or executes), whose times lie within the battle and whose points
// lie on the map becomes a task. Any other is dropped as it stands.
bool ScenPlayerPlanIsSoundOrder(const GameTask& order)
{
    // Tested first, so that the task type counts even when no scenario is there to check times and
    // points against.
    if (!HasTaskDoctrine(order.GetType()))
        return false;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return true;
    // A time left unset is the game's own "none given".
    const FPDateTime first = scenario->GetStartTime();
    // Allows one minute beyond the end: in a battle ending at 18:00 a time of 18:01 passes and
    // 18:02 does not.
    const FPDateTime last = scenario->GetEndTime() + FPDuration::FromMinutes(1);
    const FPDateTime start = order.GetStartTime();
    const FPDateTime end = order.GetEndTime();
    for (const FPDateTime& time : {start, end})
        if (time.IsSet() && (time < first || time > last))
            return false;
    // Equal start and end times pass, and so does an order that has just one of them set.
    if (start.IsSet() && end.IsSet() && end < start)
        return false;
    if (const Map* map = scenario->GetMap())
        for (const GameTask::Point& point : order.GetWaypoints()) {
            // Clamping changes its argument, so it works on a copy: a point lies on the map
            // exactly when clamping leaves it as it was. One point off the map drops the whole
            // order.
            GameTask::Point onMap = point;
            map->ClampToMap(onMap);
            if (onMap != point)
                return false;
        }
    return true;
}

ScenForceGroup* ScenPlayerPlanNewGroup(CPodDatabase* database)
{
    auto* group = new ScenForceGroup();
    if (database != nullptr)
        database->AddObject(group);
    return group;
}
// The player's receive-orders events still pending, by receiving unit's
// object ID; the first by object ID where a unit has several.
std::map<std::int32_t, ScenReceiveOrdersEvent*> ScenPlayerPlanPendingOrders(CPodDatabase* database,
                                                                             const ScenHumanPlayer* player)
{
    std::map<std::int32_t, ScenReceiveOrdersEvent*> pending;
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (database == nullptr || scenario == nullptr || player == nullptr)
        return pending;
    for (CPodObjectIterator<ScenReceiveOrdersEvent> it(database); !it.AtEnd(); it.Next()) {
        ScenReceiveOrdersEvent* event = it.Current();
        const ScenRealForce* recipient = event != nullptr ? event->GetRecipient() : nullptr;
        // An event object can be in the database without being in the scenario's event list; the
        // Contains test keeps such an event from being taken for orders still on their way.
        if (recipient != nullptr && event->GetPlayer() == player && scenario->GetEvents().Contains(event))
            pending.try_emplace(recipient->GetObjectID(), event);
    }
    return pending;
}
} // namespace

ScenPlayerPlan::ScenPlayerPlan() = default;

ScenPlayerPlan::~ScenPlayerPlan() = default;

const CPodClass& ScenPlayerPlan::GetClass() const
{
    return s_scenPlayerPlanClass;
}

void ScenPlayerPlan::Serialize(CPodArchive& archive)
{
    // The order of these calls is the file layout for loading and saving alike.
    CPodPersistent::Serialize(archive);
    m_humanPlayer.Serialize(archive);
    m_forcePicture.Serialize(archive);
    m_currentOrders.Serialize(archive);
    m_tasks.Serialize(archive);
    m_orderedForces.Serialize(archive);
    // An older file has no untasked group, so loading one creates an empty group; without it
    // RebuildForceGroups would return early every time.
    if (archive.GetVersion() >= ScenVersions::kScenVersionPlayerPlanUntasked)
        m_untaskedForces.Serialize(archive);
    else if (archive.IsLoading())
        m_untaskedForces = ScenPlayerPlanNewGroup(archive.GetDatabase());
}

void ScenPlayerPlan::Delete()
{
    // Keeps the plan alive until the call ends, since deleting it from the database may drop the
    // last other reference.
    const CPtr<ScenPlayerPlan> keepAlive(this);
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return;
    if (ScenForceGroup* group = m_forcePicture.Get())
        database->DeleteObject(group);
    // The plan's own tasks go with it. The current orders come from the side or a superior and are
    // merely referred to, so their tasks are left alone.
    for (const CPodIDPtr<ScenTask>& entry : m_tasks)
        if (ScenTask* task = entry.Get())
            database->DeleteObject(task);
    m_tasks.clear();
    database->DeleteObject(this);
}

ScenHumanPlayer* ScenPlayerPlan::GetHumanPlayer() const
{
    return m_humanPlayer.Get();
}

void ScenPlayerPlan::SetHumanPlayer(ScenHumanPlayer* player)
{
    m_humanPlayer = player;
    // Both groups are made anew at each call and registered in the plan's database, so the plan
    // has to be in it beforehand.
    m_forcePicture = ScenPlayerPlanNewGroup(GetDatabase());
    m_untaskedForces = ScenPlayerPlanNewGroup(GetDatabase());
    MarkModified();
}

ScenForceGroup* ScenPlayerPlan::GetForcePicture() const
{
    return m_forcePicture.Get();
}

ScenForceGroup* ScenPlayerPlan::GetUntaskedForces() const
{
    return m_untaskedForces.Get();
}

void ScenPlayerPlan::AddTask(ScenTask* task)
{
    m_tasks.emplace_back(task);
    MarkModified();
}

void ScenPlayerPlan::RemoveTask(const ScenTask* task)
{
    // Takes away the plan's references and leaves the task object itself alone; a caller that
    // wants it gone deletes it separately, as ApplyGamePlan does.
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [task](const CPodIDPtr<ScenTask>& entry) { return entry == task; });
    if (it != m_tasks.end())
        m_tasks.erase(it);
    m_currentOrders.erase(std::remove(m_currentOrders.begin(), m_currentOrders.end(), task), m_currentOrders.end());
    MarkModified();
}

void ScenPlayerPlan::RemoveOrderedForce(const ScenRealForce* force)
{
    // A force taken off this list is no longer handed back to its own staff by the next
    // IssueDirectOrders, and its player-orders flag stays as it is.
    m_orderedForces.erase(std::remove(m_orderedForces.begin(), m_orderedForces.end(), force), m_orderedForces.end());
    MarkModified();
}

ScenTask* ScenPlayerPlan::FindTaskByNumber(std::int32_t number) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
        ScenTask* task = entry.Get();
        if (task != nullptr && task->GetPlayerOrderNumber() == number)
            return task;
    }
    return nullptr;
}

void ScenPlayerPlan::RenumberTasks()
{
    // Numbers tie tasks to the orders of a game plan. A plan still holding the old numbers would
    // have its orders taken for new ones by ApplyGamePlan, and the renumbered tasks would be
    // dropped as no longer named.
    for (const CPodIDPtr<ScenTask>& entry : m_tasks)
        if (ScenTask* task = entry.Get())
            task->SetPlayerOrderNumber(GameTask::NextNumber());
    MarkModified();
}

ScenSide* ScenPlayerPlan::GetSide() const
{
    const ScenHumanPlayer* player = GetHumanPlayer();
    const ScenCommand* command = player != nullptr ? player->GetCommand() : nullptr;
    return command != nullptr ? command->GetSide() : nullptr;
}

bool ScenPlayerPlan::IsOwnForce(const ScenRealForce* force) const
{
    const ScenSide* side = GetSide();
    // The side is tested for null first, so that a force without a side does not count as own when
    // the player has none either.
    return force != nullptr && side != nullptr && force->GetSide() == side;
}

ScenRealForce* ScenPlayerPlan::GetHeadquarters() const
{
    if (const ScenForceGroup* picture = GetForcePicture(); picture != nullptr && picture->HasHead())
        return picture->GetHead();
    // Before the first rebuild the picture is empty: the head is the root of
    // the side's forces on the map, which the rebuild puts there.
    ScenSide* side = GetSide();
    const ScenForceGroup* onMap = side != nullptr ? side->GetOnMapForceGroup().Get() : nullptr;
    return onMap != nullptr ? onMap->GetHead() : nullptr;
}

void ScenPlayerPlan::ListTasksFor(const ScenRealForce* force, std::vector<ScenTask*>& list) const
{
    const FPDateTime now = ScenPlayerPlanNow();
    for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
        ScenTask* task = entry.Get();
        // A task ending exactly now is already left out. Matches are appended to what the list
        // holds, whereas ListSideTasks clears it first.
        if (task != nullptr && force != nullptr && task->GetForce() == force && task->GetEndTime() > now &&
            task->GetStatus() != GameTask::kStatusCompleted)
            list.push_back(task);
    }
}

void ScenPlayerPlan::ListSideTasks(std::vector<ScenTask*>& list) const
{
    list.clear();
    ScenSide* side = GetSide();
    if (side == nullptr)
        return;
    for (const CPodIDPtr<ScenTask>& entry : side->GetSideTasks())
        if (ScenTask* task = entry.Get())
            list.push_back(task);
}

void ScenPlayerPlan::AddUnitTasksToEvent(const ScenRealForce* force, ScenReceiveOrdersEvent* event) const
{
    if (force == nullptr || event == nullptr)
        return;
    for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
        ScenTask* task = entry.Get();
        // The end time plays no part here, unlike in ListTasksFor: a task past its end still goes
        // along until it is completed.
        if (task != nullptr && task->GetForce() == force && task->GetStatus() != GameTask::kStatusCompleted)
            event->AddBossTask(task);
    }
}

void ScenPlayerPlan::IssueOrders(std::int32_t mode, ScenRealForce* sender, bool retimeOnly, bool withOrdersDelay,
                                 ScenHumanPlayer* superior)
{
    // Asked before the rebuild because the orders are collected for this unit; on a plan not yet
    // rebuilt it comes from the side's forces on the map.
    ScenRealForce* headquarters = GetHeadquarters();
    std::vector<ScenTask*> orders;
    switch (mode) {
    case ScenReceiveOrdersEvent::kSourceSideTasks:
        ListSideTasks(orders);
        break;
    case ScenReceiveOrdersEvent::kSourcePlayerPlan:
        // Without a superior or a plan of his the list stays empty, and the current orders are
        // then cleared below.
        if (const ScenPlayerPlan* superiorPlan = superior != nullptr ? superior->GetPlayerPlan() : nullptr)
            superiorPlan->ListTasksFor(headquarters, orders);
        break;
    case ScenReceiveOrdersEvent::kSourceSuperiorHQ: {
        // Leaving the switch here is not the same as the return further down: the empty list goes
        // on to replace the current orders.
        if (sender == nullptr)
            break;
        std::vector<ScenTask*> held;
        for (const CPodIDPtr<ScenTask>& entry : m_currentOrders)
            if (ScenTask* task = entry.Get())
                held.push_back(task);
        // Orders the headquarters is to ignore leave the plan as it was.
        if (!sender->GetPlanScheduling().CollectOrdersForSubordinate(headquarters, held, orders))
            return;
        break;
    }
    default:
        break;
    }
    // Cleared only now, because the superior case reads the orders held so far and may return with
    // them untouched.
    m_currentOrders.clear();
    for (ScenTask* task : orders)
        m_currentOrders.emplace_back(task);
    // Has to come before the planning, which starts from the head of the rebuilt picture.
    RebuildForceGroups();

    const ScenHumanPlayer* player = GetHumanPlayer();
    if (player != nullptr && player->GetStaffSupport() == ScenHumanPlayer::kTotalStaffSupport) {
        // Asked again because the rebuild may have given the picture another head than the one
        // found above.
        headquarters = GetHeadquarters();
        if (headquarters != nullptr)
            headquarters->GetPlanScheduling().PlanForNewOrders(mode, nullptr, sender, retimeOnly ? 1 : 0,
                                                               withOrdersDelay ? 1 : 0, nullptr);
    } else if (player != nullptr) {
        // With no game plan passed, no order counts as converted by the plan. The flags for
        // retiming and delay reach the staff branch alone; here both are worked out for each unit.
        IssueDirectOrders(nullptr);
    }
    MarkModified();
}

void ScenPlayerPlan::RebuildForceGroups()
{
    ScenForceGroup* picture = GetForcePicture();
    ScenForceGroup* untasked = GetUntaskedForces();
    ScenSide* side = GetSide();
    ScenForceGroup* onMap = side != nullptr ? side->GetOnMapForceGroup().Get() : nullptr;
    // If a group or the side is missing, everything stays as it was, before any group has been
    // changed.
    if (picture == nullptr || untasked == nullptr || onMap == nullptr)
        return;
    ScenRealForce* root = onMap->GetHead();
    picture->SetRootForce(root);
    // The untasked group starts as a copy of all forces on the map and loses each task's group in
    // the loop: with ten units on the map and a task holding three of them, seven remain.
    onMap->CopyTo(*untasked);
    // Task groups wait here so that the untasked forces enter the picture first and the groups are
    // then placed under the root.
    std::vector<ScenForceGroup*> taskGroups;
    for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
        const ScenTask* task = entry.Get();
        ScenForceGroup* group = task != nullptr ? task->GetForceGroup() : nullptr;
        if (group != nullptr && group->HasHead()) {
            untasked->RemoveGroup(*group);
            taskGroups.push_back(group);
        }
    }
    // The group has no head when tasks hold every force, and there is then nothing to add.
    if (untasked->HasHead())
        picture->AddEachIndexedForce(*untasked);
    for (ScenForceGroup* group : taskGroups)
        picture->InsertGroupUnder(root, *group);
    MarkModified();
}

void ScenPlayerPlan::DeleteTaskObject(ScenTask* task)
{
    // The task must not be null. Its own database is asked, so a task that is in none is passed
    // over.
    if (CPodDatabase* database = task->GetDatabase())
        database->DeleteObject(task);
}

// Works in a fixed order: orders create or change tasks, tasks the plan no longer names are
// deleted, and the groups are rebuilt from the tasks that are left. The game plan itself is
// changed too, as forces of other sides are taken out of its orders.
void ScenPlayerPlan::ApplyGamePlan(GamePlan& gamePlan)
{
    const FPDateTime now = ScenPlayerPlanNow();
    for (const std::unique_ptr<GameTask>& entry : gamePlan.GetTasks()) {
        GameTask& order = *entry;
        // A sender commands only the player's own forces: an order whose lead
        // is another side's is dropped, and other sides' forces are taken out
        // of the forces an order names.
        ScenRealForce* force = order.GetForce();
        if (force == nullptr || !force->IsOnMap() || !IsOwnForce(force) || !ScenPlayerPlanIsSoundOrder(order))
            continue;
        ScenForceGroup& group = order.GetForceGroup();
        for (const std::int32_t id : group.GetIndexedForceIDs()) {
            const ScenForceNode* node = group.FindNodeByID(id);
            ScenRealForce* member = node != nullptr ? node->GetForce() : nullptr;
            if (member != nullptr && !IsOwnForce(member)) {
                // RemoveGroup takes a group, so the single foreign force is wrapped in one of its
                // own.
                ScenForceGroup single;
                single.SetRootForce(member);
                group.RemoveGroup(single);
            }
        }
        // Taking forces out can change the order's lead. The tests above were made on the old
        // lead, so such an order is dropped.
        if (order.GetForce() != force)
            continue;

        ScenTask* task = FindTaskByNumber(order.GetNumber());
        // An order whose end has come creates no task. A task it already had gets the number -1,
        // and the pass over unnamed tasks below then deletes it unless the plan names -1.
        if (order.GetEndTime() <= now) {
            if (task != nullptr)
                task->SetPlayerOrderNumber(-1);
            continue;
        }
        if (task == nullptr) {
            // The lead's own scheduling creates the task and may return none, in which case the
            // order is passed over.
            task = force->GetPlanScheduling().CreateTask(force, order.GetType(), nullptr, kPlayerTaskClass);
            if (task == nullptr)
                continue;
            AddTask(task);
            // The number lets the next game plan find this task again instead of creating a second
            // one for the same order.
            task->SetPlayerOrderNumber(order.GetNumber());
            // IssueDirectOrders passes over tasks whose planner value is 0, so the change level
            // decides whether the new task is sent at all.
            task->SetPlannerValue(order.GetChangeLevel());
        }
        // An unchanged order leaves its task untouched.
        if (order.IsDirty())
            order.ApplyToScenTask(*task);
    }

    // A number the plan no longer names is a task the player deleted.
    const std::set<std::int32_t> named(gamePlan.GetTaskNumbers().begin(), gamePlan.GetTaskNumbers().end());
    // Collected first and removed afterwards, because RemoveTask erases from m_tasks and would
    // upset a loop running over it.
    std::vector<ScenTask*> dropped;
    for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
        ScenTask* task = entry.Get();
        // What counts is whether the number is named, not whether the order was accepted: the task
        // of an order refused above stays while the plan still lists its number.
        if (task != nullptr && !named.contains(task->GetPlayerOrderNumber()))
            dropped.push_back(task);
    }
    for (ScenTask* task : dropped) {
        // RemoveTask drops the plan's references, and this one keeps the task valid for the
        // deletion that follows.
        const CPtr<ScenTask> keepAlive(task);
        RemoveTask(task);
        DeleteTaskObject(task);
    }
    // Follows the deletions so that forces of dropped tasks count as untasked again; the copy to
    // the headquarters' group below depends on it.
    RebuildForceGroups();

    // Without orders of its own the headquarters' staff keeps the forces no
    // order holds.
    ScenRealForce* headquarters = GetHeadquarters();
    const bool headquartersTasked =
        std::any_of(m_tasks.begin(), m_tasks.end(), [headquarters](const CPodIDPtr<ScenTask>& entry) {
            const ScenTask* task = entry.Get();
            return task != nullptr && task->GetForce() == headquarters;
        });
    const ScenOpPlan* opPlan = headquarters != nullptr ? headquarters->GetOpPlan() : nullptr;
    ScenForceGroup* opGroup = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
    if (!headquartersTasked && opGroup != nullptr && GetUntaskedForces() != nullptr)
        GetUntaskedForces()->CopyTo(*opGroup);
    MarkModified();
}

void ScenPlayerPlan::IssueDirectOrders(const GamePlan* gamePlan)
{
    const FPDateTime now = ScenPlayerPlanNow();
    // Each unit is listed once, in the order of its first task, so events go out in task order.
    // Completed tasks count as well, which keeps their units out of the return to their own staff
    // below.
    std::vector<ScenRealForce*> units;
    for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
        const ScenTask* task = entry.Get();
        ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
        if (force != nullptr && std::find(units.begin(), units.end(), force) == units.end())
            units.push_back(force);
    }
    ScenHumanPlayer* player = GetHumanPlayer();
    const ScenForceGroup* picture = GetForcePicture();
    ScenRealForce* headquarters = picture != nullptr ? picture->GetHead() : nullptr;
    // Taken before the loop posts anything, so it holds earlier events and none of those sent in
    // this call.
    const std::map<std::int32_t, ScenReceiveOrdersEvent*> pending =
        ScenPlayerPlanPendingOrders(GetDatabase(), player);
    for (ScenRealForce* unit : units) {
        ScenTask* selected = nullptr;
        for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
            ScenTask* task = entry.Get();
            // Takes the unit's first task that has a change level and was stamped at the current
            // game time. A unit without one gets no new event, yet remains among the ordered
            // forces.
            if (task != nullptr && task->GetForce() == unit && task->GetPlannerValue() != 0 &&
                task->GetTimestamp() == now) {
                selected = task;
                break;
            }
        }
        if (selected == nullptr)
            continue;
        bool withDelay = true;
        if (gamePlan != nullptr) {
            // An order the plan itself converted is carried out at once.
            const GameTask* order = gamePlan->FindTaskForScenTask(*selected);
            if (order != nullptr && order->IsAutoConverted())
                withDelay = false;
        }
        // Small changes and changes not yet committed go out without delay. With committed
        // revision 2 and revision 3 the order is a retiming and is not delayed; with both at 3 the
        // level decides.
        if (selected->GetPlannerValue() < GameTask::kLevelOneOption ||
            selected->GetCommittedRevision() < selected->GetRevision())
            withDelay = false;
        const bool retime = selected->GetCommittedRevision() < selected->GetRevision();
        // Orders still on their way reach the unit when they were due, unless
        // this is a fully changed order the unit has not seen yet, or more
        // than a new timing for orders that only retime; they carry the
        // change made since, so that the unit's staff takes it up with them.
        const bool fullyChanged = selected->GetPlannerValue() == GameTask::kLevelReplan &&
                                  selected->GetCommittedRevision() == selected->GetRevision();
        if (const auto on = pending.find(unit->GetObjectID());
            !fullyChanged && on != pending.end() && (retime || !on->second->IsRetimeOnly())) {
            // Refreshes every uncompleted task of the unit, not just the selected one, because the
            // event was given the unit's whole set when it was posted.
            for (const CPodIDPtr<ScenTask>& entry : m_tasks)
                if (ScenTask* task = entry.Get();
                    task != nullptr && task->GetForce() == unit && task->GetStatus() != GameTask::kStatusCompleted)
                    on->second->RefreshBossTask(task);
            continue;
        }
        // The flag stays set until a later issue finds the unit without a task, or until
        // ClearDirectOrders.
        unit->SetPlayerOrdersFlag(true);
        ScenReceiveOrdersEvent* event = ScenReceiveOrdersEvent::PostPlayerOrders(
            ScenReceiveOrdersEvent::kSourcePlayerPlan, player, headquarters, *unit, retime, withDelay, selected);
        // The event is posted with the selected task; the unit's other open tasks are added here
        // so that its staff sees them together.
        AddUnitTasksToEvent(unit, event);
    }
    // A unit whose direct orders are gone goes back to its own staff.
    for (const CPodIDPtr<ScenRealForce>& entry : m_orderedForces) {
        ScenRealForce* force = entry.Get();
        // Units that are gone, off the map or still named by a task are passed over.
        if (force == nullptr || !force->IsOnMap() || std::find(units.begin(), units.end(), force) != units.end())
            continue;
        force->SetPlayerOrdersFlag(false);
        // Orders still on their way are cancelled before the staff plans again, or they would
        // arrive later and bring back what the player has withdrawn.
        if (const auto it = pending.find(force->GetObjectID()); it != pending.end())
            it->second->Cancel();
        force->GetPlanScheduling().PlanForNewOrders(ScenReceiveOrdersEvent::kSourcePlayerPlan, nullptr, nullptr, 0,
                                                    1, player);
    }
    // Replaced only after the loop above has compared the old list with the new units.
    m_orderedForces.clear();
    for (ScenRealForce* unit : units)
        m_orderedForces.emplace_back(unit);
    if (player != nullptr)
        player->ProcessStrikeRequests();
    MarkModified();
}

void ScenPlayerPlan::ClearTasks()
{
    // Deletes the task objects before their references are dropped. The units' player-orders flags
    // are not touched here; ClearDirectOrders resets them.
    for (const CPodIDPtr<ScenTask>& entry : m_tasks)
        if (ScenTask* task = entry.Get())
            DeleteTaskObject(task);
    m_tasks.clear();
    m_orderedForces.clear();
    MarkModified();
}

void ScenPlayerPlan::ClearDirectOrders()
{
    // The flags have to be reset first, because ClearTasks empties the list that tells which units
    // carry them.
    for (const CPodIDPtr<ScenRealForce>& entry : m_orderedForces)
        if (ScenRealForce* force = entry.Get())
            force->SetPlayerOrdersFlag(false);
    ClearTasks();
}
