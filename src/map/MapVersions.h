#pragma once

#include <cstdint>

// Data versions of the map database, each named after what it added to the
// stored form. Every version gate of the map classes compares with one of
// these; a file newer than kMapVersionCurrent is read with the current layout.
namespace MapVersions
{
// Text labels store their code and style flags as one byte each.
inline constexpr std::int32_t kMapVersionTextByteFields = 9;
// Layer codes took their present numbering (older files are remapped on
// reading and their maps converted).
inline constexpr std::int32_t kMapVersionLayerCodes = 14;
// The map stores the folder of its graphics.
inline constexpr std::int32_t kMapVersionGraphicsFolder = 15;
// The map stores the altitude of its lowest altitude layer.
inline constexpr std::int32_t kMapVersionBaseAltitude = 16;
// Containers store the share of each grid cell their polygons cover.
inline constexpr std::int32_t kMapVersionCoverage = 17;
// Wheeled movement over uncovered ground became half speed.
inline constexpr std::int32_t kMapVersionWheeledBaseEffect = 134;
// The map stores the interval between its altitude layers.
inline constexpr std::int32_t kMapVersionAltitudeInterval = 136;
// The map stores base hit and visibility effects.
inline constexpr std::int32_t kMapVersionBaseHitAndVisEffects = 137;
// The terrain table's cell size is applied to its own grid.
inline constexpr std::int32_t kMapVersionTerrainCellSize = 138;
// Night light factors took their present values.
inline constexpr std::int32_t kMapVersionLightFactors = 139;
// Weather visibility factors took their present values.
inline constexpr std::int32_t kMapVersionWeatherFactors = 140;

inline constexpr std::int32_t kMapVersionCurrent = kMapVersionWeatherFactors;
} // namespace MapVersions
