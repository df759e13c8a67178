#pragma once

#include <cstdint>

// Data versions of the scenario database that change the stored form of the
// weather records. They belong with the scenario database's other version
// constants (scenario/ScenVersions.h) and move there.

// Days store their sun hours and their temperature range.
inline constexpr std::int32_t kScenVersionWeatherDayHours = 87;
// Days store the ground type of the whole day.
inline constexpr std::int32_t kScenVersionWeatherDayGround = 95;
// Regions store snow generation weights.
inline constexpr std::int32_t kScenVersionWeatherSnowWeights = 96;
// Hours store their light type and sun state.
inline constexpr std::int32_t kScenVersionWeatherSunStates = 111;
