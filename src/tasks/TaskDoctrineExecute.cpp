// One execution step of a force in action: its nerve is tested against its
// morale and situation, and it carries on (a movement or a defend step),
// recovers where it stands, retreats or routs. Routing forces lose men as
// they go and may turn away again when the fire comes from where they run.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "intel/UnitActionHistory.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr std::int32_t kExecuteNoThreatBonusDistance = 2000;
constexpr CPodFloat kExecuteSteady = CPodFloat(0.8);
constexpr CPodFloat kExecuteShaken = CPodFloat(0.2);
constexpr CPodFloat kExecuteBroken = CPodFloat(0.1);
constexpr CPodFloat kExecuteThreatAdjustment = CPodFloat(0.1);
constexpr CPodFloat kExecuteLowFuel = CPodFloat(0.1);
constexpr CPodFloat kExecuteHurryFactor = CPodFloat(0.5);
constexpr CPodFloat kExecutePressureLossRatio = CPodFloat(0.05);
constexpr std::uint32_t kExecutePressureMinutes = 5;
constexpr std::uint32_t kRoutDirectionPressureMinutes = 3;
constexpr std::int32_t kExecuteActionRetreatRecovery = 10;
constexpr std::int32_t kExecuteActionRoutRecovery = 11;
constexpr std::int32_t kExecuteRecoveryBaseMinutes = 10;
constexpr std::int32_t kExecuteRecoveryMinutesPerPercent = 5;
constexpr std::int32_t kExecuteRecoveryPercentCap = 50;
constexpr std::int32_t kAttritionHostileRadius = 300;

FPDateTime ExecuteNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Whether the time lies after now less the minutes; compared in 64 bits so
// that the first minutes of a scenario do not wrap. A time never set is not.
bool ExecuteIsWithin(FPDateTime time, FPDateTime now, std::uint32_t minutes)
{
    return time.IsSet() && std::int64_t{time.GetMinutes()} > std::int64_t{now.GetMinutes()} - minutes;
}

bool ExecuteIsRetreatingOrRouting(std::int32_t status)
{
    return status == kScenRoutRetreating || status == kScenRoutRouting;
}

// The length of a recovery in place: 10 minutes and 5 more for each percent
// of the men lost recently, at most 50 percent. A unit without men counts
// as having lost the most.
FPDuration ExecuteRecoveryDelay(const ScenRealForce& force)
{
    std::int32_t percent = kExecuteRecoveryPercentCap;
    const std::int32_t personnel = force.GetPersonnel();
    if (personnel > 0) {
        const std::int64_t raw = std::int64_t{force.GetRecentLosses().GetRaw()} * 100 / personnel;
        percent = static_cast<std::int32_t>(std::clamp<std::int64_t>(raw >> CPodFloat::kFractionBits, 0,
                                                                     kExecuteRecoveryPercentCap));
    }
    return FPDuration::FromMinutes(kExecuteRecoveryBaseMinutes + kExecuteRecoveryMinutesPerPercent * percent);
}

// The strain of recovering in place: a draw between 0.2 and the force's
// weakness (lost cohesion and a poor commander) plus 0.25.
void ExecuteRaiseStress(ScenRealForce& force)
{
    const ScenCommander* commander = force.GetCommander();
    const CPodFloat rating = commander != nullptr ? commander->GetLeadership() : ScenRealForce::kNeutralCommanderRating;
    const CPodFloat top =
        ((CPodFloat(1) - force.GetCohesion()) + (CPodFloat(1) - rating)) / CPodFloat(2) + CPodFloat(0.25);
    const CPodFloat rise = CPodFloatLerp(Random(), CPodFloat(0.2), top, 0);
    force.SetStress(std::min(CPodFloat(1), force.GetStress() + rise));
}

// A force that carries on: the routing-direction test of a routing force,
// else a movement step. False when the step must end there.
void ExecuteFallBackStep(ScenTask& task, std::int32_t status)
{
    if (status == kScenRoutRouting && TaskDoctrine::CheckRoutDirection(task))
        return;
    TaskDoctrine::MoveStep(task);
}
} // namespace

void TaskDoctrine::Execute(ScenTask& task, std::int32_t threatDistance, bool review)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    const std::int32_t status = force->GetRoutStatus();
    const FPDateTime now = ExecuteNow();
    const EstabForce* estab = force->GetEstab();
    const bool base = estab != nullptr && estab->GetRole() == kEstabRoleBase;
    const bool isStatic = force->IsStatic();

    // Losses of the flight, once per update of the force.
    if (review && (status == kScenRoutRouting || status == kScenRoutRoutRecovery ||
                   ((status == kScenRoutRetreating || status == kScenRoutRetreatRecovery) && (base || isStatic)))) {
        if (ApplyRoutAttrition(task) != ScenRealForce::kCasualtySurvives)
            return;
    }

    // A faint-hearted task gives ground before anything is weighed.
    if (GetTaskAggroScale().GetLabel(task.GetAggro()) == "Wimp" &&
        (status == kScenRoutNormal || status == kScenRoutHalted) && !isStatic) {
        Retreat(task, kScenRoutRetreating, 0, false);
        return;
    }

    CPodFloat morale = force->GetMorale() * CPodFloatLerp(Random(), CPodFloat(0.9), CPodFloat(1.1), 0);
    const FPDateTime lossTime = force->GetLastPersonnelLossTime();
    const FPDateTime routStart = force->GetRoutStartTime();
    const bool pressed = (ExecuteIsWithin(lossTime, now, kExecutePressureMinutes) &&
                          (!routStart.IsSet() || lossTime > routStart)) ||
                         (ExecuteIsWithin(force->GetLatestActivityTime(), now, kExecutePressureMinutes) &&
                          force->GetRecentLossRatio() > kExecutePressureLossRatio);
    const bool lowFuel = force->IsLowOnFuel(kExecuteLowFuel);
    if (threatDistance <= 0)
        morale -= kExecuteThreatAdjustment;
    else if (threatDistance > kExecuteNoThreatBonusDistance)
        morale += kExecuteThreatAdjustment;

    if (morale > kExecuteSteady) {
        if (lowFuel) {
            PostDefendEvent(task);
            HurryReassessment(*force, nullptr, kExecuteHurryFactor);
        } else if (ExecuteIsRetreatingOrRouting(status)) {
            ExecuteFallBackStep(task, status);
        } else {
            ConsumeFuel(task);
            PostDefendEvent(task);
            HurryReassessment(*force, nullptr, kExecuteHurryFactor);
        }
        return;
    }

    // It cannot fall back: it recovers where it stands.
    if (isStatic || lowFuel) {
        if (morale > kExecuteShaken) {
            if (status < kScenRoutRetreatRecovery)
                force->GetActionHistory().RecordAction(now, kExecuteActionRetreatRecovery);
            force->SetRoutStatus(kScenRoutRetreatRecovery);
        } else {
            if (status != kScenRoutRoutRecovery)
                force->GetActionHistory().RecordAction(now, kExecuteActionRoutRecovery);
            force->SetRoutStatus(kScenRoutRoutRecovery);
        }
        ExecuteRaiseStress(*force);
        PostRoutRecoveryEvent(task, ExecuteRecoveryDelay(*force));
        if (!lowFuel)
            ConsumeFuel(task);
        PostDefendEvent(task);
        return;
    }

    if (morale > kExecuteShaken) {
        if (ExecuteIsRetreatingOrRouting(status)) {
            ExecuteFallBackStep(task, status);
        } else if ((status == kScenRoutRetreatRecovery || status == kScenRoutRoutRecovery) && !pressed) {
            ConsumeFuel(task);
            PostDefendEvent(task);
        } else {
            Retreat(task, kScenRoutRetreating, 0, false);
        }
    } else if (morale > kExecuteBroken) {
        if (status == kScenRoutRouting) {
            ExecuteFallBackStep(task, status);
        } else if (status == kScenRoutRoutRecovery && !pressed) {
            ConsumeFuel(task);
            PostDefendEvent(task);
        } else {
            Retreat(task, kScenRoutRouting, 0, false);
        }
    } else if (status == kScenRoutRouting) {
        ExecuteFallBackStep(task, status);
    } else {
        Retreat(task, kScenRoutRouting, 0, false);
    }
}

std::int32_t TaskDoctrine::ApplyRoutAttrition(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return ScenRealForce::kCasualtySurvives;
    const std::int32_t status = force->GetRoutStatus();

    // Hostile ground: more enemy than own combat strength within 300 m.
    bool hostile = false;
    if (const ScenSideIntel* intel = force->GetSideIntel(); intel != nullptr && intel->GetCellCount() != 0) {
        const GridLoc cell(force->GetLocation());
        hostile = intel->SumLayerWithin(cell, ScenSideIntel::kEnemyAntiPersonnelLayer, kAttritionHostileRadius) >
                  intel->SumLayerWithin(cell, ScenSideIntel::kOwnAntiPersonnelLayer, kAttritionHostileRadius);
    }

    CPodFloat low;
    CPodFloat high(1);
    switch (status) {
    case kScenRoutRetreating:
        low = CPodFloat(0.01), high = CPodFloat(0.1);
        break;
    case kScenRoutRouting:
        low = CPodFloat(0.1), high = CPodFloat(0.2);
        break;
    case kScenRoutRetreatRecovery:
        low = CPodFloat(0), high = CPodFloat(0.05);
        break;
    case kScenRoutRoutRecovery:
        low = CPodFloat(0.05), high = CPodFloat(0.15);
        break;
    default:
        break;
    }
    if (!hostile) {
        low = low / CPodFloat(2);
        high = high / CPodFloat(2);
    }
    if (force->GetFightingEquipmentRatio() < CPodFloat(0.1)) {
        low = low * CPodFloat(5);
        high = high * CPodFloat(5);
    }
    // A steadier force loses the low end.
    const CPodFloat fraction = CPodFloatLerp(force->GetRallyValue(), low, high, 1);
    if (fraction > CPodFloat(0))
        return force->ApplyRoutLosses(fraction, !hostile);
    return ScenRealForce::kCasualtySurvives;
}

bool TaskDoctrine::CheckRoutDirection(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return false;
    const FPDateTime now = ExecuteNow();
    if (!(ExecuteIsWithin(force->GetLatestActivityTime(), now, kRoutDirectionPressureMinutes) &&
          force->GetRecentLossRatio() > kExecutePressureLossRatio))
        return false;
    const FPPoint<std::int32_t> here = force->GetLocation();
    const FPPoint<std::int32_t> destination = force->GetRetreatDestination();
    const std::int32_t away = GetOctantOfAngle(here.BearingTo(destination));
    const std::int32_t from = force->GetLossDirection();
    CPodFloat chance;
    if (from == away)
        chance = CPodFloat(1);
    else if (from == (away + 1) % ScenRealForce::kOctantCount ||
             from == (away + ScenRealForce::kOctantCount - 1) % ScenRealForce::kOctantCount)
        chance = CPodFloat(0.5);
    if (!(Random() < chance))
        return false;
    const std::int32_t distance = here.DistanceTo(destination);
    Retreat(task, kScenRoutRouting, distance, false);
    return true;
}
