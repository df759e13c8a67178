// Ending the rest of a unit that is rested or has the enemy close, starting a
// rest for a tired unit on the move, and otherwise looking after its unfit
// sub-units.

#include "tasks/TaskDoctrine.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "events/ScenWeatherRegion.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>

namespace
{
constexpr std::int32_t kProcedureStartRest = 1;
constexpr std::int32_t kProcedureEndRest = 12;
constexpr std::int32_t kProcedureTaskChanged = 13;
constexpr std::int32_t kCheckRestProcedurePlanMark = 15;
constexpr std::int32_t kTaskChangedLevel = 10;
// Added to the formation radius; a known enemy within the sum ends a rest and prevents a new one.
constexpr std::int32_t kCheckRestAssaultReach = 1500;
// Measured from the unit without the radius. An enemy this near only halves the chance of a rest.
constexpr std::int32_t kNearAssaultReach = 2000;
constexpr std::int32_t kControlHeldByEnemy = 2;
} // namespace

// Tries to end a rest first, then to start one, and last hands over to CheckStragglers. A unit
// that goes on resting leaves before the last two steps. secondary is cleared at the start, so
// early returns do not pass on an old value.
std::int32_t TaskDoctrine::CheckRest(ScenTask& task, std::int32_t& secondary)
{
    TraceCheck("CheckRest");
    secondary = 0;
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (unit == nullptr || scenario == nullptr || unit->IsReorganising(false) || unit->IsRefueling())
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenSide* side = unit->GetSide();
    const ScenWeatherRegion* weather = unit->GetWeatherRegion();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // Without group values the force counts as having no men, and the enemy tests still run with
    // the radius that gives.
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;

    const std::int32_t radius = EstimateFormationRadius(personnel, task.GetLocation(), task.GetFormationType(),
                                                   task.GetFormationFlag());
    const FPPoint<std::int32_t> location = unit->GetLocation();
    const bool near = side != nullptr && side->IsKnownEnemyWithinRange(location, radius);
    const bool assault = side != nullptr && side->IsKnownEnemyWithin(unit, radius + kCheckRestAssaultReach, FPNullPoint);
    const bool dark = weather != nullptr && weather->IsDarkAt(now);
    const ScenTaskSituation& situation = task.GetSituation(false);
    const std::int32_t tiredUnits = situation.restingCount + situation.tiredCount;
    const CPodFloat fatigue = unit->GetFatigue();
    SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();

    if (task.GetType() == TaskType::kRest && procedures.IsPastHold(kProcedureEndRest, now)) {
        // A unit wakes by itself only in daylight, with fatigue below 0.2 and no tired sub-units.
        // An enemy close by wakes it in the dark as well.
        const bool rested = !dark && fatigue < CPodFloat(0.2) && situation.tiredCount == 0;
        if (near || assault || rested) {
            std::int32_t result = 0;
            ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
            if (objective != nullptr && objective->GetType() == TaskType::kRest) {
                // The rest was the mission itself: the unit now holds where it
                // rested.
                task.SetType(TaskType::kDefend);
                task.RaisePlannerValue(kTaskChangedLevel);
                task.SetTimestamp(now, false);
                result = 4;
            } else {
                // Here the rest was only a step in a larger plan, so the plan is checked for what
                // comes next and the task keeps its type.
                secondary = unit->GetPlanScheduling().CheckMissionPlan(plan, 2, 1, 0, nullptr);
                result = 5;
            }
            // Clears the resting status that a halt such as CheckNightHalt sets.
            unit->SetReactionStatus(kScenReactionNone);
            procedures.MarkActioned(kProcedureEndRest, now, FPDuration());
            // Result 4 marks the change of the task itself, result 5 the check of the plan.
            procedures.MarkActioned(result == 4 ? kProcedureTaskChanged : kCheckRestProcedurePlanMark, now, FPDuration());
            unit->GetActionHistory().RecordProcedure(now, kProcedureEndRest);
            return result;
        }
    }

    if (unit->IsResting(false))
        return AbandonReason::kNotAbandoned;
    if (procedures.IsPastHold(kProcedureStartRest, now)) {
        // Fatigue 0.9 with a middling factor of 1 starts at 0.9. A known enemy within 2000 halves
        // it to 0.45, and darkness at rest level 0 leaves 0.045.
        CPodFloat chance = fatigue * CPodFloatLerp(situation.drive, CPodFloat(0.75), CPodFloat(1.25), 1);
        // Drawn before the blocks are tested, so a blocked unit uses up a draw too. Both tests for
        // a rest below share this one number.
        const CPodFloat draw = Random();
        ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
        FPPoint<std::int32_t> point;
        bool waiting = false;
        const bool blocked =
            near || assault || (plan != nullptr && mission != nullptr && plan->TestTaskFlag(mission) &&
                                !task.GetStragglersFlag()) ||
            unit->FindMissionLocation(point, waiting, plan, nullptr, false, false) ||
            unit->IsUnderMissionOfType(TaskType::kWithdraw, plan, nullptr);
        if (!blocked) {
            std::int32_t exitRadius = 0;
            // point can be used again here, since a mission location found above would have
            // blocked the rest already.
            if (side != nullptr && unit->FindExitPoint(point, exitRadius, plan, nullptr) &&
                side->GetDominantControlAround(point, unit->GetFrontage()) != kControlHeldByEnemy)
                chance = chance * CPodFloat(0.5);
            if (side != nullptr && side->IsKnownEnemyWithin(unit, kNearAssaultReach, FPNullPoint))
                chance = chance * CPodFloat(0.5);
            const bool noRest = task.GetRestLevel() == 0;
            if (noRest && dark)
                chance = chance * CPodFloat(0.1);
            // There are two ways into a rest. A unit with fatigue above 0.8 must beat the chance.
            // Tired or resting sub-units are enough by themselves, except in the dark at rest
            // level 0, where the draw must also fall below 0.1.
            const bool rest = (fatigue > CPodFloat(0.8) && draw < chance) ||
                              (tiredUnits != 0 && !task.GetStragglersFlag() &&
                               (!dark || !noRest || draw < CPodFloat(0.1)));
            if (rest) {
                const std::int32_t result = StartResting(task, secondary);
                // If StartResting declines, nothing is marked and the unit goes on to the
                // straggler check.
                if (result != AbandonReason::kNotAbandoned) {
                    // The hold lasts until the mission ends and is zero without a mission or after
                    // its end.
                    const FPDateTime end = mission != nullptr ? mission->GetEndTime() : now;
                    procedures.MarkActioned(kProcedureStartRest, now, end > now ? end - now : FPDuration());
                    procedures.MarkActioned(kCheckRestProcedurePlanMark, now, FPDuration());
                    unit->GetActionHistory().RecordProcedure(now, kProcedureStartRest);
                    return result;
                }
            }
        }
    }
    // Reached when no rest was begun, whether because of the hold, a block, the draw or
    // StartResting.
    return CheckStragglers(task);
}
