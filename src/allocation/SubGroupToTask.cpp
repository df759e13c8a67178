#include "allocation/SubGroupToTask.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/TaskCandidate.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
// A sub-group's working state while the plan's tasks share it out.
constexpr std::int32_t kSubGroupFree = 0;
constexpr std::int32_t kSubGroupLeading = 1;
constexpr std::int32_t kSubGroupMerged = 2;
// The plan role of a task that only breaks contact.
constexpr std::int32_t kPlanTaskSoakOff = 10;
// A head more broken than retreating does not take a task.
constexpr std::int32_t kSubGroupMaxRoutStatus = 1;

std::int32_t RoleOf(const ScenRealForce* force)
{
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetRole() : kEstabRoleLine;
}

std::int32_t ArmOf(const ScenRealForce* force)
{
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetArm() : kEstabArmInfantry;
}

const ScenForceGroupValues* ValuesOf(ScenForceGroup* group)
{
    return group != nullptr && group->HasHead() ? group->GetValues(false) : nullptr;
}
} // namespace

void AssignSubGroupToTask(PlanAssessmentRecord& record, ScenSubForceGroup& subGroup,
                          const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    ScenForceGroup* group = record.group.Get();
    if (group == nullptr)
        return;
    const ScenRealForce* before = group->GetHead();
    group->AddGroup(subGroup);
    const ScenRealForce* after = group->GetHead();
    record.assignedStrength = ScenSubForceGroup::GetAvailableStrength(*group);
    const ScenForceGroupValues* values = ValuesOf(group);
    record.hasLineUnits = values != nullptr && values->HasLineForces();
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
        ScenSubForceGroup* other = entry.Get();
        if (other == nullptr)
            continue;
        const ScenRealForce* head = other->GetHead();
        if (head != nullptr && head == after) {
            other->SetAllocated(kSubGroupLeading);
            if (after != before)
                other->SetLeadCount(other->GetLeadCount() + 1);
        } else if (head != nullptr && group->ContainsForce(head)) {
            other->SetAllocated(kSubGroupMerged);
            if (before != nullptr && before == head)
                other->SetLeadCount(other->GetLeadCount() - 1);
        }
    }
}

bool IsSubGroupSuitableForTask(const PlanAssessmentRecord& record, ScenSubForceGroup& subGroup, bool firstPass,
                               bool hqLed)
{
    const ScenRealForce* head = subGroup.GetHead();
    const ScenForceGroup* group = record.group.Get();
    const ScenRealForce* leader = group != nullptr ? group->GetHead() : nullptr;
    const ScenTask* task = record.task.Get();
    const std::int32_t taskType = task != nullptr ? task->GetType() : -1;
    const std::int32_t state = subGroup.GetAllocated();
    if (state == kSubGroupMerged)
        return false;
    const std::int32_t role = RoleOf(head);
    if (state == kSubGroupLeading) {
        if (firstPass || head == nullptr)
            return false;
        const ScenForceGroupValues* values = ValuesOf(&subGroup);
        const std::int32_t manoeuvre = values != nullptr ? values->forceCount - values->supportCount -
                                                               values->baseCount - values->staticCount
                                                         : 0;
        if (subGroup.GetLeadCount() >= manoeuvre)
            return false;
        if (leader != nullptr && RoleOf(leader) == kEstabRoleHQ && role == kEstabRoleHQ)
            return false;
        if (hqLed && (task == nullptr || task->GetPlanTaskType() != kPlanTaskSoakOff))
            return false;
        if (leader != nullptr && !head->IsSeniorTo(leader))
            return false;
    }
    if (head == nullptr)
        return false;
    if (firstPass && leader != nullptr && head->IsSeniorTo(leader))
        return false;
    if (!head->IsOnMap() || head->GetRoutStatus() > kSubGroupMaxRoutStatus || role == kEstabRoleStatic ||
        role == kEstabRoleBase)
        return false;
    const ScenForceGroupValues* values = ValuesOf(&subGroup);
    if (record.artilleryOnly && (values == nullptr || !values->allArtillery))
        return false;
    if (record.needsLineUnits && !record.hasLineUnits && (values == nullptr || !values->HasLineForces()))
        return false;
    if (leader == nullptr && ArmOf(head) == kEstabArmArtillery && role == kEstabRoleSupport &&
        taskType != TaskType::kBombard && taskType != TaskType::kOnCallSupport)
        return false;
    if (hqLed && (taskType == TaskType::kAttack || taskType == TaskType::kProbe) &&
        ((leader == nullptr && role != kEstabRoleHQ) || (leader != nullptr && role == kEstabRoleHQ)))
        return false;
    if (taskType == TaskType::kAssault && head->GetBridgeCount() > 0)
        return false;
    if (record.maxDistance != TaskCandidate::kNoDistanceLimit && task != nullptr &&
        head->GetLocation().DistanceTo(task->GetLocation()) > record.maxDistance)
        return false;
    return true;
}
