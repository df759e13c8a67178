/*
 * Turns a fire status code into display text through a table in the order of the codes.
 */
#include "tasks/ScenFireStatus.h"

#include <array>

namespace
{
// The texts stand as players know them, spelling included.
constexpr std::array<const char*, ScenFireStatus::kCount> kFireStatusNames = {
    "Can Fire",      "No Targets",     "Friendlies In Way", "Not Deployed", "Reloading",
    "Not Registered", "Out Of Ammo",   "Out Of Range",      "Not Capabable", "No LOS",
    "Suppressed",     "Too Close",     "Out of Ammo - single shot",
};
} // namespace

const char* ScenFireStatus::GetName(std::int32_t status)
{
    // Codes 0 to 12 pass; a negative one would become a huge index after the cast.
    if (status < 0 || status >= kCount)
        return "";
    return kFireStatusNames[static_cast<std::size_t>(status)];
}
