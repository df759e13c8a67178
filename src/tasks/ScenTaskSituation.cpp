/*
 * Takes stock of a task's position for the code that decides its reactions: how its forces hold
 * up, how the odds stand against the known enemy, and whether subordinates are attacking or giving
 * way. Refresh clears the stored judgement and rebuilds it from the task's force, group, formation
 * and mission plan through the Judge methods, which share their results as plain fields. Their
 * order matters, since aggression feeds the odds and the sub-unit counts feed the distress share.
 * Where a force, group or formation is absent, the matching fields keep the neutral values that
 * Reset gave them.
 */
#include "tasks/ScenTaskSituation.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/EstimateCombatStrength.h"
#include "estab/EstabForce.h"
#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceNode.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// A move this long ago or less still counts as recent.
constexpr std::int32_t kRecentMoveMinutes = 5;
// Sub-groups of these roles and above fill gaps; they are not sub-units.
constexpr std::int32_t kSituationFirstFillerRole = 7;
// Raw values count in steps of 1/4096, so 819 is 819 / 4096, just under 0.2. JudgeSubUnits
// compares these limits with the head force of a sub-group, not with the sub-group's summed
// values.
constexpr CPodFloat kDisorganisedCohesion = CPodFloat::FromRaw(819); // 0.2
constexpr CPodFloat kTiredFatigue = CPodFloat::FromRaw(2867);        // 0.7
constexpr CPodFloat kSituationLowFuel = CPodFloat::FromRaw(410);              // 0.1
// A hit this recent still has the force reacting.
constexpr std::int32_t kReactingMinutes = 10;
// The most the enemy can outmatch a group by, as the withdraw check weighs it.
constexpr std::int32_t kOutmatched = 10;
// A hit this recent still counts for the reaction rolls.
constexpr std::int32_t kRollActivityMinutes = 5;
constexpr CPodFloat kHighCasualtyShare = CPodFloat::FromRaw(41); // 0.01
constexpr CPodFloat kLeastHighCasualties = CPodFloat(2);
constexpr CPodFloat kHighLocalValueShare = CPodFloat::FromRaw(205); // 0.05
constexpr std::int32_t kLeastHighLocalValue = 5;
// The same limits as for the sub-units, but JudgeGuards holds them against the values of the whole
// sub-group, so the two sets can be tuned apart.
constexpr CPodFloat kGuardLowCohesion = CPodFloat::FromRaw(819); // 0.2
constexpr CPodFloat kGuardFatigued = CPodFloat::FromRaw(2867);   // 0.7
constexpr CPodFloat kGuardLowLevel = CPodFloat::FromRaw(410);    // 0.1
// How heavily each kind of guard trouble weighs, out of 3.
constexpr CPodFloat kTroubleBunkering = CPodFloat(2.25);
constexpr CPodFloat kTroubleHalted = CPodFloat(2);
constexpr CPodFloat kTroubleRetreating = CPodFloat(2.5);
constexpr CPodFloat kTroubleWithdrawing = CPodFloat(2.75);
constexpr CPodFloat kTroubleRouting = CPodFloat(3);
// Own forces this near the force count as its neighbours.
constexpr std::int32_t kNearbyForceRange = 3000;
// A force this near a standing objective already holds it.
constexpr std::int32_t kAtObjectiveRange = 500;

// Men lost recently are many: at least 1 % of the men and at least 2. No
// men, no share: never high.
bool SituationCasualtiesHigh(CPodFloat casualties, std::int32_t personnel)
{
    // The test for men comes first because it also guards the division. Both limits must be met:
    // 1.5 lost of 100 men is 1.5 % but under 2, so not high; 5 lost of 1000 is over 2 but only 0.5
    // %, so not high either.
    return personnel > 0 && casualties / CPodFloat(personnel) >= kHighCasualtyShare &&
           casualties >= kLeastHighCasualties;
}

// The ground around is worth much: above 5 % of the men and above 5.
bool SituationLocalValueHigh(std::int32_t value, std::int32_t personnel)
{
    // Both limits are strict: a value of 5 for 20 men is 25 % yet fails, because 5 is not above 5,
    // while 6 for 100 men passes at 6 %.
    return personnel > 0 && CPodFloat::FromRatio(value, personnel) > kHighLocalValueShare &&
           value > kLeastHighLocalValue;
}

// Task types for which JudgeOdds may count the neighbouring own forces as part of the defence. It
// is asked about the task itself and, for some moves, about the task the move serves.
bool IsSituationStandingType(std::int32_t type)
{
    return type == TaskType::kDefend || type == TaskType::kSecure || type == TaskType::kSecureCrossing ||
           type == TaskType::kReorg || type == TaskType::kRest || type == TaskType::kHold ||
           type == TaskType::kDelay || type == TaskType::kDenyCrossing;
}

bool IsSituationAttacking(const ScenRealForce& force)
{
    return force.IsOnMissionOfType(TaskType::kAttack) || force.IsOnMissionOfType(TaskType::kProbe);
}

// Goes from the force's current task through its plan to the mission task. A gap at any step gives
// null, which JudgeSubordinates takes as having no mission to count.
const ScenTask* FindSituationMissionTask(const ScenRealForce& force)
{
    const ScenTask* task = force.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    return plan != nullptr ? plan->GetMissionTask() : nullptr;
}


bool IsReactingAt(const ScenRealForce& force, FPDateTime now)
{
    const FPDateTime latest = force.GetLatestActivityTime();
    // A zero time means no activity was recorded and must not count as recent. The negated
    // comparison keeps the limit inside: activity at 12:00 still counts at 12:10, but not at
    // 12:11.
    return latest != FPZeroDateTime && !(latest + FPDuration::FromMinutes(kReactingMinutes) < now);
}

// Odds of own over enemy turned round: enemy over own, never above
// kOutmatched (odds of a tenth or worse, none at all among them).
CPodFloat EnemyOverOwn(CPodFloat odds)
{
    // The floor is tested before the division, so odds of zero never reach it. Odds of 0.5 become
    // 2, odds of 4 become 0.25, and odds of 0.05 stop at 10 instead of giving 20.
    if (odds <= CPodFloat::FromRatio(1, kOutmatched))
        return CPodFloat(kOutmatched);
    return CPodFloat(1) / odds;
}
} // namespace

// The owning task is kept by pointer and read again in every Refresh, so it has to outlive this
// object. Reset makes the fields readable before the first Refresh.
ScenTaskSituation::ScenTaskSituation(ScenTask& owner) : task(&owner)
{
    Reset();
}

// Puts back the neutral values. Refresh depends on this, because the Judge methods add to the
// counters and would otherwise pile one refresh on top of the last. A new counter or flag has to
// be cleared here too.
void ScenTaskSituation::Reset()
{
    timingState = 0;
    movedRecently = true;
    hasHHour = false;
    hHourAhead = false;
    missionHasHHour = false;
    missionHHourAhead = false;
    refreshTime = FPZeroDateTime;
    subUnitCount = haltedCount = bunkeringDownCount = reorganisingCount = restingCount = refuellingCount = 0;
    disorganisedCount = tiredCount = lowFuelCount = retreatingCount = routingCount = withdrawingCount = 0;
    drive = CPodFloat();
    // Even odds, kept when JudgeOdds leaves early for want of a force or group values. This
    // differs from the 0 that JudgeOdds stores when it did look and knows of no enemy.
    enemyStrengthEstimates.fill(CPodFloat(1));
    distress = CPodFloat();
    unitReacting = groupReacting = unitRecentLosses = groupRecentLosses = false;
    belowStrength = false;

    groupRoll1 = groupRoll2 = groupRoll3 = false;
    forceRoll1 = forceRoll2 = forceRoll3 = false;
    groupCasualtiesHigh = groupLocalValueHigh = forceCasualtiesHigh = forceLocalValueHigh = false;
    lossesExceeded = false;
    subordinatesAttacking = false;
    attackingSubordinateCount = 0;
    attackingSubordinates.clear();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    // Starts a minute in the past, so with no attacking subordinate the latest end already lies
    // behind the current time. JudgeSubordinates only moves it forward.
    latestAttackEnd = now - FPDuration::FromMinutes(1);
    subordinateShaken = shakenSubordinateIsAttacking = forceShaken = false;
    guardSubGroupCount = troubledGuardCount = 0;
    troubleScore = CPodFloat();
    routingGuardCount = withdrawingGuardCount = retreatingGuardCount = bunkeringGuardCount = haltedGuardCount = 0;
    reorgingGuardCount = lowCohesionGuardCount = restingGuardCount = fatiguedGuardCount = 0;
    refuelingGuardCount = lowLevelGuardCount = 0;
    guardLatestMove = FPZeroDateTime;
    supportRole = false;
    strengthRatio = localStrengthRatio = secondStrengthRatio = CPodFloat(1);
    aggression = CPodFloat(0.5);
}

ScenTaskSituation::~ScenTaskSituation() = default;

// Tells whether a force is giving way. Before the scenario start, or without a task, the answer is
// no. Otherwise any rout status but normal is enough, halted and the recovery states included, and
// so is bunkering down or withdrawing.
bool ScenTaskSituation::IsForceShaken(const ScenRealForce& force, FPDateTime now, FPDateTime start)
{
    if (now < start || force.GetTask() == nullptr)
        return false;
    const std::int32_t reaction = force.GetReactionStatus();
    return force.GetRoutStatus() != kScenRoutNormal || reaction == kScenReactionBunkeringDown ||
           reaction == kScenReactionWithdrawing;
}

// The two ratios come from different estimators run on the same counts; taking the larger gives
// the reading kinder to the own side.
CPodFloat ScenTaskSituation::GetLargerStrengthEstimate() const noexcept
{
    return std::max(strengthRatio, secondStrengthRatio);
}

// Takes the worse of the two enemy readings, the counterpart of the kinder own reading above.
// After JudgeOdds has run, 0 means that no enemy is known and 10 is the ceiling set by
// kOutmatched.
CPodFloat ScenTaskSituation::GetLargerEnemyStrengthEstimate() const noexcept
{
    return std::max(enemyStrengthEstimates[0], enemyStrengthEstimates[1]);
}

// Tallies the state of the sub-groups by their head forces. Sub-groups without a head are left out
// altogether, whereas JudgeGuards still counts them in its total. Must run before
// JudgeStrengthAndPressure, which divides by subUnitCount.
void ScenTaskSituation::JudgeSubUnits()
{
    const ScenForceFormation* formation = task->GetForceFormation();
    if (formation == nullptr)
        return;
    // The stored order of the sub-groups, never an order of addresses.
    for (const auto& entry : formation->GetSubGroupIterator()) {
        const ScenFormationSubGroup* subGroup = entry.Get();
        const ScenRealForce* head = subGroup != nullptr ? subGroup->GetHead() : nullptr;
        if (head == nullptr || subGroup->GetRole() >= kSituationFirstFillerRole)
            continue;
        ++subUnitCount;
        const std::int32_t rout = head->GetRoutStatus();
        const std::int32_t reaction = head->GetReactionStatus();
        // These tests do not exclude one another: a head that is halted and also withdrawing adds
        // to both counts. The sum of the counts can therefore exceed subUnitCount.
        haltedCount += rout == kScenRoutHalted ? 1 : 0;
        retreatingCount += rout == kScenRoutRetreating || rout == kScenRoutRetreatRecovery ? 1 : 0;
        routingCount += rout == kScenRoutRouting || rout == kScenRoutRoutRecovery ? 1 : 0;
        bunkeringDownCount += reaction == kScenReactionBunkeringDown ? 1 : 0;
        withdrawingCount += reaction == kScenReactionWithdrawing ? 1 : 0;
        refuellingCount += reaction == kScenReactionRefueling ? 1 : 0;
        reorganisingCount += head->IsReorganising(false) ? 1 : 0;
        restingCount += head->IsResting(false) ? 1 : 0;
        disorganisedCount += head->GetCohesion() < kDisorganisedCohesion ? 1 : 0;
        tiredCount += head->GetFatigue() > kTiredFatigue ? 1 : 0;
        lowFuelCount += head->IsLowOnFuel(kSituationLowFuel) ? 1 : 0;
    }
}

// Judges drive, recent fire and losses, distress and the strength floor. It reads the counts left
// by JudgeSubUnits; run earlier, it would find no sub-units and judge distress by the force alone.
void ScenTaskSituation::JudgeStrengthAndPressure()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    const ScenRealForce* force = task->GetForce();
    if (force == nullptr)
        return;
    drive = std::clamp(force->GetAggression(), CPodFloat(), CPodFloat(1));
    unitReacting = IsReactingAt(*force, now);
    unitRecentLosses = force->GetRecentLosses() > CPodFloat();
    // The group flags start from the force's own, so they hold even when there is no group or the
    // group has no other member on the map.
    groupReacting = unitReacting;
    groupRecentLosses = unitRecentLosses;
    if (const ScenForceGroup* group = task->GetForceGroup()) {
        // Ascending object IDs: the same walk on every machine.
        for (const std::int32_t id : group->GetIndexedForceIDs()) {
            const ScenForceNode* node = group->FindNodeByID(id);
            const ScenRealForce* member = node != nullptr ? node->GetForce() : nullptr;
            if (member == nullptr || !member->IsOnMap())
                continue;
            groupReacting = groupReacting || IsReactingAt(*member, now);
            groupRecentLosses = groupRecentLosses || member->GetRecentLosses() > CPodFloat();
        }
    }

    // Distress: the share of the sub-units that are giving way or stopped.
    const std::int32_t troubled = haltedCount + bunkeringDownCount + retreatingCount + routingCount + withdrawingCount;
    if (subUnitCount > 0) {
        // One sub-unit can stand in several of the summed counts, so the sum is capped to keep the
        // share at 1 or less. With 4 sub-units and 3 troubles the distress is 0.75; with 5
        // troubles it is 1.
        distress = CPodFloat::FromRatio(std::min(troubled, subUnitCount), subUnitCount);
    } else {
        // Without sub-units there is no share to take, so the force's own state decides and
        // distress is either 0 or 1.
        const std::int32_t rout = force->GetRoutStatus();
        const std::int32_t reaction = force->GetReactionStatus();
        distress = rout != kScenRoutNormal || reaction == kScenReactionBunkeringDown ||
                           reaction == kScenReactionWithdrawing
                       ? CPodFloat(1)
                       : CPodFloat();
    }

    // Weighs this task at zero aggression, while lossesExceeded in Refresh weighs the plan's
    // objective task at the aggression computed there.
    belowStrength = TaskDoctrine::IsBelowStrengthFloor(*task, CPodFloat());
}

// Makes the group's reaction rolls and judges its losses and surroundings. The rolls take the
// group's mean rates; Refresh makes the matching rolls for the single force without any.
void ScenTaskSituation::JudgeRolls(FPDateTime now)
{
    const FPDuration recent = FPDuration::FromMinutes(kRollActivityMinutes);
    if (const ScenForceGroupValues* values = task->GetForceGroupValues(false)) {
        // Activity exactly five minutes old still counts. For a quieter group the rolls are not
        // made and the flags stay false, but the two shares below are judged either way.
        if (!(values->latestActivity + recent < now)) {
            groupRoll1 = TaskDoctrine::RollDirectFireReaction(*task, &values->rateAMean);
            groupRoll2 = TaskDoctrine::RollBombardmentReaction(*task, &values->rateBMean);
            groupRoll3 = TaskDoctrine::RollAirAttackReaction(*task, &values->rateCMean);
        }
        groupCasualtiesHigh = SituationCasualtiesHigh(values->valueSum, values->personnel);
        groupLocalValueHigh = SituationLocalValueHigh(values->exposureSum, values->personnel);
    }
}

// Works in two passes over the group's children and one level beneath them. The first gathers the
// attackers and their latest end time, the second looks for shaken forces and needs that finished
// list to tell whether a shaken child is attacking.
void ScenTaskSituation::JudgeSubordinates(FPDateTime now, FPDateTime start)
{
    const ScenForceGroup* group = task->GetForceGroup();
    if (now < start || group == nullptr)
        return;
    const ScenRealForce* root = group->GetHead();
    // Keeps count, list and latest end in step for both levels. With missions ending at 10:00 and
    // 14:00 the result is 14:00, whichever comes first.
    const auto count = [&](ScenRealForce* force, const ScenTask* mission) {
        ++attackingSubordinateCount;
        attackingSubordinates.emplace_back(force);
        latestAttackEnd = std::max(latestAttackEnd, mission->GetEndTime());
    };
    // Children in the group's own order: the same walk on every machine.
    for (const ScenForceNode* child : group->CollectChildren()) {
        ScenRealForce* force = child->GetForce();
        const ScenTask* mission = force != nullptr ? FindSituationMissionTask(*force) : nullptr;
        if (mission == nullptr)
            continue;
        // An attacking child stands for its whole branch: the forces its mission leads are not
        // searched.
        if (IsSituationAttacking(*force)) {
            count(force, mission);
            continue;
        }
        // One level down: the subordinates the child's own mission leads.
        const ScenForceGroup* missionGroup = mission->GetForceGroup();
        if (missionGroup == nullptr)
            continue;
        for (const ScenForceNode* grandChild : missionGroup->CollectChildren()) {
            ScenRealForce* below = grandChild->GetForce();
            // The mission's group may reach beyond this one, so only forces that this group also
            // contains count, and its own head is left out.
            if (below == nullptr || below == root || below->GetTask() == nullptr || !group->ContainsForce(below))
                continue;
            const ScenTask* belowMission = FindSituationMissionTask(*below);
            if (belowMission != nullptr && IsSituationAttacking(*below))
                count(below, belowMission);
        }
    }
    subordinatesAttacking = attackingSubordinateCount > 0;

    // This pass follows the child's current task, not its mission task, to find the forces below
    // it.
    for (const ScenForceNode* child : group->CollectChildren()) {
        const ScenRealForce* force = child->GetForce();
        const ScenTask* childTask = force != nullptr ? force->GetTask() : nullptr;
        if (childTask == nullptr)
            continue;
        // The first shaken child settles both flags and ends the search.
        if (IsForceShaken(*force, now, start)) {
            subordinateShaken = true;
            shakenSubordinateIsAttacking =
                std::any_of(attackingSubordinates.begin(), attackingSubordinates.end(),
                            [&](const CPtr<ScenRealForce>& attacking) { return attacking.Get() == force; });
            return;
        }
        const ScenForceGroup* childGroup = childTask->GetForceGroup();
        if (childGroup == nullptr)
            continue;
        for (const ScenForceNode* grandChild : childGroup->CollectChildren()) {
            const ScenRealForce* below = grandChild->GetForce();
            if (below == nullptr || below == root || !group->ContainsForce(below))
                continue;
            // A shaken force at this level sets only the general flag and ends only the inner
            // loop. Later children are still looked at, since one of them may be shaken and
            // attacking.
            if (IsForceShaken(*below, now, start)) {
                subordinateShaken = true;
                break;
            }
        }
    }
}

// Rates the sub-groups as guards and condenses their troubles into one score from 0 to 1. Unlike
// in JudgeSubUnits, a guard falls into at most one trouble class, so the classes can be summed
// without counting it twice.
void ScenTaskSituation::JudgeGuards()
{
    const ScenForceFormation* formation = task->GetForceFormation();
    if (formation == nullptr)
        return;
    for (const auto& entry : formation->GetSubGroupIterator()) {
        ScenFormationSubGroup* subGroup = entry.Get();
        if (subGroup == nullptr || subGroup->GetRole() >= kSituationFirstFillerRole)
            continue;
        // Counted before the head is looked up, so a sub-group without a head enlarges the divisor
        // of the score but adds no trouble.
        ++guardSubGroupCount;
        const ScenRealForce* head = subGroup->GetHead();
        if (head == nullptr)
            continue;
        const std::int32_t rout = head->GetRoutStatus();
        const std::int32_t reaction = head->GetReactionStatus();
        const FPDateTime lastMove = head->GetLastMoveTime();
        if (lastMove != FPZeroDateTime && lastMove > guardLatestMove)
            guardLatestMove = lastMove;
        // The chain runs from the heaviest weight to the lightest, so a guard with several
        // troubles is booked under the worst: one that is halted and withdrawing counts as
        // withdrawing, 2.75 instead of 2. Reordering the branches would change the score.
        if (rout == kScenRoutRouting || rout == kScenRoutRoutRecovery)
            ++routingGuardCount;
        else if (reaction == kScenReactionWithdrawing)
            ++withdrawingGuardCount;
        else if (rout == kScenRoutRetreating || rout == kScenRoutRetreatRecovery)
            ++retreatingGuardCount;
        else if (reaction == kScenReactionBunkeringDown)
            ++bunkeringGuardCount;
        else if (rout == kScenRoutHalted)
            ++haltedGuardCount;
        const ScenForceGroupValues* values = subGroup->GetValues(false);
        // In each of the three pairs below, a guard already recovering is not also counted as
        // needing it. The pairs are separate, so a reorganising guard can still count as fatigued.
        if (reaction == kScenReactionReorging)
            ++reorgingGuardCount;
        else if (values != nullptr && values->cohesion < kGuardLowCohesion)
            ++lowCohesionGuardCount;
        if (reaction == kScenReactionResting)
            ++restingGuardCount;
        else if (values != nullptr && values->fatigue > kGuardFatigued)
            ++fatiguedGuardCount;
        if (reaction == kScenReactionRefueling)
            ++refuelingGuardCount;
        else if (values != nullptr && values->IsFuelAtOrBelow(kGuardLowLevel))
            ++lowLevelGuardCount;
    }
    troubledGuardCount =
        haltedGuardCount + bunkeringGuardCount + retreatingGuardCount + withdrawingGuardCount + routingGuardCount;
    if (guardSubGroupCount != 0 && troubledGuardCount != 0) {
        const CPodFloat weighted = kTroubleBunkering * CPodFloat(bunkeringGuardCount) +
                                   kTroubleHalted * CPodFloat(haltedGuardCount) +
                                   kTroubleRetreating * CPodFloat(retreatingGuardCount) +
                                   kTroubleWithdrawing * CPodFloat(withdrawingGuardCount) +
                                   kTroubleRouting * CPodFloat(routingGuardCount);
        // A guard adds 3 at most, so three times the number of guards is the worst case. With 4
        // guards, one routing and one halted, the score is (3 + 2) / 12, about 0.42.
        troubleScore = weighted / CPodFloat(3 * guardSubGroupCount);
    }
    troubleScore = std::clamp(troubleScore, CPodFloat(), CPodFloat(1));
}

// Weighs the group, or the own forces around it, against the enemy counted near the task.
// Aggression must already be computed, since it scales all the ratios.
void ScenTaskSituation::JudgeOdds()
{
    ScenRealForce* force = task->GetForce();
    ScenForceGroupValues* values = task->GetForceGroupValues(false);
    if (force == nullptr || values == nullptr)
        return;
    const std::int32_t type = task->GetType();
    const ScenMissionPlan* plan = task->GetMissionPlan();
    bool useNearby = IsSituationStandingType(type);
    // A move that is no player, side or mission task may borrow the standing type of the mission
    // it serves, or of the objective if the plan has no mission task. This holds only once the
    // force is within kAtObjectiveRange of the move's own location.
    if (!useNearby && type == TaskType::kMove && task->GetTaskClass() != TaskClass::kPlayerTask &&
        task->GetTaskClass() != TaskClass::kSideTask && !task->IsMissionTask()) {
        const ScenTask* aim = plan != nullptr ? (plan->GetMissionTask() != nullptr ? plan->GetMissionTask()
                                                                                   : plan->GetObjectiveTask())
                                              : nullptr;
        useNearby = aim != nullptr && IsSituationStandingType(aim->GetType()) &&
                    force->GetLocation().IsWithinDistance(task->GetLocation(), kAtObjectiveRange);
    }

    // The own forces around the force, gathered into a group of the moment:
    // never a database object.
    ScenForceGroup nearby;
    // Gathered for every task type, because localStrengthRatio uses the neighbours even where the
    // main ratios do not. Stays null without a side or when the search reports nothing.
    ScenForceGroupValues* nearbyValues = nullptr;
    if (const ScenSide* side = force->GetSide()) {
        std::vector<ScenRealForce*> around;
        if (side->CollectOwnForcesWithin(around, force->GetLocation(), kNearbyForceRange)) {
            for (ScenRealForce* other : around)
                nearby.AddForce(other);
            nearbyValues = nearby.GetValues(false);
        }
    }
    // Neighbours replace the group only for a standing task and only when they are stronger. With
    // a group power of 40 and 60 nearby, a defence is weighed at 60 and an attack at 40.
    const ScenForceGroupValues& main =
        useNearby && nearbyValues != nullptr && nearbyValues->combatPower > values->combatPower ? *nearbyValues
                                                                                                : *values;

    ScenStrengthCounts counts;
    const TaskEnemySuperGrids& superGrids = task->GetEnemySuperGrids(false);
    if (const ScenSideIntel* intel = force->GetSideIntel())
        intel->SumEnemyCountsAroundCellsOnce(superGrids.cells, counts, superGrids.alongRoute);
    // Boldness shifts the view of the odds between 0.7 and 1.3, chance between 0.9 and 1.1, so the
    // factor spans about 0.63 to 1.43. It is drawn once and shared, which keeps the three ratios
    // comparable within one refresh.
    const CPodFloat k = CPodFloatLerp(aggression, CPodFloat(0.7), CPodFloat(1.3), 0) *
                        CPodFloatLerp(Random(), CPodFloat(0.9), CPodFloat(1.1), 0);
    strengthRatio = EstimateCombatStrength(main, counts, CPodFloat(1), CPodFloat(1)) * k;
    secondStrengthRatio = AssessStrengthAgainstCounts(main, counts, CPodFloat(1), CPodFloat(1)) * k;
    localStrengthRatio =
        EstimateCombatStrength(nearbyValues != nullptr ? *nearbyValues : main, counts, CPodFloat(1), CPodFloat(1)) *
        k;
    // How far the enemy outmatches the group: the odds turned round; not at
    // all with no enemy known around the task.
    const bool enemyKnown = !(counts == ScenStrengthCounts{});
    // Without a known enemy the estimate is set to 0 directly, so it does not depend on what the
    // estimators return for empty counts.
    enemyStrengthEstimates[0] = enemyKnown ? EnemyOverOwn(strengthRatio) : CPodFloat();
    enemyStrengthEstimates[1] = enemyKnown ? EnemyOverOwn(secondStrengthRatio) : CPodFloat();
}

// Rebuilds the whole judgement. Keep aggression ahead of JudgeOdds, and JudgeSubUnits ahead of
// JudgeStrengthAndPressure; each of the later ones reads fields the earlier step fills.
void ScenTaskSituation::Refresh()
{
    Reset();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    const FPDateTime start = scenario != nullptr ? scenario->GetStartTime() : FPZeroDateTime;
    ScenRealForce* force = task->GetForce();
    JudgeRolls(now);
    JudgeSubordinates(now, start);
    JudgeGuards();
    if (force != nullptr) {
        // The same five-minute window as in JudgeRolls, but measured from this force's own latest
        // activity, so a force can be quiet while its group is not.
        if (!(force->GetLatestActivityTime() + FPDuration::FromMinutes(kRollActivityMinutes) < now)) {
            forceRoll1 = TaskDoctrine::RollDirectFireReaction(*task, nullptr);
            forceRoll2 = TaskDoctrine::RollBombardmentReaction(*task, nullptr);
            forceRoll3 = TaskDoctrine::RollAirAttackReaction(*task, nullptr);
        }
        const std::int32_t personnel = force->GetPersonnel();
        forceCasualtiesHigh = SituationCasualtiesHigh(force->GetRecentLosses(), personnel);
        forceLocalValueHigh = SituationLocalValueHigh(EstimateForceLocalValue(force->GetLocation(), *force), personnel);
        forceShaken = IsForceShaken(*force, now, start);
        // A force that never moved has no last move to be recent.
        const FPDateTime lastMove = force->GetLastMoveTime();
        // The added minute tightens the limit: after a last move at 12:00 the force still counts
        // as moving at 12:04, but no longer at 12:05.
        movedRecently = lastMove != FPZeroDateTime && now + FPDuration::FromMinutes(1) <=
                                                          lastMove + FPDuration::FromMinutes(kRecentMoveMinutes);
        const EstabForce* estab = force->GetEstab();
        // Without an establishment entry the force is taken as a line unit, so supportRole stays
        // false.
        const std::int32_t role = estab != nullptr ? estab->GetRole() : kEstabRoleLine;
        supportRole = role == kEstabRoleLineSupport || role == kEstabRoleSupport || role == kEstabRoleBase;
    } else {
        // Reset leaves this true, so it has to be cleared here when there is no force to have
        // moved.
        movedRecently = false;
    }
    hasHHour = task->HasHHour();
    hHourAhead = task->IsHHourAhead();
    ScenMissionPlan* plan = task->GetMissionPlan();
    // A task without a mission above it serves as its own, which makes the two mission flags equal
    // to the task's own.
    const ScenTask* mission = plan != nullptr && plan->GetMissionTask() != nullptr ? plan->GetMissionTask() : task;
    missionHasHHour = mission->HasHHour();
    missionHHourAhead = mission->IsHHourAhead();
    // Replaces the 0.5 from Reset and must come before both the objective's strength check and
    // JudgeOdds, which read it.
    aggression = ComputeTaskAggression(*task);
    if (ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr)
        lossesExceeded = TaskDoctrine::IsBelowStrengthFloor(*objective, aggression);
    JudgeOdds();
    JudgeSubUnits();
    JudgeStrengthAndPressure();
}
