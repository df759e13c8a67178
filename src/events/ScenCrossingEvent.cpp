#include "events/ScenCrossingEvent.h"

#include "estab/EstabForce.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"

#include <algorithm>
#include <vector>

namespace
{
const CPodClassImp<ScenCrossingEvent, CPodFactoryImp<ScenCrossingEvent>>
    s_crossingEventClass(ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

constexpr FPDuration kCrossingEventInterval(1);
// Engineers, blowers and the enemy count within this distance of the crossing.
constexpr std::int32_t kCrossingEventRadius = 500;
// An enemy this close makes a defender blow whatever the situation says.
constexpr std::int32_t kCrossingEventBlowDistance = 300;
// A unit without a current event counts as having one of this type.
constexpr std::int32_t kCrossingEventNoEventType = 40;
constexpr std::int32_t kCrossingEventDefendType = 5;

// A mission is in force while it is current and its subject is the
// headquarters that owns its op plan.
bool CrossingEventIsInForce(const ScenMissionPlan* plan)
{
    if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
        return false;
    const ScenRealForce* subject = plan->GetPlanSubject();
    const ScenOpPlan* opPlan = plan->GetOpPlan();
    return subject != nullptr && opPlan != nullptr && opPlan->GetHQ() == subject;
}

std::int32_t CrossingEventEngineerValue(const ScenMissionPlan& plan)
{
    ScenForceGroup* group = plan.GetTotalForceGroup();
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    return values != nullptr ? values->engineerRating : 0;
}

// How much of a full minute's work light and weather allow.
CPodFloat CrossingEventWorkFactor(const ScenScenario& scenario)
{
    CPodFloat visibility;
    scenario.GetVisibilityFactor(visibility);
    return CPodFloatLerp(visibility, CPodFloat(0.33), CPodFloat(1), 0);
}

CPodFloat CrossingEventRoleFactor(const ScenRealForce& unit)
{
    const EstabForce* estab = unit.GetEstab();
    const std::int32_t role = estab != nullptr ? estab->GetRole() : kEstabRoleSupport;
    if (role == kEstabRoleLine || role == kEstabRoleHQ)
        return CPodFloat(1);
    return role == kEstabRoleStatic ? CPodFloat(0.75) : CPodFloat(0.5);
}

// Fires the charges: the chance, then the roll.
bool CrossingEventBlowAttempt(ScenCrossingPoint& crossing, const ScenMissionPlan& plan, ScenRealForce& unit)
{
    const CPodFloat chance = ScenCrossingEvent::ComputeBlowChance(crossing, plan, unit, Random());
    if (Random() <= chance) {
        crossing.Blow(&unit);
        return true;
    }
    // The charges went off to no effect: priming starts again.
    crossing.SetDemolitionWork(0);
    ReportCrossingNotBlown(&unit, &crossing);
    return false;
}

// A defender blows the crossing once its charges are at least half primed
// and the enemy is at the crossing or its mission is in contact.
bool CrossingEventTryDemolition(ScenCrossingPoint& crossing)
{
    if (crossing.IsDenyingListEmpty() || crossing.GetCrossingClass() == ScenCrossingPoint::kCrossingPoint)
        return false;
    if (std::int64_t{crossing.GetDemolitionWork()} * 2 < crossing.GetRequiredWork())
        return false;
    crossing.ShuffleDenyingMissions();
    const FPPoint<std::int32_t> location = crossing.GetLocation();
    // A copy: blowing the crossing may change its lists.
    const std::vector<CPodIDPtr<ScenMissionPlan>> plans(crossing.GetDenyingMissions().begin(),
                                                         crossing.GetDenyingMissions().end());
    for (const CPodIDPtr<ScenMissionPlan>& entry : plans) {
        ScenMissionPlan* plan = entry.Get();
        if (!CrossingEventIsInForce(plan) || plan->GetMissionTask() == nullptr)
            continue;
        ScenRealForce* unit = plan->FindClosestForceToCrossing(kCrossingEventRadius, crossing);
        const ScenSide* side = unit != nullptr ? unit->GetSide() : nullptr;
        const ScenIntelEnemyForce* enemy =
            side != nullptr ? side->FindNearestFreshKnownEnemy(location, kCrossingEventRadius) : nullptr;
        if (enemy == nullptr)
            continue;
        if (!enemy->GetLocation().IsFartherThan(location, kCrossingEventBlowDistance) ||
            plan->GetMissionTask()->GetSituation(false).TestContactFlags())
            return CrossingEventBlowAttempt(crossing, *plan, *unit);
    }
    return false;
}

// A unit without engineers clears charges by hand only while it holds the
// crossing in good order.
bool CrossingEventCanClearByHand(const ScenRealForce& unit)
{
    const ScenEvent* event = unit.GetCurrentEvent();
    const std::int32_t eventType = event != nullptr ? event->GetEventType() : kCrossingEventNoEventType;
    return unit.GetRoutStatus() < kScenRoutRetreating && eventType == kCrossingEventDefendType &&
           unit.GetReactionStatus() == kScenReactionNone && unit.GetDeployment() > kScenDeploymentTakingCover;
}

// Defenders prime the charges, attackers clear them; the primed work moves
// by the difference, at most one priming rate up and ten down.
void CrossingEventUpdatePriming(ScenCrossingPoint& crossing, CPodFloat workFactor)
{
    if (crossing.GetCrossingClass() == ScenCrossingPoint::kCrossingPoint)
        return;
    const std::int32_t required = crossing.GetRequiredWork();
    // Work from a damaged file is brought within what the charges can hold.
    const std::int32_t primed = std::clamp(crossing.GetDemolitionWork(), 0, required);
    const CPodFloat primeRate(crossing.GetDemolitionRate());
    const CPodFloat clearRate = primeRate * 10;
    CPodFloat priming;
    CPodFloat clearing;
    if (primed < required)
        for (const CPodIDPtr<ScenMissionPlan>& entry : crossing.GetDenyingMissions()) {
            if (priming >= primeRate)
                break;
            const ScenMissionPlan* plan = entry.Get();
            if (CrossingEventIsInForce(plan) && CrossingEventEngineerValue(*plan) > 0) {
                const CPodFloat engineers = plan->GetStrengthNearCrossing(kCrossingEventRadius, crossing);
                priming = std::min(primeRate, priming + workFactor * engineers);
            }
        }
    if (primed > 0)
        for (const CPodIDPtr<ScenMissionPlan>& entry : crossing.GetCrossingMissions()) {
            if (clearing >= clearRate)
                break;
            const ScenMissionPlan* plan = entry.Get();
            if (!CrossingEventIsInForce(plan))
                continue;
            CPodFloat hands;
            if (CrossingEventEngineerValue(*plan) >= 1)
                hands = plan->GetStrengthNearCrossing(kCrossingEventRadius, crossing) * 10;
            if (hands <= CPodFloat(0)) {
                const ScenRealForce* unit = plan->FindClosestForceToCrossing(kCrossingEventRadius, crossing);
                if (unit != nullptr && CrossingEventCanClearByHand(*unit)) {
                    // Fighting troops clear in full, others a third as well.
                    const bool fighting = CrossingEventRoleFactor(*unit) == CPodFloat(1);
                    const CPodFloat kind = fighting ? CPodFloat(1) : CPodFloat(0.33);
                    hands = CPodFloat(5) * (CPodFloat(unit->GetPersonnel()) / 36) * unit->GetQuality() * kind;
                }
            }
            clearing = std::min(clearRate, clearing + workFactor * hands);
        }
    const CPodFloat change = std::clamp(priming - clearing, -clearRate, primeRate);
    const CPodFloat work = std::max(CPodFloat(0), std::min(CPodFloat(required), CPodFloat(primed) + change));
    if (work.ToInt() != crossing.GetDemolitionWork())
        crossing.SetDemolitionWork(work.ToInt());
}

// Builders advance the bridge while a unit with a bridge to lay is at work
// there; the work done completes the next class.
void CrossingEventUpdateConstruction(ScenCrossingPoint& crossing, CPodFloat workFactor)
{
    const std::int32_t done = crossing.GetBridgingWork();
    const std::int32_t required = crossing.GetUpgradeWork();
    const CPodFloat rate(crossing.GetBridgingRate());
    if (done > required || crossing.IsBridgingListEmpty())
        return;
    CPodFloat added;
    bool canBuild = false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : crossing.GetBridgingMissions()) {
        if (added >= rate)
            break;
        const ScenMissionPlan* plan = entry.Get();
        if (CrossingEventIsInForce(plan) && plan->IsForceNearCrossing(kCrossingEventRadius, crossing)) {
            canBuild = true;
            break;
        }
    }
    if (!canBuild)
        return;
    ScenForceGroup builders;
    for (const CPodIDPtr<ScenMissionPlan>& entry : crossing.GetBridgingMissions()) {
        if (added >= rate)
            break;
        const ScenMissionPlan* plan = entry.Get();
        if (CrossingEventIsInForce(plan))
            plan->GetForcesNearCrossing(kCrossingEventRadius, crossing, builders);
    }
    if (!builders.HasHead())
        return;
    const ScenForceGroupValues* values = builders.GetValues(true);
    const CPodFloat engineers(values != nullptr ? values->engineerRating : 0);
    added = std::min(rate, added + workFactor * engineers);
    // The whole work and the fraction apart: a long bridge's work is beyond
    // what a fraction can hold, and rounding the fraction alone draws and
    // rounds as rounding the whole would.
    const std::int64_t whole = std::int64_t{done} + added.ToInt();
    const CPodFloat fraction = added - CPodFloat(added.ToInt());
    if (whole >= required) {
        if (required <= 0)
            return;
        RandomRound(CPodFloat(0));
        crossing.SetBridgingWork(required);
        crossing.CompleteUpgrade();
        return;
    }
    if (whole < 0 || (whole == 0 && fraction <= CPodFloat(0)))
        return;
    crossing.SetBridgingWork(static_cast<std::int32_t>(whole + RandomRound(fraction)));
}
} // namespace

ScenCrossingEvent::ScenCrossingEvent() = default;

const CPodClass& ScenCrossingEvent::GetClass() const
{
    return s_crossingEventClass;
}

void ScenCrossingEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    m_crossingPoint.Serialize(archive);
}

void ScenCrossingEvent::Cancel()
{
    const CPtr<ScenCrossingEvent> keepAlive(this);
    ScenCrossingPoint* crossing = m_crossingPoint.Get();
    if (crossing != nullptr && crossing->GetCrossingEvent() == this)
        crossing->SetCrossingEvent(nullptr);
    ScenEvent::Cancel();
}

void ScenCrossingEvent::Execute()
{
    ScenCrossingPoint* crossing = m_crossingPoint.Get();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (crossing == nullptr || scenario == nullptr)
        return;
    const CPtr<ScenCrossingPoint> keepAlive(crossing);
    if (!CrossingEventTryDemolition(*crossing)) {
        const CPodFloat workFactor = CrossingEventWorkFactor(*scenario);
        CrossingEventUpdatePriming(*crossing, workFactor);
        CrossingEventUpdateConstruction(*crossing, workFactor);
    }
    if (crossing->IsDenyingListEmpty() && crossing->IsCrossingListEmpty() && crossing->IsBridgingListEmpty())
        return;
    crossing->ScheduleCrossingEvent(scenario->GetCurrentTime() + kCrossingEventInterval);
}

CPodFloat ScenCrossingEvent::ComputeBlowChance(const ScenCrossingPoint& crossing, const ScenMissionPlan& plan,
                                               const ScenRealForce& unit, CPodFloat judgementDraw)
{
    const std::int32_t primed = crossing.GetDemolitionWork();
    const std::int32_t required = crossing.GetRequiredWork();
    const std::int32_t half = required / 2;
    // A bare crossing has no charges to fire.
    if (required <= 0)
        return CPodFloat();
    // How far the charges stand between half and fully primed.
    CPodFloat progress = CPodFloat(1);
    if (primed <= half)
        progress = CPodFloat(0);
    else if (primed < required)
        progress = CPodFloat::FromRatio(primed - half, required - half);
    CPodFloat chance = CPodFloatLerp(progress, CPodFloat(0.01), CPodFloat(1), 0);
    const ScenTask* objective = plan.GetObjectiveTask();
    const CPodFloat timing = objective != nullptr ? objective->GetPriority() : CPodFloat();
    chance *= CPodFloatLerp(timing / 5, CPodFloat(0.8), CPodFloat(1), 0);

    const std::int32_t rout = unit.GetRoutStatus();
    const bool routed = rout == kScenRoutRouting || rout == kScenRoutRoutRecovery;
    const CPodFloat routFactor = routed ? CPodFloat(0.5) : CPodFloat(1);
    chance *= CPodFloatLerp(unit.GetQuality(), CPodFloat(0.75), CPodFloat(1), 0) *
              CPodFloatLerp(CPodFloat(1) - unit.GetSuppression(), CPodFloat(0.1), CPodFloat(1), 0) * routFactor *
              CrossingEventRoleFactor(unit);

    // A subject without a commander is led as an average one would lead it:
    // both factors 1 and no swing of judgement. The draw is still made, so
    // that the game draws alike whether or not the commander is there.
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenCommander* commander = subject != nullptr ? subject->GetCommander() : nullptr;
    CPodFloat swing;
    if (commander != nullptr) {
        chance *= CPodFloatLerp(commander->GetAggression(), CPodFloat(0.9), CPodFloat(1.1), 0) *
                  CPodFloatLerp(commander->GetDetermination(), CPodFloat(0.9), CPodFloat(1.1), 0);
        swing = (CPodFloat(1) - commander->GetJudgement()) / 10;
    }
    if (judgementDraw < CPodFloat(0.5))
        swing = -swing;
    chance = std::clamp(chance + swing, CPodFloat(0), CPodFloat(1));

    if (plan.GetStrengthNearCrossing(kCrossingEventRadius, crossing) <= CPodFloat(0))
        chance *= CPodFloat(0.75);
    return chance;
}

ScenCrossingPoint* ScenCrossingEvent::GetCrossingPoint() const
{
    return m_crossingPoint.Get();
}

void ScenCrossingEvent::SetCrossingPoint(ScenCrossingPoint* crossing)
{
    m_crossingPoint = crossing;
    MarkModified();
}
