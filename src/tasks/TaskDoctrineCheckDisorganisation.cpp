// Whether a unit whose cohesion has fallen too far halts where it stands to
// reorganise, or else has its unfit sub-units looked after by the straggler
// check; both at most once per interval of the unit's reorganisation
// procedure.

#include "tasks/TaskDoctrine.h"

#include "allocation/PlanningChecks.h"
#include "forces/ScenRealForce.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>

namespace
{
constexpr std::int32_t kProcedureReorganise = 5;
constexpr std::int32_t kCheckDisorganisationProcedurePlanMark = 15;
} // namespace

std::int32_t TaskDoctrine::CheckDisorganisation(ScenTask& task, std::int32_t& secondary)
{
    TraceCheck("CheckDisorganisation");
    secondary = 0;
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (unit == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    if (unit->IsResting(false) || unit->IsReorganising(false))
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
    if (!procedures.IsPastHold(kProcedureReorganise, now))
        return AbandonReason::kNotAbandoned;
    if (NeedsRestOrReorg(task)) {
        const std::int32_t reason = StartReorganising(task, secondary);
        if (reason != AbandonReason::kNotAbandoned) {
            // The unit stays put for the rest of its mission: its standing
            // order is not asked again until the mission's end.
            const ScenMissionPlan* plan = task.GetMissionPlan();
            const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
            const FPDateTime end = mission != nullptr ? mission->GetEndTime() : now;
            procedures.MarkActioned(kProcedureReorganise, now, end > now ? end - now : FPDuration());
            procedures.MarkActioned(kCheckDisorganisationProcedurePlanMark, now, FPDuration());
            unit->GetActionHistory().RecordProcedure(now, kProcedureReorganise);
            return reason;
        }
    }
    return CheckStragglers(task);
}
