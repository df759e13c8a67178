#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodPersistent.h"

#include <array>
#include <cstdint>

// Formation types, in the order the establishment file names them.
enum EstabFormationType : std::int32_t
{
    kEstabFormationMob = 0,
    kEstabFormationRoadColumn = 1,
    kEstabFormationLine = 2,
    kEstabFormationSuccessiveLines = 3,
    kEstabFormationSquare = 4,
    kEstabFormationArrowhead = 5,
    kEstabFormationLeftEchelon = 6,
    kEstabFormationRightEchelon = 7,
    kEstabFormationVee = 8,
    kEstabFormationAllRoundDefense = 9,
    kEstabFormationInSitu = 10,
    kEstabFormationUnspecified = 11,
    kEstabFormationNone = 12,
};
inline constexpr std::int32_t kEstabFormationTypeCount = 13;

// "Mob", "Road Column", ...; "" for a type outside 0..12.
const char* GetFormationTypeName(std::int32_t type);

// How a formation spreads its men and how it gives and takes fire by sector:
// one record per formation type in the establishment file.
class EstabFormationEffects : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 49; }
    static constexpr const char* GetStaticClassName() { return "EstabFormationEffects"; }

    static constexpr std::int32_t kSectorCount = 4;
    // Sector levels weight a sector: 0 full, 1 reduced, 2 most reduced.
    static constexpr std::int32_t kMaxSectorLevel = 2;

    EstabFormationEffects() = default;

    // Type as one byte, factor, frontage and depth per man, then per sector its
    // firing factor, exposure factor and level (one byte). A loaded formation
    // type or sector level outside its list fails the load.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Removes the record from its database; nothing refers to it. The record
    // may be destroyed by the call.
    virtual void Delete();

    std::int32_t GetFormationType() const noexcept { return m_formationType; }
    void SetFormationType(std::int32_t type);
    CPodFloat GetFrontagePerMan() const noexcept { return m_frontagePerMan; }
    void SetFrontagePerMan(CPodFloat metres);
    CPodFloat GetDepthPerMan() const noexcept { return m_depthPerMan; }
    void SetDepthPerMan(CPodFloat metres);
    CPodFloat GetStoredFactor() const noexcept { return m_factor; }
    void SetFactor(CPodFloat factor);

    // Sector 0..3 relative to the facing; another sector answers 0.
    CPodFloat GetFiringFactor(std::int32_t sector) const noexcept;
    CPodFloat GetExposureFactor(std::int32_t sector) const noexcept;
    std::int32_t GetSectorLevel(std::int32_t sector) const noexcept;
    void SetFiringFactor(std::int32_t sector, CPodFloat factor);
    void SetExposureFactor(std::int32_t sector, CPodFloat factor);
    void SetSectorLevel(std::int32_t sector, std::int32_t level);

    // Metres per man for a force of this many men; not exact takes 0.6 of it.
    CPodFloat GetDepthPerUnit(std::int32_t personnel, bool exact) const noexcept;
    CPodFloat GetFrontagePerUnit(std::int32_t personnel, bool exact) const noexcept;
    // Personnel x the per-man figure.
    CPodFloat GetDepth(std::int32_t personnel, bool exact) const noexcept;
    CPodFloat GetFrontage(std::int32_t personnel, bool exact) const noexcept;
    // The stored factor blended into 0.5 (factor 0) to 1.0 (factor 1 or more).
    CPodFloat GetFactor() const noexcept;

private:
    static bool IsSector(std::int32_t sector) noexcept { return sector >= 0 && sector < kSectorCount; }

    std::int32_t m_formationType = kEstabFormationUnspecified;
    CPodFloat m_factor = CPodFloat(0.5);
    CPodFloat m_frontagePerMan = CPodFloat(5);
    CPodFloat m_depthPerMan = CPodFloat(5);
    std::array<CPodFloat, kSectorCount> m_firingFactors{};
    std::array<CPodFloat, kSectorCount> m_exposureFactors{};
    std::array<std::int32_t, kSectorCount> m_sectorLevels{1, 1, 1, 1};
};
