/*
 * Keeps one program-wide level; Set clamps it, so 7 becomes 3 and -1 becomes 0.
 */
#include "mapview/MapMessageLevel.h"

#include <algorithm>

namespace
{
std::int32_t g_level = MapMessageLevel::kDefault;
}

std::int32_t MapMessageLevel::Get() noexcept
{
    return g_level;
}

void MapMessageLevel::Set(std::int32_t level) noexcept
{
    g_level = std::clamp<std::int32_t>(level, 0, 3);
}
