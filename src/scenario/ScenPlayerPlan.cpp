#include "scenario/ScenPlayerPlan.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

#include <algorithm>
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

ScenForceGroup* ScenPlayerPlanNewGroup(CPodDatabase* database)
{
    auto* group = new ScenForceGroup();
    if (database != nullptr)
        database->AddObject(group);
    return group;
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
    CPodPersistent::Serialize(archive);
    m_humanPlayer.Serialize(archive);
    m_forcePicture.Serialize(archive);
    m_currentOrders.Serialize(archive);
    m_tasks.Serialize(archive);
    m_orderedForces.Serialize(archive);
    if (archive.GetVersion() >= ScenVersions::kScenVersionPlayerPlanUntasked)
        m_untaskedForces.Serialize(archive);
    else if (archive.IsLoading())
        m_untaskedForces = ScenPlayerPlanNewGroup(archive.GetDatabase());
}

void ScenPlayerPlan::Delete()
{
    const CPtr<ScenPlayerPlan> keepAlive(this);
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return;
    if (ScenForceGroup* group = m_forcePicture.Get())
        database->DeleteObject(group);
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
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [task](const CPodIDPtr<ScenTask>& entry) { return entry == task; });
    if (it != m_tasks.end())
        m_tasks.erase(it);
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
    return force != nullptr && side != nullptr && force->GetSide() == side;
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

void ScenPlayerPlan::IssueOrders(std::int32_t mode, ScenRealForce* sender, bool retimeOnly, bool withOrdersDelay,
                                 ScenHumanPlayer* superior)
{
    (void)superior;
    // Only the side's own tasks are read as orders so far; orders from a
    // superior player or headquarters reach the plan as none.
    std::vector<ScenTask*> orders;
    if (mode == ScenReceiveOrdersEvent::kSourceSideTasks)
        ListSideTasks(orders);
    m_currentOrders.clear();
    for (ScenTask* task : orders)
        m_currentOrders.emplace_back(task);
    RebuildForceGroups();

    const ScenHumanPlayer* player = GetHumanPlayer();
    const ScenForceGroup* picture = GetForcePicture();
    ScenRealForce* headquarters = picture != nullptr ? picture->GetHead() : nullptr;
    if (player != nullptr && player->GetStaffSupport() == ScenHumanPlayer::kTotalStaffSupport) {
        if (headquarters != nullptr)
            headquarters->GetPlanScheduling().ReceiveOrders(mode, nullptr, sender, nullptr, retimeOnly ? 1 : 0,
                                                            withOrdersDelay ? 1 : 0);
    } else if (player != nullptr) {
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
    if (picture == nullptr || untasked == nullptr || onMap == nullptr)
        return;
    ScenRealForce* root = onMap->GetHead();
    picture->SetRootForce(root);
    onMap->CopyTo(*untasked);
    std::vector<ScenForceGroup*> taskGroups;
    for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
        const ScenTask* task = entry.Get();
        ScenForceGroup* group = task != nullptr ? task->GetForceGroup() : nullptr;
        if (group != nullptr && group->HasHead()) {
            untasked->RemoveGroup(*group);
            taskGroups.push_back(group);
        }
    }
    if (untasked->HasHead())
        picture->AddEachIndexedForce(*untasked);
    for (ScenForceGroup* group : taskGroups)
        picture->InsertGroupUnder(root, *group);
    MarkModified();
}

void ScenPlayerPlan::DeleteTaskObject(ScenTask* task)
{
    if (CPodDatabase* database = task->GetDatabase())
        database->DeleteObject(task);
}

void ScenPlayerPlan::ApplyGamePlan(GamePlan& gamePlan)
{
    const FPDateTime now = ScenPlayerPlanNow();
    for (const std::unique_ptr<GameTask>& entry : gamePlan.GetTasks()) {
        GameTask& order = *entry;
        // A sender commands only the player's own forces: an order whose lead
        // is another side's is dropped, and other sides' forces are taken out
        // of the forces an order names.
        ScenRealForce* force = order.GetForce();
        if (force == nullptr || !force->IsOnMap() || !IsOwnForce(force))
            continue;
        ScenForceGroup& group = order.GetForceGroup();
        for (const std::int32_t id : group.GetIndexedForceIDs()) {
            const ScenForceNode* node = group.FindNodeByID(id);
            ScenRealForce* member = node != nullptr ? node->GetForce() : nullptr;
            if (member != nullptr && !IsOwnForce(member)) {
                ScenForceGroup single;
                single.SetRootForce(member);
                group.RemoveGroup(single);
            }
        }
        if (order.GetForce() != force)
            continue;

        ScenTask* task = FindTaskByNumber(order.GetNumber());
        if (order.GetEndTime() <= now) {
            if (task != nullptr)
                task->SetPlayerOrderNumber(-1);
            continue;
        }
        if (task == nullptr) {
            task = force->GetPlanScheduling().CreateTask(force, order.GetType(), nullptr, kPlayerTaskClass);
            if (task == nullptr)
                continue;
            AddTask(task);
            task->SetPlayerOrderNumber(order.GetNumber());
            task->SetPlannerValue(order.GetChangeLevel());
        }
        if (order.IsDirty())
            order.ApplyToScenTask(*task);
    }

    // A number the plan no longer names is a task the player deleted.
    const std::set<std::int32_t> named(gamePlan.GetTaskNumbers().begin(), gamePlan.GetTaskNumbers().end());
    std::vector<ScenTask*> dropped;
    for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
        ScenTask* task = entry.Get();
        if (task != nullptr && !named.contains(task->GetPlayerOrderNumber()))
            dropped.push_back(task);
    }
    for (ScenTask* task : dropped) {
        const CPtr<ScenTask> keepAlive(task);
        RemoveTask(task);
        DeleteTaskObject(task);
    }
    RebuildForceGroups();
    MarkModified();
}

void ScenPlayerPlan::IssueDirectOrders(const GamePlan* gamePlan)
{
    const FPDateTime now = ScenPlayerPlanNow();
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
    for (ScenRealForce* unit : units) {
        ScenTask* selected = nullptr;
        for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
            ScenTask* task = entry.Get();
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
        if (selected->GetPlannerValue() < GameTask::kLevelOneOption ||
            selected->GetCommittedRevision() < selected->GetRevision())
            withDelay = false;
        const bool retime = selected->GetCommittedRevision() < selected->GetRevision();
        unit->SetPlayerOrdersFlag(true);
        ScenReceiveOrdersEvent* event = ScenReceiveOrdersEvent::PostPlayerOrders(
            ScenReceiveOrdersEvent::kSourcePlayerPlan, player, headquarters, *unit, retime, withDelay, selected);
        if (event == nullptr)
            continue;
        for (const CPodIDPtr<ScenTask>& entry : m_tasks) {
            ScenTask* task = entry.Get();
            if (task != nullptr && task->GetForce() == unit && task->GetStatus() != GameTask::kStatusCompleted)
                event->AddBossTask(task);
        }
    }
    for (const CPodIDPtr<ScenRealForce>& entry : m_orderedForces) {
        ScenRealForce* force = entry.Get();
        if (force != nullptr && force->IsOnMap() && std::find(units.begin(), units.end(), force) == units.end())
            force->SetPlayerOrdersFlag(false);
    }
    m_orderedForces.clear();
    for (ScenRealForce* unit : units)
        m_orderedForces.emplace_back(unit);
    if (player != nullptr)
        player->ProcessStrikeRequests();
    MarkModified();
}

void ScenPlayerPlan::ClearTasks()
{
    for (const CPodIDPtr<ScenTask>& entry : m_tasks)
        if (ScenTask* task = entry.Get())
            DeleteTaskObject(task);
    m_tasks.clear();
    m_orderedForces.clear();
    MarkModified();
}

void ScenPlayerPlan::ClearDirectOrders()
{
    for (const CPodIDPtr<ScenRealForce>& entry : m_orderedForces)
        if (ScenRealForce* force = entry.Get())
            force->SetPlayerOrdersFlag(false);
    ClearTasks();
}
