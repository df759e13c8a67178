// State predicates, posture codes and the seniority of bases of a real unit.

#include "estab/EstabForce.h"
#include "events/ScenEvent.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <array>
#include <utility>

namespace
{
// Condenses a unit's task, deployment, recent fire and establishment into yes or no answers and
// small codes. IsEngagedInTaskType is the base for the resting and reorganising checks,
// GetLatestActivityTime feeds the mounted movement check, and IsDoingEngineerWork feeds the bridge
// check. The posture code is put together from a class and an activity, each worked out on its
// own. Seniority of bases is settled by a depth-limited comparison of the forces around them, with
// rank and object ID as the last resort.
constexpr std::int32_t kRealPredicateQuietMinutes = 2;
constexpr std::int32_t kRealPredicatePostureCount = 3;
// One above the largest valid code, 3 * 2 + 2 = 8, so it cannot be mistaken for a real posture.
constexpr std::int32_t kRealPredicateBadPosture = 9;
// Task types the predicates read.
constexpr std::int32_t kRealPredicateMove = 0;
constexpr std::int32_t kRealPredicateProbe = 2;
constexpr std::int32_t kRealPredicateAttack = 3;
constexpr std::int32_t kRealPredicateSecure = 4;
constexpr std::int32_t kRealPredicateAssault = 7;
constexpr std::int32_t kRealPredicateOnCallSupport = 10;
constexpr std::int32_t kRealPredicateHold = 12;
constexpr std::int32_t kRealPredicateDefend = 13;
constexpr std::int32_t kRealPredicateDelay = 14;
constexpr std::int32_t kRealPredicateWithdraw = 15;
constexpr std::int32_t kRealPredicateExit = 16;
constexpr std::int32_t kRealPredicateRest = 17;
constexpr std::int32_t kRealPredicateReorg = 19;
constexpr std::int32_t kRealPredicateConstructBridge = 22;
constexpr std::int32_t kRealPredicateNoTask = 26;
// The event a unit stands in while it digs, defends or builds.
constexpr std::int32_t kRealPredicateDefendEvent = 5;
constexpr std::int32_t kRealPredicateMountedQuietMinutes = 10;
constexpr std::int32_t kRealPredicateSupportLookBack = 180;

bool IsLightArtilleryType(std::int32_t typeCode)
{
    return typeCode == 201 || typeCode == 203 || typeCode == 209;
}
} // namespace

// Relates the fuel level to the vehicles the unit still holds rather than those it is listed with.
// A level of 0.4 with 5 of 10 vehicles left gives 0.4 / 0.5 = 0.8. When either count is missing,
// the plain level is returned.
CPodFloat ScenRealForce::GetFuelRatio() const
{
    const CPodFloat level = GetFuelLevel();
    const EstabForce* estab = GetEstab();
    const std::int32_t held = GetFuelVehicleCount();
    const std::int32_t listed = estab != nullptr ? estab->GetFuelVehicleCount() : 0;
    if (held <= 0 || listed == 0)
        return level;
    const CPodFloat share = CPodFloat::FromRatio(held, listed);
    // A share too small to show in the fraction would divide by zero.
    return share > CPodFloat() ? level / share : level;
}

// A unit that holds or lists no fuel vehicles is not low on fuel, however small its level. A ratio
// equal to the threshold counts as low.
bool ScenRealForce::IsLowOnFuel(CPodFloat threshold) const
{
    const EstabForce* estab = GetEstab();
    return GetFuelVehicleCount() != 0 && estab != nullptr && estab->GetFuelVehicleCount() != 0 &&
           GetFuelRatio() <= threshold;
}

FPDateTime ScenRealForce::GetLatestActivityTime() const
{
    FPDateTime latest = GetLastAirStrikeTime();
    for (const FPDateTime& time : {GetLastBombardedTime(), GetLastAntiArmourHitTime(), GetLastAntiPersonnelHitTime()})
        if (time > latest)
            latest = time;
    return latest;
}

bool ScenRealForce::IsResting(bool ignoreTask) const
{
    // Rest is looked up through the mission of the unit's plan, not through the type of its own
    // task. With ignoreTask set, the reaction status alone decides.
    return GetReactionStatus() == kScenReactionResting || (!ignoreTask && IsEngagedInTaskType(kRealPredicateRest));
}

bool ScenRealForce::IsReorganising(bool ignoreTask) const
{
    // Unlike Rest, Reorg is compared with the unit's own task type.
    return GetReactionStatus() == kScenReactionReorging ||
           (!ignoreTask && IsEngagedInTaskType(kRealPredicateReorg));
}

// Most of the work lies in the seven types listed first, which are judged by the plan's mission,
// and failing that by its objective together with the mission serving it. Any other type is
// compared with the unit's own task.
bool ScenRealForce::IsEngagedInTaskType(std::int32_t taskType) const
{
    const ScenTask* task = GetTask();
    if (task == nullptr)
        return false;
    switch (taskType) {
    case kRealPredicateProbe:
    case kRealPredicateAttack:
    case kRealPredicateSecure:
    case kRealPredicateDelay:
    case kRealPredicateWithdraw:
    case kRealPredicateExit:
    case kRealPredicateRest:
        break;
    default:
        return task->GetType() == taskType;
    }
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (mission == nullptr)
        return false;
    const std::int32_t missionType = mission->GetType();
    if (missionType == taskType)
        return true;
    // A plan without an objective serves no mission of its own.
    const ScenTask* objective = plan->GetObjectiveTask();
    if (objective == nullptr || objective->GetType() != taskType)
        return false;
    switch (taskType) {
    case kRealPredicateProbe:
    case kRealPredicateAttack:
        // An Attack objective still counts while the mission is a Probe, and the reverse. A Move
        // counts only if it ends at the objective's location, so a move to somewhere short of it
        // is not yet an attack.
        return missionType == kRealPredicateProbe || missionType == kRealPredicateAttack ||
               (missionType == kRealPredicateMove && mission->GetLocation() == objective->GetLocation());
    case kRealPredicateSecure:
        // Here a Move counts wherever it leads; its location is not compared with the objective's.
        return missionType == kRealPredicateMove || missionType == kRealPredicateProbe ||
               missionType == kRealPredicateAttack;
    case kRealPredicateDelay:
        return missionType == kRealPredicateMove || missionType == kRealPredicateDefend ||
               missionType == kRealPredicateDelay || missionType == kRealPredicateWithdraw;
    case kRealPredicateExit:
        // An Exit objective counts under any kind of mission.
        return true;
    default:
        // Withdraw and Rest count only as the mission itself.
        return false;
    }
}

// The tests run from the firmest to the most passing. Hard targets are cleared before task,
// intelligence or recent fire is looked at, so those can hold back only the other vehicle-borne
// units.
bool ScenRealForce::CanMoveMounted() const
{
    if (!IsVehicleBorne())
        return false;
    const EstabForce* estab = GetEstab();
    if (estab != nullptr && estab->GetTargetClass() == kEstabTargetHard)
        return true;
    const ScenTask* task = GetTask();
    const std::int32_t taskType = task != nullptr ? task->GetType() : kRealPredicateNoTask;
    if (taskType == kRealPredicateAssault)
        return false;
    // Holding or defending forbids mounted movement only once the unit is deployed; before that
    // the later tests still decide.
    if ((taskType == kRealPredicateHold || taskType == kRealPredicateDefend) &&
        GetDeployment() >= kScenDeploymentDeployed)
        return false;
    if (ScenSide* side = GetSide()) {
        const ScenSideIntel& intel = side->GetSideIntel();
        // Any value other than 0 in either layer at the unit's cell keeps it dismounted. A unit
        // without a side skips this test.
        const GridLoc cell(GetLocation());
        if (intel.GetLayer20MaxNear(cell, 0) != 0 || intel.GetLayer21MaxNear(cell, 0) != 0)
            return false;
    }
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return true;
    // The comparison is strict, so activity exactly as old as the quiet span is still too recent.
    return GetLatestActivityTime() < scenario->GetCurrentTime() - FPDuration(kRealPredicateMountedQuietMinutes);
}

bool ScenRealForce::IsDoingEngineerWork() const
{
    const EstabForce* estab = GetEstab();
    // Needs a scaled bridging count of at least 1, so a unit whose capacity has shrunk below that
    // does no engineer work.
    if (estab == nullptr || GetScaledBridgingCount() < 1)
        return false;
    const std::int32_t targetClass = estab->GetTargetClass();
    if (targetClass != kEstabTargetHard && targetClass != kEstabTargetMixed)
        return false;
    const ScenEvent* event = GetCurrentEvent();
    // The unit must be settled as well as equipped: in its defend event, with no reaction going
    // on, and deployed. Any reaction suspends the work, and with it IsReadyToBuildBridge.
    return event != nullptr && event->GetEventType() == kRealPredicateDefendEvent &&
           GetReactionStatus() == kScenReactionNone && GetDeployment() >= kScenDeploymentDeployed;
}

bool ScenRealForce::IsReadyToBuildBridge() const
{
    const ScenTask* task = GetTask();
    return task != nullptr && task->GetType() == kRealPredicateConstructBridge && IsDoingEngineerWork();
}

// Ready means on the right task, able to bombard, with no support request flagged, deployed beyond
// taking cover, and past the interval since the last fire.
bool ScenRealForce::IsOnCallSupportReady() const
{
    const ScenTask* task = GetTask();
    if (task == nullptr || task->GetType() != kRealPredicateOnCallSupport || !CanBombard() ||
        task->GetSupportRequestFlag() || GetDeployment() <= kScenDeploymentTakingCover)
        return false;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabForce* estab = GetEstab();
    if (scenario == nullptr || estab == nullptr)
        return false;
    // The wait is counted from a moment before the scenario starts unless the unit has fired since
    // then. A unit that has not fired is thus ready at the start if its interval is at most 180;
    // one that fired at minute 100 with an interval of 30 is ready at minute 130.
    FPDateTime ready = scenario->GetStartTime() - FPDuration(kRealPredicateSupportLookBack);
    if (GetLastFireTime() > ready)
        ready = GetLastFireTime();
    // A negative interval read from the data counts as none.
    const std::int32_t interval = static_cast<std::int32_t>(estab->GetSecondDuration(1).GetMinutes());
    if (interval <= 0)
        return true;
    return scenario->GetCurrentTime() >= ready + FPDuration(interval);
}

bool ScenRealForce::IsSeniorBaseTo(const ScenRealForce* other) const
{
    return IsSeniorBaseToAtDepth(other, 0);
}

bool ScenRealForce::IsSeniorBaseToAtDepth(const ScenRealForce* other, std::int32_t depth) const
{
    // Any base outranks a missing one.
    if (other == nullptr)
        return true;
    // Each comparison of chains may compare bases again; a chain that has
    // gone deeper than any real one is looping, so the chains stop counting.
    if (depth < kMaxCommandDepth) {
        const std::int32_t next = depth + 1;
        const auto seniorDrawingUnit = [next](const ScenRealForce& base) {
            const ScenRealForce* senior = nullptr;
            // Picks the most senior unit drawing on the base, or null when none does. The
            // comparison goes one level deeper, so it uses up the same depth limit.
            for (const CPodIDPtr<ScenRealForce>& entry : base.GetDepot().GetDrawingUnits()) {
                const ScenRealForce* unit = entry.Get();
                if (unit != nullptr && (senior == nullptr || unit->IsSeniorToAtDepth(senior, next)))
                    senior = unit;
            }
            return senior;
        };
        // The order is the priority: second superiors, then the senior drawing units, then
        // superiors. All three pairs are worked out before the first is compared, so the drawing
        // units are searched even when the second superiors settle the matter.
        const std::array<std::pair<const ScenRealForce*, const ScenRealForce*>, 3> chains = {{
            {GetSecondSuperior(), other->GetSecondSuperior()},
            {seniorDrawingUnit(*this), seniorDrawingUnit(*other)},
            {GetSuperior(), other->GetSuperior()},
        }};
        for (const auto& [mine, theirs] : chains) {
            if (mine != nullptr && mine->IsSeniorToAtDepth(theirs, next))
                return true;
            // Asked the other way round as well, so a pair in which neither is senior passes the
            // decision to the next chain instead of counting as a loss.
            if (theirs != nullptr && theirs->IsSeniorToAtDepth(mine, next))
                return false;
        }
    }
    const std::int64_t rank = GetSeniorityRank();
    const std::int64_t otherRank = other->GetSeniorityRank();
    if (rank != otherRank)
        return rank > otherRank;
    // The lower object ID wins between equal ranks: 12 is senior to 15. This settles any two bases
    // with different IDs, and a base compared with itself is not senior.
    return GetObjectID() < other->GetObjectID();
}

std::int32_t ScenRealForce::GetPostureClass() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return 0;
    if (estab->GetArm() != kEstabArmArtillery) {
        const std::int32_t moveType = GetMoveType();
        // Foot and bicycle units share class 0 with units that have no establishment; other ways
        // of moving give 1.
        return moveType != kEstabMoveBicycle && moveType != kEstabMoveFoot ? 1 : 0;
    }
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const bool firedLately =
        scenario != nullptr &&
        GetLastFireTime() >= scenario->GetCurrentTime() - FPDuration::FromMinutes(kRealPredicateQuietMinutes);
    // Artillery falls to class 0 only when it is deployed, has been quiet and is of a light type;
    // failing any one of these gives 2. A shot exactly two minutes old still counts as fired
    // lately.
    if (GetDeployment() < kScenDeploymentDeployed || firedLately || !IsLightArtilleryType(estab->GetSubType()))
        return 2;
    return 0;
}

std::int32_t ScenRealForce::GetActivityCode() const
{
    // The event first: without one the task is not read.
    const ScenEvent* event = GetCurrentEvent();
    if (event == nullptr || GetTask() == nullptr)
        return 0;
    const std::int32_t type = event->GetEventType();
    // These event types give 2 whatever the deployment. Otherwise the code is 1 until the unit is
    // deployed and 0 from then on.
    if (type == 0 || type == 3 || type == 7)
        return 2;
    return GetDeployment() < kScenDeploymentDeployed ? 1 : 0;
}

std::int32_t ScenRealForce::GetPostureCode() const
{
    return PostureCodeOf(GetPostureClass(), GetActivityCode());
}

std::int32_t ScenRealForce::PostureCodeOf(std::int32_t postureClass, std::int32_t activity) noexcept
{
    if (postureClass < 0 || postureClass >= kRealPredicatePostureCount || activity < 0 ||
        activity >= kRealPredicatePostureCount)
        return kRealPredicateBadPosture;
    // Packs both values as digits in base 3, so each pair has its own code from 0 to 8: class 2
    // with activity 1 gives 3 * 2 + 1 = 7. The range check above keeps pairs from colliding, as
    // class 0 with activity 3 would otherwise equal class 1 with activity 0.
    return kRealPredicatePostureCount * postureClass + activity;
}
