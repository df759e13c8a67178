// Whether a delaying force falls back from its blocking positions. The
// blocking positions of the mission are found here; the judgement of when a
// position has held long enough comes with the delay mission's own planner,
// and until then no position is given up.

#include "tasks/TaskDoctrine.h"

#include "forces/ScenRealForce.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>

namespace
{
constexpr std::int32_t kProcedureDelay = 19;
constexpr std::int32_t kBlockingRole = 18;
// The answer that sends the plan back to its planner.
constexpr std::int32_t kRejected = 6;
// Positions this far off the route's start or farther are not considered.
constexpr std::int64_t kFarthestBlocking = 99999;

bool IsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

std::int64_t CheckDelayMissionSquaredDistance(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}
} // namespace

ScenTask* TaskDoctrine::FindBlockingPositions(ScenMissionPlan& plan, const FPPoint<std::int32_t>& routeStart,
                                              ScenTask** second)
{
    ScenTask* first = nullptr;
    std::int64_t best = kFarthestBlocking * kFarthestBlocking;
    // The plan's own order: the nearest wins, the earlier of two as near.
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* candidate = entry.Get();
        if (candidate == nullptr || candidate->GetPlanTaskType() != kBlockingRole || !IsLive(*candidate))
            continue;
        const std::int64_t distance = CheckDelayMissionSquaredDistance(candidate->GetLocation(), routeStart);
        if (distance < best) {
            best = distance;
            first = candidate;
        }
    }
    if (second != nullptr) {
        *second = nullptr;
        if (first != nullptr)
            for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
                ScenTask* candidate = entry.Get();
                if (candidate != nullptr && candidate != first && candidate->GetPlanTaskType() == kBlockingRole &&
                    IsLive(*candidate))
                    *second = candidate;
            }
    }
    return first;
}

std::int32_t TaskDoctrine::CheckDelayMission(ScenTask& task, std::int32_t& secondary)
{
    TraceCheck("CheckDelayMission");
    secondary = 0;
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (unit == nullptr || scenario == nullptr || plan == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    if (!unit->GetSOPLastActionedTimes().IsDue(kProcedureDelay, now, true))
        return AbandonReason::kNotAbandoned;
    if (plan->GetBossTask() == nullptr)
        return AbandonReason::kNotAbandoned;
    const ScenTask* objective = plan->GetObjectiveTask();
    const ScenTask* mission = plan->GetMissionTask();
    if (objective == nullptr || mission == nullptr || !objective->HasRoute() || objective->GetRoutePoints().empty())
        return AbandonReason::kNotAbandoned;
    if (mission->GetType() == TaskType::kDelay) {
        ScenTask* second = nullptr;
        if (FindBlockingPositions(*plan, objective->GetRoutePoints()[0], &second) == nullptr) {
            // A delay with nowhere to block is put back to its planner.
            return objective->GetType() == TaskType::kDelay ? kRejected
                                                            : AbandonReason::kNoValidRoute;
        }
    }
    // No position is given up until the delay's planner judges when one
    // has held long enough.
    return AbandonReason::kNotAbandoned;
}
