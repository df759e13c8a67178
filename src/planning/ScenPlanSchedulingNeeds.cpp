// Two estimates the staff gives the planners: how badly each of its current
// missions needs forces, against a reference force and the enemy it faces,
// and the weight it puts on an attack's supporting fire.

#include "planning/ScenPlanScheduling.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/EstimateCombatStrength.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/ForceRequirement.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kNeedsEnemyRadius = 3000;
constexpr std::int32_t kNeedsEnemySearch = 10000;
// For the first hour of a battle an enemy no one has found yet is not taken
// to be far away.
constexpr std::int32_t kNeedsOpeningMinutes = 60;
constexpr CPodFloat kNeedsLeastFactor = CPodFloat::FromRaw(2048);
constexpr CPodFloat kNeedsMostFactor = CPodFloat(2);
constexpr CPodFloat kNeedsLeastWeight = CPodFloat::FromRaw(410);

bool NeedsIsContestedType(std::int32_t type)
{
    return type == TaskType::kAttack || type == TaskType::kProbe || type == TaskType::kDelay ||
           type == TaskType::kAssault;
}
} // namespace

CPodFloat ScenPlanScheduling::GetMissionNeedWeakFactor(CPodFloat strength)
{
    // Against a reference of no strength at all, the weakest force needs
    // the most help there is.
    if (strength <= CPodFloat())
        return kNeedsMostFactor;
    CPodFloat weak = CPodFloatSqrt(CPodFloat(1) / strength);
    Clamp(kNeedsLeastFactor, weak, kNeedsMostFactor);
    return weak;
}

CPodFloat ScenPlanScheduling::GetMissionNeedStrongFactor(CPodFloat strength)
{
    CPodFloat strong = strength > CPodFloat() ? CPodFloatSqrt(strength) : CPodFloat();
    Clamp(kNeedsLeastFactor, strong, kNeedsMostFactor);
    return strong;
}

void ScenPlanScheduling::RateMissionNeeds(std::vector<ForceRequirement>& out, const MissionList& missions,
                                          const ForceRequirement& reference)
{
    if (m_owner == nullptr)
        return;
    ScenSide* side = m_owner->GetSide();
    // 1. How strong the reference force is against the enemy it faces, as
    // this headquarters' quality makes it.
    CPodFloat strength;
    if (ScenForceGroup* group = reference.group.Get())
        if (const ScenForceGroupValues* values = group->GetValues(false)) {
            strength = EstimateCombatStrength(*values, reference.opposition, CPodFloat(1), CPodFloat(1));
            const CPodFloat quality = ComputeGroupAggression(*m_owner, *values);
            strength = strength * CPodFloatLerp(quality, CPodFloat::FromRaw(2867), CPodFloat::FromRaw(5325), 0);
        }
    const CPodFloat strong = GetMissionNeedStrongFactor(strength);
    const CPodFloat weak = GetMissionNeedWeakFactor(strength);

    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const bool openingOver =
        scenario != nullptr && scenario->GetCurrentTime() > scenario->GetStartTime() + FPDuration(kNeedsOpeningMinutes);
    const ScenSideIntel* intel = m_owner->GetSideIntel();

    for (const CPtr<ScenMissionPlan>& plan : missions) {
        ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (objective == nullptr)
            continue;
        const std::int32_t type = objective->GetType();
        const FPPoint<std::int32_t> location = objective->GetLocation();
        const std::int32_t control =
            side != nullptr ? side->GetDominantControlAround(location, objective->GetFrontage()) : -1;
        ForceRequirement record;
        record.task = objective;
        record.group = plan->GetTotalForceGroup();
        record.location = location;
        record.orderKey = control;
        record.needsLineUnits =
            NeedsIsContestedType(type) ||
            (control >= ScenSide::kControlEnemyNow && control <= ScenSide::kControlContested &&
             type != TaskType::kFire && type != TaskType::kBombard);

        // Held ground wants help for a weak force; the enemy's ground for a
        // strong one, which can use it; contested ground as the force is.
        const CPodFloat priority = objective->GetPriority();
        CPodFloat weight = priority;
        switch (control) {
        case ScenSide::kControlHeldNow:
        case ScenSide::kControlHeldEarlier:
            weight = weight * weak;
            break;
        case ScenSide::kControlEnemyNow:
        case ScenSide::kControlEnemyEarlier:
            weight = weight * strong;
            break;
        case ScenSide::kControlContested:
            weight = weight * (strength < CPodFloat(1) ? weak : strong);
            break;
        default:
            break;
        }

        if (intel != nullptr && location != FPNullPoint) {
            ScenSideIntel::CellList cells;
            intel->CollectCellsNearLayer16(GridLoc(location), kNeedsEnemyRadius, cells, false, false);
            intel->SumEnemyCountsAroundCellsOnce(cells, record.opposition, false);
        }
        std::int32_t distance =
            side != nullptr ? side->GetDistanceToNearestKnownEnemy(location, kNeedsEnemySearch) : kNeedsEnemySearch;
        Clamp(1, distance, kNeedsEnemySearch);
        record.distanceScale = distance;

        // Ground of one's own near the enemy wants more; far from any, less.
        if (distance < kNeedsEnemySearch || openingOver) {
            CPodFloat factor = CPodFloat(1);
            if (control == ScenSide::kControlHeldNow || control == ScenSide::kControlHeldEarlier ||
                control == ScenSide::kControlContested)
                factor = CPodFloatLerp(CPodFloat::FromRatio(distance, kNeedsEnemySearch), CPodFloat::FromRaw(2048),
                                       CPodFloat::FromRaw(10240), 1);
            weight = weight * factor;
        }
        Clamp(priority - 1, weight, priority + 1);
        record.score = std::max(kNeedsLeastWeight, weight);
        out.push_back(record);
    }
}

CPodFloat ScenPlanScheduling::GetAttackWeight(CPodFloat ammunition, const ScenForceGroupValues& values) const
{
    if (values.valueSum <= CPodFloat())
        return CPodFloat();
    const ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    CPodFloat weight = side != nullptr ? side->GetFactorB() : CPodFloat();
    // A group of little worth leans on its own unit's readiness to call fire.
    if (values.valueSum < CPodFloat(1) && m_owner != nullptr)
        weight = weight * m_owner->GetAttackWeightFactor();
    return weight * ammunition;
}
