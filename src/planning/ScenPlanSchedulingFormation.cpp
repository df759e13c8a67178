// Starting a task: the unit takes it up, faces it, settles its formation
// over its subordinates and passes each of them its orders, then chooses its
// own formation and runs its task cycle once.

#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingCreate.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceNode.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// What a failed route search ends the start with.
constexpr std::int32_t kFormationUnreachable = 25;
constexpr std::int32_t kFormationAlreadyThere = 27;
// The change level a fresh or resized layout tells the subordinates.
constexpr std::int32_t kFormationLayoutChangeLevel = 6;
// Plan roles whose tasks keep their own frontage and depth.
constexpr std::int32_t kFormationIndependentMove = 33;
constexpr std::int32_t kFormationIndependentDefend = 17;
constexpr std::int32_t kFormationIndependentAttack = 9;
// A change of formation costs a tenth of the unit's cohesion.
constexpr CPodFloat kFormationChangeCohesion = CPodFloat::FromRaw(3686);
// The longest chain of formations one task marches inside; deeper is a loop.
constexpr std::int32_t kFormationMaxNesting = 32;

FPDateTime FormationNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// ChooseUnitFormation uses the answer twice: to keep the present formation of a unit still away
// from its location, and to take Defend rather than Move as the source when the type's own list is
// empty.
bool FormationIsPositional(std::int32_t type)
{
    switch (type) {
    case TaskType::kSecure:
    case TaskType::kSecureCrossing:
    case TaskType::kBombard:
    case TaskType::kOnCallSupport:
    case TaskType::kFire:
    case TaskType::kHold:
    case TaskType::kDefend:
    case 14:
    case TaskType::kExit:
    case TaskType::kRest:
    case TaskType::kReorg:
    case 22:
    case TaskType::kDenyCrossing:
        return true;
    default:
        return false;
    }
}

bool FormationContains(const std::vector<std::int32_t>& list, std::int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The task's formation goes: it is unbound and deleted.
void FormationRelease(ScenTask& task)
{
    ScenForceFormation* formation = task.GetForceFormation();
    if (formation == nullptr)
        return;
    // The task lets go before the delete, so it never points at a deleted formation.
    task.SetForceFormation(nullptr);
    formation->Delete();
}

// The superior that orders the unit now: the assigner of the mission task;
// for a unit under its player's orders the side's top headquarters; else the
// assigner of the abandoned mission that is next due, or of the next future
// one. Null keeps the present superior.
ScenRealForce* FormationFindSuperior(ScenRealForce& unit, const ScenMissionPlan* plan, FPDateTime now)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenSide* side = unit.GetSide();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (ScenRealForce* assigner = mission != nullptr ? mission->GetAssigner() : nullptr;
        assigner != nullptr && assigner != &unit)
        return assigner;
    // The search ends here for such a unit even when the side has no headquarters on the map: null
    // is returned and the plans below are not looked at.
    if (unit.GetPlayerOrdersFlag())
        return side != nullptr ? side->GetOnMapRootForce() : nullptr;
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr || scenario == nullptr)
        return nullptr;
    // The extra minute lets the strict comparison below accept an objective that starts exactly at
    // the end: with an end at 18:00 the limit is 18:01, so 18:00 passes and 18:01 does not.
    const FPDateTime limit = scenario->GetEndTime() + FPDuration::FromMinutes(1);
    const ScenTask* first = nullptr;
    for (const auto& entry : opPlan->GetMissionPlans()) {
        const ScenMissionPlan* abandoned = entry.Get();
        if (abandoned == nullptr || abandoned->GetStatus() != ScenMissionPlan::kStatusAbandoned)
            continue;
        const ScenTask* objective = abandoned->GetObjectiveTask();
        if (objective == nullptr || !(objective->GetStartTime() > now) || !(objective->GetStartTime() < limit))
            continue;
        const ScenRealForce* assigner = objective->GetAssigner();
        if (assigner == nullptr || !assigner->IsOnMap() || assigner == &unit)
            continue;
        // Strictly earlier, so of two objectives with the same start the one listed first wins.
        if (first == nullptr || objective->GetStartTime() < first->GetStartTime())
            first = objective;
    }
    if (first != nullptr)
        return first->GetAssigner();
    const ScenMissionPlan* next = opPlan->FindNextFuturePlan(nullptr);
    const ScenTask* objective = next != nullptr ? next->GetObjectiveTask() : nullptr;
    return objective != nullptr ? objective->GetAssigner() : nullptr;
}
} // namespace

// Returns kNotAbandoned without an owner, a route code when no route can be planned, and otherwise
// the result of ProcessTask. pendingOrders may already hold events, and a recipient found there
// gets the task added to its event instead of a second one. retimeOnly drops to 0 on the way if
// the layout is built anew.
std::int32_t ScenPlanScheduling::PlanFormation(ScenTask& task, OrderEvents& pendingOrders, int retimeOnly,
                                               int withOrdersDelay)
{
    if (m_owner == nullptr)
        return AbandonReason::kNotAbandoned;
    ScenRealForce& unit = *m_owner;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = FormationNow();

    // The task, its objective, its mission and its plan run now.
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    task.SetStatus(TaskStatus::kCurrent);
    if (objective != nullptr && objective->GetStatus() != TaskStatus::kCurrent)
        objective->SetStatus(TaskStatus::kCurrent);
    if (mission != nullptr && mission->GetStatus() != TaskStatus::kCurrent)
        mission->SetStatus(TaskStatus::kCurrent);
    if (plan != nullptr && plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);

    // A unit already at the exit it is to leave by searches no route.
    FPPoint<std::int32_t> exitPoint = FPNullPoint;
    std::int32_t exitDistance = 0;
    // FindExitPoint has to run first, as it fills in the point and distance of the second test.
    // The edge counts: with a distance of 300, a unit 300 away is at the exit.
    const bool exitBlocked = unit.FindExitPoint(exitPoint, exitDistance, plan, nullptr) &&
                             unit.GetLocation().DistanceTo(exitPoint) <= exitDistance;

    ScenSide* side = unit.GetSide();
    if (side != nullptr && side->GetOnMapRootForce() == &unit)
        unit.SetSuperior(nullptr);
    else if (ScenRealForce* superior = FormationFindSuperior(unit, plan, now))
        unit.SetSuperior(superior);

    // A retimed start keeps the committed revision: the change is provisional.
    task.SetTimestamp(now, retimeOnly == 1);
    // The binding must be in place before ChooseUnitFormation runs below, because that method
    // takes no task and reads the unit's current one.
    unit.SetTask(&task);
    // Dropping a route the unit is not on matters further down, where a new one is planned only
    // for a task that has none.
    if (task.HasRoute() && !task.IsForceOnRoute())
        task.ResetRoute();

    // Facing: an assault or a fire mission faces its target, a bombardment
    // keeps the guns as they are, any other task faces the way its threats
    // and route point.
    const std::int32_t type = task.GetType();
    const FPPoint<std::int32_t> location = task.GetLocation();
    // Only an automatic facing is worked out. A target at the unit's own location gives no
    // bearing, so an assault or fire mission there falls through to ComputeFacing.
    if (task.GetFacingAuto()) {
        CPodFloat facing;
        if ((type == TaskType::kAssault || type == TaskType::kFire) && location != FPNullPoint &&
            location != unit.GetLocation()) {
            facing = unit.GetLocation().BearingTo(location);
        } else if (type == TaskType::kBombard) {
            facing = unit.GetFacing();
        } else {
            std::int32_t distance = 0;
            facing = task.ComputeFacing(distance, nullptr);
        }
        task.SetFacing(facing);
    }
    // Once the scenario is running, an in-situ task with automatic facing does not turn the unit.
    // At the start time itself, now is not later than the start, so started is still false and the
    // unit takes the facing.
    const bool started = scenario != nullptr && now > scenario->GetStartTime();
    if (type != TaskType::kBombard && task.GetFormationType() != kScenFormationRoadColumn &&
        (task.GetFormationType() != kScenFormationInSitu || !task.GetFacingAuto() || !started))
        unit.SetFacing(task.GetFacing());

    // A formation left open is chosen now by the plan doctrine of the type.
    if (task.GetFormationType() == kScenFormationUnspecified) {
        FormationRelease(task);
        const EstabForce* estab = unit.GetEstab();
        PlanDoctrine* doctrine = estab != nullptr ? PlanDoctrine::GetDoctrineForForce(type, *estab) : nullptr;
        if (doctrine != nullptr) {
            const std::int32_t present =
                mission != nullptr ? mission->GetFormationType() : kScenFormationUnspecified;
            task.SetFormationType(doctrine->ChooseFormationType(task, nullptr, present, false, CPodFloat(),
                                                                CPodFloat(), CPodFloat(), CPodFloat(), CPodFloat(),
                                                                false, CPodFloat()));
        }
    }

    // In a town the forces do not spread to the full frontage.
    if (task.GetFormationSubGroup() == nullptr && task.GetFormationType() != kScenFormationRoadColumn &&
        type != TaskType::kHold && type != TaskType::kMove && type != TaskType::kReorg)
        if (const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
            terrain != nullptr && location != FPNullPoint && terrain->IsBuiltUpArea(location, task.GetRadius()))
            task.SetFormationFlag(false);

    // Three cases follow: a unit without subordinates in the group acts alone, a formation type of
    // none sends the task straight to the subordinates, and any other type needs a layout whose
    // subgroup heads get the orders.
    ScenForceGroup* group = task.GetForceGroup();
    if (group == nullptr || group->IsEmpty()) {
        // The unit acts alone: the formations it marches inside order
        // their units again, and it follows whoever is ahead of it there.
        FormationRelease(task);
        const ScenFormationSubGroup* outer = task.GetFormationSubGroup();
        // The walk goes outward, from the subgroup to its formation, to that formation's task and
        // to the subgroup that task marches in. It ends at the first missing link, or after 32
        // levels if the links form a ring.
        for (std::int32_t level = 0; outer != nullptr && level < kFormationMaxNesting; ++level) {
            ScenForceFormation* formation = outer->GetFormation();
            if (formation == nullptr)
                break;
            if (!formation->IsSingleFile())
                formation->BuildMarchOrder();
            const ScenTask* outerTask = formation->GetTask();
            outer = outerTask != nullptr ? outerTask->GetFormationSubGroup() : nullptr;
        }
        // Asked after the walk, when the march orders have been rebuilt, so the unit does not
        // follow one from the old order.
        unit.SetUnitAhead(unit.GetFormationUnitAhead(&task));
    } else if (task.GetFormationType() == kScenFormationNone) {
        // No formation: each direct subordinate in the group gets the task.
        FormationRelease(task);
        for (const ScenForceNode* child : group->CollectChildren())
            if (ScenRealForce* force = child != nullptr ? child->GetForce() : nullptr)
                IssueFormationOrders(task, *force, pendingOrders, retimeOnly, withOrdersDelay);
    } else {
        // A route is planned only for a move or assault that has none, and before the layout, so
        // that a failure returns without a new formation or any orders to subordinates.
        if (!task.HasRoute() && unit.GetRoutStatus() <= kScenRoutHalted &&
            (type == TaskType::kMove || type == TaskType::kAssault) && !exitBlocked &&
            unit.GetLocation() != location) {
            task.PlanRoute();
            switch (task.GetRouteResultCode()) {
            case ScenRoute::kResultAtLocation:
                return kFormationAlreadyThere;
            case FPRouteOutput::kResultLegsNotConnected:
                return kFormationUnreachable;
            case FPRouteOutput::kResultSearchFailed:
                return AbandonReason::kNoValidRoute;
            default:
                break;
            }
        }
        ScenForceFormation* formation = task.GetForceFormation();
        if (formation == nullptr) {
            CPodDatabase* database = unit.GetDatabase();
            formation = database != nullptr ? PlanSchedulingCreateIn<ScenForceFormation>(*database) : nullptr;
            if (formation != nullptr) {
                // Both ends are linked before Build runs. A new layout cannot reach the
                // subordinates as a mere retiming, so a committed time stamp replaces the
                // provisional one a retimed start made above, and retimeOnly is cleared for the
                // orders below.
                formation->SetTask(&task);
                task.SetForceFormation(formation);
                formation->Build(&task);
                task.RaisePlannerValue(kFormationLayoutChangeLevel);
                task.SetTimestamp(now, false);
                retimeOnly = 0;
            }
        } else if (task.GetExecutionFlag()) {
            // The execution flag asks for an existing layout to be redone. The size is set first,
            // since Build goes by what the task asks for.
            ResizeFormationToMission(task);
            formation->Build(&task);
            task.RaisePlannerValue(kFormationLayoutChangeLevel);
            task.SetTimestamp(now, false);
            retimeOnly = 0;
        }
        if (formation != nullptr) {
            // Ground is dealt with after the build and before the layout is copied or ordered, so
            // linked tasks and subordinates get the adjusted places. Types not listed keep the
            // layout as built.
            switch (type) {
            case TaskType::kMove:
            case TaskType::kAssault:
                formation->MoveSubGroupsOffImpassableGround(&task);
                break;
            case TaskType::kSecure:
            case TaskType::kSecureCrossing:
            case TaskType::kOnCallSupport:
            case TaskType::kDefend:
            case TaskType::kExit:
            case TaskType::kDenyCrossing:
                formation->FitSubGroupsToTerrain(&task);
                break;
            default:
                break;
            }
            PropagateFormationToLinkedTasks(task);
            for (const CPodIDPtr<ScenFormationSubGroup>& entry : formation->GetSubGroupIterator())
                if (const ScenFormationSubGroup* sub = entry.Get())
                    if (ScenRealForce* head = sub->GetHead(); head != nullptr && head != &unit)
                        IssueFormationOrders(task, *head, pendingOrders, retimeOnly, withOrdersDelay);
        }
    }

    // Cleared once the layout is settled; left set, the next start of this task would rebuild it.
    // The early returns for a failed route skip this, so the flag survives them.
    task.SetExecutionFlag(false);
    if (type != TaskType::kBombard || unit.GetFormation() == kScenFormationRoadColumn)
        ChooseUnitFormation();
    if (type == TaskType::kAssault && plan != nullptr)
        plan->ResetAttackWaypoints();

    // The deployment the task's timing allowed for costs cohesion once.
    if (const CPodFloat cost = task.GetTimingFactor(); cost < CPodFloat(1)) {
        // A factor of 0.9 takes cohesion from 0.8 to 0.72. The factor is then put back to 1, which
        // fails the test above, so a restart of the same task does not charge it again.
        unit.SetCohesion(unit.GetCohesion() * cost);
        task.SetTimingFactor(CPodFloat(1));
    }

    const std::int32_t result = ProcessTask(&task, false);
    if (unit.IsOnMap())
        TaskDoctrine::BringReassessmentForward(unit, CPodFloat(1));
    return result;
}

std::int32_t ScenPlanScheduling::PlanFormation(ScenTask& task, int retimeOnly)
{
    // The list lives for this call only, so orders are merged only among the recipients of this
    // one start, and no orders delay is asked for.
    OrderEvents pendingOrders;
    return PlanFormation(task, pendingOrders, retimeOnly, 0);
}

void ScenPlanScheduling::IssueFormationOrders(ScenTask& task, ScenRealForce& recipient, OrderEvents& pendingOrders,
                                              int retimeOnly, int withOrdersDelay)
{
    // An event waiting in the list for this recipient is reused, and the retiming and delay passed
    // in here then go unused: they count only for a new event.
    ScenReceiveOrdersEvent* orders = FindPendingOrdersFor(&recipient, pendingOrders);
    if (orders == nullptr) {
        orders = ScenReceiveOrdersEvent::Post(ScenReceiveOrdersEvent::kSourceSuperiorHQ, m_owner, recipient,
                                              retimeOnly, withOrdersDelay, &task);
        if (orders == nullptr)
            return;
        pendingOrders.emplace_back(orders);
    }
    orders->AddBossTask(&task);
}

void ScenPlanScheduling::ResizeFormationToMission(ScenTask& task)
{
    // Without a share of its mission to take, the task asks for no size and
    // the layout measures its own.
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    const std::int32_t role = task.GetPlanTaskType();
    // A share is taken only if the mission has a size and the same type, and the task is in no
    // plan list and has none of the three independent roles. Otherwise both sizes stay 0.
    if (mission != nullptr && (mission->GetFrontage() != 0 || mission->GetDepth() != 0) &&
        mission->GetType() == task.GetType() && !task.IsInPlanLists() && role != kFormationIndependentMove &&
        role != kFormationIndependentDefend && role != kFormationIndependentAttack) {
        const ScenForceGroupValues* own = task.GetForceGroupValues(false);
        const ScenForceGroupValues* whole = mission->GetForceGroupValues(false);
        // A mission whose forces count no men gives no share to scale by.
        if (own != nullptr && whole != nullptr && whole->personnel > 0) {
            // The share goes by men: 200 of the mission's 800 give 0.25, so a mission frontage of
            // 2000 and depth of 1200 become 500 and 300. In road column the frontage is the fixed
            // column value and only the depth is scaled.
            CPodFloat ratio(own->personnel);
            ratio /= whole->personnel;
            frontage = task.GetFormationType() == kScenFormationRoadColumn
                           ? ScenForceFormation::kRoadColumnFrontage
                           : (CPodFloat(mission->GetFrontage()) * ratio).ToInt();
            depth = (CPodFloat(mission->GetDepth()) * ratio).ToInt();
        }
    }
    task.SetFrontage(frontage);
    task.SetDepth(depth);
}

// Following tasks of the same type with the same forces take over this layout, so that the
// subordinates keep their places from one task to the next.
void ScenPlanScheduling::PropagateFormationToLinkedTasks(ScenTask& task)
{
    ScenForceFormation* formation = task.GetForceFormation();
    const ScenForceGroup* group = task.GetForceGroup();
    if (formation == nullptr)
        return;
    std::vector<ScenTask*> following;
    task.CollectFollowingTasks(following);
    for (ScenTask* next : following) {
        if (next == nullptr || next == &task || next->GetType() != task.GetType())
            continue;
        const ScenForceGroup* nextGroup = next->GetForceGroup();
        // Two tasks match when they share one group object, when neither has a group, or when the
        // two groups compare equal; one group against none does not match.
        if (nextGroup != group && (nextGroup == nullptr || group == nullptr || !nextGroup->IsEqual(*group)))
            continue;
        ScenForceFormation* copy = next->GetForceFormation();
        if (copy == nullptr) {
            CPodDatabase* database = m_owner != nullptr ? m_owner->GetDatabase() : nullptr;
            copy = database != nullptr ? PlanSchedulingCreateIn<ScenForceFormation>(*database) : nullptr;
            if (copy == nullptr)
                continue;
            next->SetForceFormation(copy);
        } else if (copy == formation || copy->IsEquivalentTo(*formation)) {
            continue;
        }
        formation->CopyTo(*copy, next);
        next->SetFormationType(copy->GetType());
        // With the flag down, the later task finds the copied formation when it starts and does
        // not rebuild it.
        next->SetExecutionFlag(false);
    }
}

// Candidates are tried in order: the plan's formation, the task's own, the present one, then a
// random pick from the allowed list. The first that is allowed wins. An empty list leaves the unit
// as it is.
void ScenPlanScheduling::ChooseUnitFormation()
{
    if (m_owner == nullptr)
        return;
    ScenRealForce& unit = *m_owner;
    const ScenTask* task = unit.GetTask();
    if (task == nullptr)
        return;
    const std::int32_t current = unit.GetFormation();
    const std::int32_t type = task->GetType();
    const FPPoint<std::int32_t> location = task->GetLocation();
    // Near means within half the unit's depth: with a depth of 400, 200 away is near and 201 is
    // not. A rout status above halted, or a task without a location, rules it out.
    const bool nearTask = unit.GetRoutStatus() <= kScenRoutHalted && location != FPNullPoint &&
                          unit.GetLocation().DistanceTo(location) <= unit.GetDepth() / 2;

    // A unit that holds a place elsewhere keeps its formation on the way
    // there, unless it marches in column.
    const bool positional = FormationIsPositional(type);
    if (positional && unit.GetLocation() != location && type != TaskType::kBombard &&
        type != TaskType::kOnCallSupport && type != TaskType::kFire && current != kScenFormationRoadColumn)
        return;

    std::vector<std::int32_t> allowed;
    const EstabForce* estab = unit.GetEstab();
    const bool capable = unit.HasCapability(type);
    if (estab != nullptr && capable) {
        estab->GetTaskFormations(type, allowed);
        // Close to its task a unit is not to go into column. If column was the only entry, the
        // list is now empty and the general one below is used in its place.
        if (nearTask)
            std::erase(allowed, static_cast<std::int32_t>(kScenFormationRoadColumn));
    }
    if (estab != nullptr && allowed.empty())
        estab->GetTaskFormations(positional ? TaskType::kDefend : TaskType::kMove, allowed);

    std::int32_t chosen = current;
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    std::int32_t wanted = -1;
    // The subgroup the task belongs to decides first, and the objective task only without one. If
    // neither is there, wanted stays -1, which the range test below rejects.
    if (plan != nullptr && plan->TestTaskFlag(mission)) {
        if (const ScenFormationSubGroup* sub = task->GetFormationSubGroup())
            wanted = sub->GetFormationType();
        else if (const ScenTask* objective = plan->GetObjectiveTask())
            wanted = objective->GetFormationType();
    }
    if (wanted >= 0 && wanted <= kScenFormationInSitu && FormationContains(allowed, wanted)) {
        chosen = wanted;
    } else if (const std::int32_t asked = task->GetFormationType();
               asked <= kScenFormationInSitu && FormationContains(allowed, asked)) {
        // Successive lines are for a headquarters; another unit asked for them goes into line.
        chosen = asked == kScenFormationSuccessiveLines && !unit.IsHQ() ? kScenFormationLine : asked;
    } else if (FormationContains(allowed, current)) {
        return;
    } else if (!allowed.empty()) {
        chosen = allowed[static_cast<std::size_t>(RandomUpTo(static_cast<int>(allowed.size()) - 1))];
    } else {
        return;
    }

    // Staying as it is, settling in situ and reorganising cost nothing. Otherwise cohesion of 0.5
    // drops to about 0.45, and the clamp keeps the result between 0 and 1.
    if (chosen != current && chosen != kScenFormationInSitu && type != TaskType::kReorg)
        unit.SetCohesion(std::clamp(unit.GetCohesion() * kFormationChangeCohesion, CPodFloat(), CPodFloat(1)));
    unit.SetFormation(chosen);
}

void ScenPlanScheduling::EndRoutRecovery()
{
    if (m_owner == nullptr)
        return;
    // The formation is chosen before the status is reset, because the status is tested here and
    // read again inside ChooseUnitFormation.
    if (m_owner->GetRoutStatus() == kScenRoutRoutRecovery)
        ChooseUnitFormation();
    m_owner->SetRoutStatus(kScenRoutNormal);
    m_owner->SetHaltedSince(FPZeroDateTime);
    ScenTask* task = m_owner->GetTask();
    if (task == nullptr)
        return;
    // These tasks are done where the unit is, so their location moves to where the unit stands
    // after the rout; other tasks keep the place they were given.
    const std::int32_t type = task->GetType();
    if (task->GetFormationType() == kScenFormationInSitu || type == TaskType::kHold ||
        type == TaskType::kOnCallSupport || type == TaskType::kRest)
        task->SetLocation(m_owner->GetLocation());
}
