// What the side knows of the enemy's strength, the strength figures its
// victory points are scored with, and the retreating men around a place that
// a unit's morale weighs.

#include "allocation/EstimateCombatStrength.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPRect.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace
{
// Counters of ScenStrengthCounts, in their order.
enum ScenSideCounter : std::int32_t
{
    kScenCounterAntiPersonnelNear = 0,
    kScenCounterAntiArmourNear = 1,
    kScenCounterAntiArmourFar = 2,
    kScenCounterArmour = 3,
    kScenCounterEstabRating = 4,
    kScenCounterAfvs = 5,
    kScenCounterOtherVehicles = 6,
    kScenCounterHeavyWeapons = 7,
    kScenCounterPersonnel = 8,
    kScenCounterElements = 9,
};

// The counters are 32 bits wide; a sum beyond that stays at the limit rather
// than wrapping into a small or negative strength.
void ScenSideAddCount(ScenStrengthCounts& counts, ScenSideCounter counter, std::int64_t value)
{
    std::int32_t& slot = counts.counters[static_cast<std::size_t>(counter)];
    slot = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{slot} + value, INT32_MIN, INT32_MAX));
}

// A fraction a / b as CPodFloat, worked out in 64 bits and held to 1.0, so a
// large numerator cannot overflow the fixed-point range; b must be above 0.
CPodFloat ScenSideFractionUpToOne(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t raw = (numerator << CPodFloat::kFractionBits) / denominator;
    return CPodFloat::FromRaw(static_cast<std::int32_t>(std::clamp<std::int64_t>(raw, INT32_MIN, CPodFloat::kOne)));
}

// The enemy's personnel the strength base counts: every unit on the map, on
// its way as a reinforcement, or attached to another headquarters; held to
// 32 bits.
std::int32_t ScenSideCountEnemyPersonnel(const ScenSide* enemy)
{
    std::int64_t personnel = 0;
    if (enemy != nullptr)
        for (const CPodIDPtr<ScenRealForce>& entry : enemy->GetForces()) {
            const ScenRealForce* force = entry.Get();
            if (force == nullptr)
                continue;
            const std::int32_t status = force->GetStatus();
            if (force->GetSecondSuperior() != nullptr || status == kScenForceOnMap ||
                status == kScenForceReinforcement)
                personnel += force->GetPersonnel();
        }
    return static_cast<std::int32_t>(std::min<std::int64_t>(personnel, INT32_MAX));
}

// The ratio and the value a pending recompute (recalc at least 0) fixes from
// the stored base and the enemy's personnel counted now.
void ScenSideSettleStrength(std::int32_t recalc, std::int32_t storedBase, std::int32_t counted, CPodFloat& ratio,
                            std::int32_t& value)
{
    if (recalc != 0 && storedBase != 0) {
        // With no enemy personnel at all the stored base is not diminished:
        // the ratio is its limit, 1.0.
        ratio = counted > 0 ? ScenSideFractionUpToOne(storedBase, counted) : CPodFloat(1);
        value = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{storedBase} * recalc, INT32_MIN, INT32_MAX));
    } else {
        ratio = CPodFloat(0);
        value = 0;
    }
}

constexpr std::int32_t kScenArmourPersonnelWeight = 5;
// A retreating enemy counts while its last sighting is at most this old.
constexpr std::uint32_t kScenRetreatSightingMinutes = 5;

FPDateTime ScenSideNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Whether a retreating unit counts at the place: armour within its own radius.
bool ScenSideRetreatingWithin(const ScenBaseForce& force, const FPPoint<std::int32_t>& point,
                              std::int32_t armourRadius, std::int32_t radius, bool& armour)
{
    if (force.GetRoutStatus() < kScenRoutRetreating)
        return false;
    const EstabForce* estab = force.GetEstab();
    armour = estab != nullptr && estab->GetArm() == kEstabArmArmour;
    return !force.GetLocation().IsFartherThan(point, armour ? armourRadius : radius);
}
} // namespace

void ScenSide::SumKnownEnemyStrength(ScenStrengthCounts& counts) const
{
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies) {
        const ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || !picture->IsOnMap())
            continue;
        ScenSideAddCount(counts, kScenCounterAntiPersonnelNear, picture->GetAPerFirepower(1, 100));
        ScenSideAddCount(counts, kScenCounterAntiArmourNear, picture->GetAArmFirepower(1, 100));
        ScenSideAddCount(counts, kScenCounterAntiArmourFar, picture->GetAArmFirepower(1, 500));
        ScenSideAddCount(counts, kScenCounterArmour, picture->GetAFVArmour());
        ScenSideAddCount(counts, kScenCounterEstabRating, picture->GetScaledEstabRating());
        ScenSideAddCount(counts, kScenCounterAfvs, picture->GetAFVCount());
        ScenSideAddCount(counts, kScenCounterOtherVehicles, picture->GetOtherVehicleCount());
        ScenSideAddCount(counts, kScenCounterHeavyWeapons, picture->GetHeavyWeaponCount());
        ScenSideAddCount(counts, kScenCounterPersonnel, picture->GetPersonnel());
        // A picture's elements are what it is believed to field: men,
        // vehicles and heavy weapons.
        ScenSideAddCount(counts, kScenCounterElements,
                         std::int64_t{picture->GetPersonnel()} + picture->GetAFVCount() +
                             picture->GetOtherVehicleCount() + picture->GetHeavyWeaponCount());
    }
}

CPodFloat ScenSide::EstimateOnMapCombatStrength()
{
    ScenStrengthCounts counts;
    SumKnownEnemyStrength(counts);
    ScenForceGroup* onMap = m_onMapForceGroup.Get();
    ScenForceGroupValues empty;
    const ScenForceGroupValues* values = onMap != nullptr ? onMap->GetValues(false) : nullptr;
    return EstimateCombatStrength(values != nullptr ? *values : empty, counts, CPodFloat(1), CPodFloat(1));
}

void ScenSide::RecomputeStrength()
{
    const std::int32_t counted = ScenSideCountEnemyPersonnel(GetEnemySide());
    if (m_strengthRecalc >= 0) {
        ScenSideSettleStrength(m_strengthRecalc, m_strengthBase, counted, m_strengthRatio, m_strengthValue);
        m_strengthRecalc = -1;
        MarkModified();
    }
    SetStrengthBase(counted);
}

CPodFloat ScenSide::GetStrengthRatio()
{
    if (m_strengthRecalc != -1)
        RecomputeStrength();
    return m_strengthRatio;
}

std::int32_t ScenSide::GetStrengthValue()
{
    if (m_strengthRecalc != -1)
        RecomputeStrength();
    return m_strengthValue;
}

void ScenSide::SetStrengthRecalc(std::int32_t multiplier)
{
    m_strengthRecalc = multiplier;
    MarkModified();
}

void ScenSide::SetStrengthRatio(CPodFloat ratio)
{
    m_strengthRatio = ratio;
    MarkModified();
}

void ScenSide::SetStrengthValue(std::int32_t value)
{
    m_strengthValue = value;
    MarkModified();
}

void ScenSide::SetStrengthBase(std::int32_t base)
{
    m_strengthBase = base;
    MarkModified();
}

std::int32_t ScenSide::GetLossPoints()
{
    const CPodFloat ratio = GetStrengthRatio();
    const std::int32_t value = GetStrengthValue();
    if (ratio <= CPodFloat(0) || value <= 0)
        return 0;
    // With no enemy personnel left as the base, any loss inflicted counts in
    // full and none counts nothing: the limits of losses / base.
    CPodFloat inflicted;
    if (m_strengthBase > 0)
        inflicted = ScenSideFractionUpToOne(std::max(m_personnelLosses, 0), m_strengthBase);
    else
        inflicted = m_personnelLosses > 0 ? CPodFloat(1) : CPodFloat(0);
    const CPodFloat share = std::min(CPodFloat(1), inflicted / ratio);
    // In 64 bits: a value above the fixed-point range would wrap as a CPodFloat.
    return static_cast<std::int32_t>((std::int64_t{share.GetRaw()} * value) >> CPodFloat::kFractionBits);
}

ScenSide::VictoryFigures ScenSide::GetVictoryFigures() const
{
    // What RecomputeStrength would settle, into locals.
    CPodFloat ratio = m_strengthRatio;
    std::int32_t value = m_strengthValue;
    std::int32_t base = m_strengthBase;
    if (m_strengthRecalc != -1) {
        const std::int32_t counted = ScenSideCountEnemyPersonnel(GetEnemySide());
        if (m_strengthRecalc >= 0)
            ScenSideSettleStrength(m_strengthRecalc, m_strengthBase, counted, ratio, value);
        base = counted;
    }
    VictoryFigures figures;
    figures.destroyEnemyPoints = value;
    figures.totalPoints = m_pointsTotalOverride != 0
                              ? m_pointsTotalOverride
                              : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                    std::int64_t{m_pointsBase} + value, INT32_MIN, INT32_MAX));
    if (ratio <= CPodFloat(0))
        return figures;
    CPodFloat inflicted;
    if (base > 0)
        inflicted = ScenSideFractionUpToOne(std::max(m_personnelLosses, 0), base);
    else
        inflicted = m_personnelLosses > 0 ? CPodFloat(1) : CPodFloat(0);
    figures.killRatio = std::min(CPodFloat(1), inflicted / ratio);
    if (value > 0)
        figures.destroyEnemyEarned = static_cast<std::int32_t>(
            (std::int64_t{figures.killRatio.GetRaw()} * value) >> CPodFloat::kFractionBits);
    return figures;
}

std::int32_t ScenSide::GetCurrentPoints()
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{GetLossPoints()} + m_victoryPoints, INT32_MIN, INT32_MAX));
}

std::int32_t ScenSide::GetProjectedPoints()
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{GetLossPoints()} + m_projectedVictoryPoints, INT32_MIN, INT32_MAX));
}

std::int32_t ScenSide::GetPointsTotalBase()
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{m_pointsBase} + GetStrengthValue(), INT32_MIN, INT32_MAX));
}

std::int32_t ScenSide::GetPointsTotal()
{
    return m_pointsTotalOverride != 0 ? m_pointsTotalOverride : GetPointsTotalBase();
}

std::int32_t ScenSide::GetRetreatingEnemyPersonnelNear(const FPPoint<std::int32_t>& point,
                                                       std::int32_t armourRadius, std::int32_t radius) const
{
    const FPDateTime now = ScenSideNow();
    std::int64_t personnel = 0;
    const auto addRetreating = [&](const ScenIntelEnemyForce* picture) {
        // Retreating and near first: most pictures of a large battle are
        // neither, and then cost no look at their report's age or their
        // real unit. The tests only read, so their order changes no sum.
        bool armour = false;
        if (picture == nullptr || !ScenSideRetreatingWithin(*picture, point, armourRadius, radius, armour) ||
            picture->GetInfoAgeBand() != 0)
            return false;
        const ScenRealForce* real = picture->GetRealForce();
        if (real == nullptr || !real->IsOnMap())
            return false;
        // A sighting stamped after now is not old.
        const FPDateTime seen = picture->GetLastSeenTime();
        if (seen < now && (now - seen).GetMinutes() > kScenRetreatSightingMinutes)
            return false;
        personnel += std::int64_t{picture->GetPersonnel()} * (armour ? kScenArmourPersonnelWeight : 1);
        return false;
    };
    ForEachKnownEnemyNear(point, std::max(armourRadius, radius), addRetreating);
    return static_cast<std::int32_t>(std::min<std::int64_t>(personnel, INT32_MAX));
}

std::int32_t ScenSide::GetRetreatingOwnPersonnelNear(const FPPoint<std::int32_t>& point, std::int32_t armourRadius,
                                                     std::int32_t radius, const ScenRealForce* leaveOut) const
{
    // Every unit's morale asks this each minute: the scenario's filing of
    // units by place gives the few standing near the point. A unit within
    // the larger radius stands inside the square of that half-side, edges
    // included; the sum is the same whichever order the units come in.
    CPodDatabase* database = GetDatabase();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    std::vector<ScenRealForce*> near;
    if (database != nullptr && scenario != nullptr && scenario->GetDatabase() == database) {
        const std::int64_t reach = std::max({std::int64_t{armourRadius}, std::int64_t{radius}, std::int64_t{0}});
        const auto bound = [](std::int64_t value) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
        };
        const FPRect<std::int32_t> square(bound(point.x - reach), bound(point.y - reach), bound(point.x + reach),
                                          bound(point.y + reach));
        scenario->CollectForcesStandingInRect(square, near);
        // The filing holds both sides' units.
        std::erase_if(near, [this](const ScenRealForce* force) { return force->GetSide() != this; });
    } else {
        // A side outside the running scenario has no filing to ask.
        for (const CPodIDPtr<ScenRealForce>& entry : m_forces)
            if (ScenRealForce* force = entry.Get())
                near.push_back(force);
    }
    std::int64_t personnel = 0;
    for (const ScenRealForce* force : near) {
        if (force == nullptr || force == leaveOut || !force->IsOnMap())
            continue;
        bool armour = false;
        if (!ScenSideRetreatingWithin(*force, point, armourRadius, radius, armour))
            continue;
        personnel += std::int64_t{force->GetPersonnel()} * (armour ? kScenArmourPersonnelWeight : 1);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(personnel, INT32_MAX));
}
