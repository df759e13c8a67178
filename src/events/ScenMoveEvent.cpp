/*
 * Carries out one prepared movement step for the force of a task and works out what that step
 * costs it. Perform drives the work: it undeploys the force, lets its cohesion drift, puts it at
 * the stored destination with the task's facing and speed, and then tells the task that the step
 * is made. UpdateCohesion fetches the force and the clock and leaves the arithmetic to the static
 * NextCohesion, which changes nothing itself. The destination has to be set or loaded before the
 * event is performed.
 */
#include "events/ScenMoveEvent.h"

#include "estab/EstabFormationEffects.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenMoveEvent, CPodFactoryImp<ScenMoveEvent>> s_moveEventClass(
    ScenClassId::Find(ScenClassId::kScenMoveEvent)->parentId, *CPodClassRegistry::Get());

// The header gives this exertion as 0.6, so one is 4096 raw units: 2458 / 4096 is about 0.6, and
// the half turn below is 12868 / 4096, about 3.1416 radians.
constexpr CPodFloat kMoveExertion = CPodFloat::FromRaw(2458);
constexpr CPodFloat kMoveHalfTurn = CPodFloat::FromRaw(12868);
constexpr CPodFloat kMoveDefaultCohesionTarget = CPodFloat(0.5);
constexpr CPodFloat kMoveDefaultRating = CPodFloat(0.5);

bool MoveIsMountedType(std::int32_t moveType)
{
    return moveType == 2 || moveType == 4 || moveType == 5;
}

// Whether the hit time lies strictly within the last minutes before now.
bool MoveWasHitWithin(FPDateTime hit, FPDateTime now, std::int32_t minutes)
{
    // With 5 minutes and a hit at 10:00, the hit still counts at 10:04 but no longer at 10:05,
    // because the comparison is strict.
    return hit.IsSet() && hit > now - FPDuration(minutes);
}
} // namespace

const CPodClass& ScenMoveEvent::GetClass() const
{
    return s_moveEventClass;
}

void ScenMoveEvent::Serialize(CPodArchive& archive)
{
    ScenTaskEvent::Serialize(archive);
    archive.SerializeInt32(m_destination.x);
    archive.SerializeInt32(m_destination.y);
    // Files in this version range hold the unit ahead right after the destination. It has to be
    // read here, or whatever follows in the archive would be read from the wrong place.
    if (archive.IsLoading() && archive.GetVersion() >= ScenVersions::kScenVersionMoveEventUnitAhead &&
        archive.GetVersion() < ScenVersions::kScenVersionTaskEventUnitAhead) {
        CPodIDPtr<ScenRealForce> unitAhead;
        archive.SerializeStorable(unitAhead);
        SetUnitAhead(unitAhead.Get());
    }
}

CPodFloat ScenMoveEvent::GetExertionFactor() const
{
    const ScenTask* task = GetTask();
    const ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    const CPodFloat rate = task != nullptr && task->GetMoveRate() == TaskMoveRate::kMax ? CPodFloat(2) : CPodFloat(1);
    // Both tests must pass for the half rate: a mounted movement type alone is not enough if the
    // force cannot ride now. A mounted force at the Max rate comes to 0.6 * 0.5 * 2 = 0.6, the
    // same as one on foot at another rate.
    const CPodFloat mounted = force != nullptr && MoveIsMountedType(force->GetMoveType()) && force->CanMoveMounted()
                                  ? CPodFloat(0.5)
                                  : CPodFloat(1);
    return ((kMoveExertion * mounted) * CPodFloat(1)) * rate;
}

void ScenMoveEvent::SetDestination(const FPPoint<std::int32_t>& destination)
{
    m_destination = destination;
    MarkModified();
}

CPodFloat ScenMoveEvent::NextCohesion(const ScenRealForce& force, CPodFloat target, FPDateTime now)
{
    const CPodFloat cohesion = force.GetCohesion();
    const ScenWeatherRegion* region = force.GetWeatherRegion();
    const bool dark = region != nullptr && region->IsDarkAt(now);
    const bool struck = MoveWasHitWithin(force.GetLastAirStrikeTime(), now, kHitMemoryMinutes);
    const bool shelled = MoveWasHitWithin(force.GetLastBombardedTime(), now, kHitMemoryMinutes);
    CPodFloat light(1);
    CPodFloat strike(1);
    CPodFloat shelling(1);
    CPodFloat delta;
    bool falling = false;
    if (cohesion > target) {
        delta = kCohesionFall;
        falling = true;
        if (dark)
            light = CPodFloat(2);
        if (struck)
            strike = CPodFloat(4);
        if (shelled)
            shelling = CPodFloat(3);
    } else if (cohesion < target) {
        delta = kCohesionRise;
        if (dark)
            light = CPodFloat(0.5);
        if (struck)
            strike = CPodFloat(0.25);
        if (shelled)
            shelling = CPodFloat::FromRaw(1352);
    }
    const ScenCommander* commander = force.GetCommander();
    const CPodFloat leadershipRating = commander != nullptr ? commander->GetLeadership() : kMoveDefaultRating;
    // A rating of 0.5 gives a factor of 1 either way. The inversion turns the scale round for a
    // fall, so that a high rating shrinks the loss but enlarges a gain.
    const int invert = falling ? 1 : 0;
    const CPodFloat leadership = CPodFloatLerp(leadershipRating, CPodFloat(0.8), CPodFloat(1.2), invert);
    const CPodFloat staff = CPodFloatLerp(force.GetStaffQuality(), CPodFloat(0.8), CPodFloat(1.2), invert);
    const CPodFloat training = CPodFloatLerp(force.GetTraining(), CPodFloat(0.5), CPodFloat(1.5), invert);
    // The fall of 41 raw units is about 0.01. At night after a recent air strike, with average
    // ratings, it becomes 0.01 * 2 * 4 = 0.08, so cohesion 0.8 drops to about 0.72.
    delta = delta * (((((leadership * staff) * training) * light) * strike) * shelling);
    CPodFloat next = cohesion + delta;
    // Stops at the target from whichever side the step came: a fall from 0.52 by 0.08 toward 0.5
    // ends at 0.5, not at 0.44.
    next = falling ? std::max(target, next) : std::min(target, next);
    Clamp(CPodFloat(0), next, CPodFloat(1));
    return next;
}

void ScenMoveEvent::UpdateCohesion(CPodFloat target)
{
    ScenTask* task = GetTask();
    ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr)
        return;
    force->SetCohesion(NextCohesion(*force, target, scenario->GetCurrentTime()));
}

void ScenMoveEvent::Perform()
{
    ScenTask* task = GetTask();
    ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr)
        return;
    force->SetDeployment(kScenDeploymentUndeployed);

    // The formation's first stored value is the cohesion it tends toward.
    const EstabFormationEffects* effects = scenario->GetFormationEffects(force->GetFormation());
    // Runs before the location changes, so the weather region and the darkness are those the force
    // reports before this step.
    UpdateCohesion(effects != nullptr ? effects->GetStoredFactor() : kMoveDefaultCohesionTarget);

    force->SetLocation(m_destination);
    const CPodFloat heading = task->GetStepFacing();
    // A retreating force moves along the heading but faces the opposite way.
    force->SetFacing(force->GetRoutStatus() == kScenRoutRetreating ? heading + kMoveHalfTurn : heading);
    force->SetMoveRate(task->GetStepSpeed());
    force->SetLastMoveTime(scenario->GetCurrentTime());
    task->CommitMoveStep();
    force->ReconcileWithStrength();

    // From here on the step is complete; the rest decides whether the planner reviews the
    // formation. Column and arrowhead are the formations that qualify, and a force whose rout
    // status is above halted is left alone.
    const std::int32_t formation = force->GetFormation();
    if ((formation != kScenFormationRoadColumn && formation != kScenFormationArrowhead) ||
        force->GetRoutStatus() > kScenRoutHalted)
        return;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Close means within the force's radius plus two average cells: radius 200 and a cell step of
    // 100 give 400. The sum is 64-bit so that large values cannot overflow, and without a terrain
    // table the radius alone counts.
    const std::int64_t reach =
        std::int64_t{force->GetRadius()} + 2 * std::int64_t{terrain != nullptr ? terrain->GetAverageCellStep() : 0};
    const FPPoint<std::int32_t> location = task->GetLocation();
    if (location != FPNullPoint && force->GetLocation().DistanceTo(location) <= reach)
        force->GetPlanScheduling().ChooseUnitFormation();
}
