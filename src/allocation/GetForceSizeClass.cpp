/*
 * Turns a personnel count into a size class and the class into ranges, staff and stock figures and
 * a movement factor. The two ranges share one helper that differs only in the table it is given,
 * while the staff and stock figures are read from the scenario's constant tables. The movement
 * factor also depends on the formation record of the current scenario.
 */
#include "allocation/GetForceSizeClass.h"

#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabSizeClass.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenScenario.h"

#include <array>

namespace
{
// Metres, indexed by size class with the largest forces first; the tables below use the same
// order.
constexpr std::array<std::int32_t, kEstabSizeClassCount> kForceSizeContactRange{2000, 2000, 2000, 1000, 1000,
                                                                                1000, 500,  500,  500};
constexpr std::array<std::int32_t, kEstabSizeClassCount> kForceSizeEngagementRange{20000, 15000, 10000, 8000, 5000,
                                                                                   3000,  2000,  2000,  2000};
constexpr std::array<CPodFloat, kEstabSizeClassCount> kForceSizeSizeMoveFactor{
    CPodFloat(0.5),  CPodFloat(0.6), CPodFloat(0.67), CPodFloat(0.75), CPodFloat(0.8),
    CPodFloat(0.85), CPodFloat(1.0), CPodFloat(1.0),  CPodFloat(1.0)};
// An armour-heavy group reaches and is reached this much farther.
constexpr std::int32_t kForceSizeArmourHeavyExtraRange = 1500;
constexpr std::int32_t kForceSizeArmourHeavyComposition = 1;

// Guards the local arrays, which must not be indexed with an unknown or out-of-scale class.
bool ForceSizeIsSizeClass(std::int32_t sizeClass)
{
    return sizeClass >= 0 && sizeClass < kEstabSizeClassCount;
}

std::int32_t ForceSizeRangeForSize(const std::array<std::int32_t, kEstabSizeClassCount>& table,
                                   const ScenRealForce& force, const ScenForceGroupValues* values)
{
    // Stays -1 when there are neither values nor an establishment, which makes the base range 0.
    std::int32_t sizeClass = -1;
    // Given values win over the establishment: 1200 men are class 4, so the contact range is 1000
    // m, or 2500 m if the group is armour-heavy.
    if (values != nullptr)
        sizeClass = GetForceSizeClass(values->personnel);
    else if (const EstabForce* estab = force.GetEstab())
        sizeClass = estab->GetSize();
    std::int32_t range = ForceSizeIsSizeClass(sizeClass) ? table[static_cast<std::size_t>(sizeClass)] : 0;
    if (values != nullptr && values->GetCompositionClass() == kForceSizeArmourHeavyComposition)
        range += kForceSizeArmourHeavyExtraRange;
    return range;
}
} // namespace

std::int32_t GetForceSizeClass(std::int32_t personnel)
{
    // One set of thresholds for the whole program: the establishment
    // database sizes its records with the same function.
    return GetSizeClassForPersonnel(personnel);
}

CPodFloat GetMinStaffEfficiency(std::int32_t sizeClass)
{
    // No range check is needed here, as the table itself takes the nearest entry for a class
    // outside the scale.
    return ScenConstantTables::GetStaffOverloadFloor(sizeClass);
}

CPodFloat GetStaffOverloadRatio(std::int32_t sizeClass)
{
    return ScenConstantTables::GetEchelonFactorCap(sizeClass);
}

CPodFloat GetStandardStockLevelForSize(std::int32_t sizeClass)
{
    return ScenConstantTables::GetDepotStandardStockLevel(sizeClass);
}

std::int32_t GetContactRangeForSize(const ScenRealForce& force, const ScenForceGroupValues* values)
{
    return ForceSizeRangeForSize(kForceSizeContactRange, force, values);
}

std::int32_t GetEngagementRangeForSize(const ScenRealForce& force, const ScenForceGroupValues* values)
{
    return ForceSizeRangeForSize(kForceSizeEngagementRange, force, values);
}

CPodFloat GetFormationSizeMoveFactor(std::int32_t personnel, std::int32_t formationType)
{
    const std::int32_t sizeClass = GetForceSizeClass(personnel);
    const CPodFloat size =
        ForceSizeIsSizeClass(sizeClass) ? kForceSizeSizeMoveFactor[static_cast<std::size_t>(sizeClass)] : CPodFloat(1);
    // Without a scenario or an effects record the formation itself does not slow the group.
    CPodFloat formation(1);
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        if (const EstabFormationEffects* effects = scenario->GetFormationEffects(formationType))
            formation = effects->GetFactor();
    // The product is the position between the two bounds, not the result: 80000 men give 0.5, and
    // with a formation factor of 1 the outcome is 0.85.
    return CPodFloatLerp(formation * size, CPodFloat(0.7), CPodFloat(1.0), 0);
}
