#pragma once

#include <cstdint>

// Data versions of the scenario database that change the stored form of a
// report. They belong with the scenario database's other version constants
// (scenario/ScenVersions.h) and move there.

// Reports no longer store the byte between location and text.
inline constexpr std::int32_t kScenVersionReportWithoutExtraByte = 63;
