/*
 * Turns a layer code into its name through a fixed table, and answers codes outside the table with
 * the empty text.
 */
#include "map/MapLayerCodes.h"

#include <array>

namespace
{
// Indexed by layer code. Altitude layers are named by their altitude instead.
constexpr std::array<const char*, MapLayerCodes::kCount> kLayerCodeNames = {
    "",            "",               "Ground",       "Polder",      "Broken",     "Marsh",
    "AirField",    "Beach",          "Water",        "Lake",        "Major River", "Vegitation",
    "Light Woods", "Woods",          "Heide",        "Orchard",     "Urban",      "City",
    "Town",        "Village",        "Factory",      "Industrial",  "Fortifications", "Fort",
    "Altitudes",   "",               "",             "",            "",           "",
    "",            "",               "",             "",            "",           "",
    "",            "",               "",             "",            "",           "Roads",
    "Highway",     "Road",           "Minor Road",   "Track",       "Hvy Bridge", "Med Bridge",
    "Lt Bridge",   "Ferry",          "Crossing Point", "Rail",      "Rail",       "Rail Bridge",
    "Rivers",      "Minor River",    "Stream",       "Texts",       "Text",       "Dikes",
    "Dike",
};
} // namespace

const char* GetLayerCodeName(std::int32_t code)
{
    // The range test has to come before the cast: a code of -1 would become a huge index, and 61
    // is one past the last entry, 60.
    if (!MapLayerCodes::IsValid(code))
        return "";
    // Codes 25 to 40 pass the test and read blank entries, which must stay in the table: without
    // those sixteen slots, 41 would no longer land on "Roads".
    return kLayerCodeNames[static_cast<std::size_t>(code)];
}
