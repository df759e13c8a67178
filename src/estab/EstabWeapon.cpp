/*
 * Describes a weapon by a few plain fields and five fire tables, one for each kind of fire. Most
 * range, accuracy and penetration queries pick a table through GetTable, which substitutes a
 * shared empty table for a bad kind, and leave the calculation to that table. The armour queries
 * always use the anti-armour table and combine its figures with a penetration factor. Throughout,
 * a table's own kind must equal its index, so each place that fills or copies a table sets the
 * kind again.
 */
#include "estab/EstabWeapon.h"

#include "estab/EstabAmmo.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
// Registered with the ID of the base class EstabEquipment as first argument, not with this class's
// own 58.
const CPodClassImp<EstabWeapon, CPodFactoryImp<EstabWeapon>> s_estabWeaponClass(EstabEquipment::GetStaticClassID(),
                                                                     *CPodClassRegistry::Get());

// Indexed by weapon type, so a name's position must match the type's number; the same holds for
// the fire types below.
constexpr std::array<const char*, kEstabWeaponTypeCount> kWeaponTypeNames = {
    "Small Arm", "RPG", "Mortar", "Gun", "Rocket Launcher", "Other",
};
constexpr std::array<const char*, kEstabFireTypeCount> kFireTypeNames = {
    "Anti Personnel", "Anti Armour", "Anti Aircraft",
};

// What a table kind outside 0..4 reads: no ammunition, no fire.
const EstabFireTable s_noTable;

// Must be asked before a kind is used as an index: a negative kind cast to std::size_t would
// become a huge one.
bool IsKind(std::int32_t kind)
{
    return kind >= 0 && kind < kEstabFireTableCount;
}
} // namespace

const char* GetWeaponTypeName(std::int32_t type)
{
    if (type < 0 || type >= kEstabWeaponTypeCount)
        return "";
    return kWeaponTypeNames[static_cast<std::size_t>(type)];
}

const char* GetFireTypeName(std::int32_t type)
{
    if (type < 0 || type >= kEstabFireTypeCount)
        return "";
    return kFireTypeNames[static_cast<std::size_t>(type)];
}

EstabWeapon::EstabWeapon()
{
    // Gives each table its index as kind from the start, the rule that SetTable and GetFireTables
    // keep up.
    for (std::int32_t kind = 0; kind < kEstabFireTableCount; ++kind)
        m_tables[static_cast<std::size_t>(kind)].SetKind(kind);
}

const CPodClass& EstabWeapon::GetClass() const
{
    return s_estabWeaponClass;
}

void EstabWeapon::Serialize(CPodArchive& archive)
{
    // Base fields first; the order below is the stored layout, with the deploy flag after the
    // tables although it is a flag like single shot.
    EstabEquipment::Serialize(archive);
    archive.SerializeIntAsByte(m_weaponType);
    archive.SerializeByte(m_singleShot);
    archive.SerializeIntAsByte(m_fireType);
    archive.SerializeFloat(m_calibre);
    archive.SerializeInt32(m_muzzleVelocity);
    for (EstabFireTable& table : m_tables)
        table.Serialize(archive);
    archive.SerializeByte(m_mustDeployToFire);
}

void EstabWeapon::SetWeaponType(std::int32_t type)
{
    m_weaponType = type;
    MarkModified();
}

void EstabWeapon::SetSingleShot(bool singleShot)
{
    m_singleShot = singleShot;
    MarkModified();
}

void EstabWeapon::SetFireType(std::int32_t type)
{
    m_fireType = type;
    MarkModified();
}

void EstabWeapon::SetCalibre(CPodFloat millimetres)
{
    m_calibre = millimetres;
    MarkModified();
}

void EstabWeapon::SetMuzzleVelocity(std::int32_t metresPerSecond)
{
    m_muzzleVelocity = metresPerSecond;
    MarkModified();
}

void EstabWeapon::SetMustDeployToFire(bool mustDeploy)
{
    m_mustDeployToFire = mustDeploy;
    MarkModified();
}

bool EstabWeapon::IsMortarGunOrRocket() const noexcept
{
    return m_weaponType == kEstabWeaponMortar || m_weaponType == kEstabWeaponGun ||
           m_weaponType == kEstabWeaponRocketLauncher;
}

const EstabFireTable& EstabWeapon::GetTable(std::int32_t kind) const noexcept
{
    // Returns a reference, either into this weapon or to the shared empty table. A later SetTable
    // on the same kind therefore shows through a reference already held.
    return IsKind(kind) ? m_tables[static_cast<std::size_t>(kind)] : s_noTable;
}

void EstabWeapon::SetTable(std::int32_t kind, const EstabFireTable& table)
{
    if (!IsKind(kind))
        return;
    EstabFireTable& target = m_tables[static_cast<std::size_t>(kind)];
    target = table;
    // The assignment may bring along the kind of the source table. A table of kind 1 stored at
    // index 3 must end up as kind 3.
    target.SetKind(kind);
    MarkModified();
}

void EstabWeapon::GetFireTables(std::array<EstabFireTable, kEstabFireTableCount>& tables) const
{
    // Overwrites the caller's whole array with copies, so changing them leaves the weapon as it
    // is.
    for (std::size_t kind = 0; kind < tables.size(); ++kind) {
        tables[kind] = m_tables[kind];
        tables[kind].SetKind(static_cast<std::int32_t>(kind));
    }
}

EstabAmmo* EstabWeapon::GetTableAmmo(std::int32_t kind) const
{
    return IsKind(kind) ? m_tables[static_cast<std::size_t>(kind)].GetAmmo() : nullptr;
}

void EstabWeapon::SetTableAmmo(std::int32_t kind, EstabAmmo* ammo)
{
    // A bad kind returns before MarkModified, so nothing is stored and the weapon stays unmarked.
    if (!IsKind(kind))
        return;
    m_tables[static_cast<std::size_t>(kind)].SetAmmo(ammo);
    MarkModified();
}

bool EstabWeapon::UsesTableAmmo(std::int32_t kind, const EstabAmmo* ammo) const noexcept
{
    // The kind test comes first and stops the evaluation, so a bad kind never indexes the array.
    return IsKind(kind) && m_tables[static_cast<std::size_t>(kind)].UsesAmmo(ammo);
}

CPodFloat EstabWeapon::GetTableFactor(std::int32_t kind, std::int32_t mode) const noexcept
{
    // The factor is the table's rate of fire in the given mode.
    return GetTable(kind).GetRateOfFire(mode);
}

CPodFloat EstabWeapon::GetAccuracyAt(std::int32_t kind, std::int32_t range) const noexcept
{
    return GetTable(kind).GetAccuracyAt(range);
}

CPodFloat EstabWeapon::GetPenetrationAt(std::int32_t kind, std::int32_t range) const noexcept
{
    return GetTable(kind).GetPenetrationAt(range);
}

CPodFloat EstabWeapon::GetAccuracyWithFade(std::int32_t kind, std::int32_t range) const noexcept
{
    return GetTable(kind).GetAccuracyWithFade(range);
}

std::int32_t EstabWeapon::GetMaxRange(std::int32_t kind) const noexcept
{
    return GetTable(kind).GetMaxRange();
}

CPodFloat EstabWeapon::GetFireValue(std::int32_t kind, std::int32_t range, std::int32_t mode) const
{
    // GetTable alone would not do here, because the kind is also handed on as an argument to the
    // table's calculation.
    if (!IsKind(kind))
        return CPodFloat();
    // Weapon type and muzzle velocity are passed in because they belong to the weapon, not to the
    // table.
    return GetTable(kind).GetFireValue(kind, range, mode, m_weaponType, m_muzzleVelocity);
}

CPodFloat EstabWeapon::GetAntiArmourAccuracy(std::int32_t range) const noexcept
{
    const EstabFireTable& table = GetTable(kEstabTableAntiArmour);
    const CPodFloat penetration = table.GetPenetrationAt(range);
    // No penetration at this range means no effect on armour, whatever the accuracy, and the
    // factor is not asked for.
    if (penetration <= CPodFloat())
        return CPodFloat();
    return table.GetAccuracyAt(range) *
           EstabFireTable::GetPenetrationFactor(penetration, CPodFloat(EstabFireTable::kReferenceArmour));
}

CPodFloat EstabWeapon::GetArmourAdjustedAccuracy(std::int32_t range, CPodFloat armour) const noexcept
{
    const EstabFireTable& table = GetTable(kEstabTableAntiArmour);
    const CPodFloat accuracy = table.GetAccuracyAt(range);
    // Tested before penetration, so a weapon that pierces nothing still keeps its accuracy against
    // an unarmoured target. With accuracy 0.4 and penetration 0, armour 0 gives 0.4 and armour 50
    // gives 0.
    if (armour == CPodFloat())
        return accuracy;
    const CPodFloat penetration = table.GetPenetrationAt(range);
    if (penetration <= CPodFloat())
        return CPodFloat();
    return accuracy * EstabFireTable::GetPenetrationFactor(penetration, armour);
}

CPodFloat EstabWeapon::GetArmourAdjustedValue(std::int32_t range, CPodFloat armour, CPodFloat value) const noexcept
{
    // Same order of tests as in GetArmourAdjustedAccuracy, but it scales the caller's value and
    // leaves the table's accuracy out, so the caller must include accuracy if it is wanted.
    if (armour == CPodFloat())
        return value;
    const CPodFloat penetration = GetTable(kEstabTableAntiArmour).GetPenetrationAt(range);
    if (penetration <= CPodFloat())
        return CPodFloat();
    return value * EstabFireTable::GetPenetrationFactor(penetration, armour);
}

std::int32_t EstabWeapon::GetAntiArmourEffectiveRange(CPodFloat ratio, bool fixedThreshold) const noexcept
{
    // Measured on penetration, whereas the anti-personnel counterpart below goes by accuracy.
    return GetTable(kEstabTableAntiArmour).GetPenetrationEffectiveRange(ratio, fixedThreshold);
}

std::int32_t EstabWeapon::GetAntiPersonnelEffectiveRange(CPodFloat ratio) const noexcept
{
    return GetTable(kEstabTableAntiPersonnel).GetAccuracyEffectiveRange(ratio);
}

void EstabWeapon::ScalePenetration(CPodFloat factor)
{
    // Works on the tables in place; going through SetTable would mark the weapon once per table.
    // Calls add up, so applying 0.5 twice leaves about a quarter.
    for (EstabFireTable& table : m_tables)
        table.ScalePenetration(factor);
    MarkModified();
}
