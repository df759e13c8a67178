// How a unit's footprint follows the force formation its task places it in:
// one bounded step per task event, so a change of formation or task shows
// over several events.

#include "forces/ScenRealForce.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Used both as the base frontage and as the target frontage of a road column, so neither head
// count nor formation scale changes that width.
constexpr std::int32_t kFrontageRoadColumnWidth = 20;
// The role a unit without a sub-group is taken to have: a guard, sized by
// the formation's ordinary depth factor.
constexpr std::int32_t kFrontageDefaultRole = ScenFormationSubGroup::kRoleCentreGuard;

std::int32_t FrontageScaled(std::int32_t base, CPodFloat factor)
{
    return (CPodFloat(base) * factor).ToInt();
}
} // namespace

// Works out a target frontage and depth from the task's formation and hands them to
// StepFootprintToward. A unit with no task, in flight, reacting, or in a formation its task's
// formations don't govern goes through AdjustFootprintForTask instead. Without a current scenario
// or effects for the formation, no step is taken.
void ScenRealForce::StepFrontageAndDepth()
{
    ScenTask* task = GetTask();
    std::int32_t formation = GetFormation();
    // A base keeps its stores and vehicles close: never the full spacing.
    bool fullSpacing = (task == nullptr || task->GetFormationFlag()) && !IsBase();
    const FPPoint<std::int32_t> taskLocation = task != nullptr ? task->GetLocation() : FPNullPoint;
    // A retreating or worse routed unit counts as fleeing only until it stands on its task's
    // location; from there the task's formation can shape it again.
    const bool fleeing = GetRoutStatus() >= kScenRoutRetreating && !(GetLocation() == taskLocation);
    if (task == nullptr || fleeing || GetReactionStatus() != kScenReactionNone) {
        AdjustFootprintForTask(formation, fullSpacing, kNoRouteProgress, nullptr);
        return;
    }

    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const std::int32_t progress = task->HasRoute() ? task->GetProgressIndex() : kNoRouteProgress;
    // Must come before the tests below: the governed check, the effects lookup and the road column
    // case all use the formation as it stands after this call.
    NormaliseFootprintFormation(formation, fullSpacing);

    const ScenForceFormation* forceFormation = task->GetForceFormation();
    const std::int32_t forceFormationType =
        forceFormation != nullptr ? forceFormation->GetType() : ScenFormationSubGroup::kFormationTypeUnspecified;
    const ScenFormationSubGroup* subGroup = task->GetFormationSubGroup();
    const ScenForceFormation* subGroupFormation = subGroup != nullptr ? subGroup->GetFormation() : nullptr;
    const std::int32_t subGroupType =
        subGroup != nullptr ? subGroup->GetFormationType() : ScenFormationSubGroup::kFormationTypeUnspecified;
    const bool subGroupOwn = subGroup != nullptr && subGroup->HasOwnFormationType();
    // The sub-group's type counts only when it is the sub-group's own; otherwise the unit must be
    // in the force formation's type.
    const bool governed =
        formation == forceFormationType || (subGroup != nullptr && subGroupOwn && formation == subGroupType);
    if ((forceFormation == nullptr && subGroupFormation == nullptr) || !governed) {
        AdjustFootprintForTask(formation, fullSpacing, progress, task);
        return;
    }

    // The sub-group's formation takes precedence for the scales. The exit above guarantees that at
    // least one of the two is present.
    const ScenForceFormation* source = subGroupFormation != nullptr ? subGroupFormation : forceFormation;
    const std::int32_t role = subGroup != nullptr ? subGroup->GetRole() : kFrontageDefaultRole;
    const CPodFloat frontFactor = source->GetFrontageScale();
    const bool filler =
        subGroup != nullptr &&
        (role == ScenFormationSubGroup::kRoleLineFiller || role == ScenFormationSubGroup::kRoleSupportFiller);
    const CPodFloat depthFactor = filler ? source->GetDepthScale2() : source->GetDepthScale();

    const EstabFormationEffects* effects = scenario->GetFormationEffects(formation);
    if (effects == nullptr)
        return;
    const std::int32_t men = GetPersonnel();
    const bool roadColumn = formation == kScenFormationRoadColumn;
    const std::int32_t baseFrontage =
        roadColumn ? kFrontageRoadColumnWidth : effects->GetFrontage(men, fullSpacing).ToInt();
    const std::int32_t baseDepth = effects->GetDepth(men, fullSpacing).ToInt();

    std::int32_t targetFrontage = kFrontageRoadColumnWidth;
    std::int32_t targetDepth = 1;
    if (subGroup != nullptr) {
        // The sub-group's frontage is a ceiling on the scaled one: with a base of 200, a scale of
        // 1.25 and a sub-group frontage of 300, the target is min(300, 250) = 250. With no force
        // formation, the sub-group's figure is taken unscaled and without the floor of 1.
        if (!roadColumn)
            targetFrontage = forceFormation != nullptr
                                 ? std::max(1, std::min(subGroup->GetFrontage(),
                                                        FrontageScaled(baseFrontage, frontFactor)))
                                 : subGroup->GetFrontage();
        targetDepth = forceFormation != nullptr
                          ? std::max(1, std::min(subGroup->GetDepth(), FrontageScaled(baseDepth, depthFactor)))
                          : subGroup->GetDepth();
    } else {
        if (!roadColumn)
            targetFrontage = std::max(1, FrontageScaled(baseFrontage, frontFactor));
        // The floor of 1 keeps a unit with few or no men from getting a target depth of zero.
        targetDepth = std::max(1, FrontageScaled(baseDepth, depthFactor));
    }
    StepFootprintToward(formation, progress, task, targetFrontage, targetDepth);
}
