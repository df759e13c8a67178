// The task cycle's timing steps round nightfall: the sunset re-timing of
// running missions and the reassessments hastened in the dark.

#include "planning/TaskCycleTiming.h"

#include "allocation/PlanningServices.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReassessTaskEvent.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

namespace
{
// The lead is both how long before sunset the re-timing happens and how close to the battle's end
// it is refused.
constexpr FPDuration kTimingSunsetLead = FPDuration::FromMinutes(1);
constexpr FPDuration kTimingDuskLimit = FPDuration::FromMinutes(60);
constexpr FPDuration kTimingDarkLimit = FPDuration::FromMinutes(30);
} // namespace

bool RetimeAtSunsetIfDue(ScenRealForce& unit, std::int32_t& result)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenSide* side = unit.GetSide();
    // A missing scenario also leaves the region null, so the one test below covers both.
    const ScenWeatherRegion* region = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
    if (region == nullptr || side == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    // Every task step of every unit asks; only one minute a day can answer
    // yes. The minute goes first: which units the top plan concerns takes a
    // walk of all its missions, which grows with the side.
    if (now != region->GetSunsetTime(now) - kTimingSunsetLead)
        return false;
    ScenRealForce* top = side->GetOnMapRootForce();
    const ScenOpPlan* topPlan = top != nullptr ? top->GetOpPlan() : nullptr;
    // The top unit itself is settled by the first comparison, which spares it the walk through the
    // plan's missions.
    const bool concerned = top == &unit || (topPlan != nullptr && topPlan->IsSubjectOfCurrentPlan(&unit));
    // HasRetimedCurrentMission stands last, so it is asked only when all the cheaper conditions
    // hold. With the battle ending at 20:00, 19:58 still passes and 19:59 does not.
    if (!concerned || unit.GetStaffSupport() != ScenHumanPlayer::kTotalStaffSupport ||
        !(now < scenario->GetEndTime() - kTimingSunsetLead) || !HasRetimedCurrentMission(unit))
        return false;
    // The result is written only on this path; when the function returns false the caller's value
    // is unchanged.
    result = unit.GetPlanScheduling().Replan(0, 0, false);
    return true;
}

void HastenReassessmentInDarkness(ScenRealForce& unit, const ScenTask& task)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenWeatherRegion* region = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    // The checks on type and task flag below concern the plan's mission, while the rest level is
    // that of the task passed in.
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (region == nullptr || mission == nullptr || unit.IsResting(false) || unit.IsReorganising(false))
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const bool dusk = region->IsDuskOrSunsetAt(now);
    const bool dark = region->IsDarkAt(now);
    if (!(dusk || dark) || unit.GetRoutStatus() > kScenRoutHalted || plan->TestTaskFlag(mission) ||
        mission->GetType() == TaskType::kConstructBridge || mission->GetType() == TaskType::kRest ||
        task.GetRestLevel() <= 0)
        return;
    // Only an event already queued can be hastened; none is created here.
    const ScenReassessTaskEvent* pending = unit.FindReassessTaskEvent();
    if (pending == nullptr)
        return;
    const FPDateTime due = pending->GetTime();
    // An event due in 45 minutes is left alone at dusk but hastened in the dark. One due exactly
    // at the limit stays as it is, and if both states hold, the shorter limit decides.
    if ((dusk && due > now + kTimingDuskLimit) || (dark && due > now + kTimingDarkLimit))
        TaskDoctrine::HastenReassessment(unit, CPodFloat(1));
}
