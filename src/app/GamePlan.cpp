/*
 * Keeps a list of orders as an editable copy of the scenario's tasks, with force groups that tell
 * which units are tasked and which are free. LoadFromPlayer or LoadFromSideTasks fills the list,
 * NewTask and HaltForce add to it, and CopyForSending or ApplyToSideTasks carries the result out
 * again. SyncForceGroups rebuilds the tasked and untasked groups from the on-map forces and the
 * live tasks; a call that passes false for syncGroups leaves that to its caller. NewTask and
 * HaltForce turn down forces missing from the tasked group, so it has to be current before they
 * run.
 */
#include "app/GamePlan.h"

#include "app/GameDocument.h"
#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/MustRebuildBridgeFunction.h"
#include "allocation/OperationTiming.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "map/MapTerrainTable.h"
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

// Without a current scenario the three time helpers return a default FPDateTime, so their callers
// need no null test.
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

// SyncForceGroups uses this one test both when it takes a task's forces out of the untasked group
// and when it puts them under headquarters. If the two passes disagreed, units would be missing
// from the tasked group or stand in it twice.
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

// The tasks go while the other members still stand: this body runs before any member is destroyed,
// and a task's destructor notifies observers that may look at the plan.
GamePlan::~GamePlan()
{
    m_tasks.clear();
}

// A database set on the plan itself wins over the current scenario's. The result is null when
// there is neither.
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

// SyncForceGroups takes this force from the head of the on-map forces. It can be null when that
// group is empty, so the callers here test it or merely compare with it.
ScenRealForce* GamePlan::GetHeadquarters() const
{
    return m_taskedForces->GetHead();
}

// ----- Stored form -----

ScenSide* GamePlan::FindStorageSide() const
{
    if (ScenSide* side = GetSide())
        return side;
    // A plan without a side of its own falls back on the current game's side while it is empty,
    // and on the side of its first task's force once it has tasks. Either way the answer may be
    // null, which Serialize allows for.
    if (m_tasks.empty()) {
        const GameDocument* game = GameDocument::GetCurrentGame();
        return game != nullptr ? game->GetSide() : nullptr;
    }
    const ScenRealForce* force = m_tasks.front()->GetForce();
    return force != nullptr ? force->GetSide() : nullptr;
}

// Stores and loads in one fixed order: task count, tasks, number count, numbers, and the side in
// archives new enough to hold it. On loading, both lists are first sized from the counts read, so
// the same loops serve both directions.
void GamePlan::Serialize(CPodArchive& archive)
{
    const bool loading = archive.IsLoading();
    std::int32_t count = static_cast<std::int32_t>(m_tasks.size());
    archive.SerializeInt32(count);
    if (loading) {
        m_tasks.clear();
        m_taskNumbers.clear();
        // Checked before anything is reserved, so a bad count cannot ask for a huge list. A count
        // of 3 needs at least 3 * 80 = 240 bytes left in the archive; otherwise loading fails with
        // both lists empty.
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
        // A failed load drops the tasks read so far; a failed store leaves the plan's own list as
        // it was.
        if (archive.HasFailed()) {
            if (loading)
                m_tasks.clear();
            return;
        }
    }

    std::int32_t numberCount = static_cast<std::int32_t>(m_taskNumbers.size());
    archive.SerializeInt32(numberCount);
    if (loading) {
        // The numbers take 4 bytes each, so 10 of them need 40 bytes left. A refused count also
        // throws away the tasks already read.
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
    // Older archives hold no side, so loading one takes the side worked out above. The tasks are
    // loaded by then, which lets FindStorageSide fall back on the first task's force.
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

// Orders go out from here only when a fire or bombard task was converted, so a minute in which
// none expired sends nothing.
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
    // Compares with the one force GetForce returns, while FindTaskContaining searches the whole
    // group. The first match in list order wins.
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

// Tells how a force's task relates to its superior's. When a task holds the force, the result is
// true if a task holds the superior too (both tasks set) or if the superior is untasked (only
// ownTask set). When no task holds the force, only superiorTask can be set, and it decides the
// result. After false both tasks are null, though superior may still be set.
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

// The player order number links a scenario task to its copy in the plan: AddMirrorTask creates the
// copy with it.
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

// Goes from the side's on-map group to its head, to that force's human player and to the player's
// plan, then matches by number. A missing link anywhere on the way gives null.
ScenTask* GamePlan::FindScenTask(const GameTask& task) const
{
    const ScenSide* side = GetSide();
    ScenForceGroup* onMap = side != nullptr ? const_cast<ScenSide*>(side)->GetOnMapForceGroup().Get() : nullptr;
    const ScenRealForce* root = onMap != nullptr ? onMap->GetHead() : nullptr;
    const ScenHumanPlayer* player = root != nullptr ? root->GetHumanPlayer() : nullptr;
    const ScenPlayerPlan* plan = player != nullptr ? player->GetPlayerPlan() : nullptr;
    return plan != nullptr ? plan->FindTaskByNumber(task.GetNumber()) : nullptr;
}

// Picks, among the other tasks of the same force, the one that ends last. Only an end after the
// scenario's start counts, and the comparison is strict, so of two equal ends the one earlier in
// the list wins.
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

// The plan still owns the tasks: a pointer in the copied list is dead once its task is deleted.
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
    // FindScenTask pairs the two tasks by this number later. A caller that adds many tasks passes
    // false for syncGroups and runs SyncForceGroups once at the end.
    auto task = std::make_unique<GameTask>(this, scenTask.GetPlayerOrderNumber());
    task->RefreshFromScenTask(scenTask);
    GameTask* added = AddTask(std::move(task));
    if (syncGroups)
        SyncForceGroups();
    return added;
}

// The plan takes ownership. The returned pointer survives growth of the list, which moves only the
// owning pointers, and stays good until the task is deleted.
GameTask* GamePlan::AddTask(std::unique_ptr<GameTask> task)
{
    m_tasks.push_back(std::move(task));
    return m_tasks.back().get();
}

// Appends a task with the defaults of its type but without forces. Until AssignForces fills its
// group, RemoveForcelessTasks would delete it unless it is named as the exception.
GameTask* GamePlan::CreateTask(std::int32_t taskType, const FPPoint<std::int32_t>& point)
{
    GameTask* task = AddTask(std::make_unique<GameTask>(this, -1));
    task->SetType(taskType, true);
    task->SetLocation(point);
    if (taskType == TaskType::kAssault) {
        task->SetRouteType(4, true);
        // The task has no force yet: the ground's own cell step is the
        // reach of the built-up test.
        if (const MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
            if (terrain->IsBuiltUpArea(point, terrain->GetAverageCellStep()))
                task->SetFormationFlag(false, true);
    }
    const bool inSitu = taskType == TaskType::kRest || taskType == TaskType::kReorg;
    task->SetFormationType(inSitu ? GameTask::kFormationInSitu : GameTask::kFormationUnspecified, true);
    // A probe differs from the general case by a losses value of 0.85 instead of 0.5 and by option
    // flag 1. For a bridge task neither aggression nor losses is set here.
    if (taskType == TaskType::kProbe) {
        task->SetAggression(CPodFloat(0.5), true);
        task->SetLosses(CPodFloat(0.85), true);
        task->SetOptionFlag(1, true, true);
    } else if (taskType == TaskType::kConstructBridge) {
        task->SetRestSetting(0, true);
    } else {
        task->SetAggression(CPodFloat(0.5), true);
        task->SetLosses(CPodFloat(0.5), true);
    }
    task->SetAmmunition(CPodFloat(1), true);
    task->SetBasics(CPodFloat(1), true);
    task->SetFuel(CPodFloat(1), true);
    task->SetMoveRate(1, true);
    task->SetRateOfFire(1, true);

    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const CPodFloat factor = scenario != nullptr ? scenario->GetOrdersDelay() : CPodFloat(1);
    // The delay follows the scenario's orders delay: a factor of 1 gives 5, a factor of 2 gives
    // 10. A negative result is raised to 0, so the start never lies before now.
    const std::int32_t delay = std::max(0, (CPodFloat(5) * factor).ToInt());
    const FPDateTime start = GamePlanNow() + FPDuration(delay);
    task->SetStartTime(start, true);
    task->SetEndTime(GamePlanScenarioEnd(), true);
    task->SetHHour(task->GetStartTime(), false);
    task->SetStartAtTime(start, true);
    return task;
}

// Sets times counted from now according to the task's type, with an end that never passes the
// scenario's. In NewTask these are provisional: the start-at time and the end are set again once
// forces and waypoints are known.
void GamePlan::SetDefaultTimes(GameTask& task)
{
    const FPDateTime now = GamePlanNow();
    const FPDateTime end = GamePlanScenarioEnd();
    task.SetStartTime(now, true);
    task.SetHHour(now, false);
    FPDateTime until = end;
    switch (task.GetType()) {
    case TaskType::kBombard:
    case TaskType::kFire:
        task.SetStartAtTime(now + FPDuration(3), true);
        // The first minute of fire counts as part of the length, hence the - 1. Were kFireMinutes
        // 60, the task would start at now + 3 and end at now + 62.
        until = std::min(end, now + FPDuration(3 + kFireMinutes - 1));
        break;
    // These types have no length of their own and run to the scenario's end.
    case TaskType::kExit:
    case TaskType::kDefend:
    case TaskType::kDelay:
    case TaskType::kDenyCrossing:
    case TaskType::kConstructBridge:
        break;
    case TaskType::kRest:
    case TaskType::kReorg:
        until = std::min(end, now + FPDuration(360));
        break;
    default:
        until = std::min(end, now + FPDuration(720));
        break;
    }
    task.SetEndTime(until, true);
}

// Start and H-hour are only moved later, up to readyTime, and never pulled back. The start-at time
// is then the later of the task's start and now plus the delay for giving orders, cut at the
// scenario's end.
void GamePlan::SetTimesAfterOrders(GameTask& task, FPDateTime readyTime)
{
    if (task.GetStartTime() < readyTime)
        task.SetStartTime(readyTime, true);
    if (task.GetHHour() < readyTime)
        task.SetHHour(readyTime, false);
    FPDuration delay(3);
    const bool fire = task.GetType() == TaskType::kBombard || task.GetType() == TaskType::kFire;
    // Fire tasks keep the flat delay of 3. Others wait at least 5, or the force's estimated orders
    // and task time if that is longer: an estimate of 40 gives 40, one of 2 gives 5.
    if (!fire) {
        delay = FPDuration(5);
        if (const ScenRealForce* force = task.GetForce()) {
            // Estimates without a draw: the plan is composed on the
            // interface's thread and must not move the simulation's generator.
            const FPDuration orders = force->EstimateOrdersDelay(true, true) +
                                      force->EstimateTaskTime(&task.GetForceGroup(), CPodFloat(1), true);
            delay = std::max(delay, orders);
        }
    }
    // With now at 100, a delay of 5 and a start of 120, this gives 120; if the scenario ends at
    // 110, it gives 110.
    const FPDateTime startAt = std::min(GamePlanScenarioEnd(), std::max(task.GetStartTime(), GamePlanNow() + delay));
    task.SetStartAtTime(startAt, true);
}

bool GamePlan::InsertWaypointIfNew(GameTask& task, const FPPoint<std::int32_t>& point, std::int32_t index)
{
    // Only the waypoint at index is compared, so the same point elsewhere on the route does not
    // prevent the insertion. An index outside the list skips the comparison.
    if (index >= 0 && index < task.GetWaypointCount() && task.GetWaypoint(index) == point)
        return true;
    task.InsertWaypointAfter(point, index);
    return true;
}

// Appends in the order of the selection and leaves out nulls, repeats and forces that are not in
// the tasked group.
void GamePlan::CollectSelectedForces(const std::vector<ScenRealForce*>& selected,
                                     std::vector<ScenRealForce*>& forces) const
{
    for (ScenRealForce* force : selected)
        if (force != nullptr && m_taskedForces->ContainsForce(force) &&
            std::find(forces.begin(), forces.end(), force) == forces.end())
            forces.push_back(force);
}

// Headquarters leads whenever it is selected, otherwise the most senior force does. A later force
// replaces the lead only if it is senior to it, so between equals the earlier stays. An empty list
// gives null.
ScenRealForce* GamePlan::ChooseLeadForce(const std::vector<ScenRealForce*>& forces) const
{
    ScenRealForce* headquarters = GetHeadquarters();
    if (headquarters != nullptr && std::find(forces.begin(), forces.end(), headquarters) != forces.end())
        return headquarters;
    ScenRealForce* lead = nullptr;
    for (ScenRealForce* force : forces)
        if (lead == nullptr || force->IsSeniorTo(lead))
            lead = force;
    return lead;
}

// Either edits the force's present task or replaces it. It is replaced when waypointIndex names
// none of its waypoints or when the new type is a fire type; otherwise the new point goes in after
// that waypoint and the rest of the route survives.
GameTask* GamePlan::CreateOrReworkTaskForForce(ScenRealForce* force, std::int32_t taskType,
                                               const FPPoint<std::int32_t>& point, std::int32_t waypointIndex,
                                               bool syncGroups)
{
    GameTask* existing = FindTaskForForce(force);
    // Copied up front, because the old task's group is destroyed with it if the task is replaced.
    ScenForceGroup kept;
    if (existing != nullptr)
        existing->GetForceGroup().CopyTo(kept);
    const bool fire = taskType == TaskType::kBombard || taskType == TaskType::kFire;
    GameTask* task = nullptr;
    if (existing == nullptr) {
        task = CreateTask(taskType, point);
        SetDefaultTimes(*task);
    } else if (waypointIndex < 0 || waypointIndex >= existing->GetWaypointCount() || fire) {
        // This destroys the old task, so existing must not be used after it.
        RemoveTask(existing, true, syncGroups);
        task = CreateTask(taskType, point);
        SetDefaultTimes(*task);
    } else if (taskType == TaskType::kProbe || taskType == TaskType::kAttack) {
        task = existing;
        task->SetType(taskType, true);
        InsertWaypointIfNew(*task, point, waypointIndex);
    } else {
        task = existing;
        // Unlike a probe or an attack, which keep the H-hour they had, the other types fall back
        // to the start time with the flag cleared.
        task->SetHHour(task->GetStartTime(), false);
        task->SetHHourFlag(false);
        task->SetType(taskType, true);
        InsertWaypointIfNew(*task, point, waypointIndex);
    }
    if (task->GetStatus() != GameTask::kStatusCurrent && task->GetStatus() != GameTask::kStatusFuture)
        task->SetStatus(GameTask::kStatusFuture, true);
    // A task that replaces another keeps the forces the other had.
    if (kept.HasHead())
        kept.CopyTo(task->GetForceGroup());
    return task;
}

// Makes one task for a whole selection: it picks the lead, creates or reworks the lead's task,
// assigns the forces and then sets the times. The times come last because their estimates read the
// task's force group and waypoints. Null means an invalid type or a selection with no force in the
// tasked group.
GameTask* GamePlan::NewTask(std::int32_t taskType, const FPPoint<std::int32_t>& point,
                            const std::vector<ScenRealForce*>& selectedForces,
                            const std::vector<SelectedWaypoint>& selectedWaypoints, bool syncGroups)
{
    if (!IsValidTaskType(taskType))
        return nullptr;
    // The caller runs under the state lock and tells the document itself.
    ConvertExpiredFireTasks(false);
    std::vector<ScenRealForce*> forces;
    CollectSelectedForces(selectedForces, forces);
    if (forces.empty())
        return nullptr;
    ScenRealForce* lead = ChooseLeadForce(forces);
    // Only waypoints of the lead's tasks count, and the highest index wins: 1 and 3 give 3. If
    // none is selected the value stays -1, which makes an existing task be replaced, not extended.
    std::int32_t waypointIndex = -1;
    for (const SelectedWaypoint& waypoint : selectedWaypoints) {
        const GameTask* owner = FindTaskByNumber(waypoint.taskNumber);
        if (owner != nullptr && owner->GetForce() == lead)
            waypointIndex = std::max(waypointIndex, waypoint.index);
    }
    GameTask* task = CreateOrReworkTaskForForce(lead, taskType, point, waypointIndex, syncGroups);
    AssignForces(*task, lead, forces);
    if (syncGroups)
        SyncForceGroups();
    // Looked up only now, because assigning forces can delete tasks and would leave an earlier
    // pointer dangling.
    const GameTask* previous = FindPreviousTask(*task);
    const FPDateTime now = GamePlanNow();
    // The task may not start before the force's previous one ends; with no previous task the force
    // counts as ready now.
    SetTimesAfterOrders(*task, previous != nullptr ? previous->GetEndTime() : now);
    if (task->GetForce() != nullptr)
        task->AdjustAllWaypoints();

    const FPDateTime end = GamePlanScenarioEnd();
    // The fixed and estimated lengths below count from this time and are cut at the scenario's
    // end. With a start-at time of 100 and a scenario end of 700, the default length of 720 gives
    // 700, not 820.
    const FPDateTime startAt = task->GetStartAtTime();
    FPDateTime until = end;
    switch (taskType) {
    case TaskType::kMove:
    case TaskType::kWithdraw: {
        // The flag goes unread here, since the time for a bridge is already part of the estimate.
        bool bridgeNeeded = false;
        until = std::min(end, startAt + EstimateMoveDuration(*task, previous, 2, bridgeNeeded));
        break;
    }
    case TaskType::kProbe:
    case TaskType::kAttack:
        until = std::min(end, startAt + EstimateAttackDuration(*task, previous, 4));
        break;
    case TaskType::kBombard:
    case TaskType::kFire:
        until = std::min(end, startAt + FPDuration(kFireMinutes));
        break;
    case TaskType::kDefend:
    case TaskType::kDelay:
    case TaskType::kConstructBridge:
    case TaskType::kDenyCrossing:
        break;
    case TaskType::kExit: {
        // An exit ends when the side's nearest exit closes, when the point
        // lies within its reach.
        const ScenSide* side = lead->GetSide();
        const ScenTask* exit = side != nullptr ? side->FindNearestSideTask(TaskType::kExit, point) : nullptr;
        if (exit != nullptr) {
            const FPDateTime closes = exit->GetEndTime();
            // An exit counts only if it is still open and closes before the scenario ends. The max
            // keeps the end from falling before the start-at time: with now at 40, an exit closing
            // at 50 and a start-at time of 60, the task ends at 60.
            if (closes > now && closes < end && !point.IsFartherThan(exit->GetLocation(), exit->GetRadius()))
                until = std::min(end, std::max({now, startAt, closes}));
        }
        break;
    }
    case TaskType::kRest:
    case TaskType::kReorg:
        until = std::min(end, startAt + FPDuration(360));
        break;
    default:
        until = std::min(end, startAt + FPDuration(720));
        break;
    }
    task->SetEndTime(until, true);
    return task;
}

// Replaces the force's task with a hold at its present place until the scenario's end. Null means
// the force is null or not in the tasked group. SyncForceGroups is not run here, so the tasked and
// untasked groups keep their former arrangement on return.
GameTask* GamePlan::HaltForce(ScenRealForce* force)
{
    if (force == nullptr || !m_taskedForces->ContainsForce(force))
        return nullptr;
    RemoveTasksOfForce(force);
    const FPDateTime now = GamePlanNow();
    GameTask* task = AddTask(std::make_unique<GameTask>(this, -1));
    task->SetType(TaskType::kHold, true);
    task->SetWaypoints({force->GetLocation()});
    task->SetStartTime(now, true);
    task->SetEndTime(GamePlanScenarioEnd(), true);
    // A halt is carried out at once.
    task->SetStartAtTime(now, true);
    // With a single force AssignForces works on that force's subgroup, so units placed under it in
    // the tasked group halt with it unless another task keeps them.
    AssignForces(*task, force, {force});
    return task;
}

// ----- Estimates -----

FPDuration GamePlan::EstimateRoutAllowance(const ScenRealForce& force) const
{
    // The rout estimate weighs by the unit's morale and draws nothing, so
    // the plan's estimate leaves the simulation's generator alone.
    FPDuration allowance(0);
    // Recovery from a retreat is estimated as a retreat and recovery from a rout as a rout. With
    // any other status the allowance stays 0.
    switch (force.GetRoutStatus()) {
    case kScenRoutRetreating:
    case kScenRoutRetreatRecovery:
        force.EstimateRoutDuration(allowance, kScenRoutRetreating, CPodFloat());
        break;
    case kScenRoutRouting:
    case kScenRoutRoutRecovery:
        force.EstimateRoutDuration(allowance, kScenRoutRouting, CPodFloat());
        break;
    default:
        break;
    }
    return allowance;
}

// Plans a route through the task's waypoints and turns it into a time. False, with travel at 0,
// means there is no force, no group values, no waypoint or no route, and both duration estimates
// then answer 0.
bool GamePlan::EstimateTravel(const GameTask& task, std::int32_t routeType, std::int32_t crossingMode, bool assault,
                              FPDuration& travel) const
{
    travel = FPDuration(0);
    const ScenRealForce* force = task.GetForce();
    const ScenForceGroupValues* values = task.GetForceGroup().GetValues(false);
    if (force == nullptr || values == nullptr || task.GetWaypointCount() == 0)
        return false;
    FPRouteOutput route;
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(routeType);
    request.forceGroup = &task.GetForceGroup();
    request.output = &route;
    // The route always starts at the force, wherever its previous task ends.
    request.start = force->GetLocation();
    request.waypoints.assign(task.GetWaypoints().begin(), task.GetWaypoints().end());
    request.option = crossingMode;
    request.assault = assault;
    request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
    request.threatWeight = task.GetRouteWeight(routeType);
    request.secondWeight = CPodFloat(1);
    if (!PlanRouteAlongWaypoints(request))
        return false;
    // The time is found in two steps. A first estimate gives a window from the start to the likely
    // arrival, then the move rate is worked out for that window and the route is timed at that
    // rate. A start at 100 and a first estimate of 50 give the window 100 to 150.
    const FPDuration raw = EstimateRouteTravelTime(*values, task.GetMoveRate(), route);
    const FPDateTime begin = std::max(GamePlanNow(), task.GetStartAtTime());
    const FPDateTime end = std::min(GamePlanScenarioEnd(), begin + raw);
    const CPodFloat rate =
        EstimateForceGroupMoveRate(*values, CPodFloat(1), task.GetMoveRate(), task.GetFormationType(), begin, end);
    travel = route.GetTravelTime(rate);
    return true;
}

// Answers 0 without a force or group values, when the target is the place the force sets out from,
// or when no route is found. Otherwise a flat 180 is added to the estimated parts.
FPDuration GamePlan::EstimateAttackDuration(const GameTask& task, const GameTask* previous,
                                            std::int32_t routeType) const
{
    const ScenRealForce* force = task.GetForce();
    const ScenForceGroupValues* values = force != nullptr ? task.GetForceGroup().GetValues(false) : nullptr;
    if (values == nullptr)
        return FPDuration(0);
    const FPPoint<std::int32_t> origin = previous != nullptr ? previous->GetLocation() : force->GetLocation();
    if (origin == task.GetLocation())
        return FPDuration(0);
    const FPDuration rout = EstimateRoutAllowance(*force);
    const FPDuration planning = GetDurationForForceSize(force->GetService(), *values, CPodFloat(1));
    const FPDuration briefing = GetBriefingDurationForForceSize(force->GetService(), *values, CPodFloat(1));
    FPDuration travel;
    if (!EstimateTravel(task, routeType, 0, true, travel))
        return FPDuration(0);
    return rout + planning + briefing + planning + travel + FPDuration(180);
}

// Answers 0 in the same cases as the attack estimate. A bridge that must be rebuilt switches the
// route to crossing mode 2 and adds 1440, so parts that sum to 200 give 1640. The flag
// bridgeNeeded turns true only once a route has been found.
FPDuration GamePlan::EstimateMoveDuration(const GameTask& task, const GameTask* previous, std::int32_t routeType,
                                          bool& bridgeNeeded) const
{
    bridgeNeeded = false;
    const ScenRealForce* force = task.GetForce();
    const ScenForceGroupValues* values = force != nullptr ? task.GetForceGroup().GetValues(false) : nullptr;
    if (values == nullptr)
        return FPDuration(0);
    const FPPoint<std::int32_t> origin = previous != nullptr ? previous->GetLocation() : force->GetLocation();
    if (origin == task.GetLocation())
        return FPDuration(0);
    const FPDuration rout = EstimateRoutAllowance(*force);
    const FPDuration planning = GetDurationForForceSize(force->GetService(), *values, CPodFloat(1));
    const bool bridge = MustRebuildBridge(task.GetForceGroup(), task.GetLocation());
    FPDuration travel;
    if (!EstimateTravel(task, routeType, bridge ? 2 : 0, false, travel))
        return FPDuration(0);
    bridgeNeeded = bridge;
    return rout + travel + planning + FPDuration(bridge ? 1440 : 0);
}

// The index must be in range, as it is not checked. RemoveTask, Clear and the removal loops below
// all delete through here, so that the order of steps inside holds for each of them.
void GamePlan::DeleteTaskAt(std::size_t index)
{
    // Out of the list first: the task's destructor notifies its observers,
    // which may look at the plan.
    std::unique_ptr<GameTask> task = std::move(m_tasks[index]);
    m_tasks.erase(m_tasks.begin() + static_cast<std::ptrdiff_t>(index));
    task.reset();
}

// A pointer the list does not hold is ignored. Otherwise the task is destroyed, and the caller's
// pointer is dead on return.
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

// Deletes the first task in list order that GetForce ties to this force and returns at once, so
// the loop never goes on over a shortened list.
void GamePlan::RemoveTasksOfForce(const ScenRealForce* force)
{
    for (std::size_t i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i]->GetForce() == force) {
            DeleteTaskAt(i);
            return;
        }
    }
}

// Works from the lowest subordinates up to the force itself. The force groups are not rebuilt, so
// SyncForceGroups is left to the caller.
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
    // Walked from the back, since each deletion moves the later entries down and a forward walk
    // would skip one. A task without a force is treated as one off the map.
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

// The exception protects a task just created, whose group is still empty while forces are being
// freed for it.
void GamePlan::RemoveForcelessTasks(const GameTask* exceptTask)
{
    for (std::size_t i = m_tasks.size(); i-- > 0;)
        if (m_tasks[i].get() != exceptTask && m_tasks[i]->GetForce() == nullptr)
            DeleteTaskAt(i);
}

// Deletes one task at a time, so that observers told of a deletion find a list that no longer
// holds the dying task.
void GamePlan::Clear(bool syncGroups)
{
    while (!m_tasks.empty())
        DeleteTaskAt(m_tasks.size() - 1);
    if (syncGroups)
        SyncForceGroups();
}

// Taking away the last waypoint outside a game deletes the task itself, so the caller's pointer
// may be dead on return.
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

// Turns the task into a hold in place that ends now and keeps its forces. HaltForce, by contrast,
// deletes the old task and makes a new one that lasts until the scenario's end.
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
    // Clearing the target would delete the plan's own tasks if both were the same object.
    if (&target == this)
        return;
    m_ownForces->CopyTo(*target.m_ownForces);
    m_enemyForces->CopyTo(*target.m_enemyForces);
    m_ownOnMapForces->CopyTo(*target.m_ownOnMapForces);
    m_enemyOnMapForces->CopyTo(*target.m_enemyOnMapForces);
    m_taskedForces->CopyTo(*target.m_taskedForces);
    target.m_side = m_side;
    // No sync here: it would rebuild the tasked group that was just copied.
    target.Clear(false);
    // Only changed tasks travel in full. With tasks 5, 6 and 7 of which only 6 is changed, the
    // target gets task 6 and the numbers 5, 6 and 7.
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        if (task->IsDirty())
            target.m_tasks.push_back(std::make_unique<GameTask>(&target, *task));
    // Every number, changed or not: a number left out deletes its task.
    target.m_taskNumbers.clear();
    for (const std::unique_ptr<GameTask>& task : m_tasks)
        target.m_taskNumbers.push_back(task->GetNumber());
}

// Turns fire and bombard tasks whose end has passed into defend or rest tasks at the force's
// place, lasting to the scenario's end. A task that ends exactly now waits for a later call, and
// one without a force is skipped. The notify argument decides only whether the document is told;
// the result reports a conversion either way.
bool GamePlan::ConvertExpiredFireTasks(bool notify)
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
        // Asked before the setters below, which can mark the task as changed. The auto-converted
        // mark is only for tasks that carried no change before the conversion.
        const bool wasClean = !task.IsDirty();
        task.SetEndTime(GamePlanScenarioEnd(), true);
        task.SetFormationType(GameTask::kFormationInSitu, true);
        task.SetLocation(force->GetLocation());
        // Only a bombard task can turn to rest, and it does so when the game's setting asks for it
        // or no game is current. A fire task goes over to defending.
        const bool rest = !fire && (game == nullptr || game->GetRestAfterBombard());
        task.SetType(rest ? GameTask::kTypeRest : GameTask::kTypeDefend, true);
        task.SetFormationType(GameTask::kFormationInSitu, true);
        if (wasClean)
            task.SetAutoConverted();
        converted = true;
    }
    if (converted && notify)
        if (GameDocument* document = GameDocument::GetCurrentGame())
            document->NotifyPlanChanged();
    return converted;
}

// ----- Refreshing from the scenario -----

void GamePlan::LoadFromPlayer(ScenHumanPlayer& player)
{
    // The old tasks go first, then the groups are copied from the side, then the player's tasks
    // are mirrored. The single sync at the end needs both the fresh on-map forces and the new
    // tasks; run earlier, it would build the tasked group from old data.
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

// Carries times from the scenario into live tasks without local changes. A changed task is left
// alone, or the refresh would overwrite an edit not yet sent.
void GamePlan::RefreshTimesFromScenTasks()
{
    const FPDateTime now = GamePlanNow();
    for (const std::unique_ptr<GameTask>& entry : m_tasks) {
        GameTask& task = *entry;
        if (!task.IsLive() || task.IsDirty())
            continue;
        const ScenTask* scenTask = FindScenTask(task);
        // A scenario task stamped before the present time is passed over, so only times written
        // for the current time or later are taken.
        if (scenTask == nullptr || scenTask->GetTimestamp() < now)
            continue;
        // The setters below can mark the task as changed. Both marks are put back afterwards, or a
        // mere refresh would look like an edit and CopyForSending would send the task.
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

// Takes units that are no longer among the side's on-map forces out of the live tasks, so
// m_ownOnMapForces must be current. The changed result reports that some task lost units, and
// removed that a task was left without a head and deleted. The groups are not synced here.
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
    // Deleted only after the walk, since erasing from m_tasks inside it would invalidate the loop.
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
        // The new number is written to the side's own task and not just to the copy. Otherwise
        // ApplyToSideTasks would not find it among the live numbers and would drop the task.
        if (task->GetPlayerOrderNumber() == 0)
            task->SetPlayerOrderNumber(GameTask::NextNumber());
        AddMirrorTask(*task, false);
    }
    SyncForceGroups();
}

// Makes the side's tasks match the plan's live ones. With live tasks 3 and 4 and side tasks 2 and
// 3, task 3 is updated, 4 is created and 2 is deleted. A plan task that is no longer live counts
// as absent, so its side task goes too.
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
            // Without a database no task can be created, but existing ones are still updated.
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
    // Gathered first and removed afterwards, so that the side's list does not change while it is
    // walked.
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
    // The untasked group starts as all on-map forces and loses those of the live tasks. The tasked
    // group starts from headquarters, takes the untasked forces back in and then gets each live
    // task's group placed under headquarters. With units 1, 2 and 3, of which 2 has a task, 1 and
    // 3 stay untasked, while 2 enters the tasked group in the arrangement its task gives it.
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

// Gives the task its forces and then sweeps up leftovers: units under the lead in the tasked group
// that no task holds join as well. The task is marked for replanning only if one of these steps
// reports a change.
void GamePlan::AssignForces(GameTask& task, ScenRealForce* lead, const std::vector<ScenRealForce*>& forces)
{
    bool changed = forces.size() == 1 ? AssignSubGroup(task, lead) : AssignSelectedForces(task, lead, forces);
    // Giving up units can leave other tasks without a force, and those are deleted before the
    // leftovers are worked out.
    RemoveForcelessTasks(&task);
    ScenForceGroup rest;
    m_taskedForces->ExtractSubGroup(lead, rest);
    // The task being filled is among those subtracted, so what remains belongs to no task at all.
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

// Leaves a task that already has forces as it is, such as one CreateOrReworkTaskForForce gave its
// predecessor's forces, and returns false. Otherwise it takes the force's whole subgroup and then
// settles the units that other tasks hold as well.
bool GamePlan::AssignSubGroup(GameTask& task, ScenRealForce* force)
{
    if (task.GetForceGroup().HasHead())
        return false;
    m_taskedForces->ExtractSubGroup(force, task.GetForceGroup());
    if (force == GetHeadquarters()) {
        // Headquarters gets only what no other task holds; by the rule for other forces it could
        // strip tasks of their units.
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

// A task that does not contain the force keeps its units, and they leave the new group. When a
// battalion gets a task while one of its companies has its own, the company stays with its task.
void GamePlan::TrimForeignBranches(GameTask& task, const ScenRealForce* force)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks)
        if (other.get() != &task && other->GetForce() != nullptr && !other->GetForceGroup().ContainsForce(force))
            task.GetForceGroup().RemoveGroup(other->GetForceGroup());
}

// The opposite case: a task that held the force loses the units now in the new group, so that they
// do not serve two tasks. It is marked for replanning only when RemoveGroup returns 1.
void GamePlan::TakeFromOtherTasks(const GameTask& task, const ScenRealForce* force)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks) {
        if (other.get() == &task || other->GetForce() == nullptr || !other->GetForceGroup().ContainsForce(force))
            continue;
        if (other->GetForceGroup().RemoveGroup(task.GetForceGroup()) == 1)
            other->MarkForcesChanged(GameTask::kLevelReplan);
    }
}

// Tasks led by selected forces are dissolved first, so their units count as free when the lead's
// subgroup is trimmed. A selected force that came in with that subgroup is then skipped in the
// loop.
bool GamePlan::AssignSelectedForces(GameTask& task, ScenRealForce* lead, const std::vector<ScenRealForce*>& forces)
{
    ReleaseSelectedForces(task, forces);
    bool result = AssignSubGroup(task, lead);
    for (ScenRealForce* force : forces) {
        if (task.GetForceGroup().ContainsForce(force))
            continue;
        // Each further force is built up in a group of its own and goes through the same two
        // overlap rules as the lead before it is merged into the task.
        ScenForceGroup part;
        m_taskedForces->ExtractSubGroup(force, part);
        TrimPartToFree(task, part, force);
        TakePartFromOtherTasks(task, part, force);
        task.GetForceGroup().AddGroup(part);
        result = true;
    }
    return result;
}

// Only tasks led by a selected force are dissolved. A task that merely contains one stays and
// gives up the units later, when they are taken over.
void GamePlan::ReleaseSelectedForces(const GameTask& task, const std::vector<ScenRealForce*>& forces)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks) {
        if (other.get() == &task)
            continue;
        const ScenRealForce* lead = other->GetForce();
        // The group is emptied rather than the task deleted, since a deletion here would disturb
        // the walk over m_tasks; RemoveForcelessTasks does it afterwards.
        if (lead != nullptr && std::find(forces.begin(), forces.end(), lead) != forces.end())
            other->GetForceGroup().Clear();
    }
    RemoveForcelessTasks(&task);
}

// Follows the rule of TrimForeignBranches, but on a part not yet merged, so units already in the
// task are not touched.
void GamePlan::TrimPartToFree(const GameTask& task, ScenForceGroup& part, const ScenRealForce* force)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks)
        if (other.get() != &task && other->GetForce() != nullptr && !other->GetForceGroup().ContainsForce(force))
            part.RemoveGroup(other->GetForceGroup());
}

// Takes away only the units of this part, and only from tasks that held its force. As in
// TakeFromOtherTasks, a return of 1 is what marks the other task for replanning.
void GamePlan::TakePartFromOtherTasks(const GameTask& task, const ScenForceGroup& part, const ScenRealForce* force)
{
    for (const std::unique_ptr<GameTask>& other : m_tasks) {
        if (other.get() == &task || other->GetForce() == nullptr || !other->GetForceGroup().ContainsForce(force))
            continue;
        if (other->GetForceGroup().RemoveGroup(part) == 1)
            other->MarkForcesChanged(GameTask::kLevelReplan);
    }
}
