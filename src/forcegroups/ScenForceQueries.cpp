/*
 * Answers questions about a single unit, many by passing them straight to the unit record and the
 * rest by combining that record with its establishment. The establishment can be null, and the
 * methods that read it from a unit then answer false or 0, or pass over the subordinate in
 * question. Nothing is kept between calls, so an answer describes the unit only as it stood at the
 * call.
 */
#include "forcegroups/ScenForceQueries.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCommander.h"

#include <algorithm>

ScenRealForce* ScenForceQueries::GetChainSuperior(const ScenRealForce& force)
{
    return force.GetSecondSuperior();
}

bool ScenForceQueries::IsSeniorTo(const ScenRealForce& force, const ScenRealForce& other)
{
    return force.IsSeniorTo(&other);
}

ScenRealForce* ScenForceQueries::FindBaseSubordinate(const ScenRealForce& force)
{
    // The first match in list order wins. Entries that resolve to null, are off the map or have no
    // establishment are skipped without ending the search.
    for (const CPodIDPtr<ScenRealForce>& entry : force.GetSubordinates()) {
        ScenRealForce* subordinate = entry.Get();
        if (subordinate == nullptr || !subordinate->IsOnMap())
            continue;
        const EstabForce* estab = subordinate->GetEstab();
        if (estab != nullptr && estab->GetRole() == kEstabRoleBase)
            return subordinate;
    }
    return nullptr;
}

bool ScenForceQueries::GetUnitFlag(const ScenRealForce& force)
{
    return force.GetPlayerOrdersFlag();
}

bool ScenForceQueries::IsRefueling(const ScenRealForce& force)
{
    return force.GetReactionStatus() == kScenReactionRefueling;
}

bool ScenForceQueries::IsLowOnFuel(const ScenRealForce& force, CPodFloat threshold)
{
    const CPodFloat level = force.GetFuelLevelIfUsed();
    // A negative level marks a unit that uses no fuel, so it is ruled out first; otherwise it
    // would pass as low. With a threshold of 0.25, a level of 0.25 is low and -1 is not.
    return level >= CPodFloat(0) && level <= threshold;
}

bool ScenForceQueries::CanBombard(const ScenRealForce& force)
{
    const EstabForce* estab = force.GetEstab();
    return estab != nullptr && CanDoTaskType(*estab, kEstabTaskBombard) && GetFireRangeHigh(force) != 0;
}

bool ScenForceQueries::IsHQ(const ScenRealForce& force)
{
    const EstabForce* estab = force.GetEstab();
    return estab != nullptr && estab->GetRole() == kEstabRoleHQ;
}

bool ScenForceQueries::IsHQOfSizeAtLeast(const ScenRealForce& force, std::int32_t sizeCode)
{
    const EstabForce* estab = force.GetEstab();
    // Lower codes count as larger sizes, hence the "at most" test: for a sizeCode of 5, HQs coded
    // 4 and 5 pass and one coded 6 does not.
    return estab != nullptr && estab->GetRole() == kEstabRoleHQ && estab->GetSize() <= sizeCode;
}

bool ScenForceQueries::CanDoTaskType(const EstabForce& estab, std::int32_t taskType)
{
    // Keeps an out-of-range task type from reaching GetCapability as an index.
    if (taskType < 0 || taskType >= kEstabTaskTypeCount)
        return false;
    return estab.GetCapability(taskType).IsEnabled();
}

FPDateTime ScenForceQueries::GetLatestActivityTime(const ScenRealForce& force)
{
    return force.GetLatestActivityTime();
}

std::int32_t ScenForceQueries::GetFireRangeHigh(const ScenRealForce& force)
{
    return force.GetBombardMaxRange(1);
}

std::int32_t ScenForceQueries::GetFireRangeLow(const ScenRealForce& force)
{
    return force.GetBombardMinRange(1);
}

std::int32_t ScenForceQueries::GetFireRangeExtra(const ScenRealForce& force)
{
    return force.GetBombardWeaponCount();
}

std::int32_t ScenForceQueries::GetScaledEstabRating(const ScenRealForce& force)
{
    const EstabForce* estab = force.GetEstab();
    if (estab == nullptr)
        return 0;
    // The fraction is dropped only after multiplying: a value of 7 at a ratio of 0.5 gives 3,
    // whereas cutting the ratio first would give 0.
    return (static_cast<std::int32_t>(estab->GetSecondValue()) * force.GetPersonnelRatio()).ToInt();
}

CPodFloat ScenForceQueries::GetScaledThirdRating(const ScenRealForce& force)
{
    const EstabForce* estab = force.GetEstab();
    if (estab == nullptr)
        return CPodFloat(0);
    return static_cast<std::int32_t>(estab->GetThirdValue()) * force.GetPersonnelRatio();
}

std::int32_t ScenForceQueries::GetScaledEngineerRating(const ScenRealForce& force)
{
    return force.GetScaledBridgingCount();
}

CPodFloat ScenForceQueries::GetCombatPower(const ScenRealForce& force)
{
    return force.GetCombatPower();
}

CPodFloat ScenForceQueries::GetRate(const ScenRealForce& force, std::int32_t which)
{
    switch (which) {
    case 0:
        return force.GetFirePressure();
    case 1:
        return force.GetIncomingBombardmentRate();
    case 2:
        return force.GetIncomingStrikeRate();
    default:
        return CPodFloat(0);
    }
}

CPodFloat ScenForceQueries::GetCommanderRating(const ScenRealForce& force)
{
    const ScenCommander* commander = force.GetCommander();
    // A unit without a commander gets the neutral rating, not 0, so that a missing commander does
    // not read as the worst one.
    return commander != nullptr ? commander->GetEfficiency() : ScenRealForce::kNeutralCommanderRating;
}

CPodFloat ScenForceQueries::GetConditionFactor(const ScenRealForce& force)
{
    return force.GetConditionFactor();
}
