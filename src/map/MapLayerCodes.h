#pragma once

#include <cstdint>

// Layer codes type the containers of a map tree: 1 is the map itself, the
// others name a terrain group or a terrain type.
namespace MapLayerCodes
{
inline constexpr std::int32_t kCount = 61;
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kMap = 1;
inline constexpr std::int32_t kGround = 2;
inline constexpr std::int32_t kBeach = 7;
inline constexpr std::int32_t kWater = 8;
inline constexpr std::int32_t kVegetation = 11;
inline constexpr std::int32_t kUrban = 16;
inline constexpr std::int32_t kFortifications = 22;
inline constexpr std::int32_t kAltitudes = 24;
inline constexpr std::int32_t kFirstAltitude = 25;
inline constexpr std::int32_t kLastAltitude = 40;
inline constexpr std::int32_t kAltitudeLayerCount = kLastAltitude - kFirstAltitude + 1;
inline constexpr std::int32_t kRoads = 41;
inline constexpr std::int32_t kRail = 51;
inline constexpr std::int32_t kRivers = 54;
inline constexpr std::int32_t kTexts = 57;
inline constexpr std::int32_t kText = 58;
inline constexpr std::int32_t kDikes = 59;
inline constexpr std::int32_t kDike = 60;

// Codes read from a file are not trusted: anything outside 0..60 names no layer.
constexpr bool IsValid(std::int32_t code) { return code >= 0 && code < kCount; }
} // namespace MapLayerCodes

// The code's name; the empty text for codes without one (0, 1, the altitude
// bands) and for codes outside 0..60.
const char* GetLayerCodeName(std::int32_t code);
