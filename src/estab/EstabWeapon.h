#pragma once

#include "estab/EstabEquipment.h"
#include "estab/EstabFireTable.h"

#include <array>

class EstabAmmo;

// Fire types: the weapon's role.
enum EstabFireType : std::int32_t
{
    kEstabFireAntiPersonnel = 0,
    kEstabFireAntiArmour = 1,
    kEstabFireAntiAircraft = 2,
};
inline constexpr std::int32_t kEstabFireTypeCount = 3;
inline constexpr std::int32_t kEstabWeaponTypeCount = 6;

// "Small Arm", "RPG", ...; "" for a type outside the list.
const char* GetWeaponTypeName(std::int32_t type);
// "Anti Personnel", "Anti Armour", "Anti Aircraft"; "" outside them.
const char* GetFireTypeName(std::int32_t type);

// One kind of weapon: what it is, and a fire table for each of the five kinds
// of fire it can deliver, from which the firepower of units is built.
//
// Every operation that takes a table kind answers as for an empty table (0, no
// ammunition) for a kind outside 0..4.
class EstabWeapon : public EstabEquipment
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 58; }
    static constexpr const char* GetStaticClassName() { return "EstabWeapon"; }

    // Type Gun, fire type anti-personnel, each table's kind its own index.
    EstabWeapon();

    // After the equipment fields: weapon type, single shot, fire type (one byte
    // each), calibre, muzzle velocity (int32), the five tables, must deploy (one byte).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    const char* GetKindName() const override { return "Weapon"; }

    std::int32_t GetWeaponType() const noexcept { return m_weaponType; }
    void SetWeaponType(std::int32_t type);
    bool IsSingleShot() const noexcept { return m_singleShot; }
    void SetSingleShot(bool singleShot);
    std::int32_t GetFireType() const noexcept { return m_fireType; }
    void SetFireType(std::int32_t type);
    CPodFloat GetCalibre() const noexcept { return m_calibre; }
    void SetCalibre(CPodFloat millimetres);
    std::int32_t GetMuzzleVelocity() const noexcept { return m_muzzleVelocity; }
    void SetMuzzleVelocity(std::int32_t metresPerSecond);
    bool MustDeployToFire() const noexcept { return m_mustDeployToFire; }
    void SetMustDeployToFire(bool mustDeploy);
    // Mortars, guns and rocket launchers.
    bool IsMortarGunOrRocket() const noexcept;

    const EstabFireTable& GetTable(std::int32_t kind) const noexcept;
    // Replaces a table (its kind stays the index); marks the weapon modified.
    void SetTable(std::int32_t kind, const EstabFireTable& table);
    // Copies of the five tables, each with its index as kind.
    void GetFireTables(std::array<EstabFireTable, kEstabFireTableCount>& tables) const;

    EstabAmmo* GetTableAmmo(std::int32_t kind) const;
    void SetTableAmmo(std::int32_t kind, EstabAmmo* ammo);
    bool UsesTableAmmo(std::int32_t kind, const EstabAmmo* ammo) const noexcept;
    std::int32_t GetStandardLoad(std::int32_t kind) const noexcept { return GetTable(kind).GetStandardLoad(); }
    std::int32_t GetMinRange(std::int32_t kind) const noexcept { return GetTable(kind).GetMinRange(); }
    std::int32_t GetBurstRadius(std::int32_t kind) const noexcept { return GetTable(kind).GetBurstRadius(); }
    CPodFloat GetShellWeight(std::int32_t kind) const noexcept { return GetTable(kind).GetShellWeight(); }

    CPodFloat GetTableFactor(std::int32_t kind, std::int32_t mode) const noexcept;
    CPodFloat GetAccuracyAt(std::int32_t kind, std::int32_t range) const noexcept;
    CPodFloat GetPenetrationAt(std::int32_t kind, std::int32_t range) const noexcept;
    CPodFloat GetAccuracyWithFade(std::int32_t kind, std::int32_t range) const noexcept;
    std::int32_t GetMaxRange(std::int32_t kind) const noexcept;
    CPodFloat GetFireValue(std::int32_t kind, std::int32_t range, std::int32_t mode) const;

    // Anti-armour accuracy scaled by how much of the reference 80 mm it pierces.
    CPodFloat GetAntiArmourAccuracy(std::int32_t range) const noexcept;
    // Anti-armour accuracy, or a value, scaled by how much of the target's armour
    // it pierces; unchanged against no armour.
    CPodFloat GetArmourAdjustedAccuracy(std::int32_t range, CPodFloat armour) const noexcept;
    CPodFloat GetArmourAdjustedValue(std::int32_t range, CPodFloat armour, CPodFloat value) const noexcept;
    std::int32_t GetAntiArmourEffectiveRange(CPodFloat ratio, bool fixedThreshold) const noexcept;
    std::int32_t GetAntiPersonnelEffectiveRange(CPodFloat ratio) const noexcept;

    // Multiplies every penetration by the factor; the weapon is marked modified once.
    void ScalePenetration(CPodFloat factor);

private:
    std::int32_t m_weaponType = kEstabWeaponGun;
    bool m_singleShot = false;
    std::int32_t m_fireType = kEstabFireAntiPersonnel;
    CPodFloat m_calibre;
    std::int32_t m_muzzleVelocity = 0;
    std::array<EstabFireTable, kEstabFireTableCount> m_tables;
    bool m_mustDeployToFire = false;
};
