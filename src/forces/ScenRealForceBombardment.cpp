// What a unit adds to fire it delivers or receives, apart from the
// aftermath: which of its weapons join a bombardment and how many, how many
// of its armoured vehicles show themselves to enemy fire, and the weight of
// recent bombardments and air strikes on it, which fades a fifth at a time.

#include "estab/EstabFireTable.h"
#include "estab/EstabForce.h"
#include "estab/EstabSubEquipment.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitEquipment.h"
#include "forces/VectorVehicleTarget.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The terrain effect that shelters a unit from fire.
constexpr std::int32_t kBombardmentTerrainEffect = 1;
// The rate of a unit hit with no men left to share the hits.
constexpr std::int32_t kBombardmentRateWithoutMen = 20;
// The largest whole number a fraction can hold.
constexpr std::int64_t kBombardmentFloatMax = 524287;

bool BombardmentCanBombard(const EstabEquipment* item)
{
    const auto* weapon = dynamic_cast<const EstabWeapon*>(item);
    return weapon != nullptr && weapon->GetMaxRange(kEstabTableBombard) > 0;
}

// The part of a count that fires with the fraction k (0..1): the count
// itself for k = 1, chance-rounded otherwise. Counts beyond what a fraction
// can hold are held at its largest whole number first.
std::int32_t BombardmentFiring(std::int64_t count, CPodFloat k)
{
    const std::int64_t held = std::clamp<std::int64_t>(count, 0, kBombardmentFloatMax);
    const std::int64_t rounded = RandomRound(CPodFloat(static_cast<int>(held)) * k);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min(count, rounded), 0, held));
}

// A counter after one decay: four fifths of it, the fraction dropped.
std::int16_t BombardmentDecayed(std::int16_t value)
{
    return static_cast<std::int16_t>((CPodFloat(static_cast<int>(value)) * CPodFloat(0.8)).ToInt());
}

// Hits per man: hits x terrain shelter x experience, shared by the men.
CPodFloat BombardmentRate(std::int16_t hits, const ScenRealForce& unit)
{
    if (hits == 0)
        return CPodFloat();
    const CPodFloat experience = CPodFloatLerp(unit.GetExperience(), CPodFloat(1), CPodFloat(1.5), 1);
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Without a map there is no ground to shelter in.
    CPodFloat shelter = terrain != nullptr ? terrain->GetEffectAt(kBombardmentTerrainEffect, unit.GetLocation(),
                                                                  unit.GetDeployment(), unit.GetFormation())
                                           : CPodFloat(1);
    Clamp(CPodFloat(), shelter, CPodFloat(1));
    const CPodFloat weight = CPodFloat(static_cast<int>(hits)) * shelter * experience;
    const std::int32_t personnel = unit.GetPersonnel();
    if (personnel <= 0)
        return CPodFloat(kBombardmentRateWithoutMen);
    return weight / CPodFloat(static_cast<int>(std::min<std::int64_t>(personnel, kBombardmentFloatMax)));
}
} // namespace

CPodFloat ScenRealForce::GetBombardmentFactor() const
{
    const CPodFloat cohesion = CPodFloatLerp(GetCohesion(), CPodFloat(0.8), CPodFloat(1), 0);
    const CPodFloat training = CPodFloatLerp(GetTraining(), CPodFloat(0.8), CPodFloat(1), 0);
    const CPodFloat experience = CPodFloatLerp(GetExperience(), CPodFloat(0.8), CPodFloat(1), 0);
    const CPodFloat suppression = CPodFloat(1) - GetSuppression();
    return std::min(CPodFloat(1), cohesion * training * experience * suppression);
}

void ScenRealForce::PrepareBombardment(std::vector<ScenBlastEffect>& list) const
{
    const CPodFloat k = GetBombardmentFactor();
    for (const ScenUnitEquipment& entry : GetEquipment()) {
        const std::int32_t count = entry.GetCount();
        if (count == 0)
            continue;
        EstabEquipment* item = entry.GetItem();
        if (item == nullptr)
            continue;
        if (BombardmentCanBombard(item)) {
            const std::int32_t rounds = BombardmentFiring(count, k);
            if (rounds > 0) {
                ScenBlastEffect record;
                record.weapon = static_cast<EstabWeapon*>(item);
                record.rounds = rounds;
                list.push_back(record);
            }
        }
        std::vector<const EstabEquipment*> path{item};
        AddBombardWeapons(*item, count, list, k, path);
    }
}

void ScenRealForce::AddBombardWeapons(const EstabEquipment& item, std::int64_t carriers,
                                      std::vector<ScenBlastEffect>& list, CPodFloat k,
                                      std::vector<const EstabEquipment*>& path) const
{
    // Mounted items nest a few levels at most; an item met again on its own
    // path, or a nesting deeper than any real mounting, is bad data.
    if (path.size() > kSubEquipmentDepthCap)
        return;
    for (const EstabSubEquipment& sub : item.GetSubEquipment()) {
        const std::int32_t count = sub.GetCount();
        EstabEquipment* subItem = sub.GetEquipment();
        if (count == 0 || subItem == nullptr)
            continue;
        if (std::find(path.begin(), path.end(), subItem) != path.end())
            continue;
        if (BombardmentCanBombard(subItem)) {
            const std::int64_t total = SaturatingCount(std::int64_t{count} * carriers);
            ScenBlastEffect record;
            record.weapon = static_cast<EstabWeapon*>(subItem);
            record.rounds = BombardmentFiring(total, k);
            list.push_back(record);
        }
        // The mounting's own count is passed down, not the carriers': a gun
        // on a turret fires with the turrets each carrier has.
        path.push_back(subItem);
        AddBombardWeapons(*subItem, count, list, k, path);
        path.pop_back();
    }
}

void ScenRealForce::AddExposedVehicleTargets(VectorVehicleTarget& out, CPodFloat exposure) const
{
    const CPodFloat cohesion = CPodFloatLerp(GetCohesion(), CPodFloat(0.8), CPodFloat(1), 1);
    const CPodFloat training = CPodFloatLerp(GetTraining(), CPodFloat(0.8), CPodFloat(1), 1);
    const CPodFloat experience = CPodFloatLerp(GetExperience(), CPodFloat(0.8), CPodFloat(1), 1);
    for (const ScenUnitEquipment& entry : GetEquipment()) {
        auto* vehicle = dynamic_cast<EstabVehicle*>(entry.GetItem());
        if (vehicle == nullptr || !vehicle->IsAFV())
            continue;
        // An entry with none left still takes its draw, so the draws stay
        // in step with the list.
        const CPodFloat k = std::min(CPodFloat(1), exposure * cohesion * training * experience);
        const std::int32_t shown = BombardmentFiring(entry.GetCount(), k);
        for (std::int32_t i = 0; i < shown; ++i)
            out.Append(VehicleTarget(vehicle));
    }
}

CPodFloat ScenRealForce::GetIncomingBombardmentRate() const
{
    if (m_bombardCount == 0)
        return CPodFloat();
    CPodFloat armour(1);
    const EstabForce* estab = GetEstab();
    const std::int32_t targetClass = estab != nullptr ? estab->GetTargetClass() : kEstabTargetSoft;
    if (targetClass == kEstabTargetHard ||
        (targetClass == kEstabTargetMixed && GetDeployment() == kScenDeploymentUndeployed)) {
        // Heavier armour shrugs off more of the same shelling.
        const CPodFloat a = GetArmourPerAFV();
        if (a <= CPodFloat(10))
            armour = CPodFloatLerp(a / 10, CPodFloat(0.15), CPodFloat(0.25), 1);
        else if (a > CPodFloat(20))
            armour = CPodFloat(0.05);
        else
            armour = CPodFloatLerp(a / 20, CPodFloat(0.05), CPodFloat(0.15), 1);
    }
    if (GetPersonnel() <= 0)
        return CPodFloat(kBombardmentRateWithoutMen);
    return BombardmentRate(m_bombardCount, *this) * armour;
}

CPodFloat ScenRealForce::GetIncomingStrikeRate() const
{
    return BombardmentRate(m_strikeCount, *this);
}

void ScenRealForce::DecayFireCounters()
{
    for (std::int16_t& entry : m_incomingFireVsPersonnel)
        entry = BombardmentDecayed(entry);
    for (std::int16_t& entry : m_incomingFireVsVehicles)
        entry = BombardmentDecayed(entry);
    m_bombardCount = BombardmentDecayed(m_bombardCount);
    m_strikeCount = BombardmentDecayed(m_strikeCount);
    MarkModified();
}

std::int64_t ScenRealForce::SaturatingCount(std::int64_t count)
{
    return std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max());
}
