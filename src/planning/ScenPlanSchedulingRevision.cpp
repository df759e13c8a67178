// The revision of a mission plan in place after its boss task changed: the
// deeper the change, the more of the plan follows the boss task.

#include "planning/ReviseMissionPlan.h"

#include "allocation/CullUnitsAssignedToFunction.h"
#include "allocation/CullUnitsNotAssignedToFunction.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <vector>

namespace
{
// The level constants are thresholds, not exact matches, with two gaps on the general road: 6
// skips the routes and 8 skips the formations. Level 5 therefore gives support and routes, 6
// support and formations, 7 support, routes and formations, 8 support, routes and waypoints, and
// 10 runs the four steps together.
constexpr std::int32_t kReviseTimingLevel = 3;
constexpr std::int32_t kReviseSupportLevel = 4;
constexpr std::int32_t kReviseRouteLevel = 5;
constexpr std::int32_t kReviseFormationLevel = 6;
constexpr std::int32_t kReviseWaypointLevel = 8;
constexpr std::int32_t kReviseReplacedLevel = 10;
// The plan role of an attack's own attack tasks.
constexpr std::int32_t kReviseAttackRole = 8;
// A force in retreat or rout recovery plans no route of its own.
constexpr std::int32_t kReviseRetreatRecovery = 4;

// A default-constructed time stands in when there is no current scenario, so callers need no null
// check before they compare or stamp.
FPDateTime ReviseNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

bool ReviseIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

void ReviseStamp(ScenTask& task)
{
    task.SetTimestamp(ReviseNow(), false);
}

void ReviseResetRoute(ScenTask& task)
{
    // The old route goes in either case. A force at recovery status 4 or above is then left
    // without a new one, while status 3, or a task with no force at all, still gets a planned
    // route.
    task.ResetRoute();
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr || force->GetRoutStatus() < kReviseRetreatRecovery)
        task.PlanRoute();
}

std::vector<CPtr<ScenTask>> ReviseLivePlanTasks(const ScenMissionPlan& plan)
{
    // The list is a copy made before the caller starts its loop, so tasks can be ended or changed
    // during the walk without disturbing the iteration over the plan's own list. Entries whose ID
    // no longer resolves are passed over.
    std::vector<CPtr<ScenTask>> out;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && ReviseIsLive(*task))
            out.emplace_back(task);
    return out;
}

ScenTask* ReviseLiveTaskOfRole(const ScenMissionPlan& plan, std::int32_t role)
{
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && ReviseIsLive(*task) && task->GetPlanTaskType() == role)
            return task;
    return nullptr;
}

// The task's location moved to the nearest place its forces reach from the
// boss task's location.
void ReviseRelocate(ScenTask& task, const FPPoint<std::int32_t>& from)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return;
    // Movement type 1 stands in when the task's group has no values, so the search can still run
    // for a task without forces.
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const int movementType = values != nullptr ? values->GetMovementType() : 1;
    FPPoint<std::int32_t> target = task.GetLocation();
    ReachableLocationRequest request;
    // The search starts at the boss task's location and moves target in place. When target comes
    // back unchanged the task is left alone, so SetLocation is called just for a real move.
    request.start = from;
    FindNearestReachableLocation(*terrain, target, movementType, request);
    if (target != task.GetLocation())
        task.SetLocation(target);
}

// How a task takes up the boss task's formation: from the subject's own
// sub-group of it when there is one and the mission works through one,
// else from the boss task itself.
struct ReviseFormationSource
{
    // Must be set whenever subGroup is null, because ReviseAdoptFormation then reads the boss task
    // without checking the pointer.
    const ScenTask* boss = nullptr;
    ScenFormationSubGroup* subGroup = nullptr;
};

void ReviseAdoptFormation(ScenTask& task, const ReviseFormationSource& source, bool withFacing)
{
    // The sub-group, when present, supplies the formation settings completely and is also linked
    // to the task. The boss task's own values are not mixed in, hence the return at the end of
    // this branch.
    if (source.subGroup != nullptr) {
        ScenFormationSubGroup& group = *source.subGroup;
        task.SetFormationSubGroup(&group);
        task.SetFormationType(group.GetFormationType());
        task.SetFrontage(group.GetFrontage());
        task.SetDepth(group.GetDepth());
        task.SetFormationFlag(group.GetFullFrontage());
        if (withFacing)
            task.SetFacing(group.GetFacing());
        return;
    }
    // This path copies values only. It does not touch the sub-group link the task may already
    // have.
    task.SetFormationType(source.boss->GetFormationType());
    task.SetFrontage(source.boss->GetFrontage());
    task.SetDepth(source.boss->GetDepth());
    task.SetFormationFlag(source.boss->GetFormationFlag());
    if (withFacing)
        task.SetFacing(source.boss->GetFacing());
}

// The task's forces become the sub-group's, and it moves where they can go.
void ReviseSimpleRegroup(ScenTask& task, const ReviseFormationSource& source, const FPPoint<std::int32_t>& from)
{
    ScenForceGroup* group = task.GetForceGroup();
    if (source.subGroup == nullptr || group == nullptr || group->IsEqual(*source.subGroup))
        return;
    static_cast<const ScenForceGroup&>(*source.subGroup).CopyTo(*group);
    ReviseRelocate(task, from);
}

// The subject's own task takes the sub-group less the forces the plan's other
// live tasks carry, within the mission task's forces.
void ReviseFullRegroup(ScenTask& task, const ReviseFormationSource& source, const ScenMissionPlan& plan,
                       const ScenTask& missionTask, const FPPoint<std::int32_t>& from)
{
    // Equal groups end the method early, so a task whose forces did not change keeps its location
    // as well: the relocation at the bottom belongs to a change of forces.
    ScenForceGroup* group = task.GetForceGroup();
    if (source.subGroup == nullptr || group == nullptr || group->IsEqual(*source.subGroup))
        return;
    // The cast makes the compiler look CopyTo up in ScenForceGroup rather than in the sub-group
    // class. The whole sub-group is copied first and then cut down. With A, B and C in the
    // sub-group, B carried by another force's live task and only A and B in the mission task, the
    // removal leaves A and C and the cull leaves A.
    static_cast<const ScenForceGroup&>(*source.subGroup).CopyTo(*group);
    for (const CPtr<ScenTask>& other : ReviseLivePlanTasks(plan)) {
        const ScenForceGroup* otherGroup = other->GetForceGroup();
        // Tasks of the same force are not subtracted; otherwise the subject's other tasks in this
        // plan would take its own units out of the group. Groups without a head have nothing to
        // remove.
        if (other.Get() == &task || otherGroup == nullptr || !otherGroup->HasHead() ||
            other->GetForce() == task.GetForce())
            continue;
        group->RemoveGroup(*otherGroup);
    }
    if (const ScenForceGroup* missionGroup = missionTask.GetForceGroup())
        CullUnitsNotAssignedTo(*missionGroup, *group);
    ReviseRelocate(task, from);
}

// The plan's live tasks follow a boss task whose times moved: those that now
// start after its end are completed, the others end and start within it.
// With copySettings they also take its priority, facing mode and thresholds.
// Whether the subject's own task was among the completed ones; retimed is
// set when a time moved.
bool ReviseFollowBossTimes(ScenMissionPlan& plan, const ScenTask& boss, ScenTask* subjectTask, bool copySettings,
                           bool& retimed)
{
    // Read once, so that the tasks in the loop are measured against the same moment.
    const FPDateTime now = ReviseNow();
    ScenRealForce* subject = plan.GetPlanSubject();
    bool subjectTaskEnded = false;
    for (const CPtr<ScenTask>& task : ReviseLivePlanTasks(plan)) {
        // The comparison is strict. With a boss task ending at 18:00, a task starting at 18:30 is
        // ended, while one that runs from 18:00 to 20:00 stays live and has its end pulled back to
        // 18:00 below.
        if (boss.GetEndTime() < task->GetStartTime()) {
            // Ending a task goes through the subject's scheduling, so without a subject the late
            // task is merely skipped and keeps its status.
            if (subject != nullptr)
                subject->GetPlanScheduling().EndTask(*task, 1, AbandonReason::kNotAbandoned, 0);
            if (task.Get() == subjectTask)
                subjectTaskEnded = true;
            continue;
        }
        bool moved = false;
        // Ends are only pulled in. When the boss task now ends later than before, the tasks keep
        // their earlier ends.
        if (task->GetEndTime() > boss.GetEndTime()) {
            task->SetEndTimeAfter(boss.GetEndTime());
            moved = true;
        }
        // A boss start that already lies in the past is not passed on, so tasks that are under way
        // keep the start they had.
        if (boss.GetStartAtTime() > now && task->GetStartAtTime() != boss.GetStartAtTime()) {
            task->SetStartAtClamped(boss.GetStartAtTime());
            moved = true;
        }
        if (copySettings) {
            task->SetPriority(boss.GetPriority());
            task->SetFacingAuto(boss.GetFacingAuto());
            task->CopyThresholdsFrom(boss, false);
        }
        // Copied settings are enough to mark and stamp a task even if its times stood still, but
        // only a moved time counts as retimed. The flag is accumulated, so a true value brought in
        // by the caller survives.
        if (moved || copySettings) {
            task->SetPlannerValue(kReviseTimingLevel);
            ReviseStamp(*task);
            retimed = retimed || moved;
        }
    }
    return subjectTaskEnded;
}

int ReviseAddedForces(ScenMissionPlan& plan, ScenForceGroup& added, bool subjectTaskEnded, bool& dropIt)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenForceGroup* total = plan.GetTotalForceGroup();
    // The order of these tests matters: the pointers are checked before they are dereferenced, and
    // a subject whose own task has just ended is not asked to accept forces at all. A refusal at
    // any point leads to the replan below.
    if (subject != nullptr && total != nullptr && !subjectTaskEnded &&
        subject->GetPlanScheduling().AcceptsAddedForces(plan, *total, &added, nullptr)) {
        subject->GetPlanScheduling().AttachAddedForces(&plan, added);
        return ScenPlanScheduling::kRevised;
    }
    dropIt = true;
    return ScenPlanScheduling::kReplanNeeded;
}

// Handles mission tasks that attack, probe or build a bridge. Only times and added forces are
// dealt with here; routes, formations and waypoints are not revised on this road whatever the
// level. Below level 3 the times are left alone too, and the result depends on the added forces
// alone.
int ReviseAttackRoad(ScenMissionPlan& plan, ScenTask& boss, ScenTask& missionTask, ScenTask* subjectTask,
                     int level, ScenForceGroup& added, bool& dropIt)
{
    bool retimed = false;
    bool subjectTaskEnded = false;
    if (level >= kReviseTimingLevel) {
        if (missionTask.GetEndTime() > boss.GetEndTime()) {
            missionTask.SetEndTimeAfter(boss.GetEndTime());
            missionTask.SetPlannerValue(kReviseTimingLevel);
            ReviseStamp(missionTask);
            retimed = true;
        }
        // The mission task follows a changed boss start even when that start is already past,
        // leaving the clamping to SetStartAtClamped. The plan's other tasks follow only a start
        // still to come.
        if (boss.GetStartAtTime() != missionTask.GetStartAtTime()) {
            missionTask.SetStartAtClamped(boss.GetStartAtTime());
            missionTask.SetPlannerValue(kReviseTimingLevel);
            ReviseStamp(missionTask);
            retimed = true;
        }
        // The false keeps priority, facing mode and thresholds of the plan's tasks as they are;
        // the general road passes true.
        subjectTaskEnded = ReviseFollowBossTimes(plan, boss, subjectTask, false, retimed);
    }
    // Added forces are looked at before the ended subject task, which is why that flag is handed
    // on: ReviseAddedForces turns it into a replan itself, so the test below is needed only when
    // nothing was added.
    if (added.HasHead())
        return ReviseAddedForces(plan, added, subjectTaskEnded, dropIt);
    if (subjectTaskEnded) {
        dropIt = true;
        return ScenPlanScheduling::kReplanNeeded;
    }
    // Reaching this point without a moved time means the plan is unchanged, which is reported as
    // no revision rather than as a revision without effect.
    return retimed ? ScenPlanScheduling::kRevised : ScenPlanScheduling::kNoRevision;
}

// Which of the plan's tasks a new route or formation of the boss task falls
// to: 0 the subject's own task, 1 the advance to and the stages at the
// forming-up point of an attack whose objective stayed put, 2 its attack
// tasks once they run, 3 the moves toward a new approach point.
int ReviseLocationCase(const ScenMissionPlan& plan, const ScenTask& boss, const ScenTask& missionTask,
                       const FPPoint<std::int32_t>& oldObjectiveLocation, const FPPoint<std::int32_t>& oldApproachPoint)
{
    if (boss.GetType() != TaskType::kAttack && boss.GetType() != TaskType::kProbe)
        return 0;
    if (missionTask.GetType() == boss.GetType() && missionTask.GetLocation() == oldObjectiveLocation)
        return ReviseLiveTaskOfRole(plan, kReviseAttackRole) != nullptr ? 2 : 1;
    // The old approach point is the last waypoint but one of the objective as it was before the
    // copy. With old waypoints P, Q and R it is Q, and a mission task located at Q is a move
    // toward the attack, so the moves must follow the new route.
    if (boss.GetWaypointCount() > 1 && missionTask.GetLocation() == oldApproachPoint)
        return 3;
    return 0;
}

void ReviseRoutes(ScenMissionPlan& plan, const ScenTask& boss, ScenTask& missionTask, ScenTask* subjectTask,
                  int level, int locationCase)
{
    const std::int32_t route = boss.GetRouteType();
    missionTask.SetRouteType(route);
    switch (locationCase) {
    case 0:
        if (subjectTask == nullptr)
            break;
        // An unspecified route type is copied only to clear a specified one; when both are
        // unspecified there is nothing to set.
        if (route != RouteType::kUnspecified || subjectTask->GetRouteType() != RouteType::kUnspecified)
            subjectTask->SetRouteType(route);
        // From level 8 on, ReviseWaypoints resets this route after it has changed the waypoints or
        // the location. Planning it here as well would work on the old waypoints and be thrown
        // away a moment later, so only levels 5 and 7 plan it at this point.
        if (level < kReviseWaypointLevel)
            ReviseResetRoute(*subjectTask);
        subjectTask->SetPlannerValue(level);
        ReviseStamp(*subjectTask);
        break;
    case 1:
        if (ScenTask* advance = ReviseLiveTaskOfRole(plan, ScenPlanRole::kAdvanceToFUP)) {
            if (route != RouteType::kUnspecified && route != advance->GetRouteType())
                advance->SetRouteType(route);
            if (advance->HasRoute())
                ReviseResetRoute(*advance);
            advance->SetPlannerValue(level);
            ReviseStamp(*advance);
        }
        break;
    case 2:
    case 3:
        for (const CPtr<ScenTask>& task : ReviseLivePlanTasks(plan)) {
            const std::int32_t type = task->GetType();
            const bool wanted = locationCase == 2 ? type == TaskType::kAttack || type == TaskType::kProbe
                                                  : type == TaskType::kMove;
            if (!wanted)
                continue;
            task->SetRouteType(route);
            // A move that has no route yet is not given one here; only an existing route is
            // replaced to suit the new route type.
            if (locationCase == 3 && task->HasRoute())
                ReviseResetRoute(*task);
            task->SetPlannerValue(level);
            ReviseStamp(*task);
        }
        break;
    default:
        break;
    }
}

void ReviseFormations(ScenMissionPlan& plan, const ScenTask& boss, ScenTask& missionTask, ScenTask* subjectTask,
                      int locationCase, const ReviseFormationSource& source)
{
    const FPPoint<std::int32_t> from = boss.GetLocation();
    auto finish = [](ScenTask& task) {
        // The planner value written here is 10 whatever level the revision was called with, so a
        // level 6 or 7 revision also leaves 10 on the tasks whose formation it replaced.
        task.SetPlannerValue(kReviseReplacedLevel);
        ReviseStamp(task);
    };
    // Formation settings are carried over between tasks of the same type only. A mission task that
    // does something else than the boss task, such as the move ahead of an attack, keeps its own
    // formation.
    if (missionTask.GetType() == boss.GetType()) {
        missionTask.SetFacingAuto(boss.GetFacingAuto());
        ReviseAdoptFormation(missionTask, source, true);
    }
    switch (locationCase) {
    case 0:
        if (subjectTask != nullptr && subjectTask->GetType() == boss.GetType()) {
            subjectTask->SetFacingAuto(boss.GetFacingAuto());
            subjectTask->SetExecutionFlag(true);
            ReviseAdoptFormation(*subjectTask, source, true);
            // The mission task is passed as the upper bound: units that the sub-group holds but
            // the mission task does not are removed from the subject's task.
            ReviseFullRegroup(*subjectTask, source, plan, missionTask, from);
            finish(*subjectTask);
        }
        break;
    case 1:
        if (ScenTask* reorg = ReviseLiveTaskOfRole(plan, ScenPlanRole::kFUPReorg)) {
            reorg->SetExecutionFlag(true);
            ReviseAdoptFormation(*reorg, source, source.subGroup != nullptr);
            ReviseSimpleRegroup(*reorg, source, from);
            finish(*reorg);
        }
        if (ScenTask* assault = ReviseLiveTaskOfRole(plan, ScenPlanRole::kAssault)) {
            assault->SetExecutionFlag(true);
            ReviseAdoptFormation(*assault, source, false);
            ReviseSimpleRegroup(*assault, source, from);
            finish(*assault);
        }
        if (ScenTask* reorg = ReviseLiveTaskOfRole(plan, ScenPlanRole::kFinalReorg)) {
            reorg->SetFacing(boss.GetFacing());
            reorg->SetExecutionFlag(true);
            if (source.subGroup != nullptr) {
                reorg->SetFormationSubGroup(source.subGroup);
                ReviseSimpleRegroup(*reorg, source, from);
            }
            finish(*reorg);
        }
        break;
    case 2:
        for (const CPtr<ScenTask>& task : ReviseLivePlanTasks(plan)) {
            if (task->GetType() != TaskType::kAttack && task->GetType() != TaskType::kProbe)
                continue;
            task->SetFacingAuto(boss.GetFacingAuto());
            task->SetExecutionFlag(true);
            ReviseAdoptFormation(*task, source, true);
            ReviseSimpleRegroup(*task, source, from);
            finish(*task);
        }
        break;
    // A new approach point changes where the moves go, not how they are formed, so case 3 leaves
    // the formations of the plan's tasks as they are.
    default:
        break;
    }
}

void ReviseWaypoints(ScenPlanScheduling& planner, ScenMissionPlan& plan, const ScenTask& boss, ScenTask& objective,
                     ScenTask* subjectTask, int level, int locationCase, bool useSubGroup,
                     const FPPoint<std::int32_t>& oldObjectiveLocation)
{
    if (boss.GetType() == TaskType::kDelay && boss.GetWaypointMark() != objective.GetWaypointMark())
        objective.SetWaypointMark(boss.GetWaypointMark());
    if (subjectTask == nullptr || (locationCase != 0 && locationCase != 3))
        return;
    if (!useSubGroup) {
        // The subject takes the boss task's waypoints whole in the ordinary case. For a move to
        // the approach point the last one is removed again: from P, Q and R it keeps P and Q, and
        // Q is the point that lies one before the end.
        subjectTask->SetWaypoints(boss.GetWaypoints());
        if (locationCase == 3 && subjectTask->GetWaypointCount() > 0)
            subjectTask->RemoveWaypoint(subjectTask->GetWaypointCount() - 1);
    } else if (locationCase == 0 && objective.GetLocation() != oldObjectiveLocation &&
               subjectTask->GetMissionPlan() == &plan) {
        // A subject that marches in its superior's formation takes its place
        // in it where the formation now ends, placed as when its mission was
        // made: otherwise it would leave the formation for the old place.
        subjectTask->SetLocation(planner.PlaceSubjectTask(&plan, subjectTask));
    }
    // Comes after the waypoints and the location are settled, because the route is planned from
    // them. It runs even when neither was changed above, since ReviseRoutes left the route of a
    // case 0 subject task to this step.
    ReviseResetRoute(*subjectTask);
    subjectTask->SetPlannerValue(level);
    ReviseStamp(*subjectTask);
}
} // namespace

// Brings the objective task and force groups up to date first, then decides whether the plan can
// be revised, and finally takes the attack road or the general road. The result and dropIt agree
// on each path: dropIt is true exactly when kReplanNeeded is returned. Without a boss task or an
// objective task nothing is touched and no revision is reported.
int ReviseMissionPlan(ScenPlanScheduling& planner, ScenMissionPlan& plan, int level, int withOrdersDelay,
                      bool& regrouped, bool& dropIt)
{
    regrouped = false;
    dropIt = false;
    const CPtr<ScenTask> boss(plan.GetBossTask());
    const CPtr<ScenTask> objective(plan.GetObjectiveTask());
    if (boss == nullptr || objective == nullptr)
        return ScenPlanScheduling::kNoRevision;
    ScenRealForce* subject = plan.GetPlanSubject();

    // The old location, approach point, crossing flag, class, assigner and status must be read
    // before CopyFrom below overwrites the objective. Later steps tell what moved by comparing
    // against these values.
    const FPPoint<std::int32_t> oldObjectiveLocation = objective->GetLocation();
    const std::int32_t waypointCount = objective->GetWaypointCount();
    // With three waypoints the index is 1, the one before the last. With one waypoint or none
    // there is no approach point and the null point is kept instead.
    const FPPoint<std::int32_t> oldApproachPoint =
        waypointCount > 1 ? objective->GetWaypoint(waypointCount - 2) : FPNullPoint;
    const bool crossingChanged = objective->GetSeizeBridgesFlag() != boss->GetSeizeBridgesFlag();
    const std::int32_t savedClass = objective->GetTaskClass();
    ScenRealForce* savedAssigner = objective->GetAssigner();
    const std::int32_t savedStatus = objective->GetStatus();
    // A separate copy is needed because the rebuild below works on the plan's own groups; a
    // pointer to the total would show the new forces and the comparison for lost units would find
    // no difference.
    const CPtr<ScenForceGroup> oldTotal(new ScenForceGroup());
    if (const ScenForceGroup* total = plan.GetTotalForceGroup())
        total->CopyTo(*oldTotal);
    const bool hadForces = oldTotal->HasHead();
    const CPtr<ScenForceGroup> added(new ScenForceGroup());
    ScenTask* subjectTask = subject != nullptr ? subject->GetTask() : nullptr;

    // The objective is the boss task again, kept the mission's own.
    objective->CopyFrom(*boss);
    objective->SetFormationSubGroup(boss->GetFormationSubGroup());
    // Class, assigner and mission plan say whose task this is, not what it asks for, so they are
    // put back after the copy from the boss task.
    objective->SetTaskClass(savedClass);
    objective->SetAssigner(savedAssigner);
    objective->SetMissionPlan(&plan);

    // A plan that had no forces is not regrouped. The added group then stays empty and dropIt
    // stays false.
    if (hadForces) {
        planner.RebuildMissionForceGroups(plan, regrouped, dropIt);
        if (const ScenForceGroup* total = plan.GetTotalForceGroup()) {
            // What is new is the rebuilt total less the old one. With A and B before and A, B and
            // C now, the cull leaves C in added.
            total->CopyTo(*added);
            CullUnitsAssignedTo(*oldTotal, *added);
        }
    }
    // A player's order keeps the objective's progress unless it is still to come.
    if (boss->GetTaskClass() == TaskClass::kPlayerTask && savedStatus != TaskStatus::kFuture)
        objective->SetStatus(savedStatus);

    // The flag was compared before the copy, so this runs only on a real change. Setting it
    // registers the plan with a crossing point; clearing it takes the plan off the crossing's list
    // before the plan's own pointer is cleared, so neither side is left pointing at the other.
    if (crossingChanged) {
        if (objective->GetSeizeBridgesFlag()) {
            plan.RegisterWithCrossingPoint();
        } else if (ScenCrossingPoint* crossing = plan.GetCrossingPoint()) {
            if (crossing->ContainsCrossingMission(&plan))
                crossing->RemoveCrossingMission(&plan);
            plan.SetCrossingPoint(nullptr);
        }
    }
    // Checked after the crossing was updated, so that a plan about to be dropped still leaves the
    // crossing's list in step with its objective.
    if (dropIt)
        return ScenPlanScheduling::kReplanNeeded;
    // A plan that is not current has had its objective, forces and crossing refreshed by now, and
    // that is as far as it goes.
    if (plan.GetStatus() != ScenMissionPlan::kStatusCurrent)
        return ScenPlanScheduling::kNoRevision;

    // Forces that left the mission cannot be revised away.
    bool lost = false;
    if (const ScenForceGroup* total = plan.GetTotalForceGroup()) {
        if (added->HasHead()) {
            // Taking the added forces out of the new total must give back the old total. If A and
            // B became A and C, added is C and what is kept is A alone, which differs from A and
            // B: B was lost and the plan has to be made again.
            const CPtr<ScenForceGroup> kept(new ScenForceGroup());
            total->CopyTo(*kept);
            kept->RemoveGroup(*added);
            lost = !kept->IsEqual(*oldTotal);
        } else {
            lost = !total->IsEqual(*oldTotal);
        }
    }
    ScenTask* missionTask = plan.GetMissionTask();
    if (lost || missionTask == nullptr) {
        dropIt = true;
        return ScenPlanScheduling::kReplanNeeded;
    }

    // A mission task that was not derived cannot be adjusted while the subject is reacting, nor
    // when it is a hold; both ask for a new plan. Derived mission tasks pass this test.
    if (missionTask->GetTaskClass() != TaskClass::kDerivedMissionTask &&
        ((subject != nullptr && subject->IsReacting()) || missionTask->GetType() == TaskType::kHold)) {
        dropIt = true;
        return ScenPlanScheduling::kReplanNeeded;
    }
    const std::int32_t missionType = missionTask->GetType();
    if (missionType == TaskType::kAttack || missionType == TaskType::kProbe ||
        missionType == TaskType::kConstructBridge)
        return ReviseAttackRoad(plan, *boss, *missionTask, subjectTask, level, *added, dropIt);

    // The general road.
    const int locationCase =
        ReviseLocationCase(plan, *boss, *missionTask, oldObjectiveLocation, oldApproachPoint);
    // The mission task carries the level of this revision as its planner value. Its end is only
    // pulled in to the boss task's end, not extended.
    missionTask->SetPlannerValue(level);
    if (missionTask->GetEndTime() > boss->GetEndTime())
        missionTask->SetEndTimeAfter(boss->GetEndTime());
    ReviseStamp(*missionTask);
    // At level 2 only the mission task's end and the added forces count, so the times, settings
    // and routes of the plan's other tasks are left alone.
    if (level == 2) {
        if (!added->HasHead())
            return ScenPlanScheduling::kRevised;
        return ReviseAddedForces(plan, *added, false, dropIt);
    }

    bool retimed = false;
    missionTask->SetPriority(boss->GetPriority());
    missionTask->SetFacingAuto(boss->GetFacingAuto());
    missionTask->CopyThresholdsFrom(*boss, false);
    missionTask->SetStartAtClamped(boss->GetStartAtTime());
    const bool subjectTaskEnded = ReviseFollowBossTimes(plan, *boss, subjectTask, true, retimed);
    // The ended task must not be given routes, formations or waypoints below. The steps that
    // follow accept a null subject task, while the flag remembers what happened for the result.
    if (subjectTaskEnded)
        subjectTask = nullptr;

    if (level >= kReviseSupportLevel)
        planner.AdjustSupportTasks(plan, withOrdersDelay);
    if (level >= kReviseRouteLevel && level != kReviseFormationLevel)
        ReviseRoutes(plan, *boss, *missionTask, subjectTask, level, locationCase);

    // This flag decides two things: whether the formation may come from the subject's own
    // sub-group, and whether the subject takes a place in a formation instead of copying the boss
    // task's waypoints.
    const bool useSubGroup = plan.TestTaskFlag(missionTask);
    if (level >= kReviseFormationLevel && level != kReviseWaypointLevel) {
        ReviseFormationSource source;
        source.boss = boss.Get();
        // If no sub-group is found the pointer stays null and the formation is taken from the boss
        // task set just above.
        if (useSubGroup && subject != nullptr)
            source.subGroup = PlanDoctrine::FindObjectiveSubGroup(boss.Get(), subject);
        ReviseFormations(plan, *boss, *missionTask, subjectTask, locationCase, source);
    }
    // Runs last of the steps, so that the route planned there already uses the new route type and
    // the location of the regrouped task.
    if (level >= kReviseWaypointLevel)
        ReviseWaypoints(planner, plan, *boss, *objective, subjectTask, level, locationCase, useSubGroup,
                        oldObjectiveLocation);

    // The subject sees a new revision of its task without a new stamp.
    if (subjectTask != nullptr)
        subjectTask->SetRevision(subjectTask->GetRevision() + 1);
    // Reported only now, after the mission task and the remaining live tasks have followed the
    // boss task, so the plan is consistent even though the subject needs a new one.
    if (subjectTaskEnded) {
        dropIt = true;
        return ScenPlanScheduling::kReplanNeeded;
    }
    return ScenPlanScheduling::kRevised;
}
