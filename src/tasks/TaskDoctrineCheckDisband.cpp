// Whether a force has become too weak to go on as a unit: one without
// weapons, a tank unit without tanks, or one whose men, fighting power or
// morale have fallen below fixed limits breaks up, unless its aggression
// carries it on. It merges into a suitable friendly unit nearby or, when
// none takes it, loses men in every run, the more under enemy fire.

#include "tasks/TaskDoctrine.h"

#include "allocation/ComputeForceAggression.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "estab/EstabWeapon.h"
#include "forces/WeaponCount.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
// How far a breaking unit looks for one to merge into.
constexpr std::int32_t kMergeReach = 10000;
// The ground around the unit over which the two sides' fire is weighed.
constexpr std::int32_t kAttritionFireRadius = 300;
// A unit this small never escapes through its aggression.
constexpr std::int32_t kSmallestDefiantUnit = 10;
// Loss kinds: men lost to the enemy, and men who simply drift away.
constexpr bool kLostToEnemy = false;
constexpr bool kDriftedAway = true;

// The fire table an artillery establishment of the category must still be
// able to use; -1 when its category has no such test.
std::int32_t ArtilleryFireTable(std::int32_t category)
{
    static constexpr std::array<std::int32_t, 8> kIndirect = {204, 216, 212, 219, 210, 218, 208, 217};
    if (std::find(kIndirect.begin(), kIndirect.end(), category) != kIndirect.end())
        return 3;
    if (category == 214 || category == 220)
        return 0;
    if (category == 202 || category == 221)
        return 1;
    return -1;
}

std::int32_t CountWeaponsForTable(const ScenRealForce& force, std::int32_t table)
{
    std::vector<WeaponCount> weapons;
    force.GetWeaponsForFireTable(table, weapons);
    std::int64_t total = 0;
    for (const WeaponCount& entry : weapons)
        total += entry.count;
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, 2));
}

// The share of its fighting equipment the unit still has: its tanks for an
// armoured unit, its infantry weapons for a line unit, else none to speak of.
CPodFloat FightingEquipmentRatio(const ScenRealForce& force, const EstabForce& estab)
{
    if (estab.GetArm() == kEstabArmArmour)
        return force.GetAfvRatio();
    if (estab.GetRole() == kEstabRoleLine)
        return force.GetInfantryWeaponRatio();
    return CPodFloat();
}

// Whether the point is ground the force's movement type can stand on. A
// game without terrain tables blocks nothing.
bool IsPassableFor(const ScenRealForce& force, const FPPoint<std::int32_t>& point)
{
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(force.GetMoveType(), 0);
    return table == nullptr || table->IsSetAt(point);
}

bool HasSubordinatesInSide(const ScenRealForce& force)
{
    ScenSide* side = force.GetSide();
    const ScenForceGroup* group = side != nullptr ? side->GetOnMapForceGroup().Get() : nullptr;
    const ScenForceNode* node = group != nullptr ? group->FindNode(&force) : nullptr;
    return node != nullptr ? node->GetChildCount() > 0 : !force.GetSubordinates().empty();
}

// A unit that has left play keeps no task: whatever the task still had
// queued would otherwise run on a unit that is gone.
void RemoveTaskOfGoneForce(ScenRealForce& force)
{
    ScenTask* task = force.GetTask();
    if (task == nullptr || force.IsOnMap())
        return;
    const CPtr<ScenTask> held(task);
    force.SetTask(nullptr);
    if (task->GetDatabase() != nullptr)
        task->Delete();
}

ScenRealForce* SuperiorFor(const ScenRealForce& force, bool secondSuperior)
{
    return secondSuperior ? force.GetSecondSuperior() : force.GetSuperior();
}
} // namespace

bool TaskDoctrine::IsNotFallingBack(ScenRealForce& force)
{
    const std::int32_t rout = force.GetRoutStatus();
    return rout != kScenRoutRetreating && rout != kScenRoutRouting;
}

bool TaskDoctrine::IsSameUnitTypeInReach(ScenRealForce& force, ScenRealForce& other)
{
    return force.GetEstab() != nullptr && force.GetEstab() == other.GetEstab() &&
           IsPassableFor(force, other.GetLocation());
}

bool TaskDoctrine::IsMergeCandidate(ScenRealForce& force, ScenRealForce& other, const DisbandMergeCriteria& criteria)
{
    const EstabForce* mine = force.GetEstab();
    const EstabForce* theirs = other.GetEstab();
    if (mine == nullptr || theirs == nullptr)
        return false;
    if (criteria.service && mine->GetService() != theirs->GetService())
        return false;
    if (criteria.role && mine->GetRole() != theirs->GetRole())
        return false;
    if (criteria.arm && mine->GetArm() != theirs->GetArm())
        return false;
    if (criteria.category && mine->GetSubType() != theirs->GetSubType())
        return false;
    if (criteria.moveType && mine->GetMoveType() != theirs->GetMoveType())
        return false;
    return !criteria.passable || IsPassableFor(force, other.GetLocation());
}

ScenRealForce* TaskDoctrine::PickMergeTarget(std::vector<ScenRealForce*>& candidates, ScenRealForce* preferred,
                                             bool secondSuperior)
{
    if (candidates.empty())
        return nullptr;
    const auto before = [preferred, secondSuperior](const ScenRealForce* a, const ScenRealForce* b) {
        if (preferred != nullptr) {
            const bool aUnder = SuperiorFor(*a, secondSuperior) == preferred;
            const bool bUnder = SuperiorFor(*b, secondSuperior) == preferred;
            if (aUnder != bUnder)
                return aUnder;
        }
        if (a->GetPersonnelRatio() != b->GetPersonnelRatio())
            return a->GetPersonnelRatio() < b->GetPersonnelRatio();
        return a->GetObjectID() < b->GetObjectID();
    };
    std::stable_sort(candidates.begin(), candidates.end(), before);
    return candidates.front();
}

bool TaskDoctrine::CheckDisband(ScenTask& task)
{
    TraceCheck("CheckDisband");
    ScenRealForce* force = task.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    if (estab == nullptr)
        return false;
    const CPtr<ScenRealForce> keepForce(force);

    ScenRealForce* preferred = nullptr;
    bool secondSuperior = true;
    if (ScenRealForce* second = force->GetSecondSuperior(); second != nullptr && second->IsOnMap()) {
        preferred = second;
    } else if (ScenRealForce* current = force->GetSuperior(); current != nullptr && current->IsOnMap()) {
        preferred = current;
        secondSuperior = false;
    }

    const std::int32_t personnel = force->GetPersonnel();
    const std::int32_t afv = force->GetAFVCount();
    const std::int32_t heavy = force->GetHeavyWeaponCount();
    const bool unarmed = force->GetInfantryWeaponCount() == 0 && heavy == 0 && afv == 0;
    const std::int32_t arm = estab->GetArm();
    const std::int32_t role = estab->GetRole();
    const bool tankless = arm == kEstabArmArmour && afv == 0;
    const CPodFloat combatPower = force->GetCombatPower();
    const std::int32_t fullStrength = estab->GetFullStrength();

    // Units that clearly go on.
    if (!unarmed && personnel >= force->GetInitialPersonnel())
        return false;
    if (afv > 1 && arm == kEstabArmArmour && personnel > 1)
        return false;
    if (arm == kEstabArmArtillery && personnel > 1) {
        if (estab->GetHeavyWeaponCount() >= 1) {
            if (heavy > 1)
                return false;
        } else if (const std::int32_t table = ArtilleryFireTable(estab->GetSubType());
                   table >= 0 && CountWeaponsForTable(*force, table) > 1) {
            return false;
        }
    }

    // The share of its establishment below which the unit breaks.
    CPodFloat limit = fullStrength < 25 ? CPodFloat(0.33) : fullStrength < 50 ? CPodFloat(0.25) : CPodFloat(0.2);
    if (role == kEstabRoleHQ && HasSubordinatesInSide(*force))
        limit = limit * CPodFloat(0.5);
    CPodFloat fraction = force->GetPersonnelRatio();
    // A base's men out with its deliveries still belong to it.
    if (force->IsBase())
        fraction = fullStrength > 0
                       ? CPodFloat::FromRatio(personnel + force->GetDepot().GetCommittedPersonnel(), fullStrength)
                       : CPodFloat();
    if (tankless)
        limit = limit * CPodFloat(1.5);
    CPodFloat aggression;
    ComputeForceAggression(aggression, force, &task);
    bool mergeable = true;

    const ScenSide* side = force->GetSide();
    const bool collapses = unarmed || (tankless && fraction < limit) ||
                           (combatPower <= CPodFloat() && side != nullptr && side->GetOnMapRootForce() == force);
    if (collapses) {
        aggression = CPodFloat();
        mergeable = false;
    } else if (arm == kEstabArmArtillery && heavy == 0) {
        aggression = aggression / CPodFloat(4);
    } else if (combatPower > CPodFloat() && fraction > limit && force->GetMorale() > CPodFloat(0.2)) {
        return false;
    }

    const CPodFloat roll = Random();
    if (combatPower > CPodFloat() && mergeable && roll < aggression && personnel > kSmallestDefiantUnit)
        return false;

    if (role != kEstabRoleStatic && mergeable && side != nullptr) {
        std::vector<ScenRealForce*> nearby;
        side->CollectOwnForcesWithin(nearby, force->GetLocation(), kMergeReach);
        std::erase_if(nearby, [force](ScenRealForce* other) { return other == force || !IsNotFallingBack(*other); });
        const auto pass = [&](auto&& accepts) {
            std::vector<ScenRealForce*> candidates;
            for (ScenRealForce* other : nearby)
                if (accepts(*other))
                    candidates.push_back(other);
            return PickMergeTarget(candidates, preferred, secondSuperior);
        };
        ScenRealForce* target = pass([force](ScenRealForce& other) { return IsSameUnitTypeInReach(*force, other); });
        DisbandMergeCriteria criteria;
        if (target == nullptr)
            target = pass([&](ScenRealForce& other) { return IsMergeCandidate(*force, other, criteria); });
        criteria.category = false;
        if (target == nullptr)
            target = pass([&](ScenRealForce& other) { return IsMergeCandidate(*force, other, criteria); });
        if (target == nullptr && role == kEstabRoleLineSupport) {
            criteria.arm = false;
            criteria.role = false;
            target = pass([&](ScenRealForce& other) { return IsMergeCandidate(*force, other, criteria); });
        }
        if (target != nullptr) {
            force->MergeInto(target);
            RemoveTaskOfGoneForce(*force);
            return true;
        }
    }

    // No unit takes it in: men drift away, or fall to the enemy where his
    // fire outweighs the side's own.
    CPodFloat low(0.01);
    CPodFloat high(0.05);
    bool lossKind = kDriftedAway;
    if (const ScenSideIntel* intel = force->GetSideIntel()) {
        const GridLoc cell(force->GetLocation());
        if (intel->GetLayer7SumNear(cell, kAttritionFireRadius) > intel->GetLayer0SumNear(cell, kAttritionFireRadius)) {
            low = CPodFloat(0.1);
            high = CPodFloat(0.2);
            lossKind = kLostToEnemy;
        }
    }
    if (FightingEquipmentRatio(*force, *estab) < CPodFloat(0.1)) {
        low = CPodFloat(0.5);
        high = CPodFloat(1);
    }
    const CPodFloat share = CPodFloatLerp(force->GetCombatReadiness(), low, high, 1);
    if (share > CPodFloat()) {
        force->ApplyCasualtyFraction(share, lossKind);
        if (force->GetPersonnel() > 0)
            return false;
    }
    RemoveTaskOfGoneForce(*force);
    return true;
}
