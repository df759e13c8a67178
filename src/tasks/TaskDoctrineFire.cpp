// The fire step of every doctrine: a unit with an enemy in its weapons'
// reach fires at the nearest one this minute. A unit on a move order marches
// on without stopping to fight; every other task engages.

#include "tasks/TaskDoctrine.h"

#include "combat/ScenFireEvent.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/WeaponCount.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenVisibleThreats.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

std::int32_t TaskDoctrine::GetDirectFireReach(const ScenRealForce& force)
{
    std::int32_t reach = 0;
    std::vector<WeaponCount> weapons;
    for (const std::int32_t table : {kEstabTableAntiArmour, kEstabTableAntiPersonnel}) {
        force.GetWeaponsForFireTable(table, weapons);
        for (const WeaponCount& entry : weapons)
            if (const EstabWeapon* weapon = entry.weapon.Get(); weapon != nullptr && entry.count > 0)
                reach = std::max(reach, weapon->GetMaxRange(table));
        weapons.clear();
    }
    return reach;
}

ScenRealForce* TaskDoctrine::FindFireTarget(ScenRealForce& force)
{
    const std::int32_t reach = GetDirectFireReach(force);
    if (reach <= 0)
        return nullptr;
    const FPPoint<std::int32_t> here = force.GetLocation();
    ScenRealForce* best = nullptr;
    std::int32_t bestGap = 0;
    // List order breaks ties: the first of two equally near enemies.
    for (const ScenUnitThreat& threat : force.GetVisibleThreats().GetThreats()) {
        const ScenIntelEnemyForce* enemy = threat.GetEnemy();
        ScenRealForce* real = enemy != nullptr ? enemy->GetRealForce() : nullptr;
        if (real == nullptr || !real->IsOnMap() || (real->GetSide() == force.GetSide() && real->GetSide() != nullptr))
            continue;
        // What the side believes of the enemy: its picture's place and size.
        const std::int32_t gap = std::max(0, here.DistanceTo(enemy->GetLocation()) - force.GetRadius() - enemy->GetRadius());
        if (gap > reach || (best != nullptr && gap >= bestGap))
            continue;
        best = real;
        bestGap = gap;
    }
    return best;
}

bool TaskDoctrine::PostFireStep(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr || !force->IsOnMap() || force->GetTask() != &task ||
        task.GetStatus() != TaskStatus::kCurrent || force->GetRoutStatus() == kScenRoutRouting ||
        task.GetType() == TaskType::kMove)
        return false;
    // One fire step at a time: a pending one is this minute's step. After
    // a fire step the unit takes its task's own step (moving on, digging
    // in), so that fire slows a unit in contact but never stops it.
    if (const auto* last = dynamic_cast<const ScenFireEvent*>(task.GetTaskEvent()))
        return last->IsExecuting() == 0;
    ScenRealForce* target = FindFireTarget(*force);
    if (target == nullptr)
        return false;

    auto* event = dynamic_cast<ScenFireEvent*>(CPodClassRegistry::Get()->Create(ScenFireEvent::GetStaticClassID()));
    if (event == nullptr)
        event = new ScenFireEvent();
    if (CPodDatabase* database = task.GetDatabase())
        database->AddObject(event);
    event->SetTask(&task);
    event->SetTarget(target);
    event->SetTargetPoint(target->GetLocation());
    event->SetWeight(CPodFloat(1));
    event->SetUnitAhead(force->GetUnitAhead());
    scenario->PostEvent(event);
    return true;
}
