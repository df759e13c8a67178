// Sharing a headquarters' forces among several missions: one mission per
// objective that several victory conditions point at, each mission's share
// of the forces and its rank, the victory missions the side's top
// headquarters no longer chases and those the command cannot afford, and,
// once the forces are allocated, a force handed to the mission whose
// objective it passes on its way.

#include "planning/ScenPlanScheduling.h"
#include "planning/MissionAssessment.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/RouteAlongWaypoints.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// Why a mission is dropped here.
constexpr std::int32_t kSharingUnwantedVictoryMission = 7;
constexpr std::int32_t kSharingUnselectedLinkedTask = 26;
constexpr std::int32_t kSharingExitType = 16;
// Start value for the searches for a smallest value, and negated for the largest, so the first
// mission looked at replaces it.
constexpr std::int32_t kSharingFar = 99999;
constexpr std::int32_t kSharingMinutesPerDay = 1440;
// A fifth of the share goes to one force's worth of the need: 5.0 is all.
constexpr CPodFloat kSharingFullShare = CPodFloat::FromRaw(20480);
// The raw values count in 4096ths, so 20480 is 5.0 and 1352 is about 0.33. Three terms weighted
// with it add up to about 0.99.
constexpr CPodFloat kSharingThird = CPodFloat::FromRaw(1352);
// Enemy strength a victory mission on held ground can always face.
constexpr CPodFloat kSharingSmallRisk = CPodFloat::FromRaw(163840);

// Contested ground is neither enemy ground nor calm, so this test and SharingIsCalm are not
// opposites and one must not be replaced by the negation of the other.
bool SharingIsEnemyGround(std::int32_t controlClass)
{
    return controlClass == ScenSide::kControlEnemyNow || controlClass == ScenSide::kControlEnemyEarlier;
}

bool SharingIsCalm(std::int32_t controlClass)
{
    return controlClass == ScenSide::kControlHeldNow || controlClass == ScenSide::kControlHeldEarlier;
}

// The plan ID is the last tie-break of the orderings below. It makes the order of equal missions
// repeatable instead of dependent on where they stood in the list; a record without a plan counts
// as 0.
std::int32_t SharingPlanID(const MissionAssessment& record)
{
    return record.plan != nullptr ? record.plan->GetObjectID() : 0;
}

// Whether the mission's forces include any the command already had before
// the joining forces came: those missions keep what they hold.
bool SharingUsesRemainder(const MissionAssessment& record, const ScenForceGroup* remainder)
{
    // Without a remainder no mission is protected, so callers may pass null and have the missions
    // judged on their merits alone.
    if (remainder == nullptr || record.plan == nullptr)
        return false;
    const ScenForceGroup* total = record.plan->GetTotalForceGroup();
    return total != nullptr && total->SharesForceWith(*remainder);
}

// Null as soon as the operation plan, its group or the values are absent. The callers then count
// the command's combat power as zero.
const ScenForceGroupValues* SharingCommandValues(const ScenRealForce& hq)
{
    ScenOpPlan* opPlan = hq.GetOpPlan();
    ScenForceGroup* group = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
    return group != nullptr ? group->GetValues(false) : nullptr;
}

// Looks at the ground around the objective, with the objective's frontage as extent, and so may
// differ from the record's controlClass. Without a side or a plan the ground counts as held
// earlier, which SharingIsCalm accepts.
std::int32_t SharingControlAround(const ScenSide* side, const MissionAssessment& record)
{
    if (side == nullptr || record.plan == nullptr)
        return ScenSide::kControlHeldEarlier;
    const ScenTask* objective = record.plan->GetObjectiveTask();
    return side->GetDominantControlAround(record.location, objective != nullptr ? objective->GetFrontage() : 0);
}

// The -1 for a missing plan or boss task is not the exit type, so such a record is treated as an
// ordinary mission.
std::int32_t SharingBossType(const MissionAssessment& record)
{
    const ScenTask* boss = record.plan != nullptr ? record.plan->GetBossTask() : nullptr;
    return boss != nullptr ? boss->GetType() : -1;
}

// Competing missions on one objective: those using forces the command
// already had first, then active before inactive... as the ranking of a
// shared objective wants them (the best one first among the active).
struct MissionAssessmentOrder
{
    // The forces that protect a mission, normally the remainder. When it is null the first
    // comparison is always a tie and the later keys decide.
    const ScenForceGroup* reference = nullptr;

    bool operator()(const MissionAssessment* a, const MissionAssessment* b) const
    {
        const bool aUses = SharingUsesRemainder(*a, reference);
        const bool bUses = SharingUsesRemainder(*b, reference);
        if (aUses != bUses)
            return aUses;
        if (a->active != b->active)
            return !a->active;
        if (a->active || b->active) {
            const bool aHot = SharingIsEnemyGround(a->controlClass);
            const bool bHot = SharingIsEnemyGround(b->controlClass);
            if (aHot != bHot)
                return !aHot;
            // The higher score comes first here because the best mission is wanted.
            // VictoryReviewOrder and SheddingOrder compare the other way round, since they look
            // for the missions to give up.
            if (a->priorityScore != b->priorityScore)
                return a->priorityScore > b->priorityScore;
        }
        return SharingPlanID(*a) < SharingPlanID(*b);
    }
};

// Victory missions first, those whose objective is not yet held first, the
// lowest rank first: the order in which they are given up.
bool VictoryReviewOrder(const MissionAssessment& a, const MissionAssessment& b)
{
    if (a.hasVictoryPoints != b.hasVictoryPoints)
        return a.hasVictoryPoints;
    if (a.objectiveHeld != b.objectiveHeld)
        return !a.objectiveHeld;
    if (a.priorityScore != b.priorityScore)
        return a.priorityScore < b.priorityScore;
    return SharingPlanID(a) < SharingPlanID(b);
}

// Missions already dropped first; of the rest, those on enemy ground, then
// the lowest rank.
bool SheddingOrder(const MissionAssessment& a, const MissionAssessment& b)
{
    if (a.active != b.active)
        return !a.active;
    // Ground and rank are compared between active missions only; dropped ones are ordered by plan
    // ID.
    if (a.active) {
        const bool aHot = SharingIsEnemyGround(a.controlClass);
        const bool bHot = SharingIsEnemyGround(b.controlClass);
        if (aHot != bHot)
            return aHot;
        if (a.priorityScore != b.priorityScore)
            return a.priorityScore < b.priorityScore;
    }
    return SharingPlanID(a) < SharingPlanID(b);
}

// Missions already dropped first; of the rest, the force nearest its
// objective first.
bool ApproachOrder(const MissionAssessment& a, const MissionAssessment& b)
{
    if (a.active != b.active)
        return !a.active;
    // The distance is only worth comparing for active missions. CheckApproaches fills it in before
    // the sort, so the order has no meaning on records that have not been through that step.
    if (a.active && a.forceDistance != b.forceDistance)
        return a.forceDistance < b.forceDistance;
    return SharingPlanID(a) < SharingPlanID(b);
}

// A product of whole points by a fraction, the fraction bits dropped.
std::int32_t SharingScalePoints(std::int32_t points, CPodFloat factor)
{
    // The product is formed in 64 bits, so that large point totals do not overflow before the
    // shift. For 1001 points and a factor of 0.75 the exact result is 750.75, and 750 is returned.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(points) * factor.GetRaw()) >>
                                     CPodFloat::kFractionBits);
}

FPDateTime SharingNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}
} // namespace

bool ScenPlanScheduling::AreArrivalsDecisive(CPodFloat arrivingPower, std::int32_t arrivingAntiPersonnel,
                                             CPodFloat onMapPower)
{
    // Arrivals with an anti-personnel value of 50 or less do not count as decisive, whatever their
    // combat power.
    if (arrivingAntiPersonnel < 51)
        return false;
    // With nothing of worth on the map, whatever arrives is the most of the
    // side's power.
    if (onMapPower <= CPodFloat())
        return arrivingPower > CPodFloat();
    // The threshold is raw 614, about 0.15. Against a power of 200 on the map, arrivals worth 31
    // are decisive and arrivals worth 20 are not. The division is reached only with a positive
    // on-map power.
    return arrivingPower / onMapPower > CPodFloat::FromRaw(614);
}

// Turns the active flags set by the review steps into ended plans. Records stay in the list, and
// plans that are no longer current are passed over, so a mission dropped by one step is not ended
// again when the next step calls this with another reason.
void ScenPlanScheduling::AbandonDroppedMissions(MissionAssessments& assessments, std::int32_t reason)
{
    for (MissionAssessment& record : assessments) {
        ScenMissionPlan* plan = record.plan.Get();
        if (!record.active && plan != nullptr && plan->GetStatus() == ScenMissionPlan::kStatusCurrent)
            EndMissionPlan(plan, reason, nullptr);
    }
}

// Leaves one mission for an objective that several missions pursue, plus those that use the
// remainder. The competitors are scored on base share, depth of control and enemy strength,
// sorted, and the rest are marked inactive, to be ended together at the end.
void ScenPlanScheduling::ResolveSharedObjectives(MissionAssessments& assessments, ScenForceGroup* joiningForces,
                                                 ScenForceGroup* remainder, const MissionList* missionFilter)
{
    (void)joiningForces;
    ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    if (side == nullptr)
        return;
    MissionList missions;
    CollectCurrentMissions(missions, missionFilter);
    // The objectives the side's victory conditions point at, each once, in
    // the order the missions meet them.
    std::vector<ScenTask*> objects;
    for (const CPtr<ScenMissionPlan>& plan : missions) {
        const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
        if (boss == nullptr || !boss->IsSideTask())
            continue;
        const ScenVictoryCondition* condition = boss->GetVictoryCondition();
        ScenTask* object = condition != nullptr ? condition->GetObjectiveTask() : nullptr;
        // Several missions can lead to the same objective; the search keeps it once, so that its
        // competitors are judged in a single round.
        if (object != nullptr && std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    }

    for (ScenTask* object : objects) {
        std::vector<ScenVictoryCondition*> conditions;
        side->CollectVictoryConditionsFor(object, conditions);
        // Every mission pursuing one of those conditions competes, each
        // once: two conditions on one objective must not make a lone
        // mission compete with itself and lose.
        std::vector<MissionAssessment*> competitors;
        for (const ScenVictoryCondition* condition : conditions) {
            const ScenTask* task = condition->GetObjectiveTask();
            for (MissionAssessment& record : assessments)
                if (record.plan != nullptr && record.plan->GetBossTask() == task &&
                    std::find(competitors.begin(), competitors.end(), &record) == competitors.end())
                    competitors.push_back(&record);
        }
        // A lone mission is left out of the scoring and keeps the active flag and the priority
        // score it came with.
        if (competitors.size() < 2)
            continue;

        CPodFloat strongest;
        std::int32_t shallowest = kSharingFar;
        std::int32_t deepest = -kSharingFar;
        for (const MissionAssessment* record : competitors) {
            strongest = std::max(strongest, record->enemyStrength);
            shallowest = std::min(shallowest, record->controlDepth);
            deepest = std::max(deepest, record->controlDepth);
        }
        // At least 1, so equal depths do not divide by zero. The numerator is then 0 as well, and
        // depth adds nothing for any competitor.
        const std::int32_t range = std::max(1, deepest - shallowest);
        for (MissionAssessment* record : competitors) {
            // Depth is placed between the shallowest and the deepest competitor: with depths 2, 5
            // and 10 the values are 0, 0.375 and 1. Enemy strength is likewise taken as a fraction
            // of the strongest.
            const CPodFloat depth = CPodFloat::FromRatio(record->controlDepth - shallowest, range);
            const CPodFloat enemy = strongest > CPodFloat() ? record->enemyStrength / strongest : CPodFloat();
            record->priorityScore =
                kSharingThird * record->baseShare + kSharingThird * depth + kSharingThird * enemy;
        }
        // Only the pointers are sorted. The assessments stay where they are, so the pointers
        // remain valid and the caller's order is not disturbed.
        std::stable_sort(competitors.begin(), competitors.end(), MissionAssessmentOrder{remainder});
        // The flag is written anew for each competitor. If two of three use the remainder, both
        // stay active and the third is dropped; if none does, only the first in the order stays.
        for (std::size_t i = 0; i < competitors.size(); ++i)
            competitors[i]->active = SharingUsesRemainder(*competitors[i], remainder) || i == 0;
    }
    AbandonDroppedMissions(assessments, kSharingUnselectedLinkedTask);
}

// Gives each active mission with a victory weight a share of 0 to 5.0, built from its part of the
// victory weight, its part of the risk and its distance. Other records keep the forceShare they
// had. Shares are bounded one by one and not scaled to a common sum.
void ScenPlanScheduling::ApportionForces(MissionAssessments& assessments)
{
    if (m_owner == nullptr)
        return;
    ScenSide* side = m_owner->GetSide();
    const ScenForceGroupValues* values = SharingCommandValues(*m_owner);
    const CPodFloat opPower = values != nullptr ? values->combatPower : CPodFloat();
    // A command of no units is taken as one: the quiet missions' floor is
    // then a whole share rather than a division by nothing.
    const std::int32_t units = values != nullptr ? std::max(1, values->forceCount) : 1;
    const auto participates = [](const MissionAssessment& record) {
        return record.active && record.victoryWeight != 0;
    };

    // Summed in 64 bits, since many weights together could exceed what a single one fits in.
    std::int64_t totalWeight = 0;
    CPodFloat totalRisk;
    std::int32_t nearestClear = kSharingFar;
    std::int32_t farthestClear = 0;
    // One participating mission on ground that is not calm is enough to set this. It later decides
    // whether quiet missions measure their risk against the whole command.
    bool contested = false;
    for (const MissionAssessment& record : assessments) {
        if (!participates(record))
            continue;
        totalWeight += record.victoryWeight;
        totalRisk += record.riskStrength;
        nearestClear = std::min(nearestClear, record.distanceToClear);
        farthestClear = std::max(farthestClear, record.distanceToClear);
        if (!SharingIsCalm(SharingControlAround(side, record)))
            contested = true;
    }
    // Covers the case of no participating mission and keeps the division by the total weight below
    // from meeting a zero.
    if (totalWeight == 0)
        return;

    for (MissionAssessment& record : assessments) {
        if (!participates(record))
            continue;
        const std::int32_t control = SharingControlAround(side, record);
        const bool calm = SharingIsCalm(control);
        // The starting weights are 0.5 for victory, 0.4 for risk and 0.1 for distance, together
        // 1.0. When no mission faces a risk, the risk's 0.4 goes to victory, which makes 0.9.
        CPodFloat victoryFactor = CPodFloat::FromRaw(2048);
        CPodFloat riskFactor = CPodFloat::FromRaw(1638);
        const CPodFloat distanceFactor = CPodFloat::FromRaw(410);
        if (totalRisk <= CPodFloat()) {
            victoryFactor = CPodFloat::FromRaw(3686);
            riskFactor = CPodFloat();
        }
        CPodFloat divisor = totalRisk;
        // Calm ground other than an exit uses weights that sum to 0.9: victory 0.1 and risk 0.8
        // from 6001 on, 0.2 and 0.7 from 3001 to 6000, and 0.3 and 0.6 below 3001.
        if (SharingBossType(record) != kSharingExitType && calm) {
            // Quiet ground: the nearer the enemy's ground, the more the
            // objective's own worth counts against its risk.
            if (record.distanceToContested >= 6001) {
                victoryFactor = CPodFloat::FromRaw(410);
                riskFactor = CPodFloat::FromRaw(3277);
            } else if (record.distanceToContested < 3001) {
                victoryFactor = CPodFloat::FromRaw(1229);
                riskFactor = CPodFloat::FromRaw(2458);
            } else {
                victoryFactor = CPodFloat::FromRaw(819);
                riskFactor = CPodFloat::FromRaw(2867);
            }
            // When the command is stronger than the total risk and something else is contested, a
            // quiet mission's risk is measured against the larger figure, which makes its share
            // smaller. A risk of 50 out of 100 counts 0.5, but only 0.25 with a command power of
            // 200.
            if (opPower > totalRisk && contested)
                divisor = opPower;
        }
        // The weights fit in int32: victory weights are whole points.
        CPodFloat victoryTerm =
            CPodFloat::FromRatio(record.victoryWeight, static_cast<std::int32_t>(
                                                           std::min<std::int64_t>(totalWeight, INT32_MAX))) *
            victoryFactor;
        // The divisor is positive whenever this division runs: it is either the total risk tested
        // here or a command power greater than it.
        CPodFloat riskTerm = totalRisk > CPodFloat() ? record.riskStrength / divisor * riskFactor : CPodFloat();
        CPodFloat distanceTerm = distanceFactor;
        if (calm) {
            // Calm missions get no distance term. Raw 4506 is 1.1 and makes up for it: weights
            // that sum to 0.9 become 0.99.
            distanceTerm = CPodFloat();
            victoryTerm = victoryTerm * CPodFloat::FromRaw(4506);
            riskTerm = riskTerm * CPodFloat::FromRaw(4506);
        } else if (nearestClear < farthestClear) {
            if (record.distanceToClear > 500 && farthestClear > 500) {
                // The distance is taken between a base of at least 500 and the farthest mission.
                // The conditions around it keep the divisor above zero. With the nearest at 1000,
                // the farthest at 3000 and this mission at 2000, the ratio is 0.5 and half of the
                // 0.1 weight is given.
                const std::int32_t base = std::max(500, nearestClear);
                distanceTerm = CPodFloatLerp(CPodFloat::FromRatio(record.distanceToClear - base, farthestClear - base),
                                             CPodFloat(), distanceFactor, 1);
            }
        } else if (nearestClear == kSharingFar) {
            distanceTerm = CPodFloat();
        }
        CPodFloat share = victoryTerm + riskTerm + distanceTerm;

        // Reached only when victory weight is the one thing speaking for the mission. Its share is
        // cut sharply here, but not below what one unit of the command amounts to: with 20 units
        // that floor is 0.05.
        if (riskTerm <= CPodFloat() && distanceTerm <= CPodFloat() && calm) {
            // A quiet mission still gets a unit or so.
            const CPodFloat least = CPodFloat::FromRatio(1, units);
            if (record.distanceToContested < 3000) {
                // The factor rises with distance from 0.2 at the contested ground to 0.33 at 3000;
                // at 1500 it is about 0.265.
                share = share * CPodFloatLerp(CPodFloat::FromRatio(record.distanceToContested, 3000),
                                              CPodFloat::FromRaw(819), kSharingThird, 1);
                share = std::max(share, least);
            } else {
                // Farther back the factor stays at 0.2, and the result is also capped at a chance
                // value between one and three times the single unit's share, so that distant quiet
                // missions do not tie down many forces.
                share = share * CPodFloat::FromRaw(819);
                const CPodFloat most = CPodFloatLerp(Random(), least, least * 3, 0);
                Clamp(least, share, most);
            }
        }
        // Clamp takes the bounds on either side of the value and changes the value in place. A
        // share of 0.4 becomes 2.0 after the scaling below.
        Clamp(CPodFloat(), share, CPodFloat(1));
        record.forceShare = share * kSharingFullShare;
    }
}

// Writes a new priorityScore for the active missions, replacing one that ResolveSharedObjectives
// may have set. It reads forceShare, so the shares must have been apportioned before; inactive
// missions neither influence the extremes nor receive a score.
void ScenPlanScheduling::RankMissions(MissionAssessments& assessments)
{
    if (m_owner == nullptr)
        return;
    CPodFloat strongest;
    std::int32_t shallowest = kSharingFar;
    std::int32_t deepest = -kSharingFar;
    CPodFloat largestShare;
    for (const MissionAssessment& record : assessments) {
        if (!record.active)
            continue;
        strongest = std::max(strongest, record.enemyStrength);
        shallowest = std::min(shallowest, record.controlDepth);
        deepest = std::max(deepest, record.controlDepth);
        largestShare = std::max(largestShare, record.forceShare);
    }
    // A commander of sound judgement ranks his missions with less chance.
    const ScenCommander* commander = m_owner->GetCommander();
    // Without a commander judgement counts as 0, the lower end of both interpolations below.
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : CPodFloat();
    const CPodFloat low = CPodFloatLerp(judgement, CPodFloat::FromRaw(-613), CPodFloat::FromRaw(-204), 0);
    const CPodFloat high = CPodFloatLerp(judgement, CPodFloat::FromRaw(205), CPodFloat::FromRaw(614), 1);
    // Raw 1229 is 0.3. Share, depth and enemy strength can each give that much and a held
    // objective 0.1, so the score reaches about 1.0 before chance. The largest share at the
    // greatest depth, against half the strongest enemy and with the objective held, gives 0.3 +
    // 0.3 + 0.15 + 0.1 = 0.85.
    const CPodFloat termWeight = CPodFloat::FromRaw(1229);
    for (MissionAssessment& record : assessments) {
        if (!record.active)
            continue;
        const CPodFloat shareTerm = largestShare > CPodFloat()
                                        ? CPodFloatLerp(record.forceShare / largestShare, CPodFloat(), termWeight, 0)
                                        : CPodFloat();
        // Equal depths leave nothing to tell the missions apart, so the term is zero and the
        // division by their difference is avoided.
        const CPodFloat depthTerm =
            deepest != shallowest
                ? CPodFloatLerp(CPodFloat::FromRatio(record.controlDepth - shallowest, deepest - shallowest),
                                CPodFloat(), termWeight, 0)
                : CPodFloat();
        const CPodFloat enemyTerm = strongest > CPodFloat()
                                        ? CPodFloatLerp(record.enemyStrength / strongest, CPodFloat(), termWeight, 1)
                                        : CPodFloat();
        const CPodFloat heldTerm = record.objectiveHeld ? CPodFloat::FromRaw(410) : CPodFloat();
        // Drawn separately for each mission. With judgement 0 the value lies between about -0.15
        // and 0.05, so it can swap two missions whose other terms differ by less than 0.2 but not
        // ones further apart.
        const CPodFloat chance = CPodFloatLerp(Random(), low, high, 0);
        record.priorityScore = shareTerm + depthTerm + enemyTerm + heldTerm + chance;
    }
}

void ScenPlanScheduling::ReviewSideMissions(MissionAssessments& assessments, ScenForceGroup* joiningForces,
                                            ScenForceGroup* remainder, const MissionList* missionFilter)
{
    (void)joiningForces;
    ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Only the side's top headquarters on the map decides this. For any other command the
    // assessments are left untouched.
    if (side == nullptr || scenario == nullptr || side->GetOnMapRootForce() != m_owner)
        return;
    MissionList missions;
    CollectCurrentMissions(missions, missionFilter);
    const CPodFloat forceRatio = side->EstimateOnMapCombatStrength();
    const std::int32_t standing = side->GetResultLevel2();
    const ScenCommander* commander = m_owner->GetCommander();
    const CPodFloat aggression = commander != nullptr ? commander->GetAggression() : CPodFloat();
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : CPodFloat();

    // The time left of the battle, against its length.
    const FPDateTime now = SharingNow();
    const std::int64_t start = scenario->GetStartTime().GetMinutes();
    const std::int64_t end = scenario->GetEndTime().GetMinutes();
    // At least one minute, so the ratio below has a valid divisor. The time left is held between
    // zero and the length, which also covers a clock that stands before the start or after the
    // end.
    const std::int64_t length = std::max<std::int64_t>(1, end + 1 - start);
    const std::int64_t left = std::clamp<std::int64_t>(end - static_cast<std::int64_t>(now.GetMinutes()), 0, length);
    const CPodFloat timeRatio = CPodFloat::FromRatio(static_cast<std::int32_t>(left), static_cast<std::int32_t>(length));

    // Posture is an index where 0 pursues all the points and 3 only a quarter, so negative
    // adjustments make the side more ambitious.
    std::int32_t posture = std::max(0, standing - 1);
    // A bold commander, and more so one of poor judgement, reads the odds
    // as better than they are.
    const CPodFloat lowBound = CPodFloatLerp(judgement, CPodFloat::FromRaw(2048), CPodFloat::FromRaw(3277), 0);
    const CPodFloat highBound = CPodFloatLerp(judgement, CPodFloat::FromRaw(4915), CPodFloat::FromRaw(6144), 1);
    const CPodFloat scale = CPodFloatLerp(aggression, lowBound, highBound, 1);
    // With a scale of 1, a force ratio of 3 or more gives -3, 2.5 gives -2, 1.5 gives -1, 0.7
    // changes nothing and 0.5 or less gives 1. Only the first threshold is independent of the
    // scale.
    std::int32_t adjust = 0;
    if (forceRatio >= CPodFloat(3))
        adjust = -3;
    else if (forceRatio >= CPodFloat(2) * scale)
        adjust = -2;
    else if (forceRatio >= scale)
        adjust = -1;
    else if (forceRatio <= CPodFloat::FromRaw(2048) * scale)
        adjust = 1;
    // Early in a long battle there is time to win more.
    if (timeRatio > CPodFloat::FromRaw(3277) && length - left < kSharingMinutesPerDay)
        --adjust;

    // Strong forces arriving within the day make the side bolder.
    ScenForceGroup arriving;
    // Reinforcements due after the scenario ends are left out, even if that is less than a day
    // away.
    const FPDateTime until = std::min(now + FPDuration(kSharingMinutesPerDay), scenario->GetEndTime());
    side->AddScheduledReinforcements(arriving, until);
    if (arriving.HasHead()) {
        const ScenForceGroupValues* coming = arriving.GetValues(true);
        ScenForceGroup onMap;
        side->CopyOnMapGroupTo(onMap);
        // With nothing on the map the present power is zero, and AreArrivalsDecisive then accepts
        // arrivals of any positive power that pass its anti-personnel test.
        const ScenForceGroupValues* present = onMap.HasHead() ? onMap.GetValues(true) : nullptr;
        const CPodFloat presentPower = present != nullptr ? present->combatPower : CPodFloat();
        if (coming != nullptr &&
            AreArrivalsDecisive(coming->combatPower, coming->GetAntiPersonnelValue(1, 100), presentPower))
            --adjust;
    }
    // The clamp keeps the posture a valid index into the four fractions below. A standing of 3
    // starts at 2, and an adjustment of -1 makes it 1, which pursues three quarters of the points.
    posture = std::clamp(posture + adjust, 0, 3);

    // The points the side still means to win.
    static constexpr CPodFloat kPursued[] = {CPodFloat(1), CPodFloat::FromRaw(3072), CPodFloat::FromRaw(2048),
                                             CPodFloat::FromRaw(1024)};
    const std::int32_t available = side->GetPointsTotalBase();
    // With 1000 points in total, 900 available and posture 1, the target is 750. A fifth more
    // gives 900, which the available points just allow, and with 400 points already won 500 remain
    // to be won.
    const std::int32_t target = std::min(SharingScalePoints(side->GetPointsTotal(), kPursued[posture]), available);
    const std::int32_t ceiling = std::min(available, target + target / 5);
    const std::int32_t stillToWin = ceiling - side->GetCurrentPoints();
    // Once the ceiling is reached the method stops here without dropping a mission.
    if (stillToWin <= 0)
        return;

    // Sorts the caller's list itself, so pointers or indices into the assessments taken earlier no
    // longer refer to the same missions.
    std::stable_sort(assessments.begin(), assessments.end(), VictoryReviewOrder);
    std::int64_t pursued = 0;
    for (const MissionAssessment& record : assessments)
        if (record.active && record.hasVictoryPoints)
            pursued += record.victoryWeight;
    if (stillToWin < pursued) {
        // The excess is the weight of the active victory missions beyond what is still to be won:
        // 800 pursued against 500 leaves 300 that may be given up.
        std::int64_t excess = pursued - stillToWin;
        for (MissionAssessment& record : assessments) {
            if (SharingUsesRemainder(record, remainder))
                continue;
            // A held objective with a weight of at least 1 is kept, because giving up its mission
            // would risk points the side already has.
            if (!record.active || !record.hasVictoryPoints || (record.victoryWeight >= 1 && record.objectiveHeld))
                continue;
            // Stops at the first mission that is worth more than the remaining excess, so the side
            // does not give up too much. With an excess of 300, a mission worth 200 can go and
            // leaves 100; a next one worth 150 ends the loop, even if a smaller one follows.
            if (excess - record.victoryWeight < 0)
                break;
            // Held ground facing little is kept whatever the excess.
            if (record.controlClass != ScenSide::kControlHeldNow || record.riskStrength > kSharingSmallRisk) {
                record.active = false;
                excess -= record.victoryWeight;
            }
        }
    }
    AbandonDroppedMissions(assessments, kSharingUnwantedVictoryMission);
}

void ScenPlanScheduling::ShedUnaffordableMissions(MissionAssessments& assessments, ScenForceGroup* joiningForces,
                                                  ScenForceGroup* remainder)
{
    (void)joiningForces;
    if (m_owner == nullptr)
        return;
    const ScenForceGroupValues* values = SharingCommandValues(*m_owner);
    const CPodFloat power = values != nullptr ? values->combatPower : CPodFloat();
    // The need is the summed risk strength of the active missions, compared with the command's
    // combat power. If the power covers it, the list is neither sorted nor changed.
    CPodFloat need;
    for (const MissionAssessment& record : assessments)
        if (record.active)
            need += record.riskStrength;
    if (power >= need)
        return;

    std::stable_sort(assessments.begin(), assessments.end(), SheddingOrder);
    // Raw 3686 is 0.9: shedding starts when the need exceeds the full power but is then measured
    // against nine tenths of it. With power 100, need 120 and two active missions facing 20 and 25
    // at the head of the list, the need goes to 100 and then to 75, which is below 90.
    const CPodFloat limit = power * CPodFloat::FromRaw(3686);
    for (MissionAssessment& record : assessments) {
        if (SharingUsesRemainder(record, remainder))
            continue;
        // Victory missions with weight whose objective is held, or lies on calm or contested
        // ground, are passed over without ending the loop, so missions further down can still be
        // considered.
        if (record.active && record.hasVictoryPoints && record.victoryWeight != 0 &&
            (record.objectiveHeld || SharingIsCalm(record.controlClass) ||
             record.controlClass == ScenSide::kControlContested))
            continue;
        // Missions go only while what stays does not fit: testing what
        // would be left instead would keep a command over its power for
        // good whenever the next mission faces more than the excess.
        if (!record.active || !(need > limit))
            break;
        need -= record.riskStrength;
        record.active = false;
    }
    AbandonDroppedMissions(assessments, AbandonReason::kNotFeasible);
}

// Plans a route for each eligible mission and looks for another mission's objective close to it.
// If there is one, the force joins that mission and the passing mission becomes inactive. It works
// on the groups of the objective tasks, so these must have been filled beforehand.
void ScenPlanScheduling::CheckApproaches(MissionAssessments& assessments, ScenForceGroup* joiningForces,
                                         ScenForceGroup* remainder, const MissionList* missionFilter)
{
    (void)joiningForces, (void)missionFilter;
    ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return;
    // Links from an earlier pass have to go first, because the last step sets a link only where
    // the catching plan has no next plan yet.
    opPlan->UnlinkPlanChains();
    for (MissionAssessment& record : assessments) {
        const ScenTask* objective = record.plan != nullptr ? record.plan->GetObjectiveTask() : nullptr;
        const ScenRealForce* force = objective != nullptr ? objective->GetForce() : nullptr;
        // A mission without a force sorts after every one with a force.
        record.forceDistance = std::numeric_limits<std::int32_t>::max();
        if (record.active && force != nullptr)
            record.forceDistance = force->GetLocation().DistanceTo(record.location);
    }
    // The sort moves the records, so it has to be finished before the loop below takes addresses
    // of them.
    std::stable_sort(assessments.begin(), assessments.end(), ApproachOrder);

    // Evaluated again for each point of a route, because the loop itself switches missions off:
    // one whose force was handed over can no longer catch another. The test also guarantees that
    // the catching mission has a plan and an objective task, which are used later without a check.
    const auto canCatch = [](const MissionAssessment& other) {
        const ScenTask* objective = other.plan != nullptr ? other.plan->GetObjectiveTask() : nullptr;
        return other.active && objective != nullptr && objective->GetForce() != nullptr &&
               SharingIsEnemyGround(other.controlClass) && other.victoryScore != 0 && !other.objectiveHeld;
    };
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    for (MissionAssessment& record : assessments) {
        ScenMissionPlan* plan = record.plan.Get();
        ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        ScenForceGroup* group = objective != nullptr ? objective->GetForceGroup() : nullptr;
        if (group == nullptr)
            continue;
        // Forces the command already had stay with their mission, so a group that shares a force
        // with the remainder is not handed over.
        if (remainder != nullptr && remainder->HasHead() && group->SharesForceWith(*remainder))
            continue;
        const ScenRealForce* force = objective->GetForce();
        if (!record.active || force == nullptr || objective->GetType() == kSharingExitType ||
            !SharingIsEnemyGround(record.controlClass) || record.objectiveHeld)
            continue;
        // Both points are copies, since the search for reachable places below may move them. The
        // force's and the mission's own locations are not altered.
        FPPoint<std::int32_t> from = force->GetLocation();
        FPPoint<std::int32_t> to = record.location;
        if (from == to)
            continue;
        const ScenForceGroupValues* values = objective->GetForceGroupValues(false);
        const std::int32_t movementType = values != nullptr ? values->GetMovementType() : 1;
        const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(movementType, 0);
        // The points are shifted only if the movement table says they are not connected, and then
        // only the one that is not set in the table. Two usable points that are merely unconnected
        // stay as they are and the route planning decides.
        if (table != nullptr && terrain != nullptr && !table->AreConnected(from, to)) {
            if (!table->IsSetAt(from))
                FindNearestReachableLocation(*terrain, from, movementType, ReachableLocationRequest());
            if (!table->IsSetAt(to))
                FindNearestReachableLocation(*terrain, to, movementType, ReachableLocationRequest());
        }
        // Checked a second time because moving the points to reachable places can bring them
        // together.
        if (from == to)
            continue;
        FPRouteOutput route;
        RouteAlongWaypointsRequest request;
        request.searchMode = ScenTask::GetPathSearchMode(objective->GetRouteType());
        request.forceGroup = group;
        // The route is written to the local object, which lives for this turn of the loop; the
        // request only holds its address.
        request.output = &route;
        request.start = from;
        // The destination is added after the objective's own waypoints, so the route runs through
        // them in order and ends at the mission's objective.
        request.waypoints.assign(objective->GetWaypoints().begin(), objective->GetWaypoints().end());
        request.waypoints.push_back(to);
        request.covered = IsCoveredRouteType(objective->GetRouteType()) ? 1 : 0;
        request.threatWeight = CPodFloat(1);
        request.secondWeight = CPodFloat(1);
        // A failed search or an empty route leaves the mission as it is, with its force and still
        // active.
        if (!PlanRouteAlongWaypoints(request) || route.GetPointCount() == 0)
            continue;

        // Bigger forces are caught from farther off.
        const std::int32_t personnel = values != nullptr ? values->personnel : 0;
        // The limits are exclusive: 1200 personnel give a radius of 1000, 500 give 500, and
        // exactly 300 or an unknown number give 250.
        const std::int32_t catchRadius = personnel > 1000 ? 1000 : personnel > 300 ? 500 : 250;
        MissionAssessment* caught = nullptr;
        // The points are walked in the order the route lists them, so the objective found at the
        // earliest point is chosen, not the nearest overall. If two objectives are in reach of the
        // same point, the one earlier in the sorted list wins.
        for (const FPPoint<std::int32_t>& point : route.GetPoints()) {
            for (MissionAssessment& other : assessments)
                if (&other != &record && canCatch(other) && !other.location.IsFartherThan(point, catchRadius)) {
                    caught = &other;
                    break;
                }
            // The inner break leaves only the loop over the missions; this one ends the walk along
            // the route.
            if (caught != nullptr)
                break;
        }
        if (caught == nullptr)
            continue;
        ScenMissionPlan* catcher = caught->plan.Get();
        // The units must be added to the catching mission before the group is cleared, or there
        // would be nothing left to hand over.
        if (ScenForceGroup* catcherGroup = catcher->GetObjectiveTask()->GetForceGroup())
            catcherGroup->AddGroup(*group);
        group->Clear();
        // The plan is only marked inactive in the assessment and is not ended here, which lets it
        // be linked behind the catching plan and followed later.
        record.active = false;
        // Only the first force handed over makes this mission follow the
        // one it passes.
        if (catcher->GetNextPlan() == nullptr) {
            // Both directions of the link are set together, so the chain can be followed from
            // either plan.
            catcher->SetNextPlan(plan);
            plan->SetPrevPlan(catcher);
        }
    }
}
