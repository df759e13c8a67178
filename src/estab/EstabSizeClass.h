#pragma once

#include <cstdint>

// Number of force size classes, 0 (army group) to 8 (section).
inline constexpr std::int32_t kEstabSizeClassCount = 9;

// The size class 0..8 of a personnel count: 0 from 80000 men, 1 from 40000,
// 2 from 20000, 3 from 6000, 4 from 1000, 5 from 250, 6 from 60, 7 from 15,
// 8 below. Tables by size class are indexed with it.
std::int32_t GetSizeClassForPersonnel(std::int32_t personnel);
