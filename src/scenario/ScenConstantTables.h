#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

// Fixed tables of the simulation that several subsystems read, indexed by
// establishment size (0 Army Group .. 8 Section). Built at compile time and
// never written.
class ScenConstantTables
{
public:
    ScenConstantTables() = delete;

    static constexpr std::int32_t kSizeCount = 9;

    // The multiplier that turns a depot's three stock factors into its
    // standard stock: 14 for an army group down to 1 for a company and below.
    // A size outside 0..8 (a damaged establishment) reads the nearest entry.
    static CPodFloat GetDepotStandardStockLevel(std::int32_t size) noexcept;
};
