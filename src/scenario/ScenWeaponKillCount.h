#pragma once

#include "pod/CPodStorable.h"

#include <cstdint>
#include <string>
#include <utility>

class CPodArchive;

// What one weapon of a side has done: personnel casualties inflicted and
// vehicles destroyed. Stored inside its side's record.
class ScenWeaponKillCountEntry final : public CPodStorable
{
public:
    static constexpr std::int64_t kMinStoredSize = 8;

    ScenWeaponKillCountEntry() = default;
    ScenWeaponKillCountEntry(std::int32_t personnel, std::int32_t vehicles) noexcept
        : personnelKills(personnel), vehicleKills(vehicles)
    {
    }
    ScenWeaponKillCountEntry(const ScenWeaponKillCountEntry&) = default;
    ScenWeaponKillCountEntry& operator=(const ScenWeaponKillCountEntry&) = default;
    ~ScenWeaponKillCountEntry() = default;

    void Serialize(CPodArchive& archive) override;

    friend bool operator==(const ScenWeaponKillCountEntry& a, const ScenWeaponKillCountEntry& b) noexcept
    {
        return a.personnelKills == b.personnelKills && a.vehicleKills == b.vehicleKills;
    }

    std::int32_t personnelKills = 0;
    std::int32_t vehicleKills = 0;
};

// One stored row of a side's kill map: the weapon's name and its counters.
class ScenWeaponKillCount final : public CPodStorable
{
public:
    static constexpr std::int64_t kMinStoredSize = 12;

    ScenWeaponKillCount() = default;
    ScenWeaponKillCount(std::string weaponName, const ScenWeaponKillCountEntry& counts)
        : name(std::move(weaponName)), entry(counts)
    {
    }
    ScenWeaponKillCount(const ScenWeaponKillCount&) = default;
    ScenWeaponKillCount& operator=(const ScenWeaponKillCount&) = default;
    ~ScenWeaponKillCount() = default;

    void Serialize(CPodArchive& archive) override;

    std::string name;
    ScenWeaponKillCountEntry entry;
};
