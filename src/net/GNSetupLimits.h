#pragma once

#include <cstdint>

// Limits on the set-up records read from a peer or a recording. Far above
// what any scenario of the game holds, small enough that a hostile count
// cannot make a reader allocate for it.
namespace GNSetupLimits
{
inline constexpr std::int32_t kMaxSides = 16;
inline constexpr std::int32_t kMaxCommandsPerSide = 1024;
// The reinforcement schedule kinds a side may offer (Historical, Standard,
// the two favours, none).
inline constexpr std::int32_t kMaxScheduleKinds = 5;
inline constexpr std::int32_t kMaxPlayers = 8;
inline constexpr std::int32_t kMaxSupplySchedule = 2;
inline constexpr std::int32_t kMaxWeather = 3;
inline constexpr std::int32_t kMaxSkillLevel = 4;
inline constexpr std::int32_t kMaxStaffSupport = 1;
// Orders delay as a raw CPodFloat: four times the highest level of the table.
inline constexpr std::int32_t kMaxOrdersDelayRaw = 4 * 4096;
} // namespace GNSetupLimits
