// A threatened unit's call for fire: which enemies it names, which guns of
// its mission it offers the doctrine and how many strikes its side can fly.

#include "planning/ScenPlanScheduling.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenVisibleThreats.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
// A unit this worn down, or this poor, leaves the calling to others.
constexpr CPodFloat kStrikeLeastStrength = CPodFloat(0.25);
constexpr CPodFloat kStrikeLeastQuality = CPodFloat(0.25);
// Fewer men than this call only as a headquarters.
constexpr std::int32_t kStrikeLeastPersonnel = 20;
// How far round the unit enemies are named: the range at which a sight of
// the enemy is a contact, plus the unit's own footprint.
constexpr std::int32_t kStrikeSearchRange = 3000;

// The guns of the mission's forces, walked in the group's stored order (its
// tree from the head down, children in their order): units on the map, other
// than the caller, that can shell and are on a fire task, each of the same
// weight.
void CollectSupportingNode(const ScenForceNode& node, const ScenRealForce& unit,
                           std::vector<TaskDoctrine::FireSupportRecord>& out)
{
    // Only a unit that can shell has its task read; the tree is only read,
    // so its children are walked in place.
    ScenRealForce* force = node.GetForce();
    if (force != nullptr && force != &unit && force->IsOnMap() && force->CanBombard())
        if (const ScenTask* mission = force->GetTask();
            mission != nullptr &&
            (mission->GetType() == TaskType::kBombard || mission->GetType() == TaskType::kOnCallSupport))
            out.push_back({CPtr<ScenRealForce>(force), false, CPodFloat(1)});
    node.ForEachChild([&](const ScenForceNode& child) { CollectSupportingNode(child, unit, out); });
}

void CollectSupportingUnits(const ScenRealForce& unit, std::vector<TaskDoctrine::FireSupportRecord>& out)
{
    out.clear();
    const ScenTask* task = unit.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    const ScenForceGroup* group = plan != nullptr ? plan->GetTotalForceGroup() : nullptr;
    if (group != nullptr && group->HasHead())
        CollectSupportingNode(*group, unit, out);
}
} // namespace

void ScenPlanScheduling::RequestStrikes(ScenTask& task)
{
    ScenRealForce* unit = m_owner;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenSide* side = unit != nullptr ? unit->GetSide() : nullptr;
    if (side == nullptr || scenario == nullptr || scenario->GetCurrentTime() < scenario->GetStartTime())
        return;
    if (unit->GetPersonnelRatio() < kStrikeLeastStrength || unit->GetQuality() < kStrikeLeastQuality ||
        (!unit->IsHQ() && unit->GetPersonnel() < kStrikeLeastPersonnel))
        return;
    std::vector<TaskDoctrine::FireSupportRecord> supports;
    CollectSupportingUnits(*unit, supports);
    // The sorties the side's staff has waiting to call on.
    const std::int32_t strikes = std::as_const(*side).GetAirSorties2().GetSize();
    if (supports.empty() && strikes == 0)
        return;
    const std::int32_t radius = kStrikeSearchRange + unit->GetRadius();
    std::vector<ScenIntelEnemyForce*> near;
    unit->GetVisibleThreats().GetThreatEnemiesWithin(unit->GetLocation(), radius, near);
    if (near.empty())
        return;
    std::vector<CPtr<ScenIntelEnemyForce>> threats(near.begin(), near.end());
    if (TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task))
        doctrine->RequestFireSupport(task, threats, supports, strikes, radius);
}
