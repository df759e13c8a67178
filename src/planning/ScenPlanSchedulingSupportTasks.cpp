// The tasks that support a mission outside its own time line: the depot its
// base runs, a bridge to build or a crossing or post to hold for the parts of
// the force that cannot move with the main body, and the firebases of guns
// that stand and fire instead.

#include "planning/ScenPlanScheduling.h"

#include "allocation/CreateTaskForForce.h"
#include "allocation/CullUnitsAssignedToFunction.h"
#include "allocation/DetermineIsolatedFGsFunction.h"
#include "allocation/PlanTaskQueries.h"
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
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// The planner value that SupportTasksMarkChanged writes on a task when this code gives it a new
// use or takes the old one away.
constexpr std::int32_t kSupportReplacedLevel = 10;
// A mission in this formation gets no extra tasks for isolated groups: PlanSupportTasks returns
// before looking for them.
constexpr std::int32_t kSupportInSituFormation = 10;
// What a support task gets when its mission has any formation but the in-situ one, so it does not
// copy the mission's own.
constexpr std::int32_t kSupportUnspecifiedFormation = 11;
constexpr std::int32_t kSupportBuildBridgeRole = 24;
// A bridge or crossing post further than this from the crossing is no help.
constexpr std::int32_t kSupportCrossingReach = 500;
constexpr std::int32_t kSupportBridgeClass = 2;
// Control around an exit that still wants a depot there.
constexpr std::int32_t kSupportContestedExit = 2;

// With no current scenario the result is a default-constructed time, so callers can go on without
// a null check of their own.
FPDateTime SupportTasksNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// An ended depot task does not count as a depot in place: SupportTasksSetUpDepot goes on past it
// and may make a new one.
bool SupportTasksIsEnded(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCompleted || task.GetStatus() == TaskStatus::kAbandoned;
}

// Called after a task changes its role or is newly made as a depot, so that its planner value and
// its timestamp move together.
void SupportTasksMarkChanged(ScenTask& task)
{
    task.SetPlannerValue(kSupportReplacedLevel);
    task.SetTimestamp(SupportTasksNow(), false);
}

// Where a support task goes back to when the mission no longer asks for
// support: with the reserve of an attack, on the mission's ground otherwise,
// where the guns stand for a fire mission.
FPPoint<std::int32_t> SupportTasksReturnPoint(const ScenMissionPlan& plan, const ScenTask& missionTask,
                                         const FPPoint<std::int32_t>& ownPoint)
{
    // The plan may have no reserve, and the fallback then depends on the mission: an attack or
    // probe leaves the task at the point the caller passed in, while a delay sends it to the
    // mission's own location.
    const ScenTask* reserve = plan.FindTaskByRole(ScenPlanRole::kReserve, false);
    switch (missionTask.GetType()) {
    case TaskType::kAttack:
    case TaskType::kProbe:
        return reserve != nullptr ? reserve->GetLocation() : ownPoint;
    case TaskType::kDelay:
        return reserve != nullptr ? reserve->GetLocation() : missionTask.GetLocation();
    case TaskType::kBombard:
    case TaskType::kFire:
        return ownPoint;
    default:
        return missionTask.GetLocation();
    }
}

// A new depot task takes its base's forces out of the mission's body.
void SupportTasksTakeOutOfBody(const ScenTask& depotTask, ScenForceGroup* core, ScenForceGroup* main, bool cull)
{
    const ScenForceGroup* group = depotTask.GetForceGroup();
    if (group == nullptr)
        return;
    // Either body may be null and is then skipped, so a plan with a main body and no core still
    // has its main body put right.
    for (ScenForceGroup* body : {core, main}) {
        if (body == nullptr)
            continue;
        // A depot task just made through SupportTasksNewDepotTask culls its units from the body.
        // The callers that turn an existing task into a depot, or lift the base out of another
        // task, remove the group as a whole instead.
        if (cull)
            CullUnitsAssignedTo(*group, *body);
        else
            body->RemoveGroup(*group);
    }
}

ScenTask* SupportTasksNewDepotTask(ScenRealForce& base, ScenMissionPlan& plan, ScenTask& missionTask, std::int32_t mode,
                              ScenForceGroup* core, ScenForceGroup* main)
{
    // Creation can fail. The null return comes before the bodies are touched, so a failed attempt
    // leaves core and main as they were.
    ScenTask* depotTask = base.GetDepot().CreateDepotTask(plan, missionTask, mode);
    if (depotTask == nullptr)
        return nullptr;
    SupportTasksTakeOutOfBody(*depotTask, core, main, true);
    SupportTasksMarkChanged(*depotTask);
    return depotTask;
}

// Undoes what SupportTasksSetUpDepot did: the task leaves the plan's first extra list, its forces
// rejoin both bodies, and the task itself lives on as a plain Defend.
void SupportTasksClearDepot(ScenMissionPlan& plan, ScenTask& missionTask, ScenForceGroup* core, ScenForceGroup* main)
{
    if (!plan.HasDepotTask(nullptr))
        return;
    ScenTask* depotTask = plan.FindDepotTask(nullptr);
    if (depotTask == nullptr)
        return;
    plan.RemoveFirstExtraTask(depotTask);
    // A group without a head has no forces worth giving back, so it is not added to either body.
    if (const ScenForceGroup* group = depotTask->GetForceGroup(); group != nullptr && group->HasHead()) {
        if (core != nullptr)
            core->AddGroup(*group);
        if (main != nullptr)
            main->AddGroup(*group);
    }
    // An unspecified role with type Defend is the state SupportTasksMakeDepotOf asks for, so the
    // same task can become a depot again if support is requested later.
    depotTask->SetPlanTaskType(ScenPlanRole::kUnspecified);
    depotTask->SetType(TaskType::kDefend);
    SupportTasksMarkChanged(*depotTask);
    // The task's present location goes in as the fallback and must be read before it is
    // overwritten; the return point may well be that same place.
    depotTask->SetLocation(SupportTasksReturnPoint(plan, missionTask, depotTask->GetLocation()));
    // The end is brought forward but not pushed back. With a mission ending at 18:00, a depot task
    // ending at 20:00 is cut to 18:00, and one ending at 16:00 keeps its end.
    if (depotTask->GetEndTime() > missionTask.GetEndTime())
        depotTask->SetEnd(missionTask.GetEndTime());
}

void SupportTasksClearFirebases(ScenMissionPlan& plan, ScenTask& missionTask, ScenForceGroup* main)
{
    if (!plan.HasFirebaseTask(nullptr))
        return;
    // The tasks are gathered into a separate list first, because the loop takes them out of the
    // plan's second extra list as it goes.
    std::vector<ScenTask*> firebases;
    plan.CollectFirebaseTasks(firebases);
    for (ScenTask* firebase : firebases) {
        // Firebase groups go back to the main body alone, which matches SupportTasksMakeFirebases,
        // where the main body is the one they were taken from.
        if (const ScenForceGroup* group = firebase->GetForceGroup();
            group != nullptr && group->HasHead() && main != nullptr)
            main->AddGroup(*group);
        plan.RemoveSecondExtraTask(firebase);
        firebase->SetPlanTaskType(ScenPlanRole::kUnspecified);
        firebase->SetType(TaskType::kDefend);
        SupportTasksMarkChanged(*firebase);
        const ScenRealForce* guns = firebase->GetForce();
        // The fallback is where the guns really are, with the task's location used if it has no
        // force. For a fire mission this keeps the guns on the ground they hold.
        const FPPoint<std::int32_t> standing = guns != nullptr ? guns->GetLocation() : firebase->GetLocation();
        firebase->SetLocation(SupportTasksReturnPoint(plan, missionTask, standing));
    }
}

// The base's own Defend for it alone becomes the depot task.
void SupportTasksMakeDepotOf(ScenMissionPlan& plan, ScenRealForce& base, ScenTask& task, ScenTask& missionTask,
                        const ScenTask* objective, ScenForceGroup* core, ScenForceGroup* main)
{
    // A task of another type, with a role already given or with a group that is not empty, is left
    // alone. The caller returns either way, so no second depot task is made for that base.
    const ScenForceGroup* group = task.GetForceGroup();
    if (group == nullptr || !group->IsEmpty() || task.GetType() != TaskType::kDefend ||
        task.GetPlanTaskType() != ScenPlanRole::kUnspecified)
        return;
    task.SetPlanTaskType(ScenPlanRole::kDepot);
    // A task new to the plan's lists is added, and its group is taken out of both bodies without
    // asking. One already listed may have left a body before, so each body is first asked whether
    // it still holds the base.
    if (!plan.ContainsListedTask(&task)) {
        plan.AddFirstExtraTask(&task);
        SupportTasksTakeOutOfBody(task, core, main, false);
    } else {
        if (core != nullptr && core->ContainsForce(&base))
            core->RemoveGroup(*group);
        if (main != nullptr && main->ContainsForce(&base))
            main->RemoveGroup(*group);
    }
    SupportTasksMarkChanged(task);
    ScenDepot& depot = base.GetDepot();
    // An existing Defend was placed for its own purpose, so the depot is asked whether that place
    // will do, and a new one is planned only if it will not.
    if (depot.ShouldRelocate(plan, missionTask, task))
        depot.PlanDepotLocation(plan, missionTask, task);
    if (objective != nullptr && task.GetEndTime() > objective->GetEndTime())
        task.SetEnd(objective->GetEndTime());
}

// Works through the cases in order and stops at the first that fits: a depot task still running, a
// task the base leads, a task that carries the base within a formation, a depot task that has
// ended, and last a base with no task in this plan. Without a base in the total force group
// nothing happens. The order matters, since a base already busy in the plan must not be given a
// second task.
void SupportTasksSetUpDepot(ScenMissionPlan& plan, ScenTask& missionTask, std::int32_t mode, ScenForceGroup* core,
                       ScenForceGroup* main)
{
    const ScenForceGroup* total = plan.GetTotalForceGroup();
    ScenRealForce* base = total != nullptr ? total->FindGroupBase() : nullptr;
    if (base == nullptr)
        return;
    // The CPtr keeps hold of the task while the code further down takes it out of the plan's lists
    // and deletes it.
    const CPtr<ScenTask> depotTask(plan.FindDepotTask(&base->GetDepot()));
    if (depotTask != nullptr && !SupportTasksIsEnded(*depotTask))
        return;
    if (ScenTask* own = plan.FindFirstTaskOfForce(base)) {
        SupportTasksMakeDepotOf(plan, *base, *own, missionTask, plan.GetObjectiveTask(), core, main);
        return;
    }
    if (ScenTask* carrier = plan.FindTaskWithForce(base); carrier != nullptr && carrier->GetForceFormation() != nullptr) {
        // The base can be lifted out if it has a subgroup in the carrier's formation and that
        // subgroup is empty; otherwise the carrier keeps it and no depot is made.
        const ScenFormationSubGroup* sub = PlanDoctrine::FindObjectiveSubGroup(carrier, base);
        ScenForceGroup* carried = carrier->GetForceGroup();
        if (sub == nullptr || !sub->IsEmpty() || carried == nullptr)
            return;
        // A temporary group rooted at the base stands for the base by itself, because RemoveGroup
        // takes a group and not a force. It is removed from the carrier before the depot task is
        // made, so that the base is not in two tasks' groups at once.
        const CPtr<ScenForceGroup> alone(new ScenForceGroup());
        alone->SetRootForce(base);
        carried->RemoveGroup(*alone);
        if (ScenTask* made = base->GetDepot().CreateDepotTask(plan, missionTask, mode)) {
            SupportTasksTakeOutOfBody(*made, core, main, false);
            SupportTasksMarkChanged(*made);
        }
        return;
    }
    if (depotTask != nullptr) {
        // This depot task has ended. If the plan still lists it, it is cleared out first, so the
        // replacement made next does not stand beside it.
        if (plan.ContainsListedTask(depotTask.Get())) {
            plan.RemoveFirstExtraTask(depotTask.Get());
            plan.RemovePlanTask(depotTask.Get());
            depotTask->Delete();
        }
        SupportTasksNewDepotTask(*base, plan, missionTask, mode, core, main);
        return;
    }
    // A base on no task of its own, or on one of a mission nobody gave, is free
    // to run the depot; one serving another headquarters' order is not.
    const ScenTask* current = base->GetTask();
    const ScenMissionPlan* currentPlan = current != nullptr ? current->GetMissionPlan() : nullptr;
    if (total->ContainsForce(base) && current != nullptr && (currentPlan == nullptr || currentPlan->GetBossTask() == nullptr))
        SupportTasksNewDepotTask(*base, plan, missionTask, mode, core, main);
}

void SupportTasksMakeFirebases(ScenMissionPlan& plan, const ScenTask& missionTask, ScenForceGroup* main)
{
    // Candidates are collected before any of them changes, so giving one its new role and type
    // cannot disturb the search for the rest.
    std::vector<ScenTask*> candidates;
    plan.CollectBombardCandidates(candidates);
    for (ScenTask* candidate : candidates) {
        if (main != nullptr && main->ContainsForce(candidate->GetForce()))
            if (const ScenForceGroup* group = candidate->GetForceGroup())
                main->RemoveGroup(*group);
        if (!plan.IsInSecondExtraTaskList(candidate))
            plan.AddListedTask(candidate);
        // The location is not set here, so the guns stand on the ground their task already named.
        // The role marks them as a firebase, while the type becomes Defend.
        candidate->SetPlanTaskType(ScenPlanRole::kFirebase);
        candidate->SetType(TaskType::kDefend);
        SupportTasksMarkChanged(*candidate);
        if (candidate->GetEndTime() > missionTask.GetEndTime())
            candidate->SetEnd(missionTask.GetEndTime());
    }
}

// The common timing and settings of a support task made from the mission task.
void SupportTasksTimeFromMission(ScenTask& task, ScenTask& missionTask, std::int32_t mode, std::int32_t role)
{
    // The start is the mission's own, but at least a minute from now and no later than the
    // mission's end. For a mission from 10:00 to 18:00: at 08:00 the start is 10:00, at 12:00 it
    // is 12:01, and at 18:30 the 18:31 that results is cut back to 18:00.
    const FPDateTime later = std::max(missionTask.GetStartTime(), SupportTasksNow() + FPDuration::FromMinutes(1));
    const FPDateTime start = std::min(later, missionTask.GetEndTime());
    task.SetStartTimeAfter(start);
    task.SetEndTimeAfter(missionTask.GetEndTime());
    // The H-hour is set to the same start, and the timing is estimated after all three times are
    // in place.
    task.SetHHourClamped(start);
    task.EstimateTiming(&missionTask, mode, nullptr);
    task.CopyThresholdsFrom(missionTask, false);
    task.SetPriority(missionTask.GetPriority());
    task.SetPlanTaskType(role);
    task.SetFormationType(missionTask.GetFormationType() == kSupportInSituFormation ? kSupportInSituFormation
                                                                                    : kSupportUnspecifiedFormation);
}
} // namespace

// Brings the plan's support into line with the order above it. The boss task's request flag
// decides between taking the depot and firebases down and setting them up. A plan without a
// mission task or a boss task is left untouched.
void ScenPlanScheduling::AdjustSupportTasks(ScenMissionPlan& plan, int withOrdersDelay)
{
    ScenTask* missionTask = plan.GetMissionTask();
    const ScenTask* boss = plan.GetBossTask();
    if (missionTask == nullptr || boss == nullptr)
        return;
    ScenForceGroup* core = plan.GetCoreForceGroup();
    ScenForceGroup* main = plan.GetMainForceGroup();
    const bool flag = boss->GetSupportRequestFlag();
    // PlanSupportTasks reads the flag from the mission task and not from the boss, so it has to be
    // copied down even when the rest of this method has nothing to do.
    missionTask->SetSupportRequestFlag(flag);

    if (!flag) {
        SupportTasksClearDepot(plan, *missionTask, core, main);
        SupportTasksClearFirebases(plan, *missionTask, main);
        return;
    }
    // A depot made here gets mode 2 when orders delay applies and mode 0 when it does not.
    SupportTasksSetUpDepot(plan, *missionTask, withOrdersDelay != 0 ? 2 : 0, core, main);
    SupportTasksMakeFirebases(plan, *missionTask, main);

    // Guns of the headquarters' own body stand apart as firebases when it
    // cannot fire itself.
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* objective = plan.GetObjectiveTask();
    if (subject == nullptr || subject->CanBombard() || core == nullptr || core->IsEmpty() ||
        (objective != nullptr && objective->GetPlanTaskType() == ScenPlanRole::kReserve))
        return;
    if (ScenTask* own = plan.FindFirstTaskOfForce(subject))
        if (ScenForceGroup* group = own->GetForceGroup())
            CreateTaskForForce(plan, *group, own, true, nullptr);
}

// Sees to the depot first and then to the groups cut off from the main body. Returns true if a
// depot task was made or kept, or if an isolated group with a head was found; a plan with no base
// but one such group still returns true.
bool ScenPlanScheduling::PlanSupportTasks(ScenMissionPlan* plan, ScenTask* missionTask, int mode)
{
    if (plan == nullptr || missionTask == nullptr)
        return false;
    const ScenForceGroup* group = missionTask->GetForceGroup();
    // The head's location, side and missions are used throughout, so a mission task whose group
    // has no head ends the work here.
    ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    if (head == nullptr)
        return false;
    ScenRealForce* base = group->FindGroupBase();
    ScenTask* depotTask = nullptr;
    bool result = false;

    // A base with player orders is passed over, so the planner neither makes, moves nor removes a
    // depot task for it.
    if (base != nullptr && !base->GetPlayerOrdersFlag() && missionTask->GetSupportRequestFlag()) {
        ScenDepot& depot = base->GetDepot();
        depotTask = plan->FindDepotTask(&depot);
        bool keep = true;
        FPPoint<std::int32_t> exitPoint;
        std::int32_t exitRadius = 0;
        const ScenTask* objective = plan->GetObjectiveTask();
        if (objective != nullptr && objective->GetType() == TaskType::kExit &&
            head->FindExitPoint(exitPoint, exitRadius, plan, missionTask)) {
            const ScenSide* side = head->GetSide();
            // The mission counts as at the exit when it lies within the exit radius: with a radius
            // of 1000, a mission 800 away is at the exit and one 1200 away is not, and the depot
            // is then handled as usual.
            const bool atExit = !missionTask->GetLocation().IsFartherThan(exitPoint, exitRadius);
            if (atExit && side != nullptr &&
                side->GetDominantControlAround(exitPoint, missionTask->GetFrontage()) != kSupportContestedExit) {
                // Forces about to leave the map need no depot behind them.
                if (depotTask != nullptr && plan->ContainsListedTask(depotTask)) {
                    plan->RemoveFirstExtraTask(depotTask);
                    plan->RemovePlanTask(depotTask);
                    depotTask->Delete();
                }
                // The pointer is cleared because the task may just have been deleted, and the
                // isolation search below tests it. Clearing keep as well stops the next block from
                // making a fresh depot at once.
                depotTask = nullptr;
                keep = false;
            }
        }
        if (keep) {
            if (depotTask == nullptr) {
                depotTask = depot.CreateDepotTask(*plan, *missionTask, mode);
                result = depotTask != nullptr;
            } else {
                result = true;
                // A withheld support task still counts as a depot in place, but its location is
                // not reconsidered.
                if (!plan->IsWithheldSupportTask(depotTask) && depot.ShouldRelocate(*plan, *missionTask, *depotTask))
                    depot.PlanDepotLocation(*plan, *missionTask, *depotTask);
            }
        }
    }

    if (missionTask->GetFormationType() == kSupportInSituFormation)
        return result;
    DetermineIsolatedFGsFunction::IslandList islands;
    // The base is passed along only if it has a depot task. After the exit case above, or when no
    // depot could be made, the search gets null instead.
    DetermineIsolatedFGs(*group, islands, head->GetLocation(), missionTask->GetLocation(),
                         depotTask != nullptr ? base : nullptr, missionTask->GetType());
    // Building counts whether it is this mission or another one the head serves under, so a
    // subordinate mission in a bridging operation also sends its isolated groups to the crossing.
    const bool bridging = missionTask->GetType() == TaskType::kConstructBridge ||
                          head->IsUnderMissionOfType(TaskType::kConstructBridge, plan, nullptr);
    for (const CPtr<ScenForceGroup>& island : islands) {
        if (island == nullptr || !island->HasHead())
            continue;
        result = true;
        if (!bridging) {
            // FPNullPoint tells MakeSupportDefendTask to hold where the group's head stands.
            MakeSupportDefendTask(plan, missionTask, mode, *island, ScenPlanRole::kStaticDefend, FPNullPoint);
            continue;
        }
        // The crossing named by the mission comes first; failing that, the one nearest the
        // mission's location is used, not the one nearest the isolated group.
        ScenCrossingPoint* crossing = missionTask->GetCrossingPoint();
        if (crossing == nullptr)
            if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
                crossing = scenario->FindNearestCrossingPoint(missionTask->GetLocation());
        MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        if (crossing == nullptr || terrain == nullptr) {
            MakeSupportDefendTask(plan, missionTask, mode, *island, ScenPlanRole::kStaticDefend, FPNullPoint);
            continue;
        }
        const FPPoint<std::int32_t> site = crossing->GetLocation();
        // The point goes in as the crossing site and comes back as the cell near it that the
        // group's head can reach, so the site is kept apart to measure how far the search had to
        // move.
        FPPoint<std::int32_t> point = site;
        const ScenForceGroupValues* values = island->GetValues(false);
        // Without values for the group, the search runs with movement type 1, and further down the
        // group counts as unable to build.
        const int movementType = values != nullptr ? values->GetMovementType() : 1;
        const bool found = FindNearestConnectedCell(*terrain, point, island->GetHead()->GetLocation(), movementType, 0,
                                                    false, 0, FPNullPoint);
        // With a reach of 500, a reachable cell 400 from the site is used and one 600 away is not.
        // Within reach, a group that can build gets the bridge task and another holds that point;
        // beyond it, or with no path, the group stays where it is.
        if (found && !point.IsFartherThan(site, kSupportCrossingReach)) {
            if (values != nullptr && values->CanBuildBridges())
                MakeSupportBridgeTask(plan, missionTask, mode, *island, point, crossing, kSupportBuildBridgeRole);
            else
                MakeSupportDefendTask(plan, missionTask, mode, *island, ScenPlanRole::kUnspecified, point);
        } else {
            MakeSupportDefendTask(plan, missionTask, mode, *island, ScenPlanRole::kStaticDefend, FPNullPoint);
        }
    }
    return result;
}

ScenTask* ScenPlanScheduling::MakeSupportDefendTask(ScenMissionPlan* plan, ScenTask* missionTask, int mode,
                                                    const ScenForceGroup& group, std::int32_t role,
                                                    const FPPoint<std::int32_t>& point)
{
    ScenRealForce* head = group.GetHead();
    ScenTask* task = head != nullptr ? CreateTask(head, TaskType::kDefend, plan, TaskClass::kPlanTask) : nullptr;
    if (task == nullptr)
        return nullptr;
    // The group is copied into the task's own, so the task does not lean on the list of islands,
    // which goes away when PlanSupportTasks returns.
    if (ScenForceGroup* own = task->GetForceGroup())
        group.CopyTo(*own);
    // The head cannot be null here, since without one no task would have been created.
    task->SetLocation(point != FPNullPoint ? point : head->GetLocation());
    SupportTasksTimeFromMission(*task, *missionTask, mode, role);
    // The task joins the plan last, once its group, place and timing are set.
    plan->AddFirstExtraTask(task);
    return task;
}

// Works as MakeSupportDefendTask does, but the point must be a real one: there is no fallback to
// the head's location.
ScenTask* ScenPlanScheduling::MakeSupportBridgeTask(ScenMissionPlan* plan, ScenTask* missionTask, int mode,
                                                    const ScenForceGroup& group, const FPPoint<std::int32_t>& point,
                                                    ScenCrossingPoint* crossing, std::int32_t role)
{
    ScenRealForce* head = group.GetHead();
    ScenTask* task =
        head != nullptr ? CreateTask(head, TaskType::kConstructBridge, plan, TaskClass::kPlanTask) : nullptr;
    if (task == nullptr)
        return nullptr;
    if (ScenForceGroup* own = task->GetForceGroup())
        group.CopyTo(*own);
    task->SetLocation(point);
    SupportTasksTimeFromMission(*task, *missionTask, mode, role);
    task->SetCrossingPoint(crossing);
    task->SetBridgeClass(kSupportBridgeClass);
    // The footprint is clamped after the location, crossing and bridge class have been set, so the
    // clamp works on the finished task.
    ClampBridgeTaskFootprint(*task);
    plan->AddFirstExtraTask(task);
    return task;
}
