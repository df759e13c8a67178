// What changes a mission plan beyond its setters: its objective and mission
// tasks, its ties to crossing points, withholding and restoring its tasks
// while a new plan is tried, its force groups and bulk changes of its tasks.

#include "planning/ScenMissionPlan.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <climits>

namespace
{
namespace Role = ScenPlanRole;

// Without a current scenario the clock reads as the zero date, so the callers can compare times
// without a null check of their own.
FPDateTime MaintenanceNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Completed tasks fall outside, which is what keeps the bulk time changes and the search for free
// forces from counting finished work.
bool MaintenanceIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

bool MaintenanceIsAttackType(std::int32_t type)
{
    return type == TaskType::kAssault || type == TaskType::kAttack || type == TaskType::kProbe;
}

// A new group in the database of the object, so that it can be handed to the
// group operations; deleted with the holder.
struct MaintenanceScratchGroup
{
    explicit MaintenanceScratchGroup(ScenRealForce* root) : group(new ScenForceGroup())
    {
        // With a null root the group starts empty, which suits callers that fill it through CopyTo
        // or AddGroup.
        if (root != nullptr)
            group->SetRootForce(root);
    }
    ScenForceGroup& operator*() const { return *group; }
    ScenForceGroup* operator->() const { return group.Get(); }
    CPtr<ScenForceGroup> group;
};

// A task whose attack route is set back to its objective alone.
void MaintenanceResetAttackTask(ScenTask& task)
{
    task.SetAuxiliaryPoint(FPNullPoint);
    // Starting at the count less two spares the last waypoint, which is the objective. Going
    // downward keeps the indices still to be visited valid after each removal: four waypoints lose
    // 2, 1 and 0, while one or none loses nothing.
    for (std::int32_t index = task.GetWaypointCount() - 2; index >= 0; --index)
        task.RemoveWaypoint(index);
}

constexpr std::int32_t kMaintenanceExitType = TaskType::kExit;

// The time moved earlier by the minutes, never before the floor (nor round
// below the zero date).
FPDateTime MaintenanceEarlier(FPDateTime time, std::int32_t minutes, FPDateTime floor)
{
    // The comparison comes before the subtraction so that the result cannot fall below zero. The
    // minutes must not be negative, since they are cast to unsigned. With time 100, 30 minutes and
    // floor 90 the move gives 70 and the result is 90; with 200 minutes the zero date is raised to
    // 90 as well.
    const FPDateTime moved =
        time.GetMinutes() < static_cast<std::uint32_t>(minutes) ? FPZeroDateTime : time - FPDuration(minutes);
    return std::max(moved, floor);
}
} // namespace

// Makes the plan's objective by copying the boss task into a new task of the blank class, owned by
// the same force. Nothing happens without a boss task or a force on it. The hq serves only in
// choosing the assigner.
void ScenMissionPlan::CreateObjectiveTask(ScenRealForce* hq)
{
    ScenTask* boss = GetBossTask();
    ScenRealForce* force = boss != nullptr ? boss->GetForce() : nullptr;
    if (boss == nullptr || force == nullptr)
        return;
    const std::int32_t type = boss->GetType();
    ScenTask* objective = force->GetPlanScheduling().CreateTask(force, type, this, TaskClass::kBlank);
    if (objective == nullptr)
        return;
    SetObjectiveTask(objective);
    objective->CopyFrom(*boss);
    // Class, sub group, assigner and plan are set after the copy, so these values win over
    // whatever CopyFrom brought along.
    objective->SetTaskClass(TaskClass::kBlank);
    objective->SetFormationSubGroup(boss->GetFormationSubGroup());
    ScenRealForce* assigner = boss->GetAssigner();
    // A side task is assigned by the side's root force on the map. If there is no such root, or it
    // is the hq itself, the boss task's assigner stays.
    if (boss->IsSideTask())
        if (const ScenSide* side = force->GetSide())
            if (ScenRealForce* root = side->GetOnMapRootForce(); root != nullptr && root != hq)
                assigner = root;
    objective->SetAssigner(assigner);
    objective->SetMissionPlan(this);
    // The mark equals the number of waypoints the boss task has now, so a delay along three
    // waypoints gets mark 3.
    if (type == TaskType::kDelay)
        objective->SetWaypointMark(boss->GetWaypointCount());
    // A player's exit task takes its size from the nearest exit task of the side: a radius of 5
    // gives a frontage and depth of 10. If the side has none, the copied size stays.
    if (boss->GetTaskClass() == TaskClass::kPlayerTask && type == kMaintenanceExitType)
        if (const ScenSide* side = force->GetSide())
            if (const ScenTask* exit = side->FindNearestSideTask(kMaintenanceExitType, boss->GetLocation())) {
                const std::int32_t radius = exit->GetRadius();
                objective->SetFrontage(2 * radius);
                objective->SetDepth(2 * radius);
            }
    MarkModified();
}

// Derives the mission task from the objective, so CreateObjectiveTask has to come first; without
// an objective that has a force nothing is made.
void ScenMissionPlan::CreateMissionTask()
{
    ScenTask* objective = GetObjectiveTask();
    ScenRealForce* force = objective != nullptr ? objective->GetForce() : nullptr;
    if (force == nullptr)
        return;
    ScenTask* mission =
        force->GetPlanScheduling().CreateTask(force, objective->GetType(), this, TaskClass::kDerivedMissionTask);
    if (mission == nullptr)
        return;
    // Set before the copy, so that the mission is copied from an objective that is already
    // current.
    objective->SetStatus(TaskStatus::kCurrent);
    mission->CopyFrom(*objective);
    mission->SetTaskClass(TaskClass::kDerivedMissionTask);
    mission->SetMissionPlan(this);
    // Its chains are made afresh; the tasks it was copied next to keep theirs.
    mission->GetPrecedingTasks().clear();
    mission->GetFollowingTasks().clear();
    mission->MarkModified();
    SetMissionTask(mission);
    // The mission is to cover the plan's whole force, so its group is filled from the total group.
    // This follows SetMissionTask and CopyFrom, as the copy could otherwise overrule it.
    if (const ScenForceGroup* total = GetTotalForceGroup(); total != nullptr && mission->GetForceGroup() != nullptr)
        total->CopyTo(*mission->GetForceGroup());
    // Comes after the copy so that no role taken from the objective stays on the mission task.
    mission->SetPlanTaskType(Role::kUnspecified);
}

// The crossing and bridge types need a point in any case. A hold needs one only if the plan's
// subject, not the force of the task, is static, and an attack or probe only if it is flagged to
// seize bridges.
bool ScenMissionPlan::NeedsCrossingPoint(const ScenTask& task) const
{
    switch (task.GetType()) {
    case TaskType::kDenyCrossing:
    case TaskType::kSecureCrossing:
    case TaskType::kConstructBridge:
        return true;
    case TaskType::kHold: {
        const ScenRealForce* subject = GetPlanSubject();
        return subject != nullptr && subject->IsStatic();
    }
    case TaskType::kAttack:
    case TaskType::kProbe:
        return task.GetSeizeBridgesFlag();
    default:
        return false;
    }
}

// A point the plan already has is never replaced. Otherwise the objective's own crossing comes
// first and the nearest one to its location second; if neither exists the plan stays without a
// point.
void ScenMissionPlan::AssignCrossingPoint()
{
    ScenTask* objective = GetObjectiveTask();
    if (GetCrossingPoint() != nullptr || objective == nullptr || !NeedsCrossingPoint(*objective))
        return;
    ScenCrossingPoint* crossing = objective->GetCrossingPoint();
    // The task's location is its last waypoint; without one there is
    // nowhere to look from.
    if (crossing == nullptr && objective->GetWaypointCount() > 0)
        if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
            crossing = scenario->FindNearestCrossingPoint(objective->GetLocation());
    if (crossing != nullptr)
        SetCrossingPoint(crossing);
}

// Enters the plan in one of the crossing's lists: those who want to cross, those who deny it, or
// those who bridge it. The point is assigned first because the lists belong to it. The membership
// checks keep repeated calls from entering a crossing or denying plan twice.
void ScenMissionPlan::RegisterWithCrossingPoint()
{
    AssignCrossingPoint();
    ScenCrossingPoint* crossing = GetCrossingPoint();
    const ScenTask* objective = GetObjectiveTask();
    if (crossing == nullptr || objective == nullptr)
        return;
    std::int32_t type = objective->GetType();
    // A secure task does not tell which side of the crossing the plan is on, so the authored type
    // decides: authored as deny crossing, it joins the denying missions. Any other authored type
    // becomes -1, which matches no case, and nothing is registered.
    if (type == TaskType::kSecure) {
        const std::int32_t authored = objective->GetAuthoredType();
        type = authored == TaskType::kDenyCrossing || authored == TaskType::kSecureCrossing ? authored : -1;
    }
    switch (type) {
    case TaskType::kProbe:
    case TaskType::kAttack:
    case TaskType::kSecureCrossing:
        if (!crossing->ContainsCrossingMission(this))
            crossing->AddCrossingMission(this);
        break;
    case TaskType::kHold:
    case TaskType::kDenyCrossing:
        if (!crossing->ContainsDenyingMission(this))
            crossing->AddDenyingMission(this);
        break;
    case TaskType::kConstructBridge:
        crossing->AddBridgingMission(this, false);
        break;
    default:
        break;
    }
}

// Undoes the registration by asking the crossing for its entries rather than by the objective's
// type, so it still works if the objective has changed or gone since.
void ScenMissionPlan::ReleaseCrossingPoint()
{
    ScenCrossingPoint* crossing = GetCrossingPoint();
    if (crossing == nullptr)
        return;
    if (crossing->ContainsDenyingMission(this))
        crossing->RemoveDenyingMission(this);
    if (crossing->ContainsCrossingMission(this))
        crossing->RemoveCrossingMission(this);
    // A crossing that is also in the crossing list keeps its bridging entry, as that tie still
    // stands. ReleaseCrossingList then removes it, because by that time the plan's own point is
    // null.
    const bool listed = std::find(m_crossingList.begin(), m_crossingList.end(), crossing) != m_crossingList.end();
    if (!listed && crossing->ContainsBridgingMission(this))
        crossing->RemoveBridgingMission(this);
    SetCrossingPoint(nullptr);
}

// Drops the bridging entries of the listed crossings except the plan's own point. Called before
// ReleaseCrossingPoint, it leaves that entry to it, since the point is then no longer listed; so
// either order clears both ties.
void ScenMissionPlan::ReleaseCrossingList()
{
    const ScenCrossingPoint* own = GetCrossingPoint();
    for (const CPodIDPtr<ScenCrossingPoint>& entry : m_crossingList)
        if (ScenCrossingPoint* crossing = entry.Get();
            crossing != nullptr && crossing != own && crossing->ContainsBridgingMission(this))
            crossing->RemoveBridgingMission(this);
    m_crossingList.clear();
}

void ScenMissionPlan::AddCrossingPoint(ScenCrossingPoint* crossing)
{
    // A null or already listed crossing adds nothing, but the plan is still marked modified at the
    // end.
    if (crossing != nullptr && std::find(m_crossingList.begin(), m_crossingList.end(), crossing) == m_crossingList.end()) {
        m_crossingList.push_back(CPodIDPtr<ScenCrossingPoint>(crossing));
        // The crossing comes back here and finds itself listed.
        if (!crossing->ContainsBridgingMission(this))
            crossing->AddBridgingMission(this, true);
    }
    MarkModified();
}

void ScenMissionPlan::RemoveCrossingPoint(ScenCrossingPoint* crossing)
{
    const auto entry = std::find(m_crossingList.begin(), m_crossingList.end(), crossing);
    if (crossing != nullptr && entry != m_crossingList.end()) {
        // The plan's own point keeps its bridging entry when it leaves the list, because the plan
        // is still tied to it through GetCrossingPoint.
        if (crossing->ContainsBridgingMission(this) && crossing != GetCrossingPoint())
            crossing->RemoveBridgingMission(this);
        m_crossingList.erase(std::find(m_crossingList.begin(), m_crossingList.end(), crossing));
    }
    MarkModified();
}

// Moves the tasks out of the plan into the caller's lists without deleting them, so that a new
// plan can be tried on empty lists. The caller must keep all three lists to undo this with
// RestoreTasks, whose parameters come in the same order.
void ScenMissionPlan::WithholdTasks(TaskRefs& outPlan, TaskRefs& outSecond, TaskRefs& outFirst)
{
    // Listed tasks are not handed out through outPlan, although the plan list is emptied of them
    // too; RestoreTasks brings the second list back through AddListedTask.
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && !ContainsListedTask(task))
            outPlan.emplace_back(task);
    for (const CPodIDPtr<ScenTask>& entry : m_secondExtraTasks)
        if (ScenTask* task = entry.Get())
            outSecond.emplace_back(task);
    for (const CPodIDPtr<ScenTask>& entry : m_firstExtraTasks)
        if (ScenTask* task = entry.Get()) {
            outFirst.emplace_back(task);
            // The mark lasts until one of the two restore methods takes it off again.
            AddWithheldSupportTask(task);
        }
    m_planTasks.clear();
    m_secondExtraTasks.clear();
    m_firstExtraTasks.clear();
}

// Brings back only the support tasks and leaves the rest of the plan as it is. The mark is checked
// before it is removed, so tasks that were never withheld can be passed as well.
void ScenMissionPlan::RestoreFirstExtraTasks(const TaskRefs& tasks, bool alsoPlanTasks)
{
    for (const CPtr<ScenTask>& task : tasks) {
        if (alsoPlanTasks)
            AddPlanTask(task.Get());
        AddFirstExtraTask(task.Get());
        if (IsWithheldSupportTask(task.Get()))
            RemoveWithheldSupportTask(task.Get());
    }
}

// Goes back to the plan as it was before WithholdTasks. The tasks of the tried plan are deleted
// first; doing so after the restored ones were added would delete those too.
void ScenMissionPlan::RestoreTasks(const TaskRefs& planTasks, const TaskRefs& secondTasks, const TaskRefs& firstTasks)
{
    DeletePlanTasks();
    DeleteSecondExtraTasks();
    DeleteFirstExtraTasks();
    for (const CPtr<ScenTask>& task : planTasks)
        AddPlanTask(task.Get());
    for (const CPtr<ScenTask>& task : secondTasks)
        AddListedTask(task.Get());
    // Support tasks return to both the plan list and the first extra list, and lose their withheld
    // mark.
    for (const CPtr<ScenTask>& task : firstTasks) {
        AddPlanTask(task.Get());
        AddFirstExtraTask(task.Get());
        RemoveWithheldSupportTask(task.Get());
    }
}

// Removes finished tasks from the plan and deletes them. The index advances only past entries that
// stay, because an erase moves the next entry into the same place: for completed, completed,
// current it erases index 0 twice and then steps on. Entries without a task are kept.
void ScenMissionPlan::DeleteCompletedTasks()
{
    std::size_t index = 0;
    while (index < m_planTasks.size()) {
        // Held here because the list entry is erased before the task is used for the last time.
        const CPtr<ScenTask> task(m_planTasks[index].Get());
        if (task == nullptr || task->GetStatus() != TaskStatus::kCompleted) {
            ++index;
            continue;
        }
        // The task leaves all the plan's lists before it is deleted, so that none of them still
        // refers to it.
        RemoveFirstExtraTask(task.Get());
        RemoveSecondExtraTask(task.Get());
        m_planTasks.erase(m_planTasks.begin() + static_cast<std::ptrdiff_t>(index));
        MarkModified();
        task->Delete();
    }
}

void ScenMissionPlan::DeleteTasks(const TaskRefs& tasks)
{
    // Tasks that no longer belong to a database are passed over, so the list may hold some that
    // were taken out meanwhile.
    for (const CPtr<ScenTask>& task : tasks)
        if (task != nullptr && task->GetDatabase() != nullptr)
            task->Delete();
}

// Builds the plan's forces as its tasks group them at present, adds the forces of the total group
// that no such task holds, and inserts the result into target under parent. A plan that is not
// current leaves target unchanged.
void ScenMissionPlan::UpdateForceGroups(ScenForceGroup& target, ScenRealForce* parent) const
{
    if (m_status != kStatusCurrent)
        return;
    ScenRealForce* subject = GetPlanSubject();
    MaintenanceScratchGroup active(subject);
    const FPDateTime soon = MaintenanceNow() + FPDuration(1);
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // Tasks about to begin count as well: with the time at 600, a future task starting at 601
        // is counted and one starting at 602 is not.
        const bool counted = task->GetStatus() == TaskStatus::kCurrent ||
                             (task->GetStatus() == TaskStatus::kFuture && task->GetStartTime() <= soon);
        const ScenForceGroup* group = task->GetForceGroup();
        if (!counted || group == nullptr)
            continue;
        const ScenForceFormation* formation = task->GetForceFormation();
        // A task of the plan's subject that has a formation is inserted sub group by sub group,
        // which keeps its parts apart; any other task goes in as one group.
        if (task->GetForce() == subject && formation != nullptr) {
            for (const CPodIDPtr<ScenFormationSubGroup>& sub : formation->GetSubGroupIterator())
                if (const ScenFormationSubGroup* subGroup = sub.Get())
                    active->InsertGroupUnder(subject, *subGroup);
        } else {
            active->InsertGroupUnder(subject, *group);
        }
    }
    const ScenForceGroup* total = GetTotalForceGroup();
    // If the counted tasks already cover the total group there is nothing to add. Otherwise the
    // rest is worked out on a copy, so the plan's total group stays as it is.
    if (total != nullptr && !total->IsEqual(*active)) {
        MaintenanceScratchGroup rest(nullptr);
        total->CopyTo(*rest);
        rest->RemoveGroup(*active);
        std::vector<ScenRealForce*> units;
        SeedVectorOfUnits(*rest, units);
        // One task's group can bring in several of the remaining units at once; those are
        // remembered here so that the group is not inserted again for each of them.
        std::vector<const ScenRealForce*> handled;
        for (ScenRealForce* unit : units) {
            if (std::find(handled.begin(), handled.end(), unit) != handled.end())
                continue;
            const ScenTask* holder = FindTaskWithForce(unit);
            if (holder != nullptr && holder->GetForceGroup() != nullptr) {
                MaintenanceScratchGroup copy(nullptr);
                holder->GetForceGroup()->CopyTo(*copy);
                // Forces already active are taken out of the copy, so a force that has moved to a
                // counted task does not appear under its other task too.
                if (copy->SharesForceWith(*active))
                    copy->RemoveGroup(*active);
                if (copy->HasHead()) {
                    active->InsertGroupUnder(subject, *copy);
                    std::vector<ScenRealForce*> taken;
                    SeedVectorOfUnits(*copy, taken);
                    handled.insert(handled.end(), taken.begin(), taken.end());
                }
            } else {
                // A unit that no task with a group holds is placed directly under the subject.
                MaintenanceScratchGroup alone(unit);
                active->InsertGroupUnder(subject, *alone);
            }
        }
    }
    target.InsertGroupUnder(parent, *active);
}

// Gives the total group less the forces of live tasks that touch the time span. Both ends belong
// to the span: for 100 to 200, a task ending at 100 or starting at 200 makes its forces busy,
// while one ending at 99 does not.
void ScenMissionPlan::GetFreeForces(ScenForceGroup& out, FPDateTime from, FPDateTime to) const
{
    MaintenanceScratchGroup busy(nullptr);
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || !MaintenanceIsLive(*task) || task->GetStartTime() > to || task->GetEndTime() < from)
            continue;
        if (const ScenForceGroup* group = task->GetForceGroup())
            busy->AddGroup(*group);
    }
    if (const ScenForceGroup* total = GetTotalForceGroup())
        total->CopyTo(out);
    if (busy->HasHead())
        out.RemoveGroup(*busy);
}

// Takes one force out of everything the plan holds: its three groups, the objective and mission
// tasks, and the plan tasks. The objective and mission tasks stay even if they lose their last
// force, whereas a plan task left without a force is deleted.
void ScenMissionPlan::ReleaseForce(ScenRealForce* force)
{
    if (force == nullptr)
        return;
    MaintenanceScratchGroup alone(force);
    for (ScenForceGroup* group : {GetTotalForceGroup(), GetMainForceGroup(), GetCoreForceGroup()})
        if (group != nullptr && group->ContainsForce(force))
            group->RemoveGroup(*alone);
    for (ScenTask* task : {GetObjectiveTask(), GetMissionTask()}) {
        ScenForceGroup* group = task != nullptr ? task->GetForceGroup() : nullptr;
        if (group == nullptr || !group->ContainsForce(force))
            continue;
        group->RemoveGroup(*alone);
        // The formation keeps its own record of forces, so it has to be told separately from the
        // group.
        if (ScenForceFormation* formation = task->GetForceFormation())
            formation->RemoveForce(force);
    }
    std::size_t index = 0;
    while (index < m_planTasks.size()) {
        const CPtr<ScenTask> task(m_planTasks[index].Get());
        ScenForceGroup* group = task != nullptr ? task->GetForceGroup() : nullptr;
        if (group == nullptr || !group->ContainsForce(force)) {
            ++index;
            continue;
        }
        group->RemoveGroup(*alone);
        // Checked after the removal, as only then does it show whether the task still has a force.
        // The task is taken off the lists before its deletion, and the index stays because the
        // next entry has moved into its place.
        if (task->GetForce() == nullptr) {
            m_planTasks.erase(m_planTasks.begin() + static_cast<std::ptrdiff_t>(index));
            MarkModified();
            RemoveFirstExtraTask(task.Get());
            RemoveSecondExtraTask(task.Get());
            task->Delete();
            continue;
        }
        if (ScenForceFormation* formation = task->GetForceFormation())
            formation->RemoveForce(force);
        ++index;
    }
}

// Releases each force of the total group that is not in the given group. The units are gathered
// from a copy into a vector first, since ReleaseForce changes the total group during the loop.
void ScenMissionPlan::KeepOnlyForces(const ScenForceGroup& group)
{
    const ScenForceGroup* total = GetTotalForceGroup();
    if (total == nullptr)
        return;
    MaintenanceScratchGroup leaving(nullptr);
    total->CopyTo(*leaving);
    leaving->RemoveGroup(group);
    std::vector<ScenRealForce*> units;
    SeedVectorOfUnits(*leaving, units);
    for (ScenRealForce* unit : units)
        ReleaseForce(unit);
}

// Moves the times of one task by shift minutes, later if positive and earlier if negative, and
// takes over the move rate. Only times still ahead are moved; what has begun or is due within a
// minute stays. The result tells whether nothing changed, something changed, or the task was
// ended, and then whose task it was.
std::int32_t ScenMissionPlan::ShiftPlanTask(ScenTask& task, std::int32_t shift, std::int32_t moveRate,
                                            bool endNowAllowed, bool plannerStamp)
{
    const FPDateTime now = MaintenanceNow();
    const FPDateTime soon = now + FPDuration(1);
    // A shift of INT32_MIN has no positive counterpart; it is as early as any.
    const std::int32_t later = shift > 0 ? shift : 0;
    // At most one of the two amounts is above zero: 30 gives later 30, -45 gives earlier 45. With
    // 0 both are zero and no time is shifted.
    const std::int32_t earlier = shift <= 0 ? (shift == INT32_MIN ? INT32_MAX : -shift) : 0;
    std::int32_t result = kRetimeUnchanged;
    // Only ever raises the result, so a later change does not hide that the task was ended. This
    // relies on the ended results ranking above kRetimeApplied.
    const auto changed = [&result] { result = std::max(result, kRetimeApplied); };

    if (task.GetStartTime() > soon) {
        if (later > 0) {
            task.SetStart(task.GetStartTime() + FPDuration(later));
            changed();
        } else if (earlier > 0) {
            // With the time at 600, a start at 700 moved 150 minutes earlier would be 550 and is
            // held at 601.
            task.SetStart(MaintenanceEarlier(task.GetStartTime(), earlier, soon));
            changed();
        }
    }
    // Decides whether the shift may end the task. With the time at 600, an end at 630 and a shift
    // of -45, the end becomes 600 if ending is allowed and the task is completed; otherwise it
    // stops at 601 and the task goes on.
    const FPDateTime floor = endNowAllowed ? now : soon;
    bool endPulled = false;
    FPDateTime newEnd = task.GetEndTime();
    if (task.GetEndTime() > floor) {
        if (later > 0) {
            task.SetEnd(task.GetEndTime() + FPDuration(later));
            changed();
        } else if (earlier > 0) {
            newEnd = MaintenanceEarlier(task.GetEndTime(), earlier, floor);
            task.SetEnd(newEnd);
            endPulled = true;
            if (newEnd == now) {
                task.SetStatus(TaskStatus::kCompleted);
                result = task.GetForce() == GetPlanSubject() ? kRetimeEndedOwnTask : kRetimeEndedSubordinateTask;
            } else {
                changed();
            }
        }
    }
    if (task.GetHHour() > soon && (later > 0 || earlier > 0)) {
        // An H hour of the task's own is shifted like the other times. Without one the value just
        // follows the start, so this has to come after the start was moved.
        if (task.HasHHour()) {
            task.SetHHour(later > 0 ? task.GetHHour() + FPDuration(later)
                                    : MaintenanceEarlier(task.GetHHour(), earlier, soon));
            changed();
        } else if (task.GetHHour() != task.GetStartTime()) {
            task.SetHHour(task.GetStartTime());
            changed();
        }
    }
    if (task.GetStartAtTime() > soon) {
        if (later > 0) {
            task.SetStartAtTime(task.GetStartAtTime() + FPDuration(later));
            changed();
        } else if (earlier > 0) {
            const FPDateTime startAt = MaintenanceEarlier(task.GetStartAtTime(), earlier, soon);
            // The start-at time must not lie past the end. If the end was pulled to 640 and this
            // time would come to 670, it becomes 640.
            const FPDateTime cap = endPulled ? newEnd : task.GetEndTime();
            task.SetStartAtTime(std::min(cap, startAt));
            changed();
        }
    }
    // The other times were held at a minute from now or later, so a task ending now could have
    // them after its end; they are drawn back to now.
    if (task.GetEndTime() == now) {
        if (task.GetStartTime() > now)
            task.SetStart(now);
        if (task.GetHHour() > now)
            task.SetHHour(now);
        if (task.GetStartAtTime() > now)
            task.SetStartAtTime(now);
    }
    // An assault accepts a new move rate only if it is the maximum, while other tasks accept any.
    const bool assault = task.GetType() == TaskType::kAssault;
    if (task.GetMoveRate() != moveRate && (!assault || moveRate == TaskMoveRate::kMax)) {
        task.SetMoveRate(moveRate);
        changed();
    }
    // A changed task is stamped according to plannerStamp, either with a fixed planner value or by
    // raising the present one. An ended task gets the fixed value in either case, and an unchanged
    // one keeps its stamp.
    if (result == kRetimeApplied) {
        if (plannerStamp) {
            task.SetPlannerValue(10);
            task.SetTimestamp(now, false);
        } else {
            task.RaisePlannerValue(1);
            task.SetTimestamp(now, true);
        }
    } else if (result != kRetimeUnchanged) {
        task.SetPlannerValue(10);
        task.SetTimestamp(now, false);
    }
    return result;
}

// Applies ShiftPlanTask to the live plan tasks and returns the highest result, so one ended task
// outweighs others that merely moved. As the mission's move rate is passed on as well, a shift of
// 0 can still change tasks.
std::int32_t ScenMissionPlan::ShiftPlanTasks(std::int32_t shift, bool endNowAllowed, bool plannerStamp,
                                             bool skipReserve)
{
    const ScenTask* mission = GetMissionTask();
    if (mission == nullptr)
        return kRetimeUnchanged;
    const std::int32_t moveRate = mission->GetMoveRate();
    std::int32_t result = kRetimeUnchanged;
    // A copy: ending a task changes nothing in the list, but stays safe if it did.
    const TaskList tasks = m_planTasks;
    for (const CPodIDPtr<ScenTask>& entry : tasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || !MaintenanceIsLive(*task))
            continue;
        const std::int32_t role = task->GetPlanTaskType();
        // The reserve and both kinds of advance to it can be left out, so that they keep their
        // times and move rate.
        if (skipReserve && (role == Role::kReserve || role == Role::kAdvanceToReserve ||
                            role == Role::kIndependentAdvanceToReserve))
            continue;
        result = std::max(result, ShiftPlanTask(*task, shift, moveRate, endNowAllowed, plannerStamp));
    }
    // Recorded even if no task changed, but not when the plan has no mission task.
    SetRetimedAt(MaintenanceNow());
    return result;
}

void ScenMissionPlan::ClosePlanTasksNow()
{
    const FPDateTime now = MaintenanceNow();
    // Every live task of the mission's time line is closed, whether a time of
    // it still lay ahead or it was overdue already: which overdue tasks
    // closed must not hang on where they stand in the list.
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        ScenTask* task = entry.Get();
        // Listed tasks do not belong to the mission's time line and run on.
        if (task == nullptr || !MaintenanceIsLive(*task) || ContainsListedTask(task))
            continue;
        // Times are only drawn back, never forward: with the time at 600, an end at 630 becomes
        // 600, while an overdue end at 580 stays and the task is completed all the same.
        if (task->GetEndTime() > now)
            task->SetEnd(now);
        if (task->GetStartTime() > now)
            task->SetStart(now);
        if (task->GetHHour() > now)
            task->SetHHour(now);
        if (task->GetStartAtTime() > now)
            task->SetStartAtTime(now);
        task->SetStatus(TaskStatus::kCompleted);
        task->SetPlannerValue(10);
        task->SetTimestamp(now, false);
    }
}

void ScenMissionPlan::SetFirstExtraTasksEnd(FPDateTime time)
{
    const FPDateTime now = MaintenanceNow();
    for (const CPodIDPtr<ScenTask>& entry : m_firstExtraTasks)
        if (ScenTask* task = entry.Get()) {
            task->SetEndTimeAfter(time);
            // Stamped in the same way as a shift without the planner stamp, whatever end the task
            // had before.
            task->RaisePlannerValue(1);
            task->SetTimestamp(now, true);
        }
}

// Covers the mission task and the plan tasks; the objective and boss tasks keep their values.
void ScenMissionPlan::SetPlannerValueOfTasks(std::int32_t value)
{
    if (ScenTask* mission = GetMissionTask())
        mission->SetPlannerValue(value);
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get())
            task->SetPlannerValue(value);
}

// Several tasks can have the same role, and each of them gets the point.
void ScenMissionPlan::SetLocationOfRole(const FPPoint<std::int32_t>& point, std::int32_t role)
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == role)
            task->SetLocation(point);
}

void ScenMissionPlan::ResetAttackWaypoints()
{
    ResetAttackWaypointsAt(0);
}

// Clears the attack routes of the mission, objective and boss tasks, then climbs to the plan the
// boss task belongs to and does the same there. The climb ends at a mission that is no attack, at
// a boss task without another plan, or at kMaxPlanDepth, which also stops it if plans refer to
// each other in a circle.
void ScenMissionPlan::ResetAttackWaypointsAt(std::int32_t depth)
{
    ScenTask* mission = GetMissionTask();
    if (depth >= kMaxPlanDepth || mission == nullptr || !MaintenanceIsAttackType(mission->GetType()))
        return;
    MaintenanceResetAttackTask(*mission);
    if (ScenTask* objective = GetObjectiveTask(); objective != nullptr && MaintenanceIsAttackType(objective->GetType()))
        MaintenanceResetAttackTask(*objective);
    if (ScenTask* boss = GetBossTask(); boss != nullptr && MaintenanceIsAttackType(boss->GetType())) {
        MaintenanceResetAttackTask(*boss);
        if (ScenMissionPlan* above = boss->GetMissionPlan(); above != nullptr && above != this)
            above->ResetAttackWaypointsAt(depth + 1);
    }
}
