// How far from its objective an attack forms up, and how its candidate
// approaches are scored.

#include "plandoctrine/PlanAttack.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/AttackOption.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr std::int32_t kStandoffFormation = 8;
constexpr std::int32_t kStandoffMinimum = 300;
constexpr std::int32_t kStandoffArmouredFast = 1000;
constexpr std::int32_t kStandoffArmoured = 750;
constexpr std::int32_t kStandoffOther = 500;
// An armoured group faster than this (km/h at its top rate) keeps farther off.
constexpr CPodFloat kStandoffFastSpeed = CPodFloat(6);
constexpr std::int32_t kArmouredComposition = 1;

// The whole part of n x f, in 64 bits so that no group size wraps.
std::int32_t ScoringScaleWhole(std::int32_t n, CPodFloat f)
{
    // GetRaw holds f scaled by two to the power of kFractionBits, so the 64-bit product shifted
    // down by that many bits is n times f with the fraction dropped: 101 at 0.5 gives 50.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * f.GetRaw()) >> CPodFloat::kFractionBits);
}

// a / b as a fraction; both positive.
CPodFloat ScoringRatio(std::uint32_t a, std::uint32_t b)
{
    // The inputs are unsigned but FromRatio gets signed values, so each is capped first; without
    // the cap a huge count of minutes would turn negative in the cast.
    return CPodFloat::FromRatio(static_cast<std::int32_t>(std::min<std::uint32_t>(a, INT32_MAX)),
                                static_cast<std::int32_t>(std::min<std::uint32_t>(b, INT32_MAX)));
}

// The draw picks one of two factors and nothing between them: a spread of 0.25 gives 0.75 for a
// draw below one half and 1.25 otherwise.
CPodFloat ScoringNoise(CPodFloat draw, CPodFloat spread)
{
    return draw < CPodFloat(0.5) ? CPodFloat(1) - spread : CPodFloat(1) + spread;
}
} // namespace

// The distance is the sum of three parts: the larger of the known enemy's radius and 300, half the
// depth of the group's own formation, and a margin by composition. With no enemy known, an own
// depth of 200 and no armour it is 300 + 100 + 500 = 900.
std::int32_t PlanAttack::GetAssaultStandoff(const ScenRealForce& subject, const FPPoint<std::int32_t>& objective,
                                            const ScenForceGroupValues& values)
{
    // At least one man goes into the formation estimate, even when the share of a tiny or empty
    // group comes to zero.
    const std::int32_t men = std::max(1, ScoringScaleWhole(values.personnel, kAssaultFrontageShare));
    std::int32_t frontage = 0;
    std::int32_t ownDepth = 0;
    GetFormationFrontageDepth(frontage, ownDepth, kStandoffFormation, men, false);

    // The footprint of the enemy the side knows around the objective.
    std::int32_t enemyRadius = 0;
    // Without a side, or with no enemy personnel known, the radius stays zero and the minimum
    // takes its place below.
    if (ScenSide* side = subject.GetSide()) {
        ScenStrengthCounts counts;
        side->GetSideIntel().AddEnemyCountsAroundExcept(GridLoc(objective), counts, nullptr);
        const std::int32_t enemyMen = counts.counters[ScenStrengthCounts::kPersonnel];
        if (enemyMen > 0) {
            std::int32_t enemyFrontage = 0;
            std::int32_t enemyDepth = 0;
            GetFormationFrontageDepth(enemyFrontage, enemyDepth, kStandoffFormation, enemyMen, true);
            // A quarter of frontage plus depth is half their average, which treats the footprint
            // as roughly round: 1000 by 600 gives a radius of 400.
            enemyRadius = (enemyFrontage + enemyDepth) / 4;
        }
    }
    const std::int32_t base = std::max(enemyRadius, kStandoffMinimum);
    // The comparison is strict, so an armoured group at exactly the fast speed still gets the 750
    // margin.
    if (values.GetCompositionClass() == kArmouredComposition)
        return base + ownDepth / 2 +
               (values.minSpeed[0] > kStandoffFastSpeed ? kStandoffArmouredFast : kStandoffArmoured);
    return base + ownDepth / 2 + kStandoffOther;
}

// Armoured groups are counted in vehicles and others in men, so the same threat weighs far more
// per unit on armour: a threat of 80 is 2 per unit for 40 vehicles but 0.2 for 400 men. The result
// is at least 1 because it serves as a divisor.
std::int32_t PlanAttack::GetScoringUnitCount(const ScenForceGroupValues& values)
{
    const std::int32_t n =
        values.GetCompositionClass() == kArmouredComposition ? values.afvCount : values.personnel;
    return std::max(1, n);
}

// This takes two passes because an option's time is judged against the quickest and slowest of the
// whole field, which must be known before the first score. Rejected options affect neither bound,
// keep the score they had and use up no random draws.
void PlanAttack::ScoreAttackOptions(const ScenMissionPlan& plan, std::vector<AttackOption>& options,
                                    const ScenForceGroupValues& values)
{
    FPDuration shortest = FPDuration::FromMinutes(1);
    // The search for the minimum starts at the scenario's length plus two minutes, so a candidate
    // that fits into the scenario replaces it.
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        shortest = (scenario->GetEndTime() + FPDuration::FromMinutes(1) - scenario->GetStartTime()) +
                   FPDuration::FromMinutes(1);
    FPDuration longest;
    for (const AttackOption& option : options) {
        if (option.IsRejected())
            continue;
        shortest = std::min(shortest, option.GetTotalDuration());
        longest = std::max(longest, option.GetTotalDuration());
    }
    const std::int32_t unitCount = GetScoringUnitCount(values);
    for (AttackOption& option : options)
        if (!option.IsRejected())
            ScoreAttackOption(plan, option, unitCount, shortest, longest);
}

// The score is the sum of three weighted parts, and a higher one is better: more threat and more
// time both lower it. Each part starts from a weight, is scaled by the option's own figures, then
// by luck and by the commander's character. The order of the Random calls is part of the result,
// so moving one changes how a seeded game plays out.
void PlanAttack::ScoreAttackOption(const ScenMissionPlan& plan, AttackOption& option, std::int32_t unitCount,
                                   FPDuration shortest, FPDuration longest)
{
    const ScenTask* mission = plan.GetMissionTask();
    const ScenRealForce* force = mission != nullptr ? mission->GetForce() : nullptr;
    const ScenCommander* commander = force != nullptr ? force->GetCommander() : nullptr;
    // A missing mission, force or commander falls back to the middle rating of 0.5 for both
    // traits.
    const CPodFloat aggression = commander != nullptr ? commander->GetAggression() : CPodFloat(0.5);
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : CPodFloat(0.5);

    // Route risk, time and chance; a timed or slow attack cares more for time.
    CPodFloat risk = CPodFloat(0.4);
    CPodFloat time = CPodFloat(0.2);
    CPodFloat chance = CPodFloat(0.4);
    // Both sets of weights add up to 1, so timed and untimed missions start from the same total.
    if (mission != nullptr && (mission->HasHHour() || mission->GetMoveRate() == 0)) {
        risk = CPodFloat(0.3);
        time = CPodFloat(0.5);
        chance = CPodFloat(0.2);
    }
    // Good judgement narrows the noise: a rating of 1 gives no spread, 0.5 gives 0.25 and 0 gives
    // 0.5.
    const CPodFloat spread = (CPodFloat(1) - judgement) / 2;

    const std::int32_t threat = option.GetTotalThreat();
    const std::int32_t units = std::max(1, unitCount);
    // An option without threat keeps the full risk weight. With 100 units, a threat of 50 scales
    // it by 0.55, and a threat of 400 by 0.2.
    if (threat > 0) {
        // Threat per unit up to 1 falls from 1.0 to 0.1; beyond, it keeps
        // falling towards 0.1 from 0.5.
        const CPodFloat factor = threat <= units
                                     ? CPodFloatLerp(CPodFloat::FromRatio(threat, units), CPodFloat(0.1), CPodFloat(1), 1)
                                     : CPodFloatLerp(CPodFloat::FromRatio(units, threat), CPodFloat(0.1), CPodFloat(0.5), 0);
        risk = risk * factor;
    }

    // With equal durations there is no span to divide by, and time keeps its full weight.
    if (longest > shortest) {
        const std::uint32_t spanMinutes = (longest - shortest).GetMinutes();
        // The slowest option's factor is the shortest duration over the longest, and the quickest
        // gets 1. With 60 and 120 minutes the slowest gets 0.5, and an option of 90 minutes has t
        // = 0.5 and so gets 0.75.
        const CPodFloat from = CPodFloat(1) - ScoringRatio(spanMinutes, longest.GetMinutes());
        const FPDuration over =
            option.GetTotalDuration() > shortest ? option.GetTotalDuration() - shortest : FPDuration();
        const CPodFloat t = CPodFloat(1) - ScoringRatio(over.GetMinutes(), spanMinutes);
        time = time * CPodFloatLerp(t, from, CPodFloat(1), 0);
    }

    // The first candidate is the obvious one: chance favours the others.
    const CPodFloat first = Random();
    // One draw serves either branch, so the count of draws doesn't depend on the index. A draw of
    // 0.4 gives the first candidate a factor of 0.2 and another one 0.7.
    chance = option.GetIndex() == 0 ? chance * CPodFloatLerp(first, CPodFloat(0), CPodFloat(0.5), 0)
                                    : chance * CPodFloatLerp(first, CPodFloat(0.5), CPodFloat(1), 0);
    // The aggression rating is the probability of this shift: at 0.7, about seven options in ten
    // trade a tenth of risk for a tenth of chance.
    if (Random() < aggression) {
        risk = risk - CPodFloat(0.1);
        chance = chance + CPodFloat(0.1);
    }
    // The draws stand in separate statements because C++ leaves the evaluation order of operands
    // within one expression open, which could swap the noises between the parts.
    const CPodFloat noise1 = ScoringNoise(Random(), spread);
    const CPodFloat noise2 = ScoringNoise(Random(), spread);
    const CPodFloat noise3 = ScoringNoise(Random(), spread);
    risk = risk * noise1;
    time = time * noise2;
    chance = chance * noise3;

    // Aggression pulls the two weights in opposite directions: a bold commander's risk part is
    // scaled towards 0.8 and his time part towards 1.2, a cautious one's the other way round. At
    // 0.5 both factors are 1.
    risk = risk * CPodFloatLerp(aggression, CPodFloat(0.8), CPodFloat(1.2), 1);
    time = time * CPodFloatLerp(aggression, CPodFloat(0.8), CPodFloat(1.2), 0);
    option.SetScore(risk + time + chance);
}
