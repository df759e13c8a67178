/*
 * Keeps a 16-bit picture in a byte blob, reads and writes single pixels, splits them into colour
 * channels and streams the whole to and from an archive. Size, stride and blob length must agree:
 * SetSize and the check after loading establish this, and PixelOffset relies on it to turn a
 * position into a byte offset. Changes through the setters mark the object modified.
 */
#include "foundation/FPImage.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <cstdint>
#include <cstring>

namespace
{
// Built during static initialisation from the base's class id and the registry; GetClass returns
// this same object for every image.
const CPodClassImp<FPImage, CPodFactoryImp<FPImage>> s_imageClass(CPodPersistent::GetStaticClassID(),
                                                                  *CPodClassRegistry::Get());

constexpr std::int32_t kBytesPerPixel = 2;
constexpr std::uint16_t kChannelMask = 0x1F;
constexpr std::uint32_t kImageChannelMax = 31;
constexpr std::uint32_t kByteMax = 255;

std::uint8_t ScaleChannel(std::uint16_t pixel, int shift) noexcept
{
    // Multiplying before dividing keeps the precision: channel 16 gives 16 * 255 / 31 = 131, and
    // 31 gives exactly 255.
    const std::uint32_t channel = static_cast<std::uint32_t>(pixel >> shift) & kChannelMask;
    return static_cast<std::uint8_t>(channel * kByteMax / kImageChannelMax);
}
} // namespace

FPImage::~FPImage() = default;

const CPodClass& FPImage::GetClass() const
{
    return s_imageClass;
}

void FPImage::SetExtraValue(std::int32_t value) noexcept
{
    // An equal value leaves the object unmarked, unlike SetPixel, which marks it whatever the old
    // value was.
    if (value != m_extraValue) {
        m_extraValue = value;
        MarkModified();
    }
}

std::int32_t FPImage::RowStride(std::int32_t width) noexcept
{
    if (width < 0 || width > kMaxWidth)
        return 0;
    const std::int64_t bytes = static_cast<std::int64_t>(width) * kBytesPerPixel;
    // Adding 2 is enough to round up because the byte count is even: width 3 gives 6 bytes and a
    // stride of 8, width 2 stays at 4.
    return static_cast<std::int32_t>((bytes + 2) / 4 * 4);
}

void FPImage::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeInt32(m_width);
    archive.SerializeInt32(m_height);
    archive.SerializeStorable(m_pixels);
    // The field order here is the stored format. Older data has no extra value, so loading sets it
    // to 0 rather than keep what a reused object held.
    if (archive.GetVersion() >= kImageVersionExtraValue)
        archive.SerializeInt32(m_extraValue);
    else if (archive.IsLoading())
        m_extraValue = 0;

    if (archive.IsLoading()) {
        // Readers walk height rows of the stride: a damaged file must not make
        // them run past the pixels, so an image whose blob is too short fails.
        const bool validSize = m_width >= 0 && m_width <= kMaxWidth && m_height >= 0 &&
                               static_cast<std::int64_t>(GetRowStride()) * m_height <= m_pixels.GetSize();
        if (!validSize) {
            // With a zero size PixelOffset rejects every position, so the short blob is not read
            // even if the caller goes on after the failure.
            m_width = 0;
            m_height = 0;
            archive.SetFailed();
        }
    }
}

const std::uint16_t* FPImage::LockPixels() const noexcept
{
    // The blob's buffer comes from the C allocator, so it is aligned for 16-bit access.
    return reinterpret_cast<const std::uint16_t*>(m_pixels.BeginRead());
}

// Ends the read begun by LockPixels; call it once per lock, when the pointer is no longer used.
void FPImage::UnlockPixels() const noexcept
{
    m_pixels.EndRead();
}

bool FPImage::SetSize(std::int32_t width, std::int32_t height)
{
    if (width < 0 || width > kMaxWidth || height < 0)
        return false;
    // Worked out in 64 bits, so a large stride times a large height cannot overflow before the
    // limit test.
    const std::int64_t bytes = static_cast<std::int64_t>(RowStride(width)) * height;
    if (bytes > INT32_MAX)
        return false;
    if (!m_pixels.SetSize(0) || !m_pixels.SetSize(static_cast<std::int32_t>(bytes)))
        return false;
    m_width = width;
    m_height = height;
    MarkModified();
    return true;
}

std::int64_t FPImage::PixelOffset(std::int32_t column, std::int32_t row) const noexcept
{
    if (column < 0 || column >= m_width || row < 0 || row >= m_height)
        return -1;
    // For width 3, column 1 of row 2 lies at 8 * 2 + 1 * 2 = 18.
    return static_cast<std::int64_t>(GetRowStride()) * row + static_cast<std::int64_t>(column) * kBytesPerPixel;
}

std::uint16_t FPImage::GetPixel(std::int32_t column, std::int32_t row) const noexcept
{
    const std::int64_t offset = PixelOffset(column, row);
    if (offset < 0)
        return 0;
    const std::uint8_t* bytes = m_pixels.BeginRead() + offset;
    const auto value = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    m_pixels.EndRead();
    return value;
}

void FPImage::SetPixel(std::int32_t column, std::int32_t row, std::uint16_t value) noexcept
{
    const std::int64_t offset = PixelOffset(column, row);
    if (offset < 0)
        return;
    std::uint8_t* bytes = m_pixels.BeginWrite() + offset;
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value);
    m_pixels.EndWrite();
    MarkModified();
}

std::uint8_t FPImage::GetRed(std::uint16_t pixel) noexcept
{
    return ScaleChannel(pixel, 10);
}

std::uint8_t FPImage::GetGreen(std::uint16_t pixel) noexcept
{
    return ScaleChannel(pixel, 5);
}

std::uint8_t FPImage::GetBlue(std::uint16_t pixel) noexcept
{
    return ScaleChannel(pixel, 0);
}

std::uint16_t FPImage::DecodeElement(std::uint16_t element) noexcept
{
    std::uint8_t bytes[2];
    // Copying the bytes in memory order makes the result the same on little-endian and big-endian
    // machines: bytes 7C 00 give 0x7C00, pure red.
    std::memcpy(bytes, &element, sizeof bytes);
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}
