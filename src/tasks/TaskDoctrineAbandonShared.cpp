// What several abandon checks share: the straggler check and the splitting
// off of sub-groups that fall behind, the loss factor and the strength floor
// the checks weigh a group's losses by, and bunkering down or falling back
// into a defence.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabSizeClass.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/UnitActionHistory.h"
#include "pod/CPtr.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// The two straggler numbers are both the marks set by MarkStragglers and the holds CheckStragglers
// asks about, so the same number must be used on both sides or a unit would be sent back to
// planning again and again.
constexpr std::int32_t kProcedureMovingStragglers = 7;
constexpr std::int32_t kProcedureHoldingStragglers = 8;
constexpr std::int32_t kProcedureLargeForcePlanning = 13;
constexpr std::int32_t kProcedureSmallForcePlanning = 14;
// Size classes up to this one (250 men and more) plan as large forces.
constexpr std::int32_t kLargestSmallSizeClass = 5;
constexpr std::int32_t kAbandonSharedChangeLevelReplanned = 6;
constexpr std::int32_t kDeploymentDeployed = 2;
// Serves twice in FallBackToDefend: as the radius handed to the defence when no point is chosen,
// and as the farthest an objective may lie from the unit to be chosen as that point.
constexpr std::int32_t kFallBackRadius = 3000;
constexpr std::int32_t kControlFriendly = 0;
constexpr std::int32_t kConstructBridgeExtentCap = 1000;
constexpr std::int32_t kReasonTooRisky = 16;
constexpr std::int32_t kNoRest = 0;

// Plan roles a split-off task takes instead of its parent's.
constexpr std::int32_t kRoleAdvanceToFUP = 1;
constexpr std::int32_t kRoleAdvanceToReserve = 6;
constexpr std::int32_t kRoleIndependentAdvanceToFUP = 7;
constexpr std::int32_t kRoleMove = 23;
constexpr std::int32_t kRoleIndependentMove = 33;
constexpr std::int32_t kRoleIndependentAdvanceToReserve = 34;

FPDateTime SharedNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The commander's third rating, the neutral value without a commander.
CPodFloat CommanderDetermination(const ScenRealForce& force)
{
    const ScenCommander* commander = force.GetCommander();
    return commander != nullptr ? commander->GetDetermination() : ScenRealForce::kNeutralCommanderRating;
}

// The strength floor of a group: at least one man, whatever the fraction.
std::int32_t StrengthFloor(std::int32_t full, CPodFloat keep)
{
    // The product is taken in 64 bits because a raw fixed-point fraction times a large head count
    // can pass 32 bits, and the shift drops the part of a man. 101 men at 0.5 give 50; a negative
    // or zero full strength gives 0, which the clamp below raises to 1.
    const std::int64_t floor = (std::int64_t{std::max(full, 0)} * keep.GetRaw()) >> CPodFloat::kFractionBits;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(floor, 1, INT32_MAX));
}

// A split-off task no longer moves as part of its parent's plan role, so role 1 becomes 7, role 6
// becomes 34 and role 23 becomes 33. Other roles pass through unchanged, which also means that
// splitting an already independent task keeps its role.
std::int32_t IndependentRole(std::int32_t role)
{
    switch (role) {
    case kRoleAdvanceToFUP:
        return kRoleIndependentAdvanceToFUP;
    case kRoleAdvanceToReserve:
        return kRoleIndependentAdvanceToReserve;
    case kRoleMove:
        return kRoleIndependentMove;
    default:
        return role;
    }
}

// The straggler marks: the task changed, the procedure and the planning
// mark of the group's size noted.
void MarkStragglers(ScenTask& task, ScenRealForce& unit, std::int32_t kind, FPDateTime now)
{
    task.SetExecutionFlag(true);
    SOPLastActionedTimes& procedures = unit.GetSOPLastActionedTimes();
    procedures.MarkActioned(kind, now, FPDuration());
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // The task group's head count decides the size class; without group values the unit's own
    // strength stands in for it.
    const std::int32_t personnel = values != nullptr ? values->personnel : unit.GetPersonnel();
    // The lower class numbers are the larger forces, so class 5 and below marks procedure 13 and
    // class 6 and above marks procedure 14.
    procedures.MarkActioned(GetSizeClassForPersonnel(personnel) <= kLargestSmallSizeClass
                                ? kProcedureLargeForcePlanning
                                : kProcedureSmallForcePlanning,
                            now, FPDuration());
    unit.GetActionHistory().RecordProcedure(now, kind);
    task.RaisePlannerValue(kAbandonSharedChangeLevelReplanned);
    task.SetTimestamp(now, false);
}
} // namespace

// Answers kLackOfTime when part of the group has fallen behind, after marking the task as changed,
// and kNotAbandoned otherwise. Moves and assaults use one hold, other task types a second one with
// stricter conditions. The early returns come before any mark is set, so a check that finds
// nothing does not restart a hold.
std::int32_t TaskDoctrine::CheckStragglers(ScenTask& task)
{
    const FPDateTime now = SharedNow();
    ScenRealForce* unit = task.GetForce();
    if (unit == nullptr || unit->IsResting(false) || unit->IsReorganising(false))
        return AbandonReason::kNotAbandoned;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const std::int32_t type = task.GetType();
    const bool stragglersOption = task.GetStragglersFlag();

    const ScenTaskSituation& situation = task.GetSituation(true);
    const std::int32_t subUnits = situation.subUnitCount;
    // The six counts are added as they stand, and nothing here takes out a sub-unit counted under
    // two of them. The test for everyone being unfit therefore uses at least, not equal.
    const std::int32_t unfit = situation.restingCount + situation.refuellingCount + situation.reorganisingCount +
                               situation.tiredCount + situation.lowFuelCount + situation.disorganisedCount;
    // Decides the case where everyone is unfit. With four sub-units, all unfit, none or four short
    // of fuel ends the check, while one to three short lets it go on to the straggler handling.
    const std::int32_t shortOfFuel = situation.refuellingCount + situation.lowFuelCount;
    if (situation.movedRecently || subUnits == 0 || unfit == 0)
        return AbandonReason::kNotAbandoned;
    // Everyone unfit is a halt for the other checks, not stragglers; unless
    // only some are short of fuel.
    if (unfit >= subUnits && (shortOfFuel == 0 || shortOfFuel >= subUnits))
        return AbandonReason::kNotAbandoned;

    SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
    if (type == TaskType::kMove || type == TaskType::kAssault) {
        // The stragglers option overrides the hold, so a task with it set is answered each time
        // the conditions above are met. Without it a second answer has to wait until procedure 7
        // is past its hold.
        if (!stragglersOption && !procedures.IsPastHold(kProcedureMovingStragglers, now))
            return AbandonReason::kNotAbandoned;
        MarkStragglers(task, *unit, kProcedureMovingStragglers, now);
        // An assault is marked and answered like a move but is never split here; the splitting
        // needs both the option and a plain move.
        if (stragglersOption && type == TaskType::kMove) {
            if (ScenForceFormation* formation = task.GetForceFormation()) {
                // Heads first, in the formation's stored order: splitting
                // changes the formation's sub-groups under the walk.
                std::vector<ScenFormationSubGroup*> lagging;
                for (const auto& entry : formation->GetSubGroupIterator()) {
                    ScenFormationSubGroup* subGroup = entry.Get();
                    // A sub-group counts as lagging by the state of its head alone. One whose head
                    // is fit stays with the formation even if other members are resting, and one
                    // without a head is passed over.
                    const ScenRealForce* head = subGroup != nullptr ? subGroup->GetHead() : nullptr;
                    if (head != nullptr && (head->IsResting(false) || head->IsRefueling()))
                        lagging.push_back(subGroup);
                }
                for (ScenFormationSubGroup* subGroup : lagging) {
                    ScenForceGroup group;
                    // The qualified call picks the ScenForceGroup version of CopyTo, filling a
                    // local group. That copy is then used for both the split and the removal, so
                    // neither depends on the sub-group object while the formation is changing.
                    subGroup->ScenForceGroup::CopyTo(group);
                    SplitOffSubGroup(task.GetMissionPlan(), task, group);
                    // SplitOffSubGroup takes the men out of the plan's main group, not out of this
                    // task's own one. Without this removal they would stand in the old task and
                    // the new one at once.
                    if (ScenForceGroup* own = task.GetForceGroup())
                        own->RemoveGroup(group);
                }
            }
        }
        return AbandonReason::kLackOfTime;
    }
    // The stragglers option has no say for tasks that are not moves or assaults. A group whose
    // mean deployment has reached 2 is left where it is, as is a defence; missing group values do
    // not stop the check, they merely skip the deployment test.
    if ((values != nullptr && values->meanDeployment >= kDeploymentDeployed) || type == TaskType::kDefend ||
        !procedures.IsPastHold(kProcedureHoldingStragglers, now))
        return AbandonReason::kNotAbandoned;
    MarkStragglers(task, *unit, kProcedureHoldingStragglers, now);
    return AbandonReason::kLackOfTime;
}

// Gives the group a task of its own, of the same type as the given one, and fits it into the same
// web of preceding, following and linked tasks. Answers null when the group has no head or the
// task cannot be created, and in both cases the plan is left untouched. With a null plan the new
// task is still set up and returned, but is entered in no plan here.
ScenTask* TaskDoctrine::SplitOffSubGroup(ScenMissionPlan* plan, ScenTask& task, ScenForceGroup& group)
{
    const FPDateTime now = SharedNow();
    ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return nullptr;
    ScenTask* missionTask = plan != nullptr ? plan->GetMissionTask() : nullptr;
    const std::int32_t type = task.GetType();

    ScenTask* split = head->GetPlanScheduling().CreateTask(head, type, plan, TaskClass::kPlanTask);
    if (split == nullptr)
        return nullptr;
    // The new task gets a copy, so the caller's group remains its own and can still be used to
    // remove the men from the parent task.
    if (ScenForceGroup* own = split->GetForceGroup())
        group.CopyTo(*own);
    split->AssignWaypoints(task.GetWaypoints());

    FPDateTime start = now + FPDuration::FromMinutes(1);
    // Passed on to EstimateTiming. It stays 2 for a task free of predecessors, unless it is an
    // assault, and becomes 0 for one that has to wait for others.
    std::int32_t mode = 2;
    if (!task.HasNoPrecedingTask()) {
        std::vector<ScenTask*> preceding;
        task.CollectPrecedingTasks(preceding);
        // Links are kept on both ends, so each Add call on the new task is paired with one that
        // enters it in the neighbours' lists. Dropping one of the pair would leave a link visible
        // from one side only. The same holds for the following and linked tasks below.
        split->AddPrecedingTasks(preceding);
        split->AddAsFollowingOf(preceding);
        // The later of two times wins. At 10:00, predecessors ending at 10:30 give a start of
        // 10:31, while predecessors that ended at 09:50 leave the start at 10:01.
        const FPDateTime after = task.GetLatestPrecedingEnd(false) + FPDuration::FromMinutes(1);
        start = std::max(start, after);
        mode = 0;
    }
    if (!task.HasNoFollowingTask()) {
        std::vector<ScenTask*> following;
        task.CollectFollowingTasks(following);
        split->AddFollowingTasks(following);
        split->AddAsPrecedingOf(following);
    }
    if (!task.GetLinkedTasks().empty()) {
        std::vector<ScenTask*> linked;
        task.CollectLinkedTasks(linked);
        split->AddLinkedTasks(linked);
        split->AddAsLinkedOf(linked);
    }
    const FPDateTime end = task.GetEndTime();
    // Keeps the start from passing the end taken over from the parent. With a computed start of
    // 10:31 and a parent ending at 10:20, both become 10:20.
    start = std::min(start, end);
    split->SetStartTimeAfter(start);
    split->SetEndTimeAfter(end);
    // Attacks and probes keep to the H-hour of the mission as a whole, so the split-off part stays
    // in step with the rest. Other types, and attacks without a mission task, take their own start
    // time.
    if ((type == TaskType::kAttack || type == TaskType::kProbe) && missionTask != nullptr)
        split->SetHHourClamped(missionTask->GetHHour());
    else
        split->SetHHourClamped(start);
    if (mode == 2 && type == TaskType::kAssault)
        mode = 0;
    split->EstimateTiming(&task, mode, nullptr);

    split->CopyThresholdsFrom(task, false);
    split->SetPriority(task.GetPriority());
    split->CopyFormationFrom(task, true, true, nullptr, nullptr);
    split->SetRouteType(task.GetRouteType());
    if (type == TaskType::kConstructBridge) {
        // The cap can only shrink the extents: a frontage of 1500 becomes 1000, one of 400 stays
        // 400.
        split->SetFrontage(std::min(split->GetFrontage(), kConstructBridgeExtentCap));
        split->SetDepth(std::min(split->GetDepth(), kConstructBridgeExtentCap));
    }
    split->SetPlanTaskType(IndependentRole(task.GetPlanTaskType()));
    if (plan != nullptr) {
        // The task is entered in the plan and its men leave the plan's main group together; doing
        // one without the other would count them twice or lose them from the plan.
        plan->AddFirstExtraTask(split);
        if (ScenForceGroup* main = plan->GetMainForceGroup())
            main->RemoveGroup(group);
    }
    if (type == TaskType::kConstructBridge)
        split->SetRestLevel(kNoRest);
    return split;
}

// True when the group's men are fewer than the share of its establishment it must keep. A task
// without group values or force is never below the floor.
bool TaskDoctrine::IsBelowStrengthFloor(ScenTask& task, CPodFloat pressure)
{
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const ScenRealForce* force = task.GetForce();
    if (values == nullptr || force == nullptr)
        return false;
    const CPodFloat pressureFactor = CPodFloatLerp(pressure, CPodFloat(0.75), CPodFloat(1.25), 0);
    const CPodFloat commanderFactor = CPodFloatLerp(CommanderDetermination(*force), CPodFloat(0.5), CPodFloat(1.5), 0);
    // A minimum strength of 0.5 with factors of 1.25 and 0.5 gives 0.3125, so an establishment of
    // 400 has a floor of 125: 124 men are below it, 125 are not. The clamp stops the product from
    // asking for more than full strength.
    const CPodFloat keep =
        std::clamp((task.GetMinimumStrength() * pressureFactor) * commanderFactor, CPodFloat(), CPodFloat(1));
    return values->personnel < StrengthFloor(values->estabPersonnel, keep);
}

// Places the group's present strength between its floor and its establishment and turns that into
// a factor between low and high. Missing data, a group flagged as below strength and one under its
// floor are answered with high, the same as the worst losses. GetBunkerDownChance multiplies its
// chance by the result.
CPodFloat TaskDoctrine::GetLossFactor(ScenTask& task, CPodFloat low, CPodFloat high)
{
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const ScenTaskSituation& situation = task.GetSituation(false);
    const ScenRealForce* force = task.GetForce();
    if (situation.belowStrength || values == nullptr || force == nullptr)
        return high;
    const std::int32_t full = values->estabPersonnel;
    const std::int32_t current = values->personnel;
    const CPodFloat driveFactor = CPodFloatLerp(situation.drive, CPodFloat(0.75), CPodFloat(1.25), 0);
    const CPodFloat commanderFactor = CPodFloatLerp(CommanderDetermination(*force), CPodFloat(0.5), CPodFloat(1.5), 0);
    const CPodFloat keep =
        std::clamp((task.GetMinimumStrength() * driveFactor) * commanderFactor, CPodFloat(), CPodFloat(1));
    // The same floor as in IsBelowStrengthFloor, but with the situation's drive where that method
    // takes a pressure from its caller. As the floor is at least 1, an establishment of 0 or 1 is
    // answered with high by the test below.
    const std::int32_t floor = StrengthFloor(full, keep);
    // Only a floor below the full strength leaves a span to divide by.
    if (floor > current || floor >= full)
        return high;
    // The share of the span above the floor that is still there: 0 at the floor, 1 at full
    // strength. With 400 on establishment, a floor of 100 and 250 present it is 150 / 300, or 0.5,
    // which for a low of 0.5 and a high of 1.5 gives 1.
    const CPodFloat kept = CPodFloat::FromRatio(current - floor, full - floor);
    return CPodFloatLerp(kept, low, high, 1);
}

// Ends the mission and plans a defence for the same men, handing planSlot on for the new plan.
// kNoValidRoute is the answer when this was done; kNotAbandoned means nothing was touched, because
// there is no unit or a human controls it and allowHuman is false. After any other answer the
// caller must not go on using the old plan.
std::int32_t TaskDoctrine::BunkerDown(ScenTask& task, ScenMissionPlan*& planSlot, const FPPoint<std::int32_t>& point,
                                      std::int32_t radius, bool pullingBack, bool allowHuman)
{
    ScenRealForce* unit = task.GetForce();
    if (unit == nullptr || (!allowHuman && unit->IsHumanControlled()))
        return AbandonReason::kNotAbandoned;
    ScenMissionPlan* plan = task.GetMissionPlan();
    // Filled before the mission is ended, as the plan's total group is read from the plan being
    // given up. Without such a group the unit alone becomes the root of the new force.
    ScenForceGroup group;
    if (ScenForceGroup* total = plan != nullptr ? plan->GetTotalForceGroup() : nullptr)
        total->CopyTo(group);
    else
        group.SetRootForce(unit);
    ScenPlanScheduling& planner = unit->GetPlanScheduling();
    // Ending the mission deletes its tasks, the one given up among them: it
    // is held until the defence has read what it keeps of it.
    const CPtr<ScenTask> givenUp(&task);
    ScenMissionPlan* ended = planner.EndMissionPlan(plan, kReasonTooRisky, nullptr);
    planner.PlanDefenceAt(ended, task, kScenReactionBunkeringDown, planSlot, group, point, radius, pullingBack);
    return AbandonReason::kNoValidRoute;
}

// Chooses where BunkerDown is to plan the defence: the objective's exact location with radius 0 if
// it passes the tests below, otherwise no point and a radius of 3000. Human-controlled units are
// left alone, and out is always set to 0.
std::int32_t TaskDoctrine::FallBackToDefend(ScenTask& task, ScenMissionPlan*& planSlot, std::int32_t& out)
{
    out = 0;
    FPPoint<std::int32_t> point = FPNullPoint;
    std::int32_t radius = kFallBackRadius;
    ScenRealForce* unit = task.GetForce();
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (unit != nullptr && objective != nullptr) {
        const FPPoint<std::int32_t> location = objective->GetLocation();
        const std::int32_t type = objective->GetType();
        const ScenSide* side = unit->GetSide();
        const bool heldByAnother = objective->GetForce() != unit;
        const bool fireTask =
            type == TaskType::kBombard || type == TaskType::kOnCallSupport || type == TaskType::kFire;
        // The objective must be a place held by another force, more than three terrain cells away
        // but within 3000, with friendly control prevailing over its frontage. Nearer than that
        // there is no distance to fall back over, and the targets of fire tasks are no places to
        // defend.
        if (location != FPNullPoint && heldByAnother && !fireTask && side != nullptr &&
            unit->GetLocation().IsFartherThan(location, 3 * GetTerrainCellSize()) &&
            unit->GetLocation().IsWithinDistance(location, kFallBackRadius) &&
            side->GetDominantControlAround(location, objective->GetFrontage()) == kControlFriendly) {
            point = location;
            radius = 0;
        }
    }
    return BunkerDown(task, planSlot, point, radius, true, false);
}
