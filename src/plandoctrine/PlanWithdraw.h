#pragma once

#include "plandoctrine/PlanDoctrine.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <functional>
#include <vector>

class ScenFTTAllocationRequirement;
class ScenForceGroup;
class ScenMissionPlan;
class ScenTask;

// The plan doctrine of Withdraw missions: the headquarters' force pulls back
// to the mission's place and defends there, while a rearguard, when the
// force is large enough, delays the enemy on the way.
class PlanWithdraw final : public PlanDoctrine
{
public:
    // The rearguard's role among the plan's tasks.
    static constexpr std::int32_t kRearguardRole = 21;

    static PlanWithdraw* GetInstance();
    ~PlanWithdraw() override;

    // A road column's shape: 0.25, 1.0, 0.5, 20 m of frontage per unit and
    // the column's depth per unit.
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    // The units low on fuel defend where they stand; a rearguard (role 21)
    // is made when the plan keeps no tasks, the core group has two or more
    // steady and two or more fuelled line units and the subject is not
    // already at the mission's place, and the core group is shared between
    // it and the main body; the mission task becomes a Defend and the
    // subject defends along its waypoints. The staff's verdict; the derived
    // task is cleared only when it is 0.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // Line units wanted; fire and direct fire wanted unless already so.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

    // A Delay of the subject from where it stands (on ground its core group
    // can move over) to the mission's place, or along the objective's
    // waypoints when it has two or more; over the mission's time, priority
    // 2.5, in the plan's first extra list.
    ScenTask* CreateRearguardTask(ScenMissionPlan& plan, std::int32_t timingMode);
    // Shares the core group between the mission task (the main body) and the
    // rearguard; a rearguard left without a force is deleted, and the core
    // group becomes the main body when one kept a force.
    void AllocateWithdrawForces(ScenMissionPlan& plan);

    // ----- Shared with the Delay doctrine's allocation -----
    using RequirementSetter = std::function<void(ScenFTTAllocationRequirement&)>;
    // Shares the group among the tasks (their groups cleared first) by a
    // forces-to-tasks allocation of the plan's mission task: each
    // requirement weighs the enemy within 3000 m, takes its task's doctrine's
    // criteria, then the setter's, and asks for its share of the group's
    // strength (at least 1); forces left over are disposed of. The
    // allocation lives only for this call.
    static void AllocateAmongTasks(ScenMissionPlan& plan, ScenForceGroup& group, const std::vector<ScenTask*>& tasks,
                                   const RequirementSetter& setter);
    // The code's last criterion takes the value; without one, a new one of
    // the code and value is appended.
    static void SetCriterion(ScenFTTAllocationRequirement& requirement, std::int32_t code, std::int32_t value);
    // Removes the first criterion of the code with the value, if any.
    static void RemoveCriterion(ScenFTTAllocationRequirement& requirement, std::int32_t code, std::int32_t value);

private:
    friend class PlanDoctrine;
    PlanWithdraw() = default;
};
