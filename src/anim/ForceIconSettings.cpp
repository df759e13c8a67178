/*
 * Joins each table entry by index from three separate places: the folder list, the size switch and
 * the soldier ranges. A folder added, removed or moved in the list shifts the indexes that the two
 * helpers test, so they have to change with it. Once built, the table is handed out only as const.
 */
#include "anim/ForceIconSettings.h"

namespace
{
// The position in this list is the index callers pass. Fewer names than kEntryCount would silently
// leave null folders at the end, while a surplus name fails to compile.
constexpr const char* kForceIconSettingsFolders[ForceIconSettings::kEntryCount] = {
    "Graphics/Forces/Allied/Guns/ATGun",
    "Graphics/Forces/Allied/Guns/Mortar",
    "Graphics/Forces/Allied/Soldiers/DarkRed/Bazooka",
    "Graphics/Forces/Allied/Soldiers/DarkRed/Flame",
    "Graphics/Forces/Allied/Soldiers/DarkRed/Hmg",
    "Graphics/Forces/Allied/Soldiers/DarkRed/Rifleman",
    "Graphics/Forces/Allied/Soldiers/DarkRed/Smg",
    "Graphics/Forces/Allied/Soldiers/Green/Bazooka",
    "Graphics/Forces/Allied/Soldiers/Green/Flame",
    "Graphics/Forces/Allied/Soldiers/Green/Hmg",
    "Graphics/Forces/Allied/Soldiers/Green/Rifleman",
    "Graphics/Forces/Allied/Soldiers/Green/Smg",
    "Graphics/Forces/Allied/Soldiers/LightRed/Bazooka",
    "Graphics/Forces/Allied/Soldiers/LightRed/Flame",
    "Graphics/Forces/Allied/Soldiers/LightRed/Hmg",
    "Graphics/Forces/Allied/Soldiers/LightRed/Rifleman",
    "Graphics/Forces/Allied/Soldiers/LightRed/Smg",
    "Graphics/Forces/Allied/Vehicles/Jeep",
    "Graphics/Forces/Axis/Guns/Flak88",
    "Graphics/Forces/Axis/Guns/Mortar",
    "Graphics/Forces/Axis/Soldiers/Black/Bazooka",
    "Graphics/Forces/Axis/Soldiers/Black/Flame",
    "Graphics/Forces/Axis/Soldiers/Black/Hmg",
    "Graphics/Forces/Axis/Soldiers/Black/Rifleman",
    "Graphics/Forces/Axis/Soldiers/Black/Smg",
    "Graphics/Forces/Axis/Soldiers/Grey/Bazooka",
    "Graphics/Forces/Axis/Soldiers/Grey/Flame",
    "Graphics/Forces/Axis/Soldiers/Grey/Hmg",
    "Graphics/Forces/Axis/Soldiers/Grey/Rifleman",
    "Graphics/Forces/Axis/Soldiers/Grey/Smg",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Bazooka",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Flame",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Hmg",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Rifleman",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Smg",
    // The light blue soldiers once more: the table's last five repeat them.
    "Graphics/Forces/Axis/Soldiers/LightBlue/Bazooka",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Flame",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Hmg",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Rifleman",
    "Graphics/Forces/Axis/Soldiers/LightBlue/Smg",
    "Graphics/Forces/Axis/Vehicles/TigerTank",
};

QSize ForceIconSettingsSize(int index)
{
    // The indexes with a size of their own are the ATGun (0), Jeep (17), Flak88 (18) and TigerTank
    // (40); the soldiers and both mortars (1 and 19) take the default.
    switch (index) {
    case 0:
    case 18: return QSize(48, 48);
    case 17: return QSize(38, 38);
    case 40: return QSize(64, 64);
    default: return QSize(32, 32);
    }
}

bool ForceIconSettingsSoldiers(int index)
{
    // The gap from 17 to 19 leaves out the Jeep, the Flak88 and the Axis mortar; 20 to 39 takes in
    // the repeated LightBlue five.
    return (index >= 2 && index <= 16) || (index >= 20 && index <= 39);
}
} // namespace

ForceIconSettings::ForceIconSettings()
{
    for (int i = 0; i < kEntryCount; ++i) {
        ForceIconSetting& entry = m_entries[static_cast<std::size_t>(i)];
        entry.size = ForceIconSettingsSize(i);
        entry.folder = kForceIconSettingsFolders[i];
        entry.hasDirectionOffsets = ForceIconSettingsSoldiers(i);
    }
}

const ForceIconSettings& ForceIconSettings::GetInstance()
{
    // Built on the first call, and only once even if several threads arrive together.
    static const ForceIconSettings settings;
    return settings;
}

const char* ForceIconSettings::GetDirectionFileName(int direction)
{
    static constexpr const char* kNames[8] = {"North.bmp", "NorthEast.bmp", "East.bmp", "SouthEast.bmp",
                                              "South.bmp", "SouthWest.bmp", "West.bmp", "NorthWest.bmp"};
    // Both ends are checked, so -1 and 8 give null instead of a read outside the array; 3 gives
    // SouthEast.bmp.
    return direction >= 0 && direction < 8 ? kNames[direction] : nullptr;
}
