#pragma once

#include <cstdint>

// Data versions of the establishment database (the data version of the file's
// header). Every gate on a stored layout or a load-time upgrade compares with
// one of these, named after what that version added.

// Speeds and vehicle hours of unit establishments are the current ones.
inline constexpr std::int32_t kEstabVersionCurrentSpeeds = 134;
// Unit establishment sub-type stored, as one byte.
inline constexpr std::int32_t kEstabVersionSubTypeByte = 136;
// Unit establishment fuel vehicle count stored.
inline constexpr std::int32_t kEstabVersionFuelVehicleCount = 137;
// Sub-type stored as 16 bits; anti-aircraft firepower tables stored.
inline constexpr std::int32_t kEstabVersionAntiAircraftFirepower = 138;
// Service icon stored; weapon penetrations are on the current scale.
inline constexpr std::int32_t kEstabVersionServiceIcon = 139;
// Unit establishment bombard ammunition stored.
inline constexpr std::int32_t kEstabVersionBombardAmmunition = 140;
// Service factors and figures stored.
inline constexpr std::int32_t kEstabVersionServiceFactors = 142;
// Service time tables and unit establishment unit factor stored.
inline constexpr std::int32_t kEstabVersionServiceTimeTables = 144;

// The version this program writes and the newest it reads.
inline constexpr std::int32_t kEstabVersionCurrent = kEstabVersionServiceTimeTables;
