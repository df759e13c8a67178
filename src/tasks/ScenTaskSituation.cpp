#include "tasks/ScenTaskSituation.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

namespace
{
// A move this long ago or less still counts as recent.
constexpr std::int32_t kRecentMoveMinutes = 5;
} // namespace

ScenTaskSituation::ScenTaskSituation(ScenTask& owner) : task(&owner)
{
    Reset();
}

void ScenTaskSituation::Reset()
{
    timingState = 0;
    movedRecently = true;
    hasHHour = false;
    hHourAhead = false;
    missionHasHHour = false;
    missionHHourAhead = false;
    refreshTime = FPZeroDateTime;
    enemyClose.fill(false);
    engaged.fill(false);
    strengthEstimates.fill(CPodFloat());
    attackingUnits = false;
}

bool ScenTaskSituation::TestContactFlags() const
{
    const auto any = [](const auto& judgements) {
        for (const bool judgement : judgements)
            if (judgement)
                return true;
        return false;
    };
    return any(enemyClose) && any(engaged);
}

void ScenTaskSituation::Refresh()
{
    Reset();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    if (const ScenRealForce* force = task->GetForce()) {
        // A force that never moved has no last move to be recent.
        const FPDateTime lastMove = force->GetLastMoveTime();
        movedRecently = lastMove != FPZeroDateTime && now + FPDuration::FromMinutes(1) <=
                                                          lastMove + FPDuration::FromMinutes(kRecentMoveMinutes);
    } else {
        movedRecently = false;
    }
    hasHHour = task->HasHHour();
    hHourAhead = task->IsHHourAhead();
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* mission = plan != nullptr && plan->GetMissionTask() != nullptr ? plan->GetMissionTask() : task;
    missionHasHHour = mission->HasHHour();
    missionHHourAhead = mission->IsHHourAhead();
}
