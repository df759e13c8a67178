/*
 * Works out the ground a force takes up in one formation and keeps that formation's firing,
 * exposure and level values for four sectors. A headcount picks a size class, whose factor,
 * relative to the reference class, scales the stored metres per man; the result is loosened if
 * asked and multiplied by the headcount for a whole force. Setters store what they are given and
 * mark the record modified, while the check of type and levels against their lists comes when a
 * record is loaded.
 */
#include "estab/EstabFormationEffects.h"

#include "estab/EstabSizeClass.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<EstabFormationEffects, CPodFactoryImp<EstabFormationEffects>> s_estabFormationEffectsClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// Indexed by formation type, so the order has to follow EstabFormationType. A type added to the
// count without a name here would leave a null pointer at the end.
constexpr std::array<const char*, kEstabFormationTypeCount> kFormationTypeNames = {
    "Mob", "Road Column", "Line", "Successive Lines", "Square", "Arrowhead", "Left Echelon",
    "Right Echelon", "Vee", "All Round Defense", "In-Situ", "Unspecified", "None",
};

// Size class 6 (60 to 249 men) is the reference: its factors 1.33 and 2 are
// the divisors, so the per-man figures hold as they stand for such a force.
constexpr std::array<CPodFloat, kEstabSizeClassCount> kDepthFactors = {
    CPodFloat(0.67), CPodFloat(0.67), CPodFloat(0.67), CPodFloat(0.67), CPodFloat(0.83),
    CPodFloat(1),    CPodFloat(1.33), CPodFloat(2),    CPodFloat(3.35),
};
// Stored 5 m per man gives 5 x (5 / 2) = 12.5 m in class 8, but 1 x (5 / 2) = 2.5 m in class 0.
constexpr std::array<CPodFloat, kEstabSizeClassCount> kFrontageFactors = {
    CPodFloat(1), CPodFloat(1), CPodFloat(1), CPodFloat(1), CPodFloat(1.25),
    CPodFloat(1.5), CPodFloat(2), CPodFloat(3), CPodFloat(5),
};
// These two repeat entry 6 of the tables above and must change with them, or class 6 would no
// longer get the stored figures back.
constexpr CPodFloat kReferenceDepthFactor = CPodFloat(1.33);
constexpr CPodFloat kReferenceFrontageFactor = CPodFloat(2);
// Share of the exact spacing that a force keeps when spacing is not exact.
constexpr CPodFloat kLooseSpacing = CPodFloat(0.6);

// The result indexes the nine-entry factor tables directly, so the size class has to lie in 0 to
// 8.
std::size_t SizeClassIndex(std::int32_t personnel)
{
    return static_cast<std::size_t>(GetSizeClassForPersonnel(personnel));
}
} // namespace

const char* GetFormationTypeName(std::int32_t type)
{
    if (type < 0 || type >= kEstabFormationTypeCount)
        return "";
    return kFormationTypeNames[static_cast<std::size_t>(type)];
}

const CPodClass& EstabFormationEffects::GetClass() const
{
    return s_estabFormationEffectsClass;
}

void EstabFormationEffects::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeIntAsByte(m_formationType);
    archive.SerializeFloat(m_factor);
    archive.SerializeFloat(m_frontagePerMan);
    archive.SerializeFloat(m_depthPerMan);
    // The three values of a sector are stored together, sector by sector, not as three arrays in a
    // row; regrouping them would make existing files unreadable.
    for (std::size_t sector = 0; sector < kSectorCount; ++sector) {
        archive.SerializeFloat(m_firingFactors[sector]);
        archive.SerializeFloat(m_exposureFactors[sector]);
        archive.SerializeIntAsByte(m_sectorLevels[sector]);
    }
    if (archive.IsLoading()) {
        // The scenario keeps one record per formation type and the plan doctrine
        // weights sectors by level: values outside their lists are corrupt data.
        bool valid = m_formationType < kEstabFormationTypeCount;
        // One bad level is enough to fail the load: 2 is the highest accepted, 3 is refused.
        for (std::int32_t level : m_sectorLevels)
            valid = valid && level <= kMaxSectorLevel;
        if (!valid)
            archive.SetFailed();
    }
}

void EstabFormationEffects::Delete()
{
    // The record may be gone once DeleteObject returns, so no member may be touched after it.
    // Without a database the call does nothing.
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void EstabFormationEffects::SetFormationType(std::int32_t type)
{
    m_formationType = type;
    MarkModified();
}

void EstabFormationEffects::SetFrontagePerMan(CPodFloat metres)
{
    m_frontagePerMan = metres;
    MarkModified();
}

void EstabFormationEffects::SetDepthPerMan(CPodFloat metres)
{
    m_depthPerMan = metres;
    MarkModified();
}

void EstabFormationEffects::SetFactor(CPodFloat factor)
{
    m_factor = factor;
    MarkModified();
}

CPodFloat EstabFormationEffects::GetFiringFactor(std::int32_t sector) const noexcept
{
    return IsSector(sector) ? m_firingFactors[static_cast<std::size_t>(sector)] : CPodFloat();
}

CPodFloat EstabFormationEffects::GetExposureFactor(std::int32_t sector) const noexcept
{
    return IsSector(sector) ? m_exposureFactors[static_cast<std::size_t>(sector)] : CPodFloat();
}

std::int32_t EstabFormationEffects::GetSectorLevel(std::int32_t sector) const noexcept
{
    return IsSector(sector) ? m_sectorLevels[static_cast<std::size_t>(sector)] : 0;
}

void EstabFormationEffects::SetFiringFactor(std::int32_t sector, CPodFloat factor)
{
    // A sector outside 0 to 3 is ignored, and the record is then not marked modified.
    if (!IsSector(sector))
        return;
    m_firingFactors[static_cast<std::size_t>(sector)] = factor;
    MarkModified();
}

void EstabFormationEffects::SetExposureFactor(std::int32_t sector, CPodFloat factor)
{
    if (!IsSector(sector))
        return;
    m_exposureFactors[static_cast<std::size_t>(sector)] = factor;
    MarkModified();
}

// The level is stored as given. Callers have to stay within 0 to kMaxSectorLevel, because a higher
// level makes the saved record fail its next load.
void EstabFormationEffects::SetSectorLevel(std::int32_t sector, std::int32_t level)
{
    if (!IsSector(sector))
        return;
    m_sectorLevels[static_cast<std::size_t>(sector)] = level;
    MarkModified();
}

// With the default 5 m, 100 men fall in class 6: 1.33 x (5 / 1.33) gives 5 m exact and 3 m loose.
// A road column skips the size factor but is still loosened.
CPodFloat EstabFormationEffects::GetDepthPerUnit(std::int32_t personnel, bool exact) const noexcept
{
    // A road column strings out one man behind another whatever its size.
    CPodFloat depth = m_formationType == kEstabFormationRoadColumn
        ? m_depthPerMan
        : kDepthFactors[SizeClassIndex(personnel)] * (m_depthPerMan / kReferenceDepthFactor);
    if (!exact)
        depth = depth * kLooseSpacing;
    return depth;
}

// Unlike depth, frontage has no exception for the road column: its width per man varies with the
// size class too.
CPodFloat EstabFormationEffects::GetFrontagePerUnit(std::int32_t personnel, bool exact) const noexcept
{
    CPodFloat frontage = kFrontageFactors[SizeClassIndex(personnel)] * (m_frontagePerMan / kReferenceFrontageFactor);
    if (!exact)
        frontage = frontage * kLooseSpacing;
    return frontage;
}

// 100 men at the default 5 m give 500 m exact and 300 m loose.
CPodFloat EstabFormationEffects::GetDepth(std::int32_t personnel, bool exact) const noexcept
{
    return GetDepthPerUnit(personnel, exact) * personnel;
}

CPodFloat EstabFormationEffects::GetFrontage(std::int32_t personnel, bool exact) const noexcept
{
    return GetFrontagePerUnit(personnel, exact) * personnel;
}

// Even a stored factor of 0 counts as one half here; GetStoredFactor gives the raw value that is
// edited and saved.
CPodFloat EstabFormationEffects::GetFactor() const noexcept
{
    return CPodFloatLerp(m_factor, CPodFloat(0.5), CPodFloat(1), 0);
}
