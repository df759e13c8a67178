#pragma once

#include "pod/CPodBlob.h"
#include "pod/CPodPersistent.h"

#include <cstdint>

// A small picture carried by content files (equipment, nations, sides, commander
// portraits). Pixels are 16 bits, stored high byte first: bit 15 unused, red in
// bits 10-14, green in 5-9, blue in 0-4. Row 0 is the top row; each row is padded
// to a multiple of four bytes.
//
// Stored form: int32 width, int32 height, the pixel blob (int32 byte count, then
// the bytes), and from data version kImageVersionExtraValue on one int32 that no
// operation interprets.
class FPImage : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 190; }
    static constexpr const char* GetStaticClassName() { return "FPImage"; }

    // The first data version that stores the extra value after the pixels.
    static constexpr std::int32_t kImageVersionExtraValue = 134;

    // Widest image whose rows fit an int32 byte count.
    static constexpr std::int32_t kMaxWidth = 0x3FFFFFFE;

    FPImage() = default;
    FPImage(const FPImage& other) = default;
    FPImage& operator=(const FPImage& other) = default;
    ~FPImage() override;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    std::int32_t GetWidth() const noexcept { return m_width; }
    std::int32_t GetHeight() const noexcept { return m_height; }
    std::int32_t GetExtraValue() const noexcept { return m_extraValue; }
    void SetExtraValue(std::int32_t value) noexcept;

    // Bytes per row: width * 2 rounded up to a multiple of four; 0 for a width
    // outside 0..kMaxWidth.
    std::int32_t GetRowStride() const noexcept { return RowStride(m_width); }
    static std::int32_t RowStride(std::int32_t width) noexcept;

    // The pixels as 16-bit elements, each high byte first in memory; the pixel of
    // column j and row i is element j + GetRowStride() / 2 * i. Null for an empty
    // image. A loaded image always holds height whole rows.
    const std::uint16_t* LockPixels() const noexcept;
    void UnlockPixels() const noexcept;

    // Makes a blank (all zero) image of the given size; false, with nothing
    // changed, for a negative size or one whose pixels do not fit in a blob.
    bool SetSize(std::int32_t width, std::int32_t height);
    // The pixel value of (column, row), 0 outside the image.
    std::uint16_t GetPixel(std::int32_t column, std::int32_t row) const noexcept;
    // Does nothing outside the image.
    void SetPixel(std::int32_t column, std::int32_t row, std::uint16_t value) noexcept;

    // A 5-bit channel of a pixel value, scaled to 0..255 as c * 255 / 31.
    static std::uint8_t GetRed(std::uint16_t pixel) noexcept;
    static std::uint8_t GetGreen(std::uint16_t pixel) noexcept;
    static std::uint8_t GetBlue(std::uint16_t pixel) noexcept;
    // The 16-bit element of LockPixels turned into a pixel value.
    static std::uint16_t DecodeElement(std::uint16_t element) noexcept;

private:
    // Offset of the pixel's first byte in the blob, or -1 outside the image.
    std::int64_t PixelOffset(std::int32_t column, std::int32_t row) const noexcept;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_extraValue = 0;
    CPodBlob m_pixels;
};
