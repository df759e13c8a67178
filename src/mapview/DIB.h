#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A device-independent bitmap in memory: rows top-down, each row padded to a
// multiple of 4 bytes; 24-bit pixels are blue, green, red. Row r starts at
// GetBits() + r * GetStride().
class DIB
{
public:
    DIB() = default;
    virtual ~DIB() = default;
    DIB(const DIB&) = delete;
    DIB& operator=(const DIB&) = delete;

    // The stride of a row: ((bits per pixel x width + 31) / 32) x 4.
    static std::int64_t GetStrideFor(std::int32_t width, std::int32_t bitsPerPixel);

    // A zeroed bitmap; false (and empty) for a size or depth that cannot be
    // made: width or height not positive, depth not 1, 8, 16, 24 or 32, or
    // more than 1 GiB of pixels.
    virtual bool Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);

    std::uint8_t* GetBits() const { return m_bits; }
    std::uint8_t* GetRow(std::int32_t row) const { return m_bits + static_cast<std::ptrdiff_t>(row) * m_stride; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetStride() const { return m_stride; }
    std::int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }

protected:
    bool CheckSize(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);
    void SetBits(std::uint8_t* bits) { m_bits = bits; }

private:
    std::unique_ptr<std::uint8_t[]> m_owned;
    std::uint8_t* m_bits = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_stride = 0;
    std::int32_t m_bitsPerPixel = 0;
};
