#pragma once

#include <cstdint>
#include <string>

class EstabEquipment;

// One row of a unit's equipment list: an establishment item with its icon,
// or a row without an item (its icon is then the row type: 19 basic supply,
// 20 ammunition, 21 fuel, 22 bridge); a count of -1 is the separator, which
// cannot be chosen.
struct EquipmentRow
{
    static constexpr std::int32_t kBasics = 19;
    static constexpr std::int32_t kAmmunition = 20;
    static constexpr std::int32_t kFuel = 21;
    static constexpr std::int32_t kBridge = 22;
    static constexpr std::int32_t kNoType = 17;
    static constexpr std::int32_t kSeparator = -1;

    const EstabEquipment* item = nullptr;
    std::int32_t icon = kNoType;
    std::string name;
    std::int32_t count = 0;

    void Reset() { *this = EquipmentRow(); }
};
