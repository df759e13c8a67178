#pragma once

#include "estab/EstabRangePoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"

#include <array>
#include <cstdint>

class CPodArchive;
class EstabAmmo;

// Kinds of fire, the index of a weapon's five fire tables.
enum EstabFireTableKind : std::int32_t
{
    kEstabTableAntiAircraft = 0,
    kEstabTableAntiArmour = 1,
    kEstabTableAntiPersonnel = 2,
    kEstabTableBombard = 3,
    kEstabTableSmoke = 4,
};
inline constexpr std::int32_t kEstabFireTableCount = 5;

// Weapon types; a stored type outside the list fires anti-personnel as a gun.
enum EstabWeaponType : std::int32_t
{
    kEstabWeaponSmallArm = 0,
    kEstabWeaponRPG = 1,
    kEstabWeaponMortar = 2,
    kEstabWeaponGun = 3,
    kEstabWeaponRocketLauncher = 4,
    kEstabWeaponOther = 5,
};

// "Anti Aircraft", "Anti Armour", ...; "" for a kind outside 0..4.
const char* GetFireTableKindName(std::int32_t kind);

// One kind of fire of a weapon: rates, minimum range, burst radius, shell weight
// and up to six range points with accuracy and penetration, the ammunition the
// fire uses, and every value the game computes from them.
//
// Every computation is CPodFloat arithmetic in the order written: that order
// decides the results, which two machines in lockstep must share.
class EstabFireTable
{
public:
    static constexpr std::int32_t kPointCount = 6;
    static constexpr std::int32_t kRateModeCount = 3; // 0 slow, 1 normal, 2 rapid

    // Armour (mm) against which the anti-armour fire value is rated.
    static constexpr std::int32_t kReferenceArmour = 80;
    // Penetration (mm) below which the fixed effective anti-armour range ends.
    static constexpr std::int32_t kFixedPenetrationThreshold = 60;
    static constexpr CPodFloat kDefaultEffectiveRangeRatio = CPodFloat(0.33);
    static constexpr CPodFloat kSmallArmsFactor = CPodFloat(0.1);
    static constexpr std::int32_t kReferenceMuzzleVelocity = 700;
    // Area constant of bombard fire: (pi x 10) / 750, raw 171.
    static constexpr CPodFloat kBombardAreaConstant = (CPodFloat(3.14159265) * CPodFloat(10)) / 750;

    // Stored kind (its index in the weapon), ammunition reference, standard load,
    // minimum range, the three rates, burst radius, shell weight, then each
    // point's range, accuracy and penetration. A loaded kind outside 0..4 fails
    // the load.
    void Serialize(CPodArchive& archive);

    std::int32_t GetKind() const noexcept { return m_kind; }
    void SetKind(std::int32_t kind) noexcept { m_kind = kind; }
    // The ammunition, read on first use; null when there is none.
    EstabAmmo* GetAmmo() const;
    // The ammunition must belong to a database; null clears it.
    void SetAmmo(EstabAmmo* ammo);
    // Whether the table names this ammunition (without reading it).
    bool UsesAmmo(const EstabAmmo* ammo) const noexcept;
    const CPodIDPtr<EstabAmmo>& GetAmmoReference() const noexcept { return m_ammunition; }

    std::int32_t GetStandardLoad() const noexcept { return m_standardLoad; }
    void SetStandardLoad(std::int32_t load) noexcept { m_standardLoad = load; }
    std::int32_t GetMinRange() const noexcept { return m_minRange; }
    void SetMinRange(std::int32_t range) noexcept { m_minRange = range; }
    // The stored rate of a mode, 0 for a mode outside 0..2.
    CPodFloat GetRate(std::int32_t mode) const noexcept;
    void SetRate(std::int32_t mode, CPodFloat rate) noexcept;
    std::int32_t GetBurstRadius() const noexcept { return m_burstRadius; }
    void SetBurstRadius(std::int32_t radius) noexcept { m_burstRadius = radius; }
    CPodFloat GetShellWeight() const noexcept { return m_shellWeight; }
    void SetShellWeight(CPodFloat weight) noexcept { m_shellWeight = weight; }
    const std::array<EstabRangePoint, kPointCount>& GetPoints() const noexcept { return m_points; }
    // Point 0..5; an index outside them is ignored.
    void SetPoint(std::int32_t index, const EstabRangePoint& point) noexcept;

    // Rate of fire of the mode; a mode rated 0 (or outside 0..2) falls back to
    // the normal rate.
    CPodFloat GetRateOfFire(std::int32_t mode) const noexcept;
    // Interpolated between the range points; 0 inside a minimum range of 100 m
    // or more, and 0 beyond the last point.
    CPodFloat GetAccuracyAt(std::int32_t range) const noexcept;
    CPodFloat GetPenetrationAt(std::int32_t range) const noexcept;
    // Accuracy rising from 1.0 at the minimum range, and fading out beyond the
    // last point up to twice its range.
    CPodFloat GetAccuracyWithFade(std::int32_t range) const noexcept;
    // The farthest range point with an accuracy above 0; 0 when there is none.
    std::int32_t GetMaxRange() const noexcept;
    // The value of this table as fire of the given kind (its index in the
    // weapon), for a weapon of the given type and muzzle velocity.
    CPodFloat GetFireValue(std::int32_t kind, std::int32_t range, std::int32_t mode,
                           std::int32_t weaponType, std::int32_t muzzleVelocity) const;

    // clamp((penetration / armour) x 10, 1, 10) / 10: between 0.1 and 1. The
    // armour must not be 0 and the penetration must be above 0.
    static CPodFloat GetPenetrationFactor(CPodFloat penetration, CPodFloat armour) noexcept;

    // The range at which the penetration falls below 60 mm (fixed) or below
    // ratio x the best penetration; the maximum range when it never does.
    std::int32_t GetPenetrationEffectiveRange(CPodFloat ratio, bool fixedThreshold) const noexcept;
    // The same on the accuracy column, always against ratio x the best accuracy.
    std::int32_t GetAccuracyEffectiveRange(CPodFloat ratio) const noexcept;

    // Multiplies every penetration by the factor; true when any changed.
    bool ScalePenetration(CPodFloat factor) noexcept;

    friend bool operator==(const EstabFireTable&, const EstabFireTable&) = default;

private:
    enum class Column { Accuracy, Penetration };

    static CPodFloat Value(const EstabRangePoint& point, Column column) noexcept
    {
        return column == Column::Accuracy ? point.accuracy : point.penetration;
    }
    CPodFloat GetValueAt(std::int32_t range, Column column) const noexcept;
    std::int32_t GetEffectiveRange(Column column, CPodFloat threshold) const noexcept;
    CPodFloat GetBombardValue(CPodFloat rate) const noexcept;

    std::int32_t m_kind = 0;
    CPodIDPtr<EstabAmmo> m_ammunition;
    std::int32_t m_standardLoad = 0;
    std::int32_t m_minRange = 0;
    std::array<CPodFloat, kRateModeCount> m_rates{};
    std::int32_t m_burstRadius = 0;
    CPodFloat m_shellWeight;
    std::array<EstabRangePoint, kPointCount> m_points{};
};
