#pragma once

#include "shell/VideoModeVisitor.h"

#include <cstdint>

// Whether the display offers one size at one depth at any refresh rate: the
// first mode that matches sets the flag and ends the enumeration.
class SupportedRefreshRateTester final : public VideoModeVisitor
{
public:
    SupportedRefreshRateTester(std::int32_t width, std::int32_t height, std::int32_t bits)
        : m_width(width), m_height(height), m_bits(bits)
    {
    }

    bool Visit(const VideoMode& mode) override;
    bool IsFound() const noexcept { return m_found; }

private:
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_bits;
    bool m_found = false;
};
