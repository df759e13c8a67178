// What a real unit is ultimately doing: walks up its chain of mission plans
// (each plan serves a boss task, which belongs to a plan of the headquarters
// above) and along its second superiors. All read-only and bounded, so
// looping links in damaged data end the walk instead of hanging it.

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// Answers questions about a unit's mission by testing the tasks above it one plan at a time. The
// mission queries first settle on a start plan, the caller's or the one behind the unit's current
// task, then pass a test to a shared walker that climbs from plan to boss task to that task's
// plan. The route search and the assault checks climb with loops of their own, because they must
// carry something from level to level or follow superiors instead of plans. The last two methods
// follow second superiors and use no plan at all. Nothing is cached, so each call reads the links
// as they stand.
constexpr std::int32_t kPlanChainStaticDefendRole = 20;
constexpr std::int32_t kPlanChainAssaultType = 7;

// A plan given by the caller wins over the unit's own, so a query can be asked about a plan the
// unit is not on. Null comes back when the unit has no task or its task has no plan, and callers
// then have no chain to climb.
ScenMissionPlan* PlanChainStart(const ScenRealForce& unit, ScenMissionPlan* plan)
{
    if (plan != nullptr)
        return plan;
    const ScenTask* task = unit.GetTask();
    return task != nullptr ? task->GetMissionPlan() : nullptr;
}

// Null marks the top of the chain, and it has two causes: the plan has no boss task, or the boss
// task belongs to no plan.
ScenMissionPlan* PlanChainParent(const ScenMissionPlan& plan)
{
    const ScenTask* boss = plan.GetBossTask();
    return boss != nullptr ? boss->GetMissionPlan() : nullptr;
}

// Visits the start plan's ancestors, nearest first, at most
// kMaxPlanChainSteps of them; true as soon as the visitor answers true.
bool PlanChainAnyAncestor(const ScenMissionPlan& start, const std::function<bool(ScenMissionPlan&)>& visitor)
{
    ScenMissionPlan* plan = PlanChainParent(start);
    // The plans already met are not recorded, so in a loop the same ones come round again until
    // the count runs out. A visitor must therefore tolerate seeing a plan twice, or seeing the
    // start plan as its own ancestor.
    for (std::int32_t steps = 1; plan != nullptr && steps <= ScenRealForce::kMaxPlanChainSteps; ++steps) {
        if (visitor(*plan))
            return true;
        plan = PlanChainParent(*plan);
    }
    return false;
}

// Walks the chain in the order every search here uses: the start plan's
// objective task, the mission task (given or the plan's), then each
// ancestor's objective task and mission task. A missing task is handed over
// as null; true as soon as the test answers true.
bool PlanChainAnyTask(const ScenMissionPlan& start, ScenTask* missionTask,
                      const std::function<bool(ScenTask*)>& test)
{
    if (test(start.GetObjectiveTask()))
        return true;
    // The caller's mission task stands in for the start plan's mission alone; ancestors are always
    // asked for their own.
    if (test(missionTask != nullptr ? missionTask : start.GetMissionTask()))
        return true;
    return PlanChainAnyAncestor(start, [&test](ScenMissionPlan& plan) {
        return test(plan.GetObjectiveTask()) || test(plan.GetMissionTask());
    });
}

// Expects a role from GetPlanTaskType, not a task type from GetType. Roles 27 and 29 do not count
// as interim, so the four comparisons cannot be folded into a range.
bool PlanChainIsInterimRole(std::int32_t role)
{
    constexpr std::int32_t kInitialInterimMove = 25;
    constexpr std::int32_t kInterimMove = 26;
    constexpr std::int32_t kFeederMove = 28;
    constexpr std::int32_t kInterimDefend = 30;
    return role == kInitialInterimMove || role == kInterimMove || role == kFeederMove || role == kInterimDefend;
}

bool PlanChainIsAttackOrProbe(const ScenTask* task)
{
    return task != nullptr && (task->GetType() == TaskType::kAttack || task->GetType() == TaskType::kProbe);
}

// A Move task that is not listed in its own plan: one leg of a chain of moves.
bool PlanChainIsOpenMove(const ScenTask* task)
{
    if (task == nullptr || task->GetType() != TaskType::kMove)
        return false;
    const ScenMissionPlan* plan = task->GetMissionPlan();
    // A Move that has no plan also counts as open, so a caller that climbs on from it must be
    // ready for a null plan.
    return plan == nullptr || !plan->ContainsListedTask(task);
}

// The route of the plan's Move mission, when the plan has a usable Move task
// (the required one, when given) and the mission has a route.
bool PlanChainTakeRoute(ScenMissionPlan& plan, ScenTask* missionTask, const ScenTask* required,
                        std::int32_t routeKind, FPRouteOutput& route)
{
    // The route is written only after all these checks pass. A level that fails them leaves the
    // caller's earlier route untouched, which FindMissionRoute relies on while it climbs.
    if (missionTask == nullptr || missionTask->GetType() != TaskType::kMove ||
        !plan.HasMoveTaskForRoute(required, routeKind) || !missionTask->HasRoute())
        return false;
    missionTask->GetEvaluatedRoute(route, false);
    return true;
}

// Whether the unit's attack or probe mission has reached its assault. A
// unit met again (looping task links) answers false.
bool PlanChainInAssaultPhase(const ScenRealForce& unit, std::vector<const ScenRealForce*>& visited)
{
    if (std::find(visited.begin(), visited.end(), &unit) != visited.end())
        return false;
    // Recorded before the recursion below, so a task link leading back here is caught. Entries are
    // not removed: a unit already examined in full must have answered false, as a true would have
    // ended the whole search, so skipping it on a second branch loses nothing.
    visited.push_back(&unit);
    const ScenTask* task = unit.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    if (plan == nullptr || !PlanChainIsAttackOrProbe(plan->GetMissionTask()))
        return false;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        const ScenTask* planTask = entry.Get();
        if (planTask == nullptr)
            continue;
        // The first assault task in the list settles the answer, current or not, and later entries
        // are not read. If the plan lists a current attack whose force is not yet assaulting and
        // then an assault that is not current, the answer is false.
        if (planTask->GetType() == kPlanChainAssaultType)
            return planTask->GetStatus() == TaskStatus::kCurrent;
        // An attack or probe handed to another force counts when that force has itself reached its
        // assault, so the question is passed down to it.
        if (PlanChainIsAttackOrProbe(planTask) && planTask->GetStatus() == TaskStatus::kCurrent) {
            const ScenRealForce* force = planTask->GetForce();
            if (force != nullptr && PlanChainInAssaultPhase(*force, visited))
                return true;
        }
    }
    return false;
}
} // namespace

// Does not use PlanChainAnyTask, because a missing mission task is treated differently at the
// start plan than among its ancestors.
bool ScenRealForce::IsUnderMissionOfType(std::int32_t taskType, ScenMissionPlan* plan, ScenTask* missionTask) const
{
    const ScenMissionPlan* start = PlanChainStart(*this, plan);
    if (start == nullptr)
        return false;
    const ScenTask* objective = start->GetObjectiveTask();
    if (objective != nullptr && objective->GetType() == taskType)
        return true;
    const ScenTask* mission = missionTask != nullptr ? missionTask : start->GetMissionTask();
    if (mission != nullptr && mission->GetType() == taskType)
        return true;
    return PlanChainAnyAncestor(*start, [taskType](ScenMissionPlan& ancestor) {
        const ScenTask* ancestorObjective = ancestor.GetObjectiveTask();
        if (ancestorObjective != nullptr && ancestorObjective->GetType() == taskType)
            return true;
        const ScenTask* ancestorMission = ancestor.GetMissionTask();
        // An ancestor without a mission task counts as a blank mission, so asking for
        // TaskType::kBlank can succeed here. A missing task at the start plan, or a missing
        // objective at any level, matches no type.
        return (ancestorMission != nullptr ? ancestorMission->GetType() : TaskType::kBlank) == taskType;
    });
}

bool ScenRealForce::FindMissionLocation(FPPoint<std::int32_t>& point, bool& waitingForHHour, ScenMissionPlan* plan,
                                        ScenTask* missionTask, bool skipAttack, bool skipProbe) const
{
    // Both outputs are cleared before anything can fail, so after a false answer the caller holds
    // a null point and a cleared flag, not values from an earlier call.
    point = FPNullPoint;
    waitingForHHour = false;
    const ScenMissionPlan* start = PlanChainStart(*this, plan);
    if (start == nullptr)
        return false;
    const auto match = [&](const ScenTask* task) {
        if (task == nullptr)
            return false;
        const bool wanted = (task->GetType() == TaskType::kAttack && !skipAttack) ||
                            (task->GetType() == TaskType::kProbe && !skipProbe);
        if (wanted) {
            // The outputs are filled by the first task that matches, so the place nearest to the
            // unit in the chain is the one reported.
            point = task->GetLocation();
            waitingForHHour = task->IsWaitingForHHour();
        }
        return wanted;
    };
    if (match(start->GetObjectiveTask()) ||
        match(missionTask != nullptr ? missionTask : start->GetMissionTask()))
        return true;
    return PlanChainAnyAncestor(*start, [&](ScenMissionPlan& ancestor) {
        const ScenTask* objective = ancestor.GetObjectiveTask();
        if (match(objective) || match(ancestor.GetMissionTask()))
            return true;
        // At the top of the chain an attack role is enough, without a place.
        if (ancestor.GetBossTask() == nullptr && objective != nullptr &&
            ScenTask::IsAttackPlanRole(objective->GetPlanTaskType())) {
            // The method returns true here with the point still at FPNullPoint, so a caller must
            // check the point before using it as a place. The start plan itself is not given this
            // test.
            waitingForHHour = objective->IsWaitingForHHour();
            return true;
        }
        return false;
    });
}

bool ScenRealForce::FindExitPoint(FPPoint<std::int32_t>& point, std::int32_t& radius, ScenMissionPlan* plan,
                                  ScenTask* missionTask) const
{
    const ScenMissionPlan* start = PlanChainStart(*this, plan);
    if (start == nullptr)
        return false;
    const ScenTask* exit = nullptr;
    // The walk's own result is not needed, since the captured pointer tells whether an Exit task
    // was found. On any failure the point and radius keep the values the caller passed in.
    PlanChainAnyTask(*start, missionTask, [&exit](ScenTask* task) {
        if (task == nullptr || task->GetType() != TaskType::kExit)
            return false;
        exit = task;
        return true;
    });
    const ScenSide* side = GetSide();
    if (exit == nullptr || side == nullptr)
        return false;
    // The side's own exit near the one the chain leads to; a side without
    // one has nowhere for the unit to leave by.
    const ScenTask* sideExit = side->FindNearestSideTask(TaskType::kExit, exit->GetLocation());
    if (sideExit == nullptr)
        return false;
    point = sideExit->GetLocation();
    radius = sideExit->GetRadius();
    return true;
}

bool ScenRealForce::FindMissionRoute(FPRouteOutput& route, ScenTask* moveTask, ScenMissionPlan* plan,
                                     ScenTask* missionTask, std::int32_t routeKind) const
{
    ScenMissionPlan* start = PlanChainStart(*this, plan);
    if (start == nullptr)
        return false;
    // The route of the start plan's own mission is the fallback, kept when no higher level
    // supplies one.
    bool found = PlanChainTakeRoute(*start, missionTask != nullptr ? missionTask : start->GetMissionTask(),
                                    moveTask, routeKind, route);
    // Up through consecutive Move missions: each higher level that has a
    // route replaces the lower one's.
    ScenTask* required = start->GetBossTask();
    if (!PlanChainIsOpenMove(required))
        return found;
    ScenMissionPlan* level = required->GetMissionPlan();
    for (std::int32_t steps = 1; level != nullptr && steps <= kMaxPlanChainSteps; ++steps) {
        // A level without a route does not stop the climb. With routes at the start plan and two
        // levels up but none in between, the one from two levels up is returned.
        if (PlanChainTakeRoute(*level, level->GetMissionTask(), required, routeKind, route))
            found = true;
        required = level->GetBossTask();
        // The climb ends at the first boss task that is not an open Move, which includes a missing
        // one at the top of the chain.
        if (!PlanChainIsOpenMove(required))
            break;
        level = required->GetMissionPlan();
    }
    return found;
}

bool ScenRealForce::IsUnderInterimRole(ScenMissionPlan* plan, ScenTask* missionTask) const
{
    const ScenMissionPlan* start = PlanChainStart(*this, plan);
    return start != nullptr && PlanChainAnyTask(*start, missionTask, [](ScenTask* task) {
               return task != nullptr && PlanChainIsInterimRole(task->GetPlanTaskType());
           });
}

bool ScenRealForce::IsUnderStaticDefendRole(ScenMissionPlan* plan, ScenTask* missionTask) const
{
    const ScenMissionPlan* start = PlanChainStart(*this, plan);
    return start != nullptr && PlanChainAnyTask(*start, missionTask, [](ScenTask* task) {
               return task != nullptr && task->GetPlanTaskType() == kPlanChainStaticDefendRole;
           });
}

// The unit's own state is asked first, so a unit without any plan can still answer true. Above it,
// the subjects of the ancestor plans are asked, but not the subject of the start plan.
bool ScenRealForce::IsChainBunkeringDown(ScenMissionPlan* plan) const
{
    if (IsBunkeringDown())
        return true;
    const ScenMissionPlan* start = PlanChainStart(*this, plan);
    return start != nullptr && PlanChainAnyAncestor(*start, [](ScenMissionPlan& ancestor) {
               const ScenRealForce* subject = ancestor.GetPlanSubject();
               return subject != nullptr && subject->IsBunkeringDown();
           });
}

bool ScenRealForce::IsInAssaultPhase() const
{
    std::vector<const ScenRealForce*> visited;
    return PlanChainInAssaultPhase(*this, visited);
}

bool ScenRealForce::IsAssaultUnderWay(ScenMissionPlan* plan) const
{
    if (IsInAssaultPhase())
        return true;
    const ScenMissionPlan* start = PlanChainStart(*this, plan);
    if (start == nullptr)
        return false;
    const ScenTask* objective = start->GetObjectiveTask();
    const ScenRealForce* assigner = objective != nullptr ? objective->GetAssigner() : nullptr;
    const ScenRealForce* superior = GetSuperior();
    // Picks the headquarters to start from. An objective set by the unit itself or by its superior
    // starts at the superior; one set by another force starts at that force. Without an objective
    // the search ends with false.
    const ScenRealForce* hq = assigner == this || assigner == superior ? superior : assigner;
    for (std::int32_t steps = 1; hq != nullptr && steps <= kMaxPlanChainSteps; ++steps) {
        const ScenTask* task = hq->GetTask();
        const ScenMissionPlan* hqPlan = task != nullptr ? task->GetMissionPlan() : nullptr;
        const ScenForceGroup* core = hqPlan != nullptr ? hqPlan->GetCoreForceGroup() : nullptr;
        // The unit must belong to the core group at each level climbed. The first headquarters
        // that lacks a task, a plan or a core group, or whose core group leaves the unit out, ends
        // the search even if a higher one is assaulting.
        if (core == nullptr || !core->ContainsForce(this))
            return false;
        if (hq->IsInAssaultPhase())
            return true;
        hq = hq->GetSuperior();
    }
    return false;
}

// Reads just the mission of the unit's current plan. Unlike IsUnderMissionOfType, it ignores
// objectives and higher plans.
bool ScenRealForce::IsOnMissionOfType(std::int32_t taskType) const
{
    const ScenTask* task = GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    return mission != nullptr && mission->GetType() == taskType;
}

bool ScenRealForce::IsHoldingOwnObjective() const
{
    const ScenTask* task = GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    // The plan needs no null check of its own here: a mission that is not null can only have come
    // from a plan that exists.
    return mission != nullptr && objective != nullptr && objective->GetType() == TaskType::kHold &&
           mission->GetType() == TaskType::kHold && plan->IsObjectiveSelfAssigned();
}

ScenRealForce* ScenRealForce::FindOnMapSecondSuperior() const
{
    // The first candidate is the second superior, not the unit itself, even when the unit is on
    // the map.
    ScenRealForce* unit = GetSecondSuperior();
    for (std::int32_t steps = 1; unit != nullptr && steps <= kMaxCommandDepth; ++steps) {
        if (unit->IsOnMap())
            return unit;
        unit = unit->GetSecondSuperior();
    }
    return nullptr;
}

// This unit is the possible senior and the argument the junior. The climb starts one link above
// the argument, so a unit is not in its own chain unless the links loop, and a null argument gives
// false.
bool ScenRealForce::IsInSecondSuperiorChainOf(const ScenRealForce* other) const
{
    const ScenRealForce* unit = other != nullptr ? other->GetSecondSuperior() : nullptr;
    for (std::int32_t steps = 1; unit != nullptr && steps <= kMaxCommandDepth; ++steps) {
        if (unit == this)
            return true;
        unit = unit->GetSecondSuperior();
    }
    return false;
}
