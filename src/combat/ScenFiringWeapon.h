#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

class EstabWeapon;

// One weapon entry of a firing unit in one fire step: how many may fire,
// their reach against vehicles and personnel, the rounds fired, how they
// split over the range bands, the sort keys and the fire-rate level. Copied
// by value; never stored.
struct ScenFiringWeapon
{
    const EstabWeapon* weapon = nullptr;
    std::int32_t count = 0;
    CPodFloat roundsFired;
    std::int32_t vehicleRange = 0;
    std::int32_t personnelRange = 0;
    std::int32_t activeCount = 0;
    std::int32_t nearCount = 0;
    std::int32_t middleCount = 0;
    std::int32_t farCount = 0;
    CPodFloat nearShare;
    CPodFloat middleShare;
    CPodFloat farShare;
    CPodFloat personnelKey;
    CPodFloat vehicleKey;
    std::int32_t fireRateLevel = 0;
};

// Sort order of firing weapons: mode kPersonnelMode puts the higher
// personnel key first, any other mode the higher vehicle key. Equal keys
// keep list order when sorted stably.
struct ScenFiringWeaponCompare
{
    static constexpr std::int32_t kVehicleMode = 1;
    static constexpr std::int32_t kPersonnelMode = 2;
    std::int32_t mode = kVehicleMode;

    bool operator()(const ScenFiringWeapon& a, const ScenFiringWeapon& b) const
    {
        return mode == kPersonnelMode ? a.personnelKey > b.personnelKey : a.vehicleKey > b.vehicleKey;
    }
};
