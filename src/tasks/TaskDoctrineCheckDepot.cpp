// A base looks after its depot: the depot task follows the mission it
// supports, and a deployed, settled base serves its depot's requests and asks
// its own base for an emergency delivery when its stock cannot cover its
// units' needs.

#include "tasks/TaskDoctrine.h"

#include "events/ScenReportComposers.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
// The standing procedures of moving a depot and of a small change.
constexpr std::int32_t kProcedureDepot = 22;
constexpr std::int32_t kProcedureSmallChange = 14;
// How near its task's place a base must stand to work its depot.
constexpr std::int32_t kDepotWorkingReach = 500;
// The emergency request's delay at middling staff quality.
constexpr std::int32_t kEmergencyDelayMinutes = 120;

// Without a current scenario the time falls back to FPZeroDateTime, so callers get a value in
// either case.
FPDateTime CheckDepotNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}
} // namespace

// Returns 0 whenever the depot stays put, and kLackOfTime once a new location has been planned, so
// a non-zero result means the task was changed here.
std::int32_t TaskDoctrine::CheckDepotFollowsBoss(ScenTask& task)
{
    TraceCheck("CheckDepotFollowsBoss");
    ScenRealForce* force = task.GetForce();
    if (force == nullptr || force->IsResting(false) || force->IsReorganising(false))
        return 0;
    const FPDateTime now = CheckDepotNow();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!procedures.IsPastHold(kProcedureDepot, now))
        return 0;
    // A force under player orders is left alone unless its task carries the offset flag.
    if (task.GetPlanTaskType() != PlanTaskType::kDepot || force->IsStatic() ||
        (force->GetPlayerOrdersFlag() && !task.GetOffsetFlag()))
        return 0;
    // Climbs from this task's plan to the boss task, then to the mission task of the boss's own
    // plan; a missing link at any step ends the check.
    const ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
    ScenMissionPlan* bossPlan = boss != nullptr ? boss->GetMissionPlan() : nullptr;
    ScenTask* bossMission = bossPlan != nullptr ? bossPlan->GetMissionTask() : nullptr;
    if (bossMission == nullptr)
        return 0;
    ScenDepot& depot = force->GetDepot();
    // The order matters: a location is planned only after relocation is found due. If either call
    // fails, no procedure is marked, so the check does not start a hold for a move that was not
    // planned.
    if (!depot.ShouldRelocate(*bossPlan, *bossMission, task) || !depot.PlanDepotLocation(*bossPlan, *bossMission, task))
        return 0;
    task.RaisePlannerValue(10);
    task.SetTimestamp(now, false);
    const FPDateTime bossEnd = bossMission->GetEndTime();
    // The duration passed is what remains of the boss mission: at 11:30 with an end at 14:00 it is
    // two and a half hours. A mission already over gives a default duration instead of a negative
    // one.
    procedures.MarkActioned(kProcedureDepot, now, bossEnd > now ? bossEnd - now : FPDuration());
    procedures.MarkActioned(kProcedureSmallChange, now, FPDuration());
    force->GetActionHistory().RecordProcedure(now, kProcedureDepot);
    return AbandonReason::kLackOfTime;
}

// The result is 0 on every path; the effects are the supply cycle and the posted request.
std::int32_t TaskDoctrine::CheckDepotResupply(ScenTask& task)
{
    TraceCheck("CheckDepotResupply");
    ScenRealForce* force = task.GetForce();
    if (force == nullptr || !force->IsBase())
        return 0;
    const ScenTask::Point location = task.GetLocation();
    if (location == FPNullPoint || force->GetLocation().IsFartherThan(location, kDepotWorkingReach) ||
        force->GetDeployment() < kScenDeploymentDeployed || force->GetRoutStatus() != kScenRoutNormal)
        return 0;
    ScenDepot& depot = force->GetDepot();
    // Requests are refreshed first, so that the test below works on the current ones.
    depot.RefreshRequests();
    if (depot.HasUnprocessedRequest())
        depot.RunSupplyCycle(false);
    // This comes after the supply cycle, so a base waiting for its own delivery still serves
    // others but does not ask twice.
    if (force->HasPendingResupplyRequest())
        return 0;

    // One below the standard level, but at least 1: a standard of 3 gives 2, and 1.5 gives 0.5,
    // which is raised to 1.
    CPodFloat level = depot.GetStandardStockLevel() - CPodFloat(1);
    if (level < CPodFloat(1))
        level = CPodFloat(1);
    ScenDump need;
    depot.AddSupplyEntryPointRequirements(need, level, level, level);
    ScenRealForce* base = force->GetBase();
    // A force that is its own base has nobody to ask.
    if (!depot.IsShortOf(need) || base == nullptr || base == force)
        return 0;
    // The bounds 0.5 and 1.5 turn the 120 minutes into 60 and 180.
    const CPodFloat scale = CPodFloatLerp(force->GetStaffQuality(nullptr), CPodFloat(0.5), CPodFloat(1.5), 1);
    const std::int32_t delay = (CPodFloat(kEmergencyDelayMinutes) * scale).ToInt();
    const FPDateTime now = CheckDepotNow();
    ScenResupplyRequestEvent::Post(now + FPDuration::FromMinutes(static_cast<std::uint32_t>(delay)), force, base);
    ReportEmergencyResupply(force);
    force->GetActionHistory().RecordAction(now, ScenRealForce::kActionResupplyRequested);
    return 0;
}
