#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenFTTAllocationRequirement;
class ScenMissionPlan;

// The plan doctrine of Exit missions: the headquarters leaves the map along
// its objective's waypoints, withdrawing when the way out is threatened and
// defending along it otherwise.
class PlanExit final : public PlanDoctrine
{
public:
    // Within this of the subject the exit is near, and an enemy known this
    // near makes the way out worth judging.
    static constexpr std::int32_t kNearDistance = 3000;
    // The defence's frontage when the side's exit gives no radius.
    static constexpr std::int32_t kDefaultRadius = 500;

    static PlanExit* GetInstance();
    ~PlanExit() override;

    // Unless the enemy's control prevails round the exit, the exit is within
    // 3000 m or no enemy is known within 3000 m of the subject, a trial move
    // of the core group along the objective's waypoints judges the way out
    // (and is deleted again): threatened, engaged or at odds below 2 to 1,
    // the core group withdraws; otherwise the subject defends along the
    // waypoints with the frontage of the side's nearest exit (500 m without
    // one). The answer is the staff's check of that plan.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // No static units.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;
    // The same; line units are wanted as well when the enemy is near the
    // requirement or its control class is neither 0 nor 1.
    void AddRequirementCriteria(ScenFTTAllocationRequirement& requirement, std::int32_t flag) override;

private:
    friend class PlanDoctrine;
    PlanExit() = default;
};
