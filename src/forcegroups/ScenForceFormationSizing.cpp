// The frontage and depth a task wants for its formation, or that a formation
// type gives a force, in whole metres.

#include "forcegroups/ScenForceFormation.h"

#include "allocation/CullSupplyAndFirebasingUnitsFunction.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

namespace
{
// Null when no scenario is current or it has no effects for the type. The sizes below then come
// out as 0.
const EstabFormationEffects* FindEffects(std::int32_t type)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetFormationEffects(type) : nullptr;
}

// The personnel of the task's force group by its values, refreshed first when stale.
std::int32_t GetTaskPersonnel(const ScenTask& task)
{
    ScenForceGroup* group = task.GetForceGroup();
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    return values != nullptr ? values->personnel : 0;
}

// The same without the group's supply and fire-base units.
std::int32_t GetCulledTaskPersonnel(const ScenTask& task)
{
    const ScenForceGroup* group = task.GetForceGroup();
    return group != nullptr ? GetCulledPersonnel(*group) : 0;
}
} // namespace

// Takes the first source that applies: the fixed Road Column width, which overrides even a
// frontage set on the task, then the task's own positive frontage, then that of the sub-group it
// stands in, and last the type's effects for the personnel of its force group.
std::int32_t ScenForceFormation::GetWantedFrontage(ScenTask* task)
{
    if (task == nullptr)
        return 0;
    if (task->GetFormationType() == kScenFormationRoadColumn)
        return kRoadColumnFrontage;
    if (task->GetFrontage() > 0)
        return task->GetFrontage();
    if (const ScenFormationSubGroup* subGroup = task->GetFormationSubGroup())
        return subGroup->GetFrontage();
    const EstabFormationEffects* effects = FindEffects(task->GetFormationType());
    if (effects == nullptr)
        return 0;
    return effects->GetFrontage(GetTaskPersonnel(*task), task->GetFormationFlag()).ToInt();
}

// Same order of sources as GetWantedFrontage, but a Road Column has no fixed depth, and the
// personnel may leave out supply and fire-base units.
std::int32_t ScenForceFormation::GetWantedDepth(ScenTask* task)
{
    if (task == nullptr)
        return 0;
    if (task->GetDepth() > 0)
        return task->GetDepth();
    if (const ScenFormationSubGroup* subGroup = task->GetFormationSubGroup())
        return subGroup->GetDepth();
    const EstabFormationEffects* effects = FindEffects(task->GetFormationType());
    if (effects == nullptr)
        return 0;
    // The task's cull flag is the offset flag of its options.
    const std::int32_t personnel = task->GetOffsetFlag() ? GetCulledTaskPersonnel(*task) : GetTaskPersonnel(*task);
    return effects->GetDepth(personnel, task->GetFormationFlag()).ToInt();
}

// Sizes the type for the force's own personnel, not for a task's group as GetWantedFrontage does.
// The Road Column width is given even without a force.
std::int32_t ScenForceFormation::GetTypeFrontage(std::int32_t type, ScenTask* task, ScenRealForce* force)
{
    if (type == kScenFormationRoadColumn)
        return kRoadColumnFrontage;
    const EstabFormationEffects* effects = FindEffects(type);
    if (effects == nullptr || force == nullptr)
        return 0;
    // Without a task the flag counts as set.
    const bool full = task == nullptr || task->GetFormationFlag();
    return effects->GetFrontage(force->GetPersonnel(), full).ToInt();
}

// Has no special case for Road Column, whose depth follows from the effects like that of other
// types.
std::int32_t ScenForceFormation::GetTypeDepth(std::int32_t type, ScenTask* task, ScenRealForce* force)
{
    const EstabFormationEffects* effects = FindEffects(type);
    if (effects == nullptr || force == nullptr)
        return 0;
    const bool full = task == nullptr || task->GetFormationFlag();
    return effects->GetDepth(force->GetPersonnel(), full).ToInt();
}
