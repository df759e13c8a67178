#pragma once

#include <cstdint>

// Why a unit can or cannot fire, as the front end shows it (the artillery
// list, the force summary, the task edit pane).
namespace ScenFireStatus
{
inline constexpr std::int32_t kCanFire = 0;
inline constexpr std::int32_t kNoTargets = 1;
inline constexpr std::int32_t kFriendliesInWay = 2;
inline constexpr std::int32_t kNotDeployed = 3;
inline constexpr std::int32_t kReloading = 4;
inline constexpr std::int32_t kNotRegistered = 5;
inline constexpr std::int32_t kOutOfAmmo = 6;
inline constexpr std::int32_t kOutOfRange = 7;
inline constexpr std::int32_t kNotCapable = 8;
inline constexpr std::int32_t kNoLineOfSight = 9;
inline constexpr std::int32_t kSuppressed = 10;
inline constexpr std::int32_t kTooClose = 11;
inline constexpr std::int32_t kOutOfAmmoSingleShot = 12;
inline constexpr std::int32_t kCount = 13;

// The status's display text; "" for a code outside the list (a stored or
// received code is never trusted to index the table).
const char* GetName(std::int32_t status);
} // namespace ScenFireStatus
