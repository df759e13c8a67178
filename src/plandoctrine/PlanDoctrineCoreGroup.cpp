// Sharing the core group's sub-units between the mission task and a second
// task by the second task's priority.

#include "plandoctrine/PlanDoctrine.h"

#include "allocation/SubGroupToTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/ForceRequirement.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <vector>

namespace
{
// The standard priority of a mission's tasks: the whole of the claim.
constexpr CPodFloat kCoreGroupFullPriority = CPodFloat(5);
constexpr std::int32_t kCoreGroupEnemyRadius = 3000;
// The distribution's mode for a division of the core group.
constexpr std::int32_t kCoreGroupDistributionMode = 4;

ForceRequirement CoreGroupRequirement(ForceRequirement& root, ScenTask& task, const ScenSide* side, CPodFloat weight)
{
    ForceRequirement requirement;
    requirement.link = &root;
    requirement.group = task.GetForceGroup();
    requirement.task = &task;
    requirement.location = task.GetLocation();
    if (side != nullptr)
        requirement.orderKey = side->GetDominantControlAround(requirement.location, task.GetFrontage());
    requirement.needsLineUnits = true;
    requirement.artilleryOnly = false;
    requirement.score = weight;
    return requirement;
}
} // namespace

void PlanDoctrine::DivideCoreGroup(ScenMissionPlan& plan, ScenTask& secondTask)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenForceGroup* core = plan.GetCoreForceGroup();
    if (subject == nullptr || mission == nullptr || core == nullptr || mission == &secondTask)
        return;
    const ScenSide* side = subject->GetSide();
    // Counted: the root record holds it, so it lives on the heap, and out of
    // the database, for this division only.
    const CPtr<ScenForceGroup> copy(new ScenForceGroup());
    core->CopyTo(*copy);

    ForceRequirement root;
    if (copy->HasHead())
        root.InitFromGroup(*copy);
    std::vector<CPodPtr<ScenSubForceGroup>> subGroups;
    SplitIntoSubForces(*copy, subGroups);
    ScenForceGroup* secondGroup = secondTask.GetForceGroup();
    if (subGroups.empty()) {
        if (secondGroup != nullptr)
            secondGroup->Clear();
        return;
    }

    const CPodFloat priority = secondTask.GetPriority();
    std::vector<ForceRequirement> requirements;
    requirements.push_back(CoreGroupRequirement(root, *mission, side, kCoreGroupFullPriority - priority));
    if (secondGroup != nullptr)
        secondGroup->Clear();
    requirements.push_back(CoreGroupRequirement(root, secondTask, side, priority));
    requirements.back().CountEnemyNear(kCoreGroupEnemyRadius);

    CPodFloat sum;
    for (const ForceRequirement& requirement : requirements)
        sum += requirement.score;
    for (ForceRequirement& requirement : requirements) {
        // A sum of nothing (a priority beyond the scale) shares nothing out.
        requirement.share = sum != CPodFloat() ? requirement.score / sum : CPodFloat();
        requirement.demand = requirement.share * root.assignedStrength;
    }
    for (ForceRequirement& requirement : requirements)
        if (requirement.group != nullptr)
            requirement.group->Clear();

    // A requirement that claims nothing (the mission task beside a second
    // task of the full priority) is given nothing: the distribution would
    // hand every record a first sub-group whatever it claims.
    std::vector<ForceRequirement> claims;
    for (const ForceRequirement& requirement : requirements)
        if (requirement.score > CPodFloat())
            claims.push_back(requirement);
    for (const CPodPtr<ScenSubForceGroup>& subGroup : subGroups)
        if (subGroup != nullptr)
            subGroup->ScoreCandidates(claims);
    DistributeSubGroupsToTasks(claims, subGroups, root, kCoreGroupDistributionMode, false);
}
