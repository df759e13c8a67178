#pragma once

#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

// Ten strength counters of a group of units or of an area of the map, in
// the terms of the influence layers: 0 anti-personnel fire at 100 m, 1 and 2
// anti-armour fire at 100 m and 500 m, 3 mean AFV armour, 4 scaled
// establishment rating, 5 AFVs, 6 other vehicles, 7 heavy weapons,
// 8 personnel, 9 elements. Planning code fills one from an influence map or
// from a force group, compares it, or turns it into one number.
//
// The counters are 32-bit: a sum over a wide area of 16-bit layer values
// cannot wrap into a small number, so a strong enemy never reads as weak.
struct ScenStrengthCounts
{
    static constexpr std::int32_t kCounterCount = 10;
    static constexpr std::int32_t kAntiPersonnel = 0;
    static constexpr std::int32_t kAntiArmour = 1;
    static constexpr std::int32_t kArmour = 3;
    static constexpr std::int32_t kAFVs = 5;
    static constexpr std::int32_t kOtherVehicles = 6;
    static constexpr std::int32_t kPersonnel = 8;
    // Move types of GetMoveType: on foot, vehicle-borne.
    static constexpr std::int32_t kMoveOnFoot = 1;
    static constexpr std::int32_t kMoveVehicles = 5;

    std::array<std::int32_t, kCounterCount> counters{};

    constexpr ScenStrengthCounts() = default;
    constexpr ScenStrengthCounts(std::int32_t antiPersonnel, std::int32_t antiArmour100, std::int32_t antiArmour500,
                                 std::int32_t armour, std::int32_t rating, std::int32_t afvs,
                                 std::int32_t otherVehicles, std::int32_t heavyWeapons, std::int32_t personnel,
                                 std::int32_t elements)
        : counters{antiPersonnel, antiArmour100, antiArmour500, armour,    rating,
                   afvs,          otherVehicles, heavyWeapons,  personnel, elements}
    {
    }

    // Counter-wise; sums that would pass the int32 range stop at its limit.
    void Add(const ScenStrengthCounts& other);
    void Clear() { counters.fill(0); }
    // On foot (1) without personnel or with fewer than one vehicle (AFV or
    // other) per ten men; else vehicle-borne (5).
    std::int32_t GetMoveType() const;
    // The better of the anti-personnel and the anti-armour fire at 100 m,
    // raised by the armour (x 1 + a/140 up to 140, x 2 + a/450 above, x 3 from
    // 451 on); 0 without personnel.
    CPodFloat GetCombatValue() const;

    friend bool operator==(const ScenStrengthCounts&, const ScenStrengthCounts&) = default;
};

// What planners assume of an opposition they know nothing about.
inline constexpr ScenStrengthCounts kDefaultStrengthCounts{20, 1, 1, 0, 0, 0, 0, 0, 80, 80};
