/*
 * Sizes and allocates the memory behind a DIB. CheckSize empties the bitmap before it tests
 * anything, so a refused size leaves no old pixels or dimensions behind; Create then allocates
 * from the stride it stored.
 */
#include "mapview/DIB.h"

#include <new>

namespace {

// A pixel buffer larger than this is refused instead of being asked for.
constexpr std::int64_t kDIBMaxBytes = std::int64_t{1} << 30;

} // namespace

std::int64_t DIB::GetStrideFor(std::int32_t width, std::int32_t bitsPerPixel)
{
    // Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which take
    // 3 words or 12 bytes.
    return ((std::int64_t{bitsPerPixel} * width + 31) / 32) * 4;
}

bool DIB::CheckSize(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel)
{
    m_owned.reset();
    m_bits = nullptr;
    m_width = m_height = m_stride = m_bitsPerPixel = 0;
    if (width <= 0 || height <= 0)
        return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    const std::int64_t stride = GetStrideFor(width, bitsPerPixel);
    if (stride * height > kDIBMaxBytes)
        return false;
    m_width = width;
    m_height = height;
    m_stride = static_cast<std::int32_t>(stride);
    m_bitsPerPixel = bitsPerPixel;
    return true;
}

bool DIB::Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel)
{
    if (!CheckSize(width, height, bitsPerPixel))
        return false;
    const auto bytes = static_cast<std::size_t>(GetStride()) * static_cast<std::size_t>(height);
    m_owned.reset(new (std::nothrow) std::uint8_t[bytes]());
    if (!m_owned) {
        // A size of zero is refused after the reset, which clears the dimensions stored above.
        CheckSize(0, 0, 0);
        return false;
    }
    m_bits = m_owned.get();
    return true;
}
