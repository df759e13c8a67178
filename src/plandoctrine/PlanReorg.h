#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Reorg missions.
class PlanReorg final : public PlanDoctrine
{
public:
    static PlanReorg* GetInstance();
    ~PlanReorg() override;

    // As a Rest mission: the subject's own Reorg task where it stands when
    // in position, static or ordered In-Situ, else the move there first.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // How long the task's force needs to reorganise: the service's time for
    // the group's size (the briefing table for table choice 2, the planning
    // table otherwise), scaled by the commander's efficiency, the staff's
    // quality, the group's training and speed (each better one quicker) and
    // by the level: 0 a third, 1 two thirds, 2 as it stands, 3 twice, 4 three
    // times; any other level counts as 2. A group that cannot move at all
    // takes the slowest speed's time. Never exact; the route mode and the
    // other task are not read.
    FPDuration EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t mode, std::int32_t level,
                                    std::int32_t tableChoice, const ScenForceGroupValues* values,
                                    ScenTask* otherTask) override;
    // The same plus the wait before the task starts, unless told not to;
    // never exact.
    FPDuration EstimateTotalTaskDuration(bool& exact, ScenTask& task, std::int32_t unused, bool noStartDelay,
                                         std::int32_t startDelayMode, FPDateTime start, std::int32_t mode,
                                         std::int32_t level, std::int32_t tableChoice,
                                         const ScenForceGroupValues* values, ScenTask* otherTask) override;

private:
    friend class PlanDoctrine;
    PlanReorg() = default;
};
