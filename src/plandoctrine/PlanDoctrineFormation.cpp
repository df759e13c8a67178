// The formation a task takes: the candidates its type allows, scored
// against the doctrine's targets as the situation shapes them, and picked by
// the commander's judgement.

#include "plandoctrine/PlanDoctrine.h"

#include "allocation/GetUnitsWithinRangeOfLocFunction.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenBaseForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPPoint.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/FormationCandidate.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::int32_t kChoiceRoadColumn = kEstabFormationRoadColumn;
constexpr std::int32_t kChoiceSuccessiveLines = kEstabFormationSuccessiveLines;
constexpr std::int32_t kChoiceInSitu = kEstabFormationInSitu;
// Also used as an upper bound: a present formation at or above this value gets no bonus for being
// kept.
constexpr std::int32_t kChoiceUnspecified = kEstabFormationUnspecified;
constexpr std::int32_t kChoiceNone = kEstabFormationNone;
// An assault this close to cover goes in successive lines.
constexpr std::int32_t kChoiceCoverRadius = 300;
// Enemy influence and own units this close to a move's place keep it off
// the road.
constexpr std::int32_t kChoiceEnemyReach = 2000;
// A road column's frontage per man, whatever its size.
constexpr CPodFloat kChoiceColumnFrontage = CPodFloat(20);
// The largest gap allowed between a formation's frontage-to-depth ratio and the task's, as an
// absolute difference and not a share.
constexpr CPodFloat kChoiceShapeTolerance = CPodFloat(0.25);
// Least divisor for the first score, so a tiny target does not blow up its miss. With a target of
// 0.05 and a value of 0.15, the miss is 0.1 / 0.1 = 1 instead of 2.
constexpr CPodFloat kChoiceLeastTarget1 = CPodFloat(0.1);
constexpr CPodFloat kChoiceJudgementShare = CPodFloat(0.85);

// The functor answers for one unit, true when its rout status is normal, and ProcessForceGroup's
// own result is handed back.
bool FormationHasSteadyUnit(const ScenForceGroup& group)
{
    struct SteadyUnit final : ForceGroupProcessFunction
    {
        bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t) override
        {
            return force.GetRoutStatus() == kScenRoutNormal;
        }
    } steady;
    return ProcessForceGroup(group, steady);
}

// The side knows enemy influence near the place, and some unit of the group
// stands near it too.
bool FormationEnemyNear(const ScenTask& task)
{
    const ScenRealForce* force = task.GetForce();
    const ScenForceGroup* group = task.GetForceGroup();
    const ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    const FPPoint<std::int32_t> location = task.GetLocation();
    // A task without a place set, a group or a side's intel cannot show an enemy near, so the road
    // stays open to it.
    if (intel == nullptr || group == nullptr || location == FPNullPoint)
        return false;
    const GridLoc cell(location);
    if (!intel->IsInside(cell))
        return false;
    ScenSideIntel::CellList cells;
    intel->CollectCellsWithLayer16(cell, 0, kChoiceEnemyReach, cells, false);
    if (cells.empty())
        return false;
    // The units in reach are gathered into a temporary group, whose head tells whether there were
    // some.
    ScenForceGroup near;
    GetUnitsWithinRangeOfLoc(*group, kChoiceEnemyReach, location, near);
    return near.HasHead();
}

// The task types for which the direction of the threat matters. ChooseFormationType works out a
// bearing for them and ScoreFormation reads the sector from it; both must use the same test, since
// the other types are scored on sector 0 whatever bearing is passed.
bool FormationFacesThreat(std::int32_t type)
{
    return type == TaskType::kMove || type == TaskType::kAssault || type == TaskType::kWithdraw;
}

// |a - b| over the target; 0 for a target of 0, which has nothing to miss.
CPodFloat FormationMiss(CPodFloat target, CPodFloat value, CPodFloat divisor)
{
    // The divisor is passed apart from the target because the first score uses a floored one. For
    // example, a target of 1.5 and a value of 0.9 with divisor 1.5 give 0.6 / 1.5 = 0.4.
    if (divisor == CPodFloat())
        return CPodFloat();
    const CPodFloat miss = target > value ? target - value : value - target;
    return miss / divisor;
}
} // namespace

// Filters the establishment's formations for the task type, settles the easy cases, then sets five
// targets, scores the rest through ScoreFormation and walks them in sorted order with a random
// draw for each suitable one. The easy cases return before a random number is used here. A factor
// of 0 or less means not given, and a null situation means the task's own is taken.
std::int32_t PlanDoctrine::ChooseFormationType(ScenTask& task, ScenTaskSituation* situation,
                                               std::int32_t presentFormation, bool excludePresent,
                                               CPodFloat factor1, CPodFloat factor2, CPodFloat factor3,
                                               CPodFloat factor4, CPodFloat factor5, bool bearingGiven,
                                               CPodFloat threatBearing)
{
    const std::int32_t type = task.GetType();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenRealForce* force = task.GetForce();
    const ScenForceGroup* group = task.GetForceGroup();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();

    // This comes before the candidates are built, so successive lines are taken here even if the
    // establishment does not list them or excludePresent would rule them out.
    if (type == TaskType::kAssault && group != nullptr && FormationHasSteadyUnit(*group) && terrain != nullptr &&
        terrain->IsCoveredArea(task.GetLocation(), kChoiceCoverRadius))
        return kChoiceSuccessiveLines;

    std::vector<std::int32_t> allowed;
    // Without an establishment the list stays empty, and the fallbacks below decide.
    if (const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr)
        estab->GetPlanFormations(type, allowed);

    bool dark = false;
    if (scenario != nullptr)
        if (const ScenWeatherRegion* region = scenario->GetWeatherRegion().Get())
            dark = region->IsDarkAt(scenario->GetCurrentTime());
    const bool enemyNear = type == TaskType::kMove && FormationEnemyNear(task);

    std::vector<std::int32_t> candidates;
    for (const std::int32_t formation : allowed) {
        if (formation == kChoiceNone || formation == kChoiceInSitu)
            continue;
        if (excludePresent && formation == presentFormation)
            continue;
        if (enemyNear && formation == kChoiceRoadColumn)
            continue;
        candidates.push_back(formation);
    }
    // A move left with nothing goes by road column, even if the enemy-near test has just removed
    // that formation.
    if (type == TaskType::kMove && candidates.empty())
        return kChoiceRoadColumn;
    // A task its type gives no formation (an Attack, a Withdraw) stays as it
    // is rather than taking a formation from an empty list.
    if (candidates.empty())
        return presentFormation;
    // A lone candidate is taken unscored, so its shape is not tested against the task's.
    if (candidates.size() == 1)
        return candidates.front();

    CPodFloat bearing;
    // A bearing from the caller wins over the computed one. For a type that faces no threat
    // neither matters, as its score uses sector 0.
    if (bearingGiven) {
        bearing = threatBearing;
    } else if (FormationFacesThreat(type)) {
        std::int32_t distance = 0;
        bearing = task.ComputeFacing(distance, nullptr);
    }

    CPodFloat target1 = CPodFloat(1);
    CPodFloat target2 = CPodFloat(1);
    CPodFloat target3 = CPodFloat(1);
    CPodFloat target4 = CPodFloat(1);
    CPodFloat target5 = CPodFloat(1);
    GetFormationTargets(task, target1, target2, target3, target4, target5);
    // A task with an H-hour wants half as much again of the second property, unless the caller
    // gave a factor for it.
    if (task.HasHHour() && factor2 == CPodFloat())
        target2 = target2 * CPodFloat(1.5);

    const CPodFloat zero;
    // One positive factor is enough to switch off the situation's adjustments below. With factor1
    // at 2 and the rest 0, the first target doubles, the others stay, and neither pressure nor
    // darkness is looked at.
    if (factor1 > zero || factor2 > zero || factor3 > zero || factor4 > zero || factor5 > zero) {
        const auto scale = [zero](CPodFloat& target, CPodFloat factor) {
            if (factor > zero)
                target = target * factor;
        };
        scale(target1, factor1);
        scale(target2, factor2);
        scale(target3, factor3);
        scale(target4, factor4);
        scale(target5, factor5);
    } else if (type != TaskType::kAssault) {
        const ScenTaskSituation& judged = situation != nullptr ? *situation : task.GetSituation(true);
        // The situation's time pressure is an H-hour still ahead.
        const bool pressed = judged.IsGroupAlerted() || judged.IsForceAlerted() || judged.troubleScore > zero ||
                             (judged.strengthRatio < CPodFloat(2) && !judged.hHourAhead);
        // Pressure goes before darkness, so a pressed night move gets this set. Targets of 1, 1, 1
        // become 2, 0.5, 1.5 here and 0.5, 2, 0.5 in the dark. A strength ratio under 2 does not
        // count as pressure by itself while the H-hour is ahead.
        if (pressed) {
            target1 = target1 * CPodFloat(2);
            target2 = target2 * CPodFloat(0.5);
            target3 = target3 * CPodFloat(1.5);
        } else if (dark && type == TaskType::kMove) {
            target1 = target1 * CPodFloat(0.5);
            target2 = target2 * CPodFloat(2);
            target3 = target3 * CPodFloat(0.5);
        }
    }

    const std::int32_t frontage = task.GetFrontage();
    const std::int32_t depth = task.GetDepth();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    CPodFloat shapeRatio = CPodFloat(1);
    // Without men the group has no frontage or depth per man to aim at.
    if (personnel > 0) {
        // This replaces the scaled target, so factor4 and factor5 have effect just where the task
        // lacks the dimension or the group has no men. A frontage of 400 and a depth of 100 for
        // 200 men give targets of 2 and 0.5.
        if (frontage != 0)
            target4 = CPodFloat::FromRatio(frontage, personnel);
        if (depth != 0)
            target5 = CPodFloat::FromRatio(depth, personnel);
    }
    // Both dimensions are needed for a ratio; 400 by 100 gives 4. Otherwise the shape aimed at
    // stays 1, as wide as deep.
    if (frontage != 0 && depth != 0)
        shapeRatio = CPodFloat::FromRatio(frontage, depth);

    std::vector<FormationCandidate> records;
    records.reserve(candidates.size());
    for (const std::int32_t formation : candidates) {
        FormationCandidate record;
        record.formationType = formation;
        ScoreFormation(task, record, bearing, target1, target2, target3, target4, target5, shapeRatio);
        // The total is an average of misses, so halving it makes the present formation look a
        // closer fit and discourages needless changes: 0.5 becomes 0.25 and is then less than a
        // rival's 0.3. An unsuitable one gets no such help.
        if (presentFormation < kChoiceUnspecified && formation == presentFormation && !record.unsuitable)
            record.total = record.total / 2;
        records.push_back(record);
    }
    std::sort(records.begin(), records.end(), FormationCandidateLess);

    // The first draw is the generator's step before the walk; its value is
    // not used.
    (void)Random();
    const ScenCommander* commander = force != nullptr ? force->GetCommander() : nullptr;
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : CPodFloat(0.5);
    // The chance lies between 0.85 * 0.6 = 0.51 and 0.85 * 1.2 = 1.02 across the ends of the
    // interpolation, so better judgement makes it likelier that an early candidate is taken.
    const CPodFloat chance = kChoiceJudgementShare * CPodFloatLerp(judgement, CPodFloat(0.6), CPodFloat(1.2), 0);
    for (const FormationCandidate& record : records) {
        if (record.unsuitable)
            continue;
        // A failed draw moves on to the next suitable candidate, which gets a fresh draw at the
        // same chance.
        if (Random() <= chance)
            return record.formationType;
    }
    // Reached when no draw succeeded or no candidate was suitable. At least two candidates were
    // scored by this point, so front() is valid.
    return records.front().formationType;
}

// Compares the formation's five properties with the targets and writes the misses, their average
// and the suitability into the candidate. Its formationType must be set beforehand, as the effects
// are looked up by it. A lower total is a closer fit.
void PlanDoctrine::ScoreFormation(const ScenTask& task, FormationCandidate& candidate, CPodFloat threatBearing,
                                  CPodFloat target1, CPodFloat target2, CPodFloat target3, CPodFloat target4,
                                  CPodFloat target5, CPodFloat shapeRatio)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* effects =
        scenario != nullptr ? scenario->GetFormationEffects(candidate.formationType) : nullptr;
    if (effects == nullptr) {
        // A formation the establishment does not describe cannot be judged.
        candidate.unsuitable = true;
        // The scores and the total are left as they were, so read unsuitable before trusting them.
        return;
    }
    const std::int32_t sector =
        FormationFacesThreat(task.GetType()) ? OctantToSector(GetOctantOfAngle(threatBearing)) : 0;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    const bool exact = task.GetFormationFlag();

    const CPodFloat property1 = effects->GetExposureFactor(sector);
    const CPodFloat property2 = effects->GetFactor();
    CPodFloat property3 = CPodFloat(1);
    // Levels 1 and 2 lower the property to about two thirds and one third; other levels keep it
    // whole.
    switch (effects->GetSectorLevel(sector)) {
    case 1: property3 = CPodFloat(0.67); break;
    case 2: property3 = CPodFloat(0.33); break;
    default: break;
    }
    const CPodFloat property4 = candidate.formationType == kChoiceRoadColumn
                                    ? kChoiceColumnFrontage
                                    : effects->GetFrontagePerUnit(personnel, exact);
    const CPodFloat property5 = effects->GetDepthPerUnit(personnel, exact);

    // A road column is exempt from the shape test, as its frontage is a fixed figure and says
    // nothing of its shape.
    if (candidate.formationType != kChoiceRoadColumn) {
        // No depth has no shape to compare: nothing fits it.
        if (property5 == CPodFloat()) {
            candidate.unsuitable = true;
        } else {
            // With 2 per man in frontage and 1 in depth the shape is 2. Against a ratio of 1.8 it
            // is 0.2 off and passes; against 1.7 it is 0.3 off and is unsuitable.
            const CPodFloat shape = property4 / property5;
            const CPodFloat off = shape > shapeRatio ? shape - shapeRatio : shapeRatio - shape;
            candidate.unsuitable = off > kChoiceShapeTolerance;
        }
    }

    // An unsuitable candidate is scored too, so it has a total when the list is sorted. The
    // floored divisor belongs to this first score.
    candidate.score1 = FormationMiss(target1, property1, std::max(kChoiceLeastTarget1, target1));
    candidate.score2 = FormationMiss(target2, property2, target2);
    candidate.score3 = FormationMiss(target3, property3, target3);
    candidate.score4 = FormationMiss(target4, property4, target4);
    candidate.score5 = FormationMiss(target5, property5, target5);
    // A second target of 0 gives a miss of 0 that measures nothing, so it is left out of the
    // average. Misses of 0.4, 0, 0.2, 0.2 and 0 then average 0.8 / 4 = 0.2 instead of 0.16.
    const std::int32_t count = target2 == CPodFloat() ? 4 : 5;
    candidate.total =
        (candidate.score1 + candidate.score2 + candidate.score3 + candidate.score4 + candidate.score5) / count;
}
