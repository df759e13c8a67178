// A force bunkering down or withdrawing under an enemy strong enough, weighed
// by its commander and by chance, gets a new temporary mission so that its
// headquarters can move it out.

#include "tasks/TaskDoctrine.h"

#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

namespace
{
// The standing procedures of a withdrawal under pressure and of any change.
constexpr std::int32_t kProcedureWithdraw = 21;
constexpr std::int32_t kCheckWithdrawProcedureAnyChange = 15;
} // namespace

std::int32_t TaskDoctrine::CheckWithdrawUnderPressure(ScenMissionPlan& plan)
{
    TraceCheck("CheckWithdrawUnderPressure");
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (subject == nullptr || scenario == nullptr)
        return 0;
    const FPDateTime now = scenario->GetCurrentTime();
    SOPLastActionedTimes& procedures = subject->GetSOPLastActionedTimes();
    if (!procedures.IsPastHold(kProcedureWithdraw, now))
        return 0;

    ScenTask* mission = plan.GetMissionTask();
    CPodFloat strength = mission != nullptr ? mission->GetSituation(false).GetLargerEnemyStrengthEstimate() : CPodFloat();
    const CPodFloat threshold = plan.GetSituationValue();
    const ScenCommander* commander = subject->GetCommander();
    const CPodFloat determination =
        commander != nullptr ? commander->GetDetermination() : ScenRealForce::kNeutralCommanderRating;
    strength = strength * CPodFloatLerp(determination, CPodFloat(0.8), CPodFloat(1.2), 0);
    // Drawn on every due run, whatever comes of it.
    strength = strength * CPodFloatLerp(Random(), CPodFloat(0.8), CPodFloat(1.2), 0);
    if (!(strength > threshold && strength > CPodFloat(1)))
        return 0;

    ScenPlanScheduling& planner = subject->GetPlanScheduling();
    ScenTask* temporary = planner.MakeTempMissionTask(&plan, 2);
    if (planner.CheckMissionPlan(&plan, 2, 1, 0, temporary) != 0)
        return 0;
    procedures.MarkActioned(kProcedureWithdraw, now, FPDuration());
    procedures.MarkActioned(kCheckWithdrawProcedureAnyChange, now, FPDuration());
    subject->GetActionHistory().RecordProcedure(now, kProcedureWithdraw);
    return AbandonReason::kNoValidRoute;
}
