#pragma once

#include <cstdint>

// The program-wide level of the reports shown over the map: 0 none, 1 flash,
// 2 flash and urgent, 3 every report (the start). A report above it is
// neither shown nor sounded. Interface thread only.
class MapMessageLevel
{
public:
    static constexpr std::int32_t kDefault = 3;
    static std::int32_t Get() noexcept;
    // Held to 0..3.
    static void Set(std::int32_t level) noexcept;
};
