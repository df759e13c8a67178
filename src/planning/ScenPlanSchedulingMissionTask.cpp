// The mission task: the task a mission plan's doctrine plans from, made from
// the plan's objective for the headquarters itself or, when a subordinate
// carries the objective out, from that subordinate's part in it.

#include "planning/ScenPlanScheduling.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/PlanningServices.h"
#include "allocation/PositionSelection.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Lead added to the current time wherever a start is set here, so that a derived task does not
// begin in the past.
constexpr FPDuration kMissionTaskOneMinute = FPDuration::FromMinutes(1);
constexpr std::int32_t kMissionTaskSubjectTimingMode = 2;
// A placement stays within 0.7 of the sub-group's frontage.
constexpr CPodFloat kMissionTaskSubGroupShare = CPodFloat::FromRaw(2867);
// Subjects of one headquarters spread round the objective at 0.8 of the
// ground their group covers, on bearings in hundredths of a radian.
constexpr CPodFloat kMissionTaskSpreadShare = CPodFloat::FromRaw(3277);
// A full turn is about 6.283 radians, so 628 hundredths stay just short of one turn and no two
// step counts from 0 to 627 share a bearing.
constexpr std::uint32_t kMissionTaskBearingSteps = 628;
// The formation whose ground a subject's group is reckoned in.
constexpr std::int32_t kMissionTaskSpreadFormation = kScenFormationVee;
// Sub-group roles that stand where they are.
constexpr std::int32_t kMissionTaskInSituGuard = 6;
constexpr std::int32_t kMissionTaskInSituFiller = 9;

// Without a current scenario this yields a default-constructed time, so callers need no null check
// of their own.
FPDateTime MissionTaskNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Any status other than current or future counts as not live, and such a support task gives its
// forces back to the mission.
bool MissionTaskIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// The forces of a new mission task: the whole mission less the live support
// tasks' forces, or the core group.
void MissionTaskSetForces(const ScenMissionPlan& plan, ScenTask& task, bool takeOutSupportForces)
{
    // A task without a force group is left as it is. The same holds when the plan lacks the group
    // to copy from: the task then keeps whatever forces it already has.
    ScenForceGroup* group = task.GetForceGroup();
    if (group == nullptr)
        return;
    if (!takeOutSupportForces) {
        if (const ScenForceGroup* core = plan.GetCoreForceGroup(); core != nullptr && core != group)
            core->CopyTo(*group);
        return;
    }
    // The copy has to come before the loop, since the loop takes groups out of what the copy put
    // in.
    if (const ScenForceGroup* total = plan.GetTotalForceGroup(); total != nullptr && total != group)
        total->CopyTo(*group);
    // Null entries, tasks that are no longer live and groups without a head are passed over, so
    // only forces really tied up in support leave the group.
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks())
        if (const ScenTask* support = entry.Get(); support != nullptr && MissionTaskIsLive(*support))
            if (const ScenForceGroup* supportGroup = support->GetForceGroup();
                supportGroup != nullptr && supportGroup->HasHead())
                group->RemoveGroup(*supportGroup);
}

// Plain Secure counts here too, so a Defend task under a Secure objective takes over that
// objective's formation as one under a crossing objective does.
bool MissionTaskIsCrossingType(std::int32_t type)
{
    return type == TaskType::kSecure || type == TaskType::kSecureCrossing || type == TaskType::kDenyCrossing ||
           type == TaskType::kConstructBridge;
}

// Types the headquarters' own mission task is not searched a place for.
bool MissionTaskKeepsItsPlace(std::int32_t type)
{
    // The exemption covers only the search for a deployment position; AdjustTaskLocation still
    // runs for these types and may shift them.
    return type == TaskType::kConstructBridge || type == TaskType::kAttack || type == TaskType::kProbe ||
           type == TaskType::kMove || type == TaskType::kAssault || type == TaskType::kReorg;
}

// The men of the force group of the task, 0 without values.
std::int32_t MissionTaskPersonnel(const ScenTask& task)
{
    ScenForceGroup* group = task.GetForceGroup();
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    return values != nullptr ? values->personnel : 0;
}

// The point is changed in place, and stays as it is when there is no scenario or no map.
void MissionTaskClamp(FPPoint<std::int32_t>& point)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr)
        map->ClampToMap(point);
}
} // namespace

// Works in two ways. An objective held by the owner itself is copied and then corrected field by
// field; one held by another force goes to MakeSubjectMissionTask, which builds a fresh task and
// takes no notice of the mode. Both ways meet again at the route handling below. Null comes back
// when there is no plan, objective or owner, or when the task could not be created.
ScenTask* ScenPlanScheduling::MakeMissionTask(ScenMissionPlan* plan, int mode, bool takeOutSupportForces)
{
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (objective == nullptr || m_owner == nullptr)
        return nullptr;
    const std::int32_t objectiveType = objective->GetType();
    const FPDateTime now = MissionTaskNow();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();

    ScenTask* task = nullptr;
    if (objective->GetForce() != m_owner) {
        task = MakeSubjectMissionTask(plan, takeOutSupportForces);
        if (task == nullptr)
            return nullptr;
    } else {
        task = CreateTask(m_owner, objectiveType, plan, TaskClass::kDerivedMissionTask);
        if (task == nullptr)
            return nullptr;
        // The copy brings the objective's own status, class and plan with it, so these are set
        // again right after it, although the class and plan were already given to CreateTask.
        task->CopyFrom(*objective);
        task->SetStatus(TaskStatus::kCurrent);
        task->SetTaskClass(TaskClass::kDerivedMissionTask);
        task->SetMissionPlan(plan);
        // Before the game starts the objective's own times stand.
        if (scenario != nullptr && now > scenario->GetStartTime()) {
            // The start is the later of the task's own start and one minute from now, but never
            // past the objective's end. At 10:00, a start of 09:30 with an end of 12:00 becomes
            // 10:01; with an end of 10:00 it becomes 10:00.
            task->SetStartTimeAfter(
                std::min(objective->GetEndTime(), std::max(task->GetStartTime(), now + kMissionTaskOneMinute)));
            task->SetEndTimeAfter(objective->GetEndTime());
            task->AdoptHHourFrom(*objective);
        }
        // These relations belong to the objective. Left in the copy, they would tie the derived
        // task to the objective's neighbours.
        task->GetPrecedingTasks().clear();
        task->GetFollowingTasks().clear();
        task->GetLinkedTasks().clear();
        MissionTaskSetForces(*plan, *task, takeOutSupportForces);
        // An assault is timed with mode 0 whatever mode the caller asked for;
        // MakeSubjectMissionTask makes the same exception.
        const std::int32_t timingMode = task->GetType() == TaskType::kAssault ? 0 : mode;
        // The order itself goes first: an order held back holds its
        // mission back with it.
        task->EstimateTiming(objective, timingMode, objective);
        task->CopyThresholdsFrom(*objective, false);
        task->SetPriority(objective->GetPriority());
        // Must run before the test for in situ below, which decides between standing at the force
        // and searching for a place.
        SetMissionTaskFormation(plan, task);

        ScenRealForce* force = task->GetForce();
        if (task->GetFormationType() == kScenFormationInSitu) {
            if (force != nullptr)
                task->SetLocation(force->GetLocation());
        } else {
            // The copied location is kept apart because AdjustTaskLocation writes its result into
            // the other variable; comparing the two later tells whether the task has to move at
            // all.
            const FPPoint<std::int32_t> location = task->GetLocation();
            FPPoint<std::int32_t> placed = location;
            const bool moved = AdjustTaskLocation(plan, task, placed);
            // A position is searched only if the force is not under player orders, the adjustment
            // did not move the point and the type does not keep its place. In all other cases the
            // adjusted point is used as it came back.
            if (force != nullptr && !force->GetPlayerOrdersFlag() && !moved &&
                !MissionTaskKeepsItsPlace(objectiveType)) {
                const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
                // The radius is raised to at least one average terrain cell and then capped by the
                // sub-group's frontage, so the cap wins. A radius of 500, a cell step of 1000 and
                // a frontage of 1200 give 1000 first and then about 840.
                std::int32_t radius = std::max(task->GetRadius(), terrain != nullptr ? terrain->GetAverageCellStep() : 0);
                if (const ScenFormationSubGroup* sub = task->GetFormationSubGroup())
                    radius = std::min(radius, (CPodFloat(sub->GetFrontage()) * kMissionTaskSubGroupShare).ToInt());
                // The objective's third point remembers the place found by an earlier search.
                // While it is null no differing place has been stored, and the search runs again
                // on the next call.
                const FPPoint<std::int32_t> marker = objective->GetThirdPoint();
                if (marker == FPNullPoint) {
                    FPPoint<std::int32_t> reference = location;
                    if (objectiveType == TaskType::kSecureCrossing || objectiveType == TaskType::kDenyCrossing) {
                        // For crossing tasks the search centres on the crossing itself, the task's
                        // own or else the nearest one to its location. With neither, it centres on
                        // the location.
                        const ScenCrossingPoint* crossing = task->GetCrossingPoint();
                        if (crossing == nullptr && scenario != nullptr)
                            crossing = scenario->FindNearestCrossingPoint(location);
                        if (crossing != nullptr)
                            reference = crossing->GetLocation();
                    }
                    DeploymentPositionRequest request;
                    request.target = reference;
                    request.group = task->GetForceGroup();
                    request.taskType = task->GetType();
                    request.missionPlan = plan;
                    request.maxRadius = radius;
                    request.exclusionArgument = task;
                    placed = SelectDeploymentPosition(request);
                } else {
                    // Placed once: the mission keeps the place it was given.
                    placed = marker;
                }
                // The second point of the task keeps the place originally ordered, while the
                // objective's third point stores the new one for the next time this mission task
                // is made.
                if (placed != location) {
                    task->SetSecondPoint(location);
                    task->SetLocation(placed);
                    objective->SetThirdPoint(placed);
                }
            } else if (placed != location) {
                task->SetSecondPoint(location);
                task->SetLocation(placed);
            }
        }
    }

    // Done before the route is planned, so that the planner is handed a task with a definite route
    // type.
    if (task->GetRouteType() == RouteType::kUnspecified)
        task->SetRouteType(RouteType::kAvoidance);
    // The location may have changed since the route was laid, so an existing route is planned anew
    // to the present one. If that fails the route is dropped rather than left leading to the old
    // place. A task without a route gets none here.
    if (task->HasRoute()) {
        FPRouteOutput route;
        if (PlanTaskRouteAroundEnemies(*task, plan, task->GetLocation(), route, nullptr))
            task->SetRoute(route);
        else
            task->ResetRoute();
    }
    return task;
}

// Uses the core group as it stands, with no support forces taken out, and changes the class only
// after the task is complete.
ScenTask* ScenPlanScheduling::MakeTempMissionTask(ScenMissionPlan* plan, int mode)
{
    ScenTask* task = MakeMissionTask(plan, mode, false);
    if (task != nullptr)
        task->SetTaskClass(TaskClass::kTempMissionTask);
    return task;
}

// Unlike the copy made for the headquarters' own objective, this starts from an empty task and
// takes over selected fields, so the objective's links to other tasks never enter it.
ScenTask* ScenPlanScheduling::MakeSubjectMissionTask(ScenMissionPlan* plan, bool takeOutSupportForces)
{
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (objective == nullptr || m_owner == nullptr)
        return nullptr;
    const std::int32_t objectiveType = objective->GetType();
    ScenTask* task = CreateTask(m_owner, objectiveType, plan, TaskClass::kDerivedMissionTask);
    if (task == nullptr)
        return nullptr;
    // The forces must be in place before PlaceSubjectTask is called, because the number of men in
    // them sets the distance from the objective.
    MissionTaskSetForces(*plan, *task, takeOutSupportForces);
    const FPDateTime end = objective->GetEndTime();
    // The objective's own start plays no part: the task begins one minute from now, or at the
    // objective's end if that comes sooner.
    task->SetStartTimeAfter(std::min(end, MissionTaskNow() + kMissionTaskOneMinute));
    task->SetEndTimeAfter(end);
    task->EstimateTiming(objective, objectiveType == TaskType::kAssault ? 0 : kMissionTaskSubjectTimingMode, objective);
    task->CopyThresholdsFrom(*objective, false);
    task->SetRouteType(objective->GetRouteType());
    SetMissionTaskFormation(plan, task);
    task->SetCrossingPoint(objective->GetCrossingPoint());
    CPodVector<FPPoint<std::int32_t>> waypoints;
    objective->CopyWaypointsTo(waypoints);
    task->SetWaypoints(waypoints);
    task->SetLocation(PlaceSubjectTask(plan, task));
    if (objectiveType == TaskType::kConstructBridge)
        task->SetPlannerValue(0);
    return task;
}

// Takes one of two paths. If the objective has a formation and the task is of the same kind, or
// defends a crossing, the owner's sub-group and the whole formation are taken over. Otherwise only
// what suits the task's type is copied and the formation type is mostly left unspecified.
void ScenPlanScheduling::SetMissionTaskFormation(ScenMissionPlan* plan, ScenTask* task)
{
    if (plan == nullptr || task == nullptr)
        return;
    const ScenTask* boss = plan->GetBossTask();
    const ScenTask* objective = plan->GetObjectiveTask();
    if (objective == nullptr)
        return;
    const std::int32_t objectiveType = objective->GetType();
    const std::int32_t type = task->GetType();
    const std::int32_t objectiveFormation = objective->GetFormationType();
    const bool fireType = type == TaskType::kBombard || type == TaskType::kFire;
    const bool defendsCrossing = type == TaskType::kDefend && MissionTaskIsCrossingType(objectiveType);
    const bool holds = objectiveFormation == kScenFormationInSitu || type == TaskType::kHold;
    if (objectiveFormation != kScenFormationNone && !fireType && (type == objectiveType || defendsCrossing)) {
        ScenFormationSubGroup* sub = PlanDoctrine::FindObjectiveSubGroup(objective, m_owner);
        // True when the owner has no sub-group and the plan no boss task, or when the objective
        // was abandoned; CopyFormationFrom is told so by its third argument.
        const bool own = (sub == nullptr && boss == nullptr) || objective->GetStatus() == TaskStatus::kAbandoned;
        task->SetFormationSubGroup(sub);
        task->CopyFormationFrom(*objective, true, own, sub, task);
        // Comes after the copy, which could otherwise put the objective's formation type over it.
        if (holds)
            task->SetFormationType(kScenFormationInSitu);
        return;
    }
    // A Move, or a Defend whose objective is no crossing type, takes no formation from the
    // objective, only its facing, and that only if it was set by hand rather than automatically.
    if (type != TaskType::kMove && (type != TaskType::kDefend || MissionTaskIsCrossingType(objectiveType))) {
        task->CopyFormationFrom(*objective, true, false, nullptr, task);
    } else if (!objective->GetFacingAuto()) {
        task->SetFacing(objective->GetFacing());
        task->SetFacingAuto(false);
    }
    // Holding is tested first, so it wins for an Exit objective too. An Exit that does not hold
    // keeps the formation type it has by now.
    if (holds)
        task->SetFormationType(kScenFormationInSitu);
    else if (objectiveType != TaskType::kExit)
        task->SetFormationType(kScenFormationUnspecified);
}

// Chooses a point by task type first, then by the objective's formation, and last by a spread
// round the objective. Hold and fire tasks return early, so their points are neither clamped to
// the map nor adjusted.
FPPoint<std::int32_t> ScenPlanScheduling::PlaceSubjectTask(ScenMissionPlan* plan, ScenTask* task)
{
    const FPPoint<std::int32_t> hqLocation = m_owner != nullptr ? m_owner->GetLocation() : FPNullPoint;
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (task == nullptr || objective == nullptr)
        return hqLocation;
    const std::int32_t type = task->GetType();
    const FPPoint<std::int32_t> objectiveLocation = objective->GetLocation();
    if (type == TaskType::kHold)
        return hqLocation;
    if (type == TaskType::kBombard || type == TaskType::kFire)
        return objectiveLocation;

    const std::int32_t objectiveFormation = objective->GetFormationType();
    const ScenRealForce* force = task->GetForce();
    const FPPoint<std::int32_t> forceLocation = force != nullptr ? force->GetLocation() : hqLocation;
    CPodFloat facing = objective->GetFacing();
    // With automatic facing, the direction of the last leg is used: from the waypoint before the
    // final one to the objective. Three waypoints give index 1, two give index 0; with fewer the
    // stored facing stands.
    if (objective->GetFacingAuto() && objective->GetWaypointCount() > 1)
        facing = objective->GetWaypoint(objective->GetWaypointCount() - 2).BearingTo(objectiveLocation);

    // A subject the formation of another's attack gives no place of its own
    // attacks that attack's objective: placed where it stands, its staff
    // would take the objective as reached before it moved and report it
    // secured from kilometres away. Standing in situ keeps its own place.
    const bool attack = type == TaskType::kAttack || type == TaskType::kProbe;
    FPPoint<std::int32_t> point = hqLocation;
    if (objectiveFormation != kScenFormationNone && plan->GetBossTask() != nullptr) {
        const ScenFormationSubGroup* sub = PlanDoctrine::FindObjectiveSubGroup(objective, m_owner);
        if (sub == nullptr && !attack)
            return hqLocation;
        // Without a sub-group the role is -1, which matches neither in situ role.
        const std::int32_t role = sub != nullptr ? sub->GetRole() : -1;
        const bool inSitu = objectiveFormation == kScenFormationInSitu || role == kMissionTaskInSituGuard ||
                            role == kMissionTaskInSituFiller;
        if (attack && !inSitu && (sub == nullptr || objectiveFormation == kScenFormationUnspecified)) {
            point = objectiveLocation;
        } else if (inSitu || objectiveFormation == kScenFormationUnspecified) {
            point = forceLocation;
        } else {
            // The sub-group's own offset in the formation, turned to the
            // objective's facing.
            FPPolarCoord<std::int32_t> offset = sub->GetOffset();
            // The sub-group cannot be null in this branch: without one, a task that is no attack
            // has returned above, and an attack has gone to the objective or stayed in situ.
            offset.Rotate(facing);
            point = objectiveLocation + FPPoint<std::int32_t>(offset);
        }
    } else if (objectiveFormation == kScenFormationInSitu) {
        point = forceLocation;
    } else {
        // The distance is 0.8 of the mean of frontage and depth. A frontage of 1000 and a depth of
        // 600 give a half of 800 and a distance of about 640.
        std::int32_t frontage = 0;
        std::int32_t depth = 0;
        GetFormationFrontageDepth(frontage, depth, kMissionTaskSpreadFormation, MissionTaskPersonnel(*task), false);
        const std::int32_t half = (frontage + depth) / 2;
        const std::int32_t distance = (CPodFloat(half) * kMissionTaskSpreadShare).ToInt();
        // The product of two object IDs wraps as 32 bits do, computed
        // unsigned so that it never overflows.
        const ScenRealForce* subject = plan->GetPlanSubject();
        // The bearing depends on the two IDs alone, so the same pair comes out on the same side at
        // each call. IDs 40 and 50 give 2000, which leaves 116 after division by 628, a bearing of
        // 1.16 radians. A missing force counts as 0 and gives bearing 0.
        const std::uint32_t a = subject != nullptr ? static_cast<std::uint32_t>(subject->GetObjectID()) : 0U;
        const std::uint32_t b = force != nullptr ? static_cast<std::uint32_t>(force->GetObjectID()) : 0U;
        const std::int32_t product = static_cast<std::int32_t>(a * b);
        // The divisor is cast to keep the division signed; an unsigned one would turn a negative
        // product into a large positive number. The remainder keeps the product's sign, so steps
        // run from -627 to 627.
        const std::int32_t steps = product % static_cast<std::int32_t>(kMissionTaskBearingSteps);
        const CPodFloat bearing = CPodFloat::FromRatio(steps, 100);
        point = objectiveLocation + FPPoint<std::int32_t>(FPPolarCoord<std::int32_t>(bearing, distance));
    }
    MissionTaskClamp(point);
    // A point that ends up on the headquarters' own location is left there without adjustment.
    if (point != hqLocation)
        AdjustTaskLocation(plan, task, point);
    return point;
}
