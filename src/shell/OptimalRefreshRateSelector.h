#pragma once

#include "shell/VideoModeVisitor.h"

#include <cstdint>

// Looks through every mode for the highest refresh rate at which the display
// offers one size and depth; 0 when it offers none (the screen then keeps
// its own rate). Never stops the enumeration early.
class OptimalRefreshRateSelector final : public VideoModeVisitor
{
public:
    OptimalRefreshRateSelector(std::int32_t width, std::int32_t height, std::int32_t bits)
        : m_width(width), m_height(height), m_bits(bits)
    {
    }

    bool Visit(const VideoMode& mode) override;
    std::int32_t GetResult() const noexcept { return m_result; }

private:
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_bits;
    std::int32_t m_result = 0;
};
