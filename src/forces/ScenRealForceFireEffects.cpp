// What fire, bombardments, air strikes and demolitions do to a unit: how
// exposed its men and armoured vehicles are before the resolution, and the
// aftermath it applies to itself afterwards.

#include "allocation/ComputeForceAggression.h"
#include "combat/FireTarget.h"
#include "estab/EstabVehicle.h"
#include "events/ScenReport.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kFireEffectsMaxBombardCount = 255;
// A crew out of fire this long may have a hatch open.
constexpr std::uint32_t kFireEffectsQuietMinutes = 10;
// Suppression can build no higher under cover.
constexpr CPodFloat kFireEffectsCoveredSuppressionCap(0.85);
// The terrain effect that weighs fire on a unit.
constexpr std::int32_t kFireEffectsTerrainEffect = 1;
constexpr std::int32_t kFireEffectsReportCategory = 1;

std::int32_t FireEffectsMin(std::int64_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(a, b));
}

// Where the men of a unit are, walking its equipment list in order with the
// men not yet placed: the crews (and, for an area effect, riders) of
// open-topped AFVs, the crews of closed ones; crews of other vehicles stay
// among the exposed men. The closed-crew hook may move one man of an entry
// to the open-topped occupants.
struct FireEffectsExposure
{
    std::int32_t openTopOccupants = 0;
    std::int32_t closedCrews = 0;
    std::int32_t openTopAFVs = 0;
    std::int32_t closedAFVs = 0;
    CPodFloat afvFootprint;
};

const EstabVehicle* FireEffectsAsVehicle(const EstabEquipment* item)
{
    return item != nullptr && item->IsKindOf(EstabVehicle::GetStaticClassID())
               ? static_cast<const EstabVehicle*>(item)
               : nullptr;
}

template <class HatchOpen>
FireEffectsExposure FireEffectsWalk(const ScenRealForce& unit, bool mounted, HatchOpen hatchOpen)
{
    FireEffectsExposure exposure;
    std::int32_t remaining = unit.GetPersonnel();
    for (const ScenUnitEquipment& entry : unit.GetEquipment()) {
        if (remaining <= 0)
            break;
        const EstabVehicle* vehicle = FireEffectsAsVehicle(entry.GetItem());
        if (vehicle == nullptr)
            continue;
        const std::int32_t count = entry.GetCount();
        const std::int64_t crew = std::int64_t{vehicle->GetCrew()} * count;
        if (!vehicle->IsAFV()) {
            remaining -= FireEffectsMin(crew, remaining);
            continue;
        }
        const EstabEquipmentSize size = vehicle->GetSize();
        exposure.afvFootprint += CPodFloat(count) * size.GetLength() * size.GetWidth();
        if (vehicle->IsOpenTop()) {
            exposure.openTopAFVs += count;
            std::int32_t n = FireEffectsMin(crew, remaining);
            exposure.openTopOccupants += n;
            remaining -= n;
            if (mounted) {
                n = FireEffectsMin(std::int64_t{vehicle->GetTroopCapacity()} * count, remaining);
                exposure.openTopOccupants += n;
                remaining -= n;
            }
        } else {
            exposure.closedAFVs += count;
            std::int32_t n = FireEffectsMin(crew, remaining);
            if (hatchOpen(n)) {
                exposure.openTopOccupants += 1;
                remaining -= 1;
                n -= 1;
            }
            exposure.closedCrews += n;
            remaining -= n;
        }
    }
    return exposure;
}

// The crew positions of the non-armoured equipment, one group per entry:
// each of its items has max(1, crew / 2) positions, numbered from 0.
struct FireEffectsCrewGroup
{
    EstabEquipment* item = nullptr;
    std::int64_t first = 0;
    std::int64_t positionsPerItem = 1;
    std::int32_t crew = 0;
};
} // namespace

void ScenRealForce::ApplyStrikeEffects(CPodFloat severity, bool bombardment, bool airStrike)
{
    CPodFloat loss = std::max(CPodFloat(0.01), severity / 2);
    if (bombardment)
        loss = std::max(CPodFloat(0.005), loss * 4);
    if (airStrike)
        loss = std::max(CPodFloat(0.01), loss * 8);
    CPodFloat cohesion = GetCohesion() * (CPodFloat(1) - loss);
    Clamp(CPodFloat(), cohesion, CPodFloat(1));
    SetCohesion(cohesion);

    if (severity > CPodFloat()) {
        CPodFloat moraleLoss = severity / 2;
        if (bombardment)
            moraleLoss *= 2;
        if (airStrike)
            moraleLoss *= 4;
        CPodFloat morale = GetMorale() - moraleLoss;
        Clamp(kMinMorale, morale, CPodFloat(1));
        SetMorale(morale);
        // Only a unit that still has something to learn learns from it.
        if (Random() > GetExperience()) {
            CPodFloat experience = GetExperience() + CPodFloat(0.001);
            Clamp(CPodFloat(), experience, CPodFloat(1));
            SetExperience(experience);
        }
    }
    MarkModified();
}

void ScenRealForce::ApplyBombardmentEffects(ScenForceInArea& record, std::int32_t mode)
{
    const CPodFloat intensity = record.intensity;
    if (intensity > CPodFloat() && mode != kDemolitionMode)
        AddBombardCount(intensity.ToInt());

    const std::int64_t exposed =
        std::int64_t{record.exposedMen} + record.openTopOccupants + record.closedCrews;
    if (exposed > 0) {
        const std::int32_t men = FireEffectsMin(exposed, std::numeric_limits<std::int32_t>::max());
        const std::int32_t hit = std::min(std::max(record.casualties, 0), men);
        ApplyStrikeEffects(CPodFloat::FromRatio(hit, men), true, false);

        // Men in armour feel the same weight of fire far less.
        const std::int64_t weighted =
            std::int64_t{record.exposedMen} + 4 * std::int64_t{record.openTopOccupants} + 6 * std::int64_t{record.closedCrews};
        CPodFloat suppression = intensity * CPodFloat(0.8);
        if (weighted > 0)
            suppression /= FireEffectsMin(weighted, std::numeric_limits<std::int32_t>::max());

        CPodFloat aggression;
        ComputeForceAggression(aggression, this, GetTask());
        const CPodFloat aggressionFactor = CPodFloatLerp(aggression, CPodFloat(0.75), CPodFloat(1.25), 1);
        MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        // Without a map there is no ground to shelter in.
        const CPodFloat effect =
            terrain != nullptr ? terrain->GetEffectAt(kFireEffectsTerrainEffect, GetLocation(), GetDeployment(), GetFormation())
                               : CPodFloat(1);
        const CPodFloat terrainFactor = CPodFloatLerp(effect, CPodFloat(0.5), CPodFloat(1), 0);
        suppression = suppression * (aggressionFactor * terrainFactor);
        suppression = GetSuppression() + suppression;
        const CPodFloat cap =
            terrain != nullptr && terrain->IsCoveredArea(GetLocation(), 0) ? kFireEffectsCoveredSuppressionCap : CPodFloat(1);
        Clamp(CPodFloat(), suppression, cap);
        SetSuppression(suppression);
    }

    if (GetPersonnel() <= 0 && IsOnMap()) {
        Destroy(kScenRemovalKilled);
        const std::string name = GetSecondName();
        std::string text;
        if (IsOnMap())
            text = "Sir, '" + name + "' was destroyed but has been reformed.";
        else if (mode == kDemolitionMode)
            text = "Sir, I regret to inform you that '" + name + "' has been destroyed during a demolition.";
        else
            text = "Sir, I regret to inform you that '" + name + "' has been destroyed during a bombardment.";
        PostReport(GetHumanPlayer(), nullptr, kFireEffectsReportCategory, GetLocation(), text, 0);
    }
}

void ScenRealForce::FillStrikeExposure(ScenForceInArea& record) const
{
    const FireEffectsExposure exposure = FireEffectsWalk(*this, CanMoveMounted(), [](std::int32_t) { return false; });
    record.openTopOccupants += exposure.openTopOccupants;
    record.closedCrews += exposure.closedCrews;
    record.openTopAFVs += exposure.openTopAFVs;
    record.closedAFVs += exposure.closedAFVs;
    record.afvFootprint += exposure.afvFootprint;
    record.exposedMen = std::max(0, GetPersonnel() - record.openTopOccupants - record.closedCrews);
}

void ScenRealForce::FillFireExposure(FireTarget& record) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    const bool quiet = (now - GetLastAntiPersonnelHitTime()).GetMinutes() > kFireEffectsQuietMinutes;
    // A crew with nobody in it has no hatch to open; the draw is made all the
    // same, so that the sequence of draws does not depend on it.
    const auto hatchOpen = [quiet](std::int32_t crew) { return quiet && Random() < CPodFloat(0.5) && crew > 0; };
    const FireEffectsExposure exposure = FireEffectsWalk(*this, CanMoveMounted(), hatchOpen);
    record.openTopOccupants += exposure.openTopOccupants;
    record.closedCrews += exposure.closedCrews;
    record.openTopAFVs += exposure.openTopAFVs;
    record.closedAFVs += exposure.closedAFVs;
    record.exposedMen = std::max(0, GetPersonnel() - record.openTopOccupants - record.closedCrews);
    record.moveRate = GetMoveRate();
    record.deployment = GetDeployment();
}

void ScenRealForce::ApplyCrewCasualties(std::int32_t casualties)
{
    std::vector<FireEffectsCrewGroup> groups;
    std::int64_t size = 0;
    for (const ScenUnitEquipment& entry : m_equipment) {
        EstabEquipment* item = entry.GetItem();
        if (item == nullptr || entry.GetCount() <= 0)
            continue;
        const EstabVehicle* vehicle = FireEffectsAsVehicle(item);
        if (vehicle != nullptr && vehicle->IsAFV())
            continue;
        FireEffectsCrewGroup group;
        group.item = item;
        group.first = size;
        group.crew = item->GetCrew();
        group.positionsPerItem = std::max<std::int64_t>(1, group.crew / 2);
        groups.push_back(group);
        size += group.positionsPerItem * entry.GetCount();
    }
    if (size == 0)
        return;
    // The positions are numbered, not listed: a large equipment count must
    // not become a list of that length.
    const std::int32_t drawSize = FireEffectsMin(size, std::numeric_limits<std::int32_t>::max() - 1);
    const auto groupOf = [&groups](std::int64_t position) {
        const auto after = std::upper_bound(groups.begin(), groups.end(), position,
                                            [](std::int64_t p, const FireEffectsCrewGroup& g) { return p < g.first; });
        return after - 1;
    };

    std::vector<std::int64_t> hits;
    for (std::int64_t used = 0; used < casualties;) {
        const std::int32_t drawn = std::max(0, RandomInt(drawSize) - 1);
        const std::int64_t position = std::min<std::int64_t>(drawn, size - 1);
        hits.push_back(position);
        // A position of an item without crew still uses up a man, so the
        // drawing always ends.
        used += std::max(1, groupOf(position)->crew);
    }
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());

    // One item is lost once, however many of its positions were hit.
    const FireEffectsCrewGroup* lastGroup = nullptr;
    std::int64_t lastItem = -1;
    ScenSide* side = GetLossCounterSide();
    for (const std::int64_t position : hits) {
        const auto group = groupOf(position);
        const std::int64_t itemIndex = (position - group->first) / group->positionsPerItem;
        if (&*group == lastGroup && itemIndex == lastItem)
            continue;
        lastGroup = &*group;
        lastItem = itemIndex;
        SetEquipmentCount(group->item, std::max(0, GetEquipmentCount(group->item) - 1));
        if (side != nullptr)
            side->AddEquipmentLosses(group->item, 1, 0);
    }
}

void ScenRealForce::SetSuppression(CPodFloat suppression)
{
    m_suppression = suppression;
    MarkModified();
}

void ScenRealForce::AddBombardCount(std::int32_t count)
{
    const std::int64_t total = std::int64_t{m_bombardCount} + count;
    m_bombardCount = static_cast<std::int16_t>(std::clamp<std::int64_t>(total, 0, kFireEffectsMaxBombardCount));
    MarkModified();
}
