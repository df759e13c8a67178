#include "app/GamePlan.h"

#include "app/GameDocument.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// The least a stored task can take: a null force group, the fixed fields of
// the oldest layout and an empty waypoint list.
constexpr std::int64_t kGamePlanMinTaskBytes = 80;
constexpr std::int32_t kGamePlanSideTaskClass = 4;

FPDateTime GamePlanNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

FPDateTime GamePlanScenarioEnd()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetEndTime() : FPDateTime();
}

FPDateTime GamePlanScenarioStart()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetStartTime() : FPDateTime();
}

bool GamePlanIsLiveWithHead(const GameTask& task)
{
    return task.IsLive() && task.GetForceGroup().HasHead();
}
} // namespace

GamePlan::GamePlan()
    : m_ownForces(new ScenForceGroup()),
      m_enemyForces(new ScenForceGroup()),
      m_ownOnMapForces(new ScenForceGroup()),
      m_enemyOnMapForces(new ScenForceGroup()),
      m_taskedForces(new ScenForceGroup()),
      m_untaskedForces(new ScenForceGroup())
{
}

GamePlan::~GamePlan()
{
    m_tasks.clear();
}

CPodObjectStore* GamePlan::GetReferenceDatabase() const
{
    return m_referenceDatabase != nullptr ? m_referenceDatabase : GetCurrentReferenceDatabase();
}

CPodObjectStore* GamePlan::GetCurrentReferenceDatabase()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetDatabase() : nullptr;
}

ScenSide* GamePlan::GetSide() const
{
    return m_side.Get();
}

void GamePlan::SetSide(ScenSide* side)
{
    m_side = side;
}

ScenRealForce* GamePlan::GetHeadquarters() const
{
    return m_taskedForces->GetHead();
}

// ----- Stored form -----

ScenSide* GamePlan::FindStorageSide() const
{
    if (ScenSide* side = GetSide())
        return side;
    if (m_tasks.empty()) {
        const GameDocument* game = GameDocument::GetCurrentGame();
        return game != nullptr ? game->GetSide() : nullptr;
    }
    const ScenRealForce* force = m_tasks.front()->GetForce();
    return force != nullptr ? force->GetSide() : nullptr;
}

void GamePlan::Serialize(CPodArchive& archive)
{
    const bool loading = archive.IsLoading();
    std::int32_t count = static_cast<std::int32_t>(m_tasks.size());
    archive.SerializeInt32(count);
    if (loading) {
        m_tasks.clear();
        m_taskNumbers.clear();
        if (archive.HasFailed() || count < 0 || count > kMaxTasks ||
            !archive.CanRead(std::int64_t{count} * kGamePlanMinTaskBytes)) {
            archive.SetFailed();
            return;
        }
        m_tasks.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            m_tasks.push_back(std::make_unique<GameTask>(this, 0));
    }
    for (const std::unique_ptr<GameTask>& task : m_tasks) {
        task->Serialize(archive);
        if (archive.HasFailed()) {
            if (loading)
                m_tasks.clear();
            return;
        }
    }

    std::int32_t numberCount = static_cast<std::int32_t>(m_taskNumbers.size());
    archive.SerializeInt32(numberCount);
    if (loading) {
        if (archive.HasFailed() || numberCount < 0 || numberCount > kMaxTaskNumbers ||
            !archive.CanRead(std::int64_t{numberCount} * 4)) {
            archive.SetFailed();
            m_tasks.clear();
            return;
        }
        m_taskNumbers.resize(static_cast<std::size_t>(numberCount));
    }
    for (std::int32_t& number : m_taskNumbers)
        archive.SerializeInt32(number);

    // The side reference resolves in the database of the side found the same
    // way on both ends.
    ScenSide* side = FindStorageSide();
    if (archive.GetVersion() >= ScenVersions::kScenVersionPlanSide) {
        CPodIDPtr<ScenSide> stored(side);
        CPodObjectStore* database = side != nullptr ? side->GetDatabase() : GetReferenceDatabase();
        archive.SerializeWithDatabase(stored, database);
        if (loading)
            m_side = stored.Get();
    } else if (loading) {
        m_side = side;
    }
    // A plan cut short is no plan: nothing of it may be applied.
    if (loading && archive.HasFailed()) {
        m_tasks.clear();
        m_taskNumbers.clear();
    }
}

void GamePlan::Update(std::int32_t code, void* data)
{
    (void)data;
    if (code != kNewMinuteCode)
        return;
    if (ConvertExpiredFireTasks())
        if (GameDocument* game = GameDocument::GetCurrentGame())
            game->SendOrders();
}

// ----- Finding tasks -----

GameTask* GamePlan::FindTaskForForce(const ScenRealForce* force) const
{
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        if (task->GetForce() == force)
            return task.get();
    return nullptr;
}

GameTask* GamePlan::FindTaskContaining(const ScenRealForce* force) const
{
    if (force == nullptr)
        return nullptr;
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        if (task->GetForceGroup().ContainsForce(force))
            return task.get();
    return nullptr;
}

bool GamePlan::FindTaskOfSuperior(const ScenRealForce* force, GameTask*& ownTask, GameTask*& superiorTask,
                                  ScenRealForce*& superior) const
{
    ownTask = nullptr;
    superiorTask = nullptr;
    superior = nullptr;
    ScenRealForce* headquarters = GetHeadquarters();
    if (force == nullptr || force == headquarters)
        return false;
    // The superior as the panes show it: the nearest one on the map, since
    // forces off the map are not drawn; the headquarters above them all.
    superior = force->GetSuperior();
    while (superior != nullptr && !superior->IsOnMap())
        superior = superior->GetSuperior();
    if (superior == nullptr)
        superior = headquarters;

    if (GameTask* holding = FindTaskContaining(force)) {
        if (GameTask* above = FindTaskContaining(superior)) {
            ownTask = holding;
            superiorTask = above;
            return true;
        }
        if (superior != nullptr && m_untaskedForces->ContainsForce(superior)) {
            ownTask = holding;
            return true;
        }
        return false;
    }
    superiorTask = FindTaskContaining(superior);
    return superiorTask != nullptr;
}

GameTask* GamePlan::FindTaskForScenTask(const ScenTask& scenTask) const
{
    return FindTaskByNumber(scenTask.GetPlayerOrderNumber());
}

GameTask* GamePlan::FindTaskByNumber(std::int32_t number) const
{
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        if (task->GetNumber() == number)
            return task.get();
    return nullptr;
}

ScenTask* GamePlan::FindScenTask(const GameTask& task) const
{
    const ScenSide* side = GetSide();
    ScenForceGroup* onMap = side != nullptr ? const_cast<ScenSide*>(side)->GetOnMapForceGroup().Get() : nullptr;
    const ScenRealForce* root = onMap != nullptr ? onMap->GetHead() : nullptr;
    const ScenHumanPlayer* player = root != nullptr ? root->GetHumanPlayer() : nullptr;
    const ScenPlayerPlan* plan = player != nullptr ? player->GetPlayerPlan() : nullptr;
    return plan != nullptr ? plan->FindTaskByNumber(task.GetNumber()) : nullptr;
}

GameTask* GamePlan::FindPreviousTask(const GameTask& task) const
{
    GameTask* previous = nullptr;
    FPDateTime latest = GamePlanScenarioStart();
    for (const std::unique_ptr<GameTask>& other : m_tasks) {
        if (other.get() == &task || other->GetForce() != task.GetForce())
            continue;
        if (other->GetEndTime() > latest) {
            latest = other->GetEndTime();
            previous = other.get();
        }
    }
    return previous;
}

void GamePlan::CopyLiveTasks(std::vector<GameTask*>& out) const
{
    out.clear();
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        if (task->IsLive())
            out.push_back(task.get());
}

void GamePlan::CopyAllTasks(std::vector<GameTask*>& out) const
{
    out.clear();
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        out.push_back(task.get());
}

// ----- Adding and removing -----

GameTask* GamePlan::AddMirrorTask(const ScenTask& scenTask, bool syncGroups)
{
    auto task = std::make_unique<GameTask>(this, scenTask.GetPlayerOrderNumber());
    task->RefreshFromScenTask(scenTask);
    GameTask* added = AddTask(std::move(task));
    if (syncGroups)
        SyncForceGroups();
    return added;
}

GameTask* GamePlan::AddTask(std::unique_ptr<GameTask> task)
{
    m_tasks.push_back(std::move(task));
    return m_tasks.back().get();
}

GameTask* GamePlan::CreateTask(std::int32_t taskType, const FPPoint<std::int32_t>& point,
                               const std::vector<ScenRealForce*>& forces, std::int32_t insertAfter)
{
    ScenRealForce* lead = forces.empty() ? nullptr : forces.front();
    if (lead == nullptr || !lead->IsOnMap() || lead->GetSide() != GetSide() || !IsValidTaskType(taskType))
        return nullptr;
    const bool fire = taskType == GameTask::kTypeFire || taskType == GameTask::kTypeBombard;
    if (GameTask* own = FindTaskForForce(lead);
        own != nullptr && !fire && insertAfter >= 0 && insertAfter < own->GetWaypointCount()) {
        own->InsertWaypointAfter(point, insertAfter);
        own->SetType(taskType, true);
        return own;
    }
    for (const ScenRealForce* force : forces)
        RemoveTasksOfForce(force);
    const FPDateTime now = GamePlanNow();
    GameTask* task = AddTask(std::make_unique<GameTask>(this, -1));
    task->SetType(taskType, true);
    task->SetWaypoints({point});
    task->SetStartTime(now, true);
    task->SetEndTime(GamePlanScenarioEnd(), true);
    // Carried out at once, as the player gave it.
    task->SetStartAtTime(now, true);
    AssignForces(*task, lead, forces);
    return task;
}

void GamePlan::DeleteTaskAt(std::size_t index)
{
    // Out of the list first: the task's destructor notifies its observers,
    // which may look at the plan.
    std::unique_ptr<GameTask> task = std::move(m_tasks[index]);
    m_tasks.erase(m_tasks.begin() + static_cast<std::ptrdiff_t>(index));
    task.reset();
}

void GamePlan::RemoveTask(GameTask* task, bool keepSubordinateDisplay, bool syncGroups)
{
    (void)keepSubordinateDisplay;
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [task](const std::unique_ptr<GameTask>& entry) { return entry.get() == task; });
    if (it == m_tasks.end())
        return;
    DeleteTaskAt(static_cast<std::size_t>(it - m_tasks.begin()));
    if (syncGroups)
        SyncForceGroups();
}

void GamePlan::RemoveTasksOfForce(const ScenRealForce* force)
{
    for (std::size_t i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i]->GetForce() == force) {
            DeleteTaskAt(i);
            return;
        }
    }
}

void GamePlan::RemoveTasksOfForceTree(const ScenRealForce* force)
{
    RemoveTasksOfForceTree(force, 0);
}

void GamePlan::RemoveTasksOfForceTree(const ScenRealForce* force, std::int32_t depth)
{
    // A chain of command read from a file may loop: the depth bounds the walk.
    if (force == nullptr || depth > kMaxCommandDepth)
        return;
    for (const CPodIDPtr<ScenRealForce>& entry : force->GetSubordinates())
        RemoveTasksOfForceTree(entry.Get(), depth + 1);
    RemoveTasksOfForce(force);
}

void GamePlan::RemoveTasksOfForcesNotOnMap()
{
    bool removed = false;
    for (std::size_t i = m_tasks.size(); i-- > 0;) {
        const ScenRealForce* force = m_tasks[i]->GetForce();
        if (force == nullptr || !force->IsOnMap()) {
            DeleteTaskAt(i);
            removed = true;
        }
    }
    if (removed)
        SyncForceGroups();
}

void GamePlan::RemoveForcelessTasks(const GameTask* exceptTask)
{
    for (std::size_t i = m_tasks.size(); i-- > 0;)
        if (m_tasks[i].get() != exceptTask && m_tasks[i]->GetForce() == nullptr)
            DeleteTaskAt(i);
}

void GamePlan::Clear(bool syncGroups)
{
    while (!m_tasks.empty())
        DeleteTaskAt(m_tasks.size() - 1);
    if (syncGroups)
        SyncForceGroups();
}

void GamePlan::RemoveWaypoint(GameTask* task, std::int32_t index)
{
    if (task == nullptr)
        return;
    if (task->GetWaypointCount() > 1) {
        task->RemoveWaypoint(index, true);
        return;
    }
    // A task never stands without a place: in a game it halts instead.
    if (CurrentDocumentIsGame())
        StopTask(*task);
    else
        RemoveTask(task, false, true);
}

void GamePlan::StopTask(GameTask& task)
{
    task.SetEndTime(GamePlanNow(), true);
    if (task.GetHHourFlag())
        task.SetHHourFlag(false);
    task.SetFormationType(GameTask::kFormationInSitu, true);
    task.SetType(GameTask::kTypeHold, true);
}

void GamePlan::StopTaskOfForce(const ScenRealForce* force)
{
    if (GameTask* task = FindTaskForForce(force))
        StopTask(*task);
}

// ----- Sending -----

void GamePlan::ClearChangeMarks()
{
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        task->ClearChangeMarks();
}

void GamePlan::CopyForSending(GamePlan& target) const
{
    if (&target == this)
        return;
    m_ownForces->CopyTo(*target.m_ownForces);
    m_enemyForces->CopyTo(*target.m_enemyForces);
    m_ownOnMapForces->CopyTo(*target.m_ownOnMapForces);
    m_enemyOnMapForces->CopyTo(*target.m_enemyOnMapForces);
    m_taskedForces->CopyTo(*target.m_taskedForces);
    target.m_side = m_side;
    target.Clear(false);
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        if (task->IsDirty())
            target.m_tasks.push_back(std::make_unique<GameTask>(&target, *task));
    // Every number, changed or not: a number left out deletes its task.
    target.m_taskNumbers.clear();
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        target.m_taskNumbers.push_back(task->GetNumber());
}

bool GamePlan::ConvertExpiredFireTasks()
{
    bool converted = false;
    const FPDateTime now = GamePlanNow();
    const GameDocument* game = GameDocument::GetCurrentGame();
    for (const std::unique_ptr<GameTask>& entry : m_tasks) {
        GameTask& task = *entry;
        const bool fire = task.GetType() == GameTask::kTypeFire;
        if ((!fire && task.GetType() != GameTask::kTypeBombard) || !(task.GetEndTime() < now))
            continue;
        ScenRealForce* force = task.GetForce();
        if (force == nullptr)
            continue;
        const bool wasClean = !task.IsDirty();
        task.SetEndTime(GamePlanScenarioEnd(), true);
        task.SetFormationType(GameTask::kFormationInSitu, true);
        task.SetLocation(force->GetLocation());
        const bool rest = !fire && (game == nullptr || game->GetRestAfterBombard());
        task.SetType(rest ? GameTask::kTypeRest : GameTask::kTypeDefend, true);
        task.SetFormationType(GameTask::kFormationInSitu, true);
        if (wasClean)
            task.SetAutoConverted();
        converted = true;
    }
    if (converted)
        if (GameDocument* document = GameDocument::GetCurrentGame())
            document->NotifyPlanChanged();
    return converted;
}

// ----- Refreshing from the scenario -----

void GamePlan::LoadFromPlayer(ScenHumanPlayer& player)
{
    Clear(false);
    if (ScenSide* side = GetSide()) {
        if (ScenForceGroup* full = side->GetForceGroup().Get())
            full->CopyTo(*m_ownForces);
        if (ScenForceGroup* onMap = side->GetOnMapForceGroup().Get())
            onMap->CopyTo(*m_ownOnMapForces);
        if (ScenSide* enemy = side->GetEnemySide()) {
            if (ScenForceGroup* full = enemy->GetForceGroup().Get())
                full->CopyTo(*m_enemyForces);
            if (ScenForceGroup* onMap = enemy->GetOnMapForceGroup().Get())
                onMap->CopyTo(*m_enemyOnMapForces);
        }
    }
    if (const ScenPlayerPlan* plan = player.GetPlayerPlan())
        for (const CPodIDPtr<ScenTask>& entry : plan->GetTasks())
            if (const ScenTask* scenTask = entry.Get())
                AddMirrorTask(*scenTask, false);
    SyncForceGroups();
}

void GamePlan::RefreshTimesFromScenTasks()
{
    const FPDateTime now = GamePlanNow();
    for (const std::unique_ptr<GameTask>& entry : m_tasks) {
        GameTask& task = *entry;
        if (!task.IsLive() || task.IsDirty())
            continue;
        const ScenTask* scenTask = FindScenTask(task);
        if (scenTask == nullptr || scenTask->GetTimestamp() < now)
            continue;
        const bool dirty = task.IsDirty();
        const std::int32_t level = task.GetChangeLevel();
        task.SetStartTime(scenTask->GetStartTime(), true);
        task.SetStartAtTime(scenTask->GetStartAtTime(), true);
        if (task.GetType() == GameTask::kTypeProbe || task.GetType() == GameTask::kTypeAttack)
            task.SetHHour(scenTask->GetHHour(), false);
        task.SetEndTime(scenTask->GetEndTime(), true);
        task.SetDirty(dirty);
        task.SetChangeLevel(level);
    }
}

void GamePlan::RemoveTasksOfLostForces(bool& removed, bool& changed)
{
    removed = false;
    changed = false;
    std::vector<GameTask*> lost;
    for (const std::unique_ptr<GameTask>& entry : m_tasks) {
        if (!entry->IsLive())
            continue;
        ScenForceGroup& group = entry->GetForceGroup();
        const std::int32_t before = group.GetIndexedCount();
        for (const std::int32_t id : group.GetIndexedForceIDs()) {
            if (m_ownOnMapForces->FindNodeByID(id) != nullptr)
                continue;
            const ScenForceNode* node = group.FindNodeByID(id);
            ScenRealForce* force = node != nullptr ? node->GetForce() : nullptr;
            if (force != nullptr) {
                ScenForceGroup single;
                single.SetRootForce(force);
                group.RemoveGroup(single);
            }
        }
        if (group.GetIndexedCount() != before) {
            changed = true;
            if (!group.HasHead())
                lost.push_back(entry.get());
        }
    }
    for (GameTask* task : lost) {
        RemoveTask(task, true, false);
        removed = true;
    }
}

void GamePlan::LoadFromSideTasks(ScenSide& side)
{
    Clear(false);
    for (const CPodIDPtr<ScenTask>& entry : side.GetSideTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        if (task->GetPlayerOrderNumber() == 0)
            task->SetPlayerOrderNumber(GameTask::NextNumber());
        AddMirrorTask(*task, false);
    }
    SyncForceGroups();
}

void GamePlan::ApplyToSideTasks(ScenSide& side)
{
    CPodDatabase* database = side.GetDatabase();
    std::vector<std::int32_t> live;
    for (const std::unique_ptr<GameTask>& entry : m_tasks) {
        GameTask& task = *entry;
        if (!task.IsLive())
            continue;
        live.push_back(task.GetNumber());
        ScenTask* sideTask = side.FindSideTaskByPlanId(task);
        if (sideTask == nullptr) {
            if (database == nullptr)
                continue;
            sideTask = new ScenTask();
            database->AddObject(sideTask);
            sideTask->SetTaskClass(kGamePlanSideTaskClass);
            auto* group = new ScenForceGroup();
            database->AddObject(group);
            sideTask->SetForceGroup(group);
            sideTask->SetType(task.GetType());
            sideTask->SetPlayerOrderNumber(task.GetNumber());
            task.ApplyToScenTask(*sideTask);
            side.AddSideTask(sideTask);
        } else {
            task.ApplyToScenTask(*sideTask);
        }
    }
    std::vector<ScenTask*> dropped;
    for (const CPodIDPtr<ScenTask>& entry : side.GetSideTasks())
        if (ScenTask* task = entry.Get();
            task != nullptr && std::find(live.begin(), live.end(), task->GetPlayerOrderNumber()) == live.end())
            dropped.push_back(task);
    for (ScenTask* task : dropped) {
        const CPtr<ScenTask> keepAlive(task);
        side.RemoveSideTask(task);
        if (database != nullptr)
            database->DeleteObject(task);
    }
}

// ----- Force bookkeeping -----

void GamePlan::SyncForceGroups()
{
    ScenRealForce* hq = m_ownOnMapForces->GetHead();
    m_taskedForces->SetRootForce(hq);
    m_ownOnMapForces->CopyTo(*m_untaskedForces);
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        if (GamePlanIsLiveWithHead(*task))
            m_untaskedForces->RemoveGroup(task->GetForceGroup());
    if (m_untaskedForces->HasHead())
        m_taskedForces->AddEachIndexedForce(*m_untaskedForces);
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        if (GamePlanIsLiveWithHead(*task))
            m_taskedForces->InsertGroupUnder(hq, task->GetForceGroup());
}

void GamePlan::AssignForces(GameTask& task, ScenRealForce* lead, const std::vector<ScenRealForce*>& forces)
{
    bool changed = forces.size() == 1 ? AssignSubGroup(task, lead) : AssignSelectedForces(task, lead, forces);
    RemoveForcelessTasks(&task);
    ScenForceGroup rest;
    m_taskedForces->ExtractSubGroup(lead, rest);
    for (const std::unique_ptr<GameTask>& other : m_tasks)
        if (other->GetForceGroup().HasHead())
            rest.RemoveGroup(other->GetForceGroup());
    if (rest.HasHead()) {
        task.GetForceGroup().AddGroup(rest);
        changed = true;
    }
    if (changed)
        task.MarkForcesChanged(GameTask::kLevelReplan);
}

bool GamePlan::AssignSubGroup(GameTask& task, ScenRealForce* force)
{
    if (task.GetForceGroup().HasHead())
        return false;
    m_taskedForces->ExtractSubGroup(force, task.GetForceGroup());
    if (force == GetHeadquarters()) {
        TrimToOwnForces(task);
    } else {
        TrimForeignBranches(task, force);
        TakeFromOtherTasks(task, force);
    }
    return true;
}

void GamePlan::TrimToOwnForces(GameTask& task)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks)
        if (other.get() != &task && other->GetForce() != nullptr)
            task.GetForceGroup().RemoveGroup(other->GetForceGroup());
}

void GamePlan::TrimForeignBranches(GameTask& task, const ScenRealForce* force)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks)
        if (other.get() != &task && other->GetForce() != nullptr && !other->GetForceGroup().ContainsForce(force))
            task.GetForceGroup().RemoveGroup(other->GetForceGroup());
}

void GamePlan::TakeFromOtherTasks(const GameTask& task, const ScenRealForce* force)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks) {
        if (other.get() == &task || other->GetForce() == nullptr || !other->GetForceGroup().ContainsForce(force))
            continue;
        if (other->GetForceGroup().RemoveGroup(task.GetForceGroup()) == 1)
            other->MarkForcesChanged(GameTask::kLevelReplan);
    }
}

bool GamePlan::AssignSelectedForces(GameTask& task, ScenRealForce* lead, const std::vector<ScenRealForce*>& forces)
{
    ReleaseSelectedForces(task, forces);
    bool result = AssignSubGroup(task, lead);
    for (ScenRealForce* force : forces) {
        if (task.GetForceGroup().ContainsForce(force))
            continue;
        ScenForceGroup part;
        m_taskedForces->ExtractSubGroup(force, part);
        TrimPartToFree(task, part, force);
        TakePartFromOtherTasks(task, part, force);
        task.GetForceGroup().AddGroup(part);
        result = true;
    }
    return result;
}

void GamePlan::ReleaseSelectedForces(const GameTask& task, const std::vector<ScenRealForce*>& forces)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks) {
        if (other.get() == &task)
            continue;
        const ScenRealForce* lead = other->GetForce();
        if (lead != nullptr && std::find(forces.begin(), forces.end(), lead) != forces.end())
            other->GetForceGroup().Clear();
    }
    RemoveForcelessTasks(&task);
}

void GamePlan::TrimPartToFree(const GameTask& task, ScenForceGroup& part, const ScenRealForce* force)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks)
        if (other.get() != &task && other->GetForce() != nullptr && !other->GetForceGroup().ContainsForce(force))
            part.RemoveGroup(other->GetForceGroup());
}

void GamePlan::TakePartFromOtherTasks(const GameTask& task, const ScenForceGroup& part, const ScenRealForce* force)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks) {
        if (other.get() == &task || other->GetForce() == nullptr || !other->GetForceGroup().ContainsForce(force))
            continue;
        if (other->GetForceGroup().RemoveGroup(part) == 1)
            other->MarkForcesChanged(GameTask::kLevelReplan);
    }
}
