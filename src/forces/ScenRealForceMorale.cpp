// A unit's nerve: the morale check under fire, suppression and its recovery,
// the slow drift of morale with supply and rest, and the inputs the check
// takes from the unit's surroundings.

#include "allocation/ComputeForceAggression.h"
#include "estab/EstabForce.h"
#include "events/ScenEvent.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
// A unit without a commander is led as by an average one: every rating of
// this value makes the commander's terms neither help nor harm.
constexpr CPodFloat kMoraleNeutralRating = CPodFloat(0.5);
// Both bounds serve two scales, effective morale and the chance of failing the check, so neither
// result ever reaches 0 or 1.
constexpr CPodFloat kMoraleLowest = CPodFloat(0.01);
constexpr CPodFloat kMoraleHighest = CPodFloat(0.999);
constexpr CPodFloat kMoraleStep = CPodFloat(0.001);
constexpr std::int32_t kMoraleDefendEventType = 5;
constexpr std::int32_t kMoraleMoveTaskType = 0;
constexpr std::int32_t kMoraleAssaultTaskType = 7;
constexpr std::int32_t kMoraleRestTaskType = 17;
constexpr std::int32_t kMoraleThreatFlag = 3;
// A superior this close lends its commander's leadership.
constexpr std::int32_t kMoraleLeaderReach = 300;

FPDateTime MoraleNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// At or after now minus the minutes (unsigned minutes, as the clock counts).
bool MoraleWithin(FPDateTime time, FPDateTime now, std::uint32_t minutes)
{
    // Inclusive: with the clock at 100 and a window of 10, a time of 90 still counts here, while
    // MoraleAfter refuses it.
    return time.GetMinutes() >= now.GetMinutes() - minutes;
}

// Strictly after now minus the minutes.
bool MoraleAfter(FPDateTime time, FPDateTime now, std::uint32_t minutes)
{
    return time.GetMinutes() > now.GetMinutes() - minutes;
}

// With invert set the scale runs backwards: t at 0 gives the upper value and t at 1 the lower, so
// a better rating can shrink a penalty.
CPodFloat MoraleLerp(CPodFloat t, CPodFloat from, CPodFloat to, int invert = 0)
{
    return CPodFloatLerp(t, from, to, invert);
}

// The defaults matter: 0.5 falls in the middle of the -0.05 to 0.05 scales in GetEffectiveMorale,
// so a missing commander adds exactly 0 there.
struct MoraleCommanderRatings
{
    CPodFloat leadership = kMoraleNeutralRating;
    CPodFloat aggression = kMoraleNeutralRating;
    CPodFloat determination = kMoraleNeutralRating;
};

MoraleCommanderRatings MoraleRatingsOf(const ScenCommander* commander)
{
    MoraleCommanderRatings ratings;
    if (commander != nullptr) {
        ratings.leadership = commander->GetLeadership();
        ratings.aggression = commander->GetAggression();
        ratings.determination = commander->GetDetermination();
    }
    return ratings;
}

// How much a hit weighs on green, untrained men (1 at the middle ratings).
CPodFloat MoraleGreenness(const ScenRealForce& unit, CPodFloat low, CPodFloat high,
                          CPodFloat experienceLow = CPodFloat(0.75), CPodFloat experienceHigh = CPodFloat(1.25))
{
    // The two factors multiply. With the default experience range and a training range of 0.75 to
    // 1.25, ratings of 0 give 1.25 * 1.25, about 1.56, and ratings of 1 give about 0.56.
    return MoraleLerp(unit.GetTraining(), low, high, 1) *
           MoraleLerp(unit.GetExperience(), experienceLow, experienceHigh, 1);
}

// Thresholds of a threat measure, highest first, with the risk of each.
struct MoraleRiskBand
{
    std::int64_t atLeast;
    CPodFloat risk;
};

// Nothing unless the measure is above 0.
CPodFloat MoraleRiskOf(std::int64_t measure, std::initializer_list<MoraleRiskBand> bands)
{
    // This test comes before the bands, so a band starting at 0 covers only measures from 1 up to
    // the next threshold. For infantry a measure of 9 gives 0.02, 10 gives 0.05 and 0 gives
    // nothing.
    if (measure <= 0)
        return CPodFloat();
    for (const MoraleRiskBand& band : bands)
        if (measure >= band.atLeast)
            return band.risk;
    return CPodFloat();
}

// The side's own anti-armour fire at 100 m.
constexpr int kMoraleOwnAntiArmourLayer = 1;
} // namespace

// Starts from the stored morale and adds the personal terms, then cover, then the events and
// surroundings of the moment. Nothing is written back: the stored value moves only through
// UpdateMorale, and the result here feeds GetMoraleFailureChance. The order counts, because the
// sum is clamped once after cover and again at the end.
CPodFloat ScenRealForce::GetEffectiveMorale() const
{
    const FPDateTime now = MoraleNow();
    const ScenTask* task = GetTask();
    const MoraleCommanderRatings commander = MoraleRatingsOf(GetCommander());

    CPodFloat personal = MoraleLerp(task != nullptr ? task->GetAggro() : kMoraleNeutralRating, -0.05, 0.05);
    const std::int32_t taskType = GetTaskType();
    // The task decides which trait speaks. Only an assault uses a scale that is positive
    // throughout, 0.05 to 0.15; the other two are centred on 0, so a low trait costs morale.
    if (taskType == kMoraleMoveTaskType)
        personal += MoraleLerp(GetAggression(), -0.05, 0.05);
    else if (taskType == kMoraleAssaultTaskType)
        personal += MoraleLerp(GetAggression(), 0.05, 0.15);
    else
        personal += MoraleLerp(GetStubbornness(), -0.05, 0.05);
    // Lopsided on purpose of the scale: poor cohesion costs up to 0.05, while full cohesion gives
    // back only 0.01.
    personal += MoraleLerp(GetCohesion(), -0.05, 0.01);
    personal += MoraleLerp(commander.aggression, -0.05, 0.05);
    personal += MoraleLerp(commander.leadership, -0.05, 0.05);
    personal += MoraleLerp(commander.determination, -0.05, 0.05);
    // Character as a whole moves morale by at most 0.1 either way. An assault by a unit of
    // aggression 1 earns 0.15 from that term alone, and the surplus is lost here unless other
    // terms pull it down.
    Clamp(CPodFloat(-0.1), personal, CPodFloat(0.1));
    CPodFloat morale = GetMorale() + personal;

    CPodFloat cover;
    switch (GetDeployment()) {
    case kScenDeploymentDeployed:
        cover = CPodFloat(0.1);
        break;
    case kScenDeploymentDugIn:
        cover = CPodFloat(0.15);
        break;
    case kScenDeploymentEntrenched:
        cover = CPodFloat(0.2);
        break;
    case kScenDeploymentFortified:
        cover = CPodFloat(0.25);
        break;
    default:
        break;
    }
    // Deployments outside the switch leave cover at 0 and skip the terrain too, so such a unit
    // gets no morale from the ground it stands on.
    if (cover > CPodFloat()) {
        // Without a map there is no ground to shelter in.
        MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        const CPodFloat effect =
            terrain != nullptr ? terrain->GetEffectAt(0, GetLocation(), GetDeployment(), GetFormation()) : CPodFloat(1);
        // The scale is inverted: an effect of 1 adds nothing and an effect of 0 adds 0.2. A dug-in
        // unit at effect 0.5 gets 0.15 + 0.1 = 0.25; a fortified one at effect 0 would reach 0.45
        // and is held to 0.33.
        cover += MoraleLerp(effect, 0, 0.2, 1);
        Clamp(CPodFloat(), cover, CPodFloat(0.33));
        morale += cover;
    }
    // Clamping before the penalties means that surplus from cover and character can't absorb them:
    // every deduction below starts from 0.999 at most.
    Clamp(kMoraleLowest, morale, kMoraleHighest);
    if (GetThreatFlag(kMoraleThreatFlag))
        morale -= CPodFloat(0.1);
    AddLeaderProximityBonus(morale);

    const EstabForce* estab = GetEstab();
    const std::int32_t target = estab != nullptr ? estab->GetTargetClass() : kEstabTargetSoft;
    const bool armourHit = MoraleWithin(GetLastAntiArmourHitTime(), now, 1);
    const bool personnelHit = MoraleWithin(GetLastAntiPersonnelHitTime(), now, 1);
    // Only fire that can hurt the target class counts: anti-armour hits for hard targets, either
    // sort for mixed ones, anti-personnel hits for soft ones. A unit without an establishment is
    // treated as soft.
    const bool hit = target == kEstabTargetHard    ? armourHit
                     : target == kEstabTargetMixed ? armourHit || personnelHit
                                                   : target == kEstabTargetSoft && personnelHit;
    if (hit)
        morale -= CPodFloat(0.1) * MoraleGreenness(*this, 0.8, 1.2, 0.8, 1.2);
    if (MoraleWithin(GetLastBombardedTime(), now, 5))
        morale -= CPodFloat(0.1) * MoraleGreenness(*this, 0.75, 1.25);
    // The windows nest, so the weight builds up with recency: 0.05 for a strike 12 minutes ago,
    // 0.15 for one 7 minutes ago and 0.25 for one 3 minutes ago, each then scaled by greenness.
    if (MoraleWithin(GetLastAirStrikeTime(), now, 15)) {
        CPodFloat weight(0.05);
        if (MoraleWithin(GetLastAirStrikeTime(), now, 10))
            weight += CPodFloat(0.1);
        if (MoraleWithin(GetLastAirStrikeTime(), now, 5))
            weight += CPodFloat(0.1);
        morale -= weight * MoraleGreenness(*this, 0.75, 1.25);
    }
    morale -= GetThreatRisk(GetLocation());

    const ScenSide* side = GetSide();
    const std::int32_t radius = GetRadius();
    if (side != nullptr && side->IsKnownEnemyWithin(this, radius + 500))
        morale -= CPodFloat(0.25) * MoraleGreenness(*this, 0.85, 1.15);
    // Bases feel known enemies from much further off, on top of the general penalty above. The
    // steps count from the edge of the unit, not its centre: with a radius of 200 and an enemy at
    // 1000, beyond is 800 and the base loses 0.3.
    if (side != nullptr && IsBase()) {
        const std::int32_t distance = side->GetDistanceToNearestKnownEnemy(GetLocation(), radius + 3000);
        const std::int64_t beyond = std::int64_t{distance} - radius;
        if (distance < radius)
            morale -= CPodFloat(0.5);
        else if (beyond < 500)
            morale -= CPodFloat(0.4);
        else if (beyond < 1000)
            morale -= CPodFloat(0.3);
        else if (beyond < 2000)
            morale -= CPodFloat(0.25);
        else if (beyond < 3000)
            morale -= CPodFloat(0.2);
    }
    morale += GetNearbyRetreatBalance();
    // The leader, threat and retreat terms can push the sum past either bound, so it is clamped
    // again before GetMoraleFailureChance picks a band from it.
    Clamp(kMoraleLowest, morale, kMoraleHighest);
    return morale;
}

// The chance of failing one check: a base read from effective morale, plus a share for recent
// losses. CheckMorale draws against the result.
CPodFloat ScenRealForce::GetMoraleFailureChance() const
{
    const CPodFloat morale = GetEffectiveMorale();
    CPodFloat chance;
    // Five bands, each 0.2 wide and inverted, meeting at their edges so the chance has no jumps.
    // Morale 0.5 lies halfway through the middle band: between 0.075 and 0.0375, that is 0.05625.
    // A change to one band's end value must be made in its neighbour too.
    if (morale > CPodFloat(0.8))
        chance = MoraleLerp((morale - CPodFloat(0.8)) / CPodFloat(0.2), 0.005, 0.02, 1);
    else if (morale > CPodFloat(0.6))
        chance = MoraleLerp((morale - CPodFloat(0.6)) / CPodFloat(0.2), 0.02, 0.0375, 1);
    else if (morale > CPodFloat(0.4))
        chance = MoraleLerp((morale - CPodFloat(0.4)) / CPodFloat(0.2), 0.0375, 0.075, 1);
    else if (morale > CPodFloat(0.2))
        chance = MoraleLerp((morale - CPodFloat(0.2)) / CPodFloat(0.2), 0.075, 0.15, 1);
    else
        chance = MoraleLerp(morale / CPodFloat(0.2), 0.15, 0.25, 1);
    // Applied to the morale part only, before losses are added: the 0.05625 of morale 0.5 becomes
    // 0.01125.
    chance = chance / 5;

    const CPodFloat losses = GetRecentLossRatio();
    const EstabForce* estab = GetEstab();
    if (losses > CPodFloat()) {
        const bool infantry = estab != nullptr && estab->GetArm() == kEstabArmInfantry;
        // Tolerance is the loss ratio that would by itself add 1 to the chance. For infantry at a
        // middling aggression it is 0.2, so losses of 0.1 add 0.5; other arms bear more and vary
        // less with aggression.
        CPodFloat tolerance = infantry ? CPodFloat(0.2) : CPodFloat(0.5);
        CPodFloat aggression;
        ComputeForceAggression(aggression, this, GetTask());
        tolerance *= infantry ? MoraleLerp(aggression, 0.5, 1.5) : MoraleLerp(aggression, 0.8, 1.2);
        const std::int32_t smallSize = infantry ? 100 : 50;
        const std::int32_t strength = estab != nullptr ? estab->GetFullStrength() : 0;
        // Small units tolerate more, rising to 1.3 times as strength nears 0: infantry with a full
        // strength of 50 gets 1.15. A missing establishment counts as strength 0 and gets the
        // whole 1.3.
        if (strength < smallSize)
            tolerance *= MoraleLerp(CPodFloat::FromRatio(std::max(strength, 0), smallSize), 1.0, 1.3, 1);
        chance += losses * (CPodFloat(1) / tolerance);
    }
    // The floor often decides: without losses, the divided base exceeds 0.01 only when effective
    // morale is below about 0.53, so steadier units all share the same minimum chance.
    Clamp(kMoraleLowest, chance, kMoraleHighest);
    return chance;
}

// True means the unit holds. The method only reports the outcome of a random draw, so two calls in
// a row may disagree; a caller should keep the answer it acts on.
bool ScenRealForce::CheckMorale() const
{
    const FPDateTime now = MoraleNow();
    // A unit just rallied from a rout is given an hour before it is tested again.
    if (GetRoutStatus() == kScenRoutRoutRecovery && MoraleAfter(GetRoutStartTime(), now, 60))
        return true;
    const CPodFloat chance = GetMoraleFailureChance();
    return Random() > chance;
}

CPodFloat ScenRealForce::GetRecentLossRatio() const
{
    const std::int32_t personnel = GetPersonnel();
    // A unit with nobody left counts as a total loss, even if none of its losses are recent.
    if (personnel <= 0)
        return CPodFloat(1);
    const EstabForce* estab = GetEstab();
    const CPodFloat total = CPodFloat(personnel) + GetRecentLosses();
    // An establishment without a full strength measures against the men alone.
    const std::int32_t strength = estab != nullptr ? estab->GetFullStrength() : 0;
    // The men before the losses are the measure, but never more than the full strength. With 80
    // men left and 20 lost, a strength of 120 gives 20 / 100 = 0.2, while a strength of 80 gives
    // 20 / 80 = 0.25.
    const CPodFloat measure = strength > 0 ? std::min(total, CPodFloat(strength)) : total;
    return measure > CPodFloat() ? GetRecentLosses() / measure : CPodFloat();
}

bool ScenRealForce::PassesSuppressionTest(CPodFloat aggression) const
{
    // Aggression shifts the odds by a quarter: suppression 0.4 must be beaten by a draw above 0.3
    // at aggression 1, but above 0.5 at aggression 0.
    return Random() > GetSuppression() * MoraleLerp(aggression, 0.75, 1.25, 1);
}

// Each call takes off a share of what is left, so recovery is quick at first and its pace depends
// on how often this is called.
void ScenRealForce::DecaySuppression(CPodFloat aggression)
{
    const CPodFloat suppression = GetSuppression();
    if (suppression == CPodFloat())
        return;
    // Taking a share each time would leave an ever smaller remainder, so the last 0.01 is dropped
    // at once.
    if (suppression <= CPodFloat(0.01)) {
        SetSuppression(CPodFloat());
        return;
    }
    const FPDateTime now = MoraleNow();
    CPodFloat rate(0.2);
    // The air strike is tested first because it slows recovery most; a unit both bombed and
    // bombarded lately gets 0.025, not 0.05.
    if (MoraleAfter(GetLastAirStrikeTime(), now, 10))
        rate = CPodFloat(0.025);
    else if (MoraleAfter(GetLastBombardedTime(), now, 10))
        rate = CPodFloat(0.05);
    // At aggression 1 the normal rate becomes 0.3, so suppression 0.5 falls to 0.35 in one call;
    // at aggression 0 the rate is only 0.04 and it falls to 0.48.
    rate *= MoraleLerp(aggression, 0.2, 1.5);
    const CPodFloat drop = std::min(CPodFloat(1), suppression * rate);
    SetSuppression(std::min(CPodFloat(1), std::max(CPodFloat(), suppression - drop)));
}

// Moves stored morale by at most one step per call, by chance. The loss and gain are judged
// separately from the same starting morale, so both may occur in one call and cancel out. Without
// a task that has an event nothing changes.
void ScenRealForce::UpdateMorale()
{
    const ScenTask* task = GetTask();
    const ScenEvent* event = task != nullptr ? task->GetTaskEvent() : nullptr;
    if (event == nullptr)
        return;
    const CPodFloat morale = GetMorale();
    const CPodFloat fatigue = GetFatigue();
    const CPodFloat leadership = MoraleRatingsOf(GetCommander()).leadership;
    CPodFloat change;
    // Want of supplies or low efficiency wears morale down only while it is above 0.4. Fatigue
    // raises the chance and leadership lowers it, between 0.1125 and 0.3125 a call.
    if (morale > CPodFloat(0.4) && (GetBasicsLevel() < CPodFloat(0.2) || GetEfficiency() < CPodFloat(0.2))) {
        const CPodFloat chance =
            CPodFloat(0.2) * MoraleLerp(fatigue, 0.75, 1.25) * MoraleLerp(leadership, 0.75, 1.25, 1);
        if (Random() <= chance)
            change -= kMoraleStep;
    }
    // Recovery needs a defend event and stops once morale reaches the better of experience and
    // training. The fatigue and leadership scales are turned round from those above, so tired or
    // badly led men recover more slowly.
    if (morale < std::max(GetExperience(), GetTraining()) && event->GetEventType() == kMoraleDefendEventType) {
        CPodFloat chance = CPodFloat(0.1) * MoraleLerp(fatigue, 0.75, 1.25, 1) * MoraleLerp(leadership, 0.75, 1.25);
        if (task->GetType() == kMoraleRestTaskType)
            chance *= 2;
        if (Random() <= chance)
            change += kMoraleStep;
    }
    if (change != CPodFloat())
        SetMorale(morale + change);
}

void ScenRealForce::EstimateRoutDuration(FPDuration& out, std::int32_t routStatus, CPodFloat factor) const
{
    // The share of the men lost lately, in percent; a unit without men has
    // lost all it had, or nothing when it lost nobody lately.
    std::int64_t percent = 0;
    const std::int32_t personnel = GetPersonnel();
    // Losses are measured against the men left, not the men before: 20 lost with 80 left is 25
    // percent. The wider type is needed because a CPodFloat product with 100 would overflow beyond
    // some 5242 men.
    if (personnel > 0)
        percent = (FPFixed64(GetRecentLosses()) * FPFixed64(100) / FPFixed64(personnel)).ToInt();
    else if (GetRecentLosses() > CPodFloat())
        percent = 50;
    percent = std::clamp<std::int64_t>(percent, 0, 50);
    const bool routing = routStatus == kScenRoutRouting || routStatus == kScenRoutRoutRecovery;
    CPodFloat weight = factor;
    // A factor of 0 asks for the weight to be worked out here. For a routing unit it is 2 at
    // morale 0.5 or better and climbs to 3 at morale 0; otherwise it is 1.
    if (weight == CPodFloat()) {
        if (routing) {
            CPodFloat shaken = GetMorale() * 2;
            Clamp(CPodFloat(), shaken, CPodFloat(1));
            weight = MoraleLerp(shaken, 2, 3, 1);
        } else {
            weight = CPodFloat(1);
        }
    }
    const std::int32_t base = routing ? 60 : 10;
    // With 25 percent lost and weight 2, a routing unit gets 60 + 125 * 2 = 310; with weight 1 any
    // other status gets 10 + 125 = 135.
    out = FPDuration(base + (CPodFloat(static_cast<int>(percent) * 5) * weight).ToInt());
}

// Turns the balance of fire around a place into a morale deduction. The arm picks which balance
// counts and how heavily, then training, experience and deployment scale it. The place is a
// parameter, but radius and deployment are the unit's present ones.
CPodFloat ScenRealForce::GetThreatRisk(const FPPoint<std::int32_t>& place) const
{
    ScenSide* side = GetSide();
    const EstabForce* estab = GetEstab();
    if (side == nullptr || estab == nullptr)
        return CPodFloat();
    // The enemy's fire against the side's own near the place: anti-personnel
    // fire over the wider reach, anti-armour fire close in.
    const ScenSideIntel& intel = side->GetSideIntel();
    const GridLoc cell(place);
    const std::int32_t radius = GetRadius();
    const std::int64_t wide =
        std::int64_t{intel.SumLayerWithin(cell, ScenSideIntel::kEnemyAntiPersonnelLayer, radius + 650)} -
        intel.SumLayerWithin(cell, ScenSideIntel::kOwnAntiPersonnelLayer, radius + 650);
    const std::int64_t close =
        std::int64_t{intel.SumLayerWithin(cell, ScenSideIntel::kEnemyAntiArmourLayer, radius + 200)} -
        intel.SumLayerWithin(cell, kMoraleOwnAntiArmourLayer, radius + 200);

    CPodFloat value;
    switch (estab->GetArm()) {
    case kEstabArmInfantry:
        value = MoraleRiskOf(wide, {{300, CPodFloat(0.3)}, {200, CPodFloat(0.2)}, {100, CPodFloat(0.15)},
                                    {50, CPodFloat(0.1)}, {25, CPodFloat(0.075)}, {10, CPodFloat(0.05)},
                                    {0, CPodFloat(0.02)}});
        break;
    case kEstabArmArmour:
        value = MoraleRiskOf(close, {{300, CPodFloat(0.2)}, {100, CPodFloat(0.1)}, {30, CPodFloat(0.05)},
                                     {0, CPodFloat(0.01)}});
        break;
    case kEstabArmArtillery:
        value = MoraleRiskOf(wide, {{300, CPodFloat(0.4)}, {200, CPodFloat(0.3)}, {100, CPodFloat(0.25)},
                                    {50, CPodFloat(0.2)}, {25, CPodFloat(0.15)}, {10, CPodFloat(0.1)},
                                    {0, CPodFloat(0.05)}});
        // Halves only the anti-personnel part: the close anti-armour risk is added afterwards and
        // keeps its full weight.
        if (estab->GetRole() == kEstabRoleLineSupport)
            value *= CPodFloat(0.5);
        value += MoraleRiskOf(close, {{300, CPodFloat(0.3)}, {100, CPodFloat(0.2)}, {30, CPodFloat(0.1)},
                                      {0, CPodFloat(0.05)}});
        break;
    case kEstabArmLogistics:
        value = MoraleRiskOf(wide, {{300, CPodFloat(0.6)}, {200, CPodFloat(0.5)}, {100, CPodFloat(0.4)},
                                    {50, CPodFloat(0.3)}, {25, CPodFloat(0.25)}, {10, CPodFloat(0.2)},
                                    {0, CPodFloat(0.1)}});
        value += MoraleRiskOf(close, {{300, CPodFloat(0.4)}, {100, CPodFloat(0.3)}, {30, CPodFloat(0.2)},
                                      {0, CPodFloat(0.1)}});
        break;
    default:
        break;
    }
    if (value <= CPodFloat())
        return CPodFloat();
    // Both scales are inverted, so green men feel more risk. Infantry with middling ratings facing
    // a balance of 120 starts at 0.15, and dug in keeps half of it, 0.075.
    value *= MoraleLerp(GetTraining(), 0.9, 1.1, 1);
    value *= MoraleLerp(GetExperience(), 0.75, 1.25, 1);
    switch (GetDeployment()) {
    case kScenDeploymentDeployed:
        value *= CPodFloat(0.85);
        break;
    case kScenDeploymentDugIn:
        value *= CPodFloat(0.5);
        break;
    case kScenDeploymentEntrenched:
        value *= CPodFloat(0.4);
        break;
    case kScenDeploymentFortified:
        value *= CPodFloat(0.3);
        break;
    default:
        break;
    }
    // Not capped: undeployed logistics troops with ratings of 0 can reach 1.0 * 1.1 * 1.25 =
    // 1.375. GetEffectiveMorale relies on its own final clamp.
    return value;
}

// Positive when more enemy than own personnel are retreating nearby, negative the other way round,
// so the caller simply adds it.
CPodFloat ScenRealForce::GetNearbyRetreatBalance() const
{
    const ScenSide* side = GetSide();
    if (side == nullptr)
        return CPodFloat();
    const std::int32_t radius = GetRadius();
    const std::int64_t enemy = side->GetRetreatingEnemyPersonnelNear(GetLocation(), radius + 1000, radius + 500);
    const std::int64_t own = side->GetRetreatingOwnPersonnelNear(GetLocation(), radius + 1000, radius + 500, this);
    const std::int64_t difference = enemy - own;
    if (difference == 0)
        return CPodFloat();
    const std::int64_t size = std::min<std::int64_t>(std::llabs(difference), 5000);
    // Any imbalance counts for at least 0.1. A difference of 500 gives 0.1 + 0.1 = 0.2, and from
    // 2000 on the result stays at 0.5.
    CPodFloat balance =
        CPodFloat(0.1) + std::min(CPodFloat(0.4), CPodFloat::FromRatio(static_cast<std::int32_t>(size), 5000));
    return difference < 0 ? -balance : balance;
}

void ScenRealForce::AddLeaderProximityBonus(CPodFloat& value) const
{
    const ScenRealForce* superior = GetSuperior();
    if (superior == nullptr || superior->GetLocation().DistanceTo(GetLocation()) > kMoraleLeaderReach)
        return;
    // Despite the name this can lower the value: leadership below 0.5 subtracts up to 0.05. A
    // superior without a commander is rated neutral and adds nothing.
    value += MoraleLerp(MoraleRatingsOf(superior->GetCommander()).leadership, -0.05, 0.05);
}

void ScenRealForce::DecayRecentLosses()
{
    const CPodFloat losses = GetRecentLosses();
    if (losses == CPodFloat())
        return;
    // Losses are a number of men, and shrinking by a thousandth would take very long to clear the
    // last fraction. From 0.25 down they may vanish at once, the likelier the smaller they are: 75
    // percent at 0.25, 90 percent at 0.1. A failed draw still shrinks them.
    if (losses <= CPodFloat(0.25) && Random() <= CPodFloat(1) - losses)
        m_recentLosses = CPodFloat();
    else
        m_recentLosses = losses * CPodFloat(0.999);
    MarkModified();
}
