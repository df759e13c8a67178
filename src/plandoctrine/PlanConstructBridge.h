#pragma once

#include "plandoctrine/PlanDefend.h"

#include <cstdint>

class ScenFTTAllocationRequirement;
class ScenForceGroup;
class ScenMissionPlan;

// The plan doctrine of Construct Bridge missions: the headquarters brings
// its force to the crossing, its engineers raise the crossing to a light
// road bridge and the other units defend the site meanwhile. It keeps the
// Defend doctrine's formation targets and factor table.
class PlanConstructBridge final : public PlanDefend
{
public:
    // The class the engineers raise the crossing to.
    static constexpr std::int32_t kBridgeClass = 2;
    // The site's frontage and depth for both parts of the force.
    static constexpr std::int32_t kSiteExtent = 1000;
    // An engineer this near the crossing puts the whole force in position.
    static constexpr std::int32_t kEngineerNearDistance = 500;

    static PlanConstructBridge* GetInstance();
    ~PlanConstructBridge() override;

    // In position when the subject stands on the crossing, one of its
    // engineers is within 500 m of it, or (for a single waypoint) the
    // subject is near it or within close range where no enemy is known and
    // it cannot bombard; a static subject always is. Out of position the
    // answer is the move there. In position the units low on fuel defend
    // apart, the long-range guns take firebases when the mission asks for
    // it, and the main group splits into engineers and the rest: the
    // part the subject heads gets the subject's own task (Construct Bridge
    // bound to the plan's crossing for an engineer, else a Defend), the
    // other part a task of its own of the other kind. The mission task
    // stops being the plan's derived task either way.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // The Construct Bridge task of engineers the subject does not head,
    // bound to the plan's crossing with class 2; null without a head.
    ScenTask* CreateEngineerBridgeTask(ScenMissionPlan& plan, std::int32_t timingMode, ScenForceGroup& engineers);
    // The Defend task at the site for the units the engineering subject
    // does not take along; null without a head.
    ScenTask* CreateSiteDefendTask(ScenMissionPlan& plan, std::int32_t timingMode, ScenForceGroup& group);
    // How long the work on the task's crossing takes: the work still needed
    // from the crossing's class to the task's over the smaller of the
    // crossing's work rate and the group's engineering value (whole
    // minutes, at least 1), slowed by up to three times in poor light and
    // weather. Exact; 0 when no work remains or the task has no crossing. A
    // group without engineering value never finishes: the longest duration.
    FPDuration EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t mode, std::int32_t value1,
                                    std::int32_t value2, const ScenForceGroupValues* values,
                                    ScenTask* otherTask) override;
    // Bridging engineers with their bridges are wanted: the engineering,
    // bridge-building and bridges criteria.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;
    // The same for a requirement, unless (flag 0) its task has no crossing
    // or the crossing already stands above its map's class.
    void AddRequirementCriteria(ScenFTTAllocationRequirement& requirement, std::int32_t flag) override;

private:
    friend class PlanDoctrine;
    PlanConstructBridge() = default;
};
