#pragma once

#include <cstdint>

// The band 0..7 of the unit establishments' firepower tables that a range in
// metres falls into: 0 below 100 m, then 100, 200, 300-599, 600-1099,
// 1100-1599, 1600-2099 and 2100 m on. Ranges below 0 give band 0 and ranges
// past the table band 7, so no range reads outside it.
std::int32_t EstabRangeBand(std::int32_t range);
