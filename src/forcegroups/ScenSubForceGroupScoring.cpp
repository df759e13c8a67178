// How a sub-force rates the candidate tasks of a plan: distance, strength
// against the demand and the opposition, the ground, engineers and a little
// chance, as a score from 0 to 1.

#include "forcegroups/ScenSubForceGroup.h"

#include "allocation/EstimateCombatStrength.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/ForceRequirement.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
// This is 2^19 - 1. Whole clamps to it on both sides, so 600000 becomes 524287 and -600000 becomes
// -524287.
constexpr std::int32_t kLargestWhole = 524287;

// A whole number as a CPodFloat, held at the largest whole value it can take.
CPodFloat Whole(std::int64_t n)
{
    // The clamp works on 64 bits before the narrowing to int, so a large count ends at the bound
    // instead of wrapping to a wrong sign.
    return CPodFloat(static_cast<int>(std::clamp<std::int64_t>(n, -kLargestWhole, kLargestWhole)));
}

// The force ratio a task of the type wants.
CPodFloat GetTaskForceRatio(std::int32_t taskType, bool flag)
{
    // ScoreCandidates passes flag as true when the candidate's orderKey is neither 2 nor 3.
    // ScoreCandidate later multiplies the result by 2 or 3, so these are base figures: a kDefend
    // task with the flag wants 0.2 * 2 = 0.4, and without it 1.5 * 3 = 4.5.
    switch (taskType) {
    case TaskType::kMove: return CPodFloat(0.75);
    case TaskType::kProbe: return CPodFloat(0.33);
    case TaskType::kAttack:
    case TaskType::kDestroy: return CPodFloat(1.5);
    case TaskType::kAssault:
    case TaskType::kCrossRiverAssault: return CPodFloat(0.2);
    case TaskType::kSecure:
    case TaskType::kSecureCrossing:
    case TaskType::kDefend:
    case TaskType::kExit:
    case TaskType::kReorg:
    case TaskType::kConstructBridge: return flag ? CPodFloat(0.2) : CPodFloat(1.5);
    case TaskType::kBombard:
    case TaskType::kOnCallSupport:
    case TaskType::kFire: return CPodFloat(0.5);
    case TaskType::kHold: return CPodFloat();
    case TaskType::kDelay:
    case TaskType::kDenyCrossing: return flag ? CPodFloat(0.1) : CPodFloat(1.5);
    case TaskType::kWithdraw: return flag ? CPodFloat() : CPodFloat(1.5);
    // Without the flag the wanted ratio ends at 999 * 3 = 2997, so an ordinary combat ratio is a
    // tiny fraction of it and the candidate rates as badly under strength.
    case TaskType::kRest: return flag ? CPodFloat(0.5) : CPodFloat(999.0);
    default: return CPodFloat();
    }
}

// Strength over demand; a candidate that demands nothing is exactly met.
CPodFloat DemandRatio(CPodFloat strength, CPodFloat demand)
{
    // The test keeps a zero or negative demand from becoming a divisor. Strength 6 against demand
    // 4 gives 1.5, and strength 6 against demand 0 gives 1.
    return demand > CPodFloat() ? strength / demand : CPodFloat(1);
}

// The whole part of what is left over once the demand is met: strength 7 against demand 4 leaves
// 3, while strength 4 against demand 7 gives 0, not -3.
std::int32_t Surplus(CPodFloat strength, CPodFloat demand)
{
    return strength > demand ? (strength - demand).ToInt() : 0;
}

// A candidate without a task counts as kBlank, which GetTaskForceRatio does not list, so it wants
// a ratio of 0.
std::int32_t TaskTypeOf(const ForceRequirement& candidate)
{
    const ScenTask* task = candidate.task.Get();
    return task != nullptr ? task->GetType() : TaskType::kBlank;
}
} // namespace

// Appends one record per candidate in the order given, without emptying m_candidateScores first.
// The records point into the caller's vector, so that vector must stay alive and must not
// reallocate while the records are in use.
void ScenSubForceGroup::ScoreCandidates(const std::vector<ForceRequirement>& candidates)
{
    const ScenRealForce* head = GetHead();
    const EstabForce* estab = head != nullptr ? head->GetEstab() : nullptr;
    // The establishment role is read once here, because a base counts at half value twice below:
    // for its strength against the demand and for its combat ratio against the opposition.
    const bool isBase = estab != nullptr && estab->GetRole() == kEstabRoleBase;
    const ScenForceGroupValues* values = GetValues(false);
    for (const ForceRequirement& candidate : candidates) {
        SubForceCandidateScore record;
        record.candidate = &candidate;
        // The task's auxiliary point, when set, replaces the candidate's own location for both the
        // reachability test and the distance.
        FPPoint<std::int32_t> target = candidate.location;
        if (const ScenTask* task = candidate.task.Get(); task != nullptr && task->GetAuxiliaryPoint() != FPNullPoint)
            target = task->GetAuxiliaryPoint();
        CPodFloat strength;
        record.reachability = GetReachabilityAndStrength(target, candidate.demand, strength);
        // Reachability 1, where only the foot element gets through, is excluded just like 2. A
        // group without values is excluded too, since the combat estimate below needs them.
        if (record.reachability != 0 || values == nullptr) {
            // Out of reach: kept, so that the candidate ranks below every real
            // one instead of ending the scoring of the candidates after it.
            record.excluded = true;
            record.score = SubForceCandidateScore::kExcludedScore;
            m_candidateScores.push_back(record);
            continue;
        }
        record.distance = MeasureDistance(*this, target);
        if (isBase)
            strength = strength * CPodFloat(0.5);
        // ScoreCandidate reads the distance, the demand ratio, the combat ratio and the wanted
        // ratio from the record, so they must be filled in before it is called.
        record.demandRatio = DemandRatio(strength, candidate.demand);
        record.surplus = Surplus(strength, candidate.demand);
        CPodFloat combat = EstimateCombatStrength(*values, candidate.opposition, CPodFloat(1), CPodFloat(1));
        if (isBase)
            combat = combat * CPodFloat(0.5);
        record.combatRatio = combat;
        record.wantedRatio = GetTaskForceRatio(TaskTypeOf(candidate), candidate.orderKey != 2 && candidate.orderKey != 3);
        record.score = ScoreCandidate(candidate, record);
        m_candidateScores.push_back(record);
    }
}

// The score is a product that starts at 1. Each consideration multiplies it, and the clamp comes
// only at the end, so a bonus above 1 can make up for a penalty elsewhere. It makes one Random()
// draw per call, so scoring the same record twice can give two results.
CPodFloat ScenSubForceGroup::ScoreCandidate(const ForceRequirement& candidate, SubForceCandidateScore& record)
{
    const ScenForceGroupValues* values = GetValues(false);
    const ScenTask* task = candidate.task.Get();
    const std::int32_t type = TaskTypeOf(candidate);
    const std::int32_t radius = task != nullptr ? task->GetRadius() : 0;
    CPodFloat x = CPodFloat(1);

    // An assault into cover wants infantry.
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (type == TaskType::kAssault && task != nullptr && terrain != nullptr && values != nullptr &&
        terrain->IsCoveredArea(task->GetLocation(), radius)) {
        // Infantry is tested first, so a group with both infantry and armour still gets the
        // doubling. Armour alone halves the score, and a group with neither takes 0.75.
        if (values->infantryRating != 0)
            x *= CPodFloat(2);
        else if (values->armour != 0)
            x *= CPodFloat(0.5);
        else
            x *= CPodFloat(0.75);
    }

    // Too much strength is folded back by taking the reciprocal, so twice the demand (2, folded to
    // 0.5) rates the same as half of it. This steers large groups away from small tasks.
    CPodFloat u = record.demandRatio;
    if (u > CPodFloat(1))
        u = CPodFloat(1) / u;
    x *= CPodFloatLerp(u, CPodFloat(0.5), CPodFloat(1), 0);

    // The floor of 1 keeps a scale of zero from being a divisor. A distance of 3000 on a scale of
    // 6000 gives 0.5.
    u = CPodFloat::FromRatio(record.distance, std::max(1, candidate.distanceScale));
    // A scale below the default uses the wider span, 0.25 to 2 instead of 0.5 to 1, so distance
    // weighs more for such a candidate.
    if (candidate.distanceScale < ForceRequirement::kDefaultDistanceScale)
        x *= CPodFloatLerp(u, CPodFloat(0.25), CPodFloat(2), 1);
    else
        x *= CPodFloatLerp(u, CPodFloat(0.5), CPodFloat(1), 1);

    // A group already inside the task's radius gains from its deployment, up to double at 5.
    // Without a task the radius is 0, so only a distance of 0 qualifies.
    if (values != nullptr && record.distance <= radius) {
        switch (values->meanDeployment) {
        case 2: x *= CPodFloat(1.1); break;
        case 3: x *= CPodFloat(1.25); break;
        case 4: x *= CPodFloat(1.5); break;
        case 5: x *= CPodFloat(2); break;
        default: break;
        }
    }

    // Order keys 2 and 3 count as attacking whatever the task type. A kAttack task then wants 1.5
    // * 3 = 4.5: a combat ratio of 3 gives 3 / 4.5, about 0.67, and a ratio of 9 gives 4.5 / 9 =
    // 0.5.
    const bool attacking = type == TaskType::kProbe || type == TaskType::kAttack || candidate.orderKey == 2 ||
                           candidate.orderKey == 3;
    const CPodFloat wanted = record.wantedRatio * (attacking ? CPodFloat(3) : CPodFloat(2));
    // The case of both being zero has to be tested first, because zero also satisfies ratio <=
    // wanted and would divide zero by zero.
    const CPodFloat ratio = record.combatRatio;
    // Nothing wanted and nothing brought is a ratio met exactly.
    if (wanted == CPodFloat() && ratio == CPodFloat())
        x *= CPodFloat(1);
    else if (ratio <= wanted)
        x *= CPodFloatLerp(ratio / wanted, CPodFloat(0.5), CPodFloat(1), 0);
    else
        x *= CPodFloatLerp(wanted / ratio, CPodFloat(0.5), CPodFloat(1), 0);

    x *= CPodFloatLerp(Random(), CPodFloat(0.9), CPodFloat(1.1), 0);

    // The lack of line forces costs nine tenths of the score but does not exclude the record, so
    // such a group can still be picked when nothing better is left.
    if (candidate.needsLineUnits && (values == nullptr || !values->HasLineForces()))
        x *= CPodFloat(0.1);

    // Without an engineer demand the quotient stays at 1, as if exactly met. Otherwise it is
    // folded like the demand ratio: a rating of 8 for a demand of 4 gives 2, then 0.5.
    u = CPodFloat(1);
    if (candidate.engineerDemand > CPodFloat()) {
        u = Whole(values != nullptr ? values->engineerRating : 0) / candidate.engineerDemand;
        if (u > CPodFloat(1))
            u = CPodFloat(1) / u;
    }
    // A demand above 5 uses the wider span, so a mismatch in engineers costs more there.
    if (candidate.engineerDemand <= CPodFloat(5))
        x *= CPodFloatLerp(u, CPodFloat(0.75), CPodFloat(1), 0);
    else
        x *= CPodFloatLerp(u, CPodFloat(0.5), CPodFloat(1), 0);

    // The record is flagged as excluded, but its score is only cut to a hundredth and stays at 0
    // or above instead of becoming kExcludedScore.
    if (candidate.artilleryOnly && (values == nullptr || !values->allArtillery)) {
        x *= CPodFloat(0.01);
        record.excluded = true;
    }
    Clamp(CPodFloat(0), x, CPodFloat(1));
    return x;
}

// Second pass over the records left by ScoreCandidates. Candidates whose group already contains
// this sub-force's head use up part of its strength, and the reachable records are then scored
// again with what remains.
void ScenSubForceGroup::ReassessCandidates()
{
    const ScenForceGroupValues* values = GetValues(false);
    if (values == nullptr)
        return;
    // The floor of 1 keeps a positive strength to work with. It is still below the limit of 2
    // tested further down, so a group raised to it takes no further tasks once it holds one.
    CPodFloat available = GetAvailableStrength(*this);
    if (available <= CPodFloat())
        available = CPodFloat(1);
    const ScenRealForce* head = GetHead();
    const auto holdsHead = [head](const ForceRequirement* candidate) {
        const ScenForceGroup* group = candidate != nullptr ? candidate->group.Get() : nullptr;
        return group != nullptr && group->HasHead() && group->ContainsForce(head);
    };

    CPodFloat committed;
    // The coordinates are summed in 64 bits, so many large map positions cannot overflow before
    // the division by count.
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    std::int32_t count = 0;
    for (const SubForceCandidateScore& record : m_candidateScores) {
        if (!holdsHead(record.candidate))
            continue;
        // Capped at each step: with 10 available and demands of 6 and 7, committed goes to 6 and
        // then to 10, leaving 0.
        committed = std::min(available, committed + record.candidate->demand);
        sumX += record.candidate->location.x;
        sumY += record.candidate->location.y;
        ++count;
    }
    // With nothing held yet, the first pass's scores stand. The return also guards the division by
    // count below.
    if (count == 0)
        return;
    const CPodFloat remaining = std::max(CPodFloat(), available - committed);
    const FPPoint<std::int32_t> centre(static_cast<std::int32_t>(sumX / count), static_cast<std::int32_t>(sumY / count));

    // With less than 2 left, every candidate that does not hold the head is excluded, while those
    // that do keep the score they had.
    if (remaining < CPodFloat(2) || IsEmpty()) {
        for (SubForceCandidateScore& record : m_candidateScores) {
            if (holdsHead(record.candidate))
                continue;
            record.excluded = true;
            record.score = SubForceCandidateScore::kExcludedScore;
        }
        return;
    }
    for (SubForceCandidateScore& record : m_candidateScores) {
        // A candidate out of reach stays excluded.
        if (record.candidate == nullptr || record.reachability != 0)
            continue;
        const ForceRequirement& candidate = *record.candidate;
        if (centre != FPNullPoint) {
            // The distance can only shrink here, so a task close to the centre of those already
            // held looks near even when the group itself stands far off.
            const std::int32_t toCentre = candidate.location.DistanceTo(centre);
            if (toCentre < record.distance)
                record.distance = toCentre;
        }
        record.demandRatio = DemandRatio(remaining, candidate.demand);
        if (remaining > candidate.demand)
            record.surplus = Surplus(remaining, candidate.demand);
        record.combatRatio = EstimateCombatStrength(*values, candidate.opposition, CPodFloat(1), CPodFloat(1));
        record.score = ScoreCandidate(candidate, record);
    }
}

// Matches by address, so a copy of a requirement is not found. An unknown candidate gives 0, which
// still ranks above an excluded one at -99.
CPodFloat ScenSubForceGroup::GetCandidateScore(const ForceRequirement* candidate) const
{
    for (const SubForceCandidateScore& record : m_candidateScores)
        if (record.candidate == candidate)
            return record.score;
    return CPodFloat();
}
