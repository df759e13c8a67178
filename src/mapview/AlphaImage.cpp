/*
 * Stores a picture as one vector of 32-bit pixels plus its size and offers loading, cropping,
 * blending, scaling and rotation on it. Create sets size and pixels together, and the operations
 * that build a new picture go through it or keep the size as it is. Loaded pictures hold straight
 * colours, which suit the straight blend; the premultiplied blends expect colours already scaled
 * by their alpha. Operations that still read old pixels while producing new ones write to a
 * separate buffer and swap it in at the end.
 */
#include "mapview/AlphaImage.h"

#include "mapview/DIB.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

// Keeping the count below this bound also keeps the 32-bit index y * width + x in GetPixel and
// SetPixel from wrapping.
constexpr std::uint64_t kAlphaImageMaxPixels = 0x40000000u;

// Shift 0 selects blue, 8 green, 16 red and 24 alpha.
std::uint32_t AlphaImageChannel(std::uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFFu;
}

// The straight-alpha rule over an opaque destination: alphas of 128 and more
// count one more, so 255 replaces the destination exactly.
void AlphaImageBlendStraight(std::uint8_t* bgr, std::uint32_t pixel)
{
    const std::uint32_t sa = pixel >> 24;
    const std::uint32_t a = sa >= 128 ? sa + 1 : sa;
    const std::uint32_t da = 256;
    // With da at 256 this comes to exactly 256 - a, so both weights add up to 256 and the result
    // fits a byte. Alpha 128 gives a = 129 and w = 127: source 200 over 100 becomes (12700 +
    // 25800) >> 8 = 150.
    const std::uint32_t w = ((256 - a) * da + 128) >> 8;
    const std::uint32_t source[3] = {AlphaImageChannel(pixel, 0), AlphaImageChannel(pixel, 8),
                                     AlphaImageChannel(pixel, 16)};
    for (int i = 0; i < 3; ++i)
        bgr[i] = static_cast<std::uint8_t>((w * bgr[i] + a * source[i]) >> 8);
}

// The source colour is added at full strength and only the destination is scaled. Alpha 128 leaves
// c = 127, so source 100 over 200 gives (25400 + 25500) / 255 = 199. Colours must not exceed their
// alpha, or the sum can pass 255 and lose its high bits in the cast.
void AlphaImageBlendPremultipliedBgr(std::uint8_t* bgr, std::uint32_t pixel)
{
    const std::uint32_t c = 255 - (pixel >> 24);
    const std::uint32_t source[3] = {AlphaImageChannel(pixel, 0), AlphaImageChannel(pixel, 8),
                                     AlphaImageChannel(pixel, 16)};
    for (int i = 0; i < 3; ++i)
        bgr[i] = static_cast<std::uint8_t>((bgr[i] * c + source[i] * 255) / 255);
}

} // namespace

bool AlphaImage::Create(std::uint32_t width, std::uint32_t height)
{
    // Emptied before the check, so a refused size leaves no old pixels behind.
    m_width = m_height = 0;
    m_pixels.clear();
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and slip past the limit.
    const std::uint64_t count = std::uint64_t{width} * height;
    if (width == 0 || height == 0 || count >= kAlphaImageMaxPixels)
        return false;
    m_pixels.assign(static_cast<std::size_t>(count), 0u);
    m_width = width;
    m_height = height;
    return true;
}

bool AlphaImage::CreateCrop(const AlphaImage& source, const QRect& rect)
{
    // A rectangle starting at x = -5 with width 10 keeps only columns 0 to 4, so the result can be
    // smaller than asked for.
    const QRect clipped =
        rect.intersected(QRect(0, 0, static_cast<int>(source.m_width), static_cast<int>(source.m_height)));
    // Built apart from this image, so the source may be this very object.
    AlphaImage crop;
    if (clipped.isEmpty() ||
        !crop.Create(static_cast<std::uint32_t>(clipped.width()), static_cast<std::uint32_t>(clipped.height())))
        return Create(0, 0);
    for (int y = 0; y < clipped.height(); ++y) {
        const auto* from = &source.m_pixels[static_cast<std::size_t>(clipped.top() + y) * source.m_width +
                                            static_cast<std::size_t>(clipped.left())];
        std::copy(from, from + clipped.width(), &crop.m_pixels[static_cast<std::size_t>(y) * crop.m_width]);
    }
    *this = std::move(crop);
    return true;
}

bool AlphaImage::LoadFromFiles(const std::string& colourFile, const std::string& alphaFile)
{
    QImage colour;
    QImage alpha;
    // The empty names are tested first, and the alpha file is opened only once the colour file has
    // loaded. Any failure discards the previous picture.
    if (colourFile.empty() || alphaFile.empty() || !colour.load(QString::fromStdString(colourFile)) ||
        !alpha.load(QString::fromStdString(alphaFile))) {
        Create(0, 0);
        return false;
    }
    return LoadFromImages(colour, alpha);
}

bool AlphaImage::LoadFromImages(const QImage& colourImage, const QImage& alphaImage)
{
    // The alpha picture is read at every pixel of the colour picture: a
    // smaller one would be read past its end.
    if (colourImage.isNull() || alphaImage.isNull() || alphaImage.width() < colourImage.width() ||
        alphaImage.height() < colourImage.height() ||
        !Create(static_cast<std::uint32_t>(colourImage.width()), static_cast<std::uint32_t>(colourImage.height()))) {
        Create(0, 0);
        return false;
    }
    // In this format every pixel is one QRgb, which is what allows the rows to be read through the
    // casts below.
    const QImage colour = colourImage.convertToFormat(QImage::Format_RGB32);
    const QImage alpha = alphaImage.convertToFormat(QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < m_height; ++y) {
        const auto* colourRow = reinterpret_cast<const QRgb*>(colour.constScanLine(static_cast<int>(y)));
        const auto* alphaRow = reinterpret_cast<const QRgb*>(alpha.constScanLine(static_cast<int>(y)));
        std::uint32_t* out = &m_pixels[static_cast<std::size_t>(y) * m_width];
        // The mask removes the colour picture's own top byte: colour 0xFF102030 with an alpha blue
        // of 0x80 becomes 0x80102030. A larger alpha picture is read from its top left corner and
        // the rest ignored.
        for (std::uint32_t x = 0; x < m_width; ++x)
            out[x] = (static_cast<std::uint32_t>(qBlue(alphaRow[x])) << 24) | (colourRow[x] & 0x00FFFFFFu);
    }
    return true;
}

bool AlphaImage::ToDIB(DIB& dib) const
{
    if (IsEmpty() || !dib.Create(static_cast<std::int32_t>(m_width), static_cast<std::int32_t>(m_height), 24))
        return false;
    for (std::uint32_t y = 0; y < m_height; ++y) {
        std::uint8_t* row = dib.GetRow(static_cast<std::int32_t>(y));
        for (std::uint32_t x = 0; x < m_width; ++x) {
            const std::uint32_t pixel = GetPixel(x, y);
            // The bitmap takes its bytes in the order blue, green, red, the same order both blend
            // helpers rely on.
            row[3 * x] = static_cast<std::uint8_t>(AlphaImageChannel(pixel, 0));
            row[3 * x + 1] = static_cast<std::uint8_t>(AlphaImageChannel(pixel, 8));
            row[3 * x + 2] = static_cast<std::uint8_t>(AlphaImageChannel(pixel, 16));
        }
    }
    return true;
}

void AlphaImage::MakeGrey()
{
    for (std::uint32_t& pixel : m_pixels) {
        // The mean is cut to an integer: 10, 20 and 31 give 20.
        const std::uint32_t grey =
            (AlphaImageChannel(pixel, 16) + AlphaImageChannel(pixel, 8) + AlphaImageChannel(pixel, 0)) / 3;
        pixel = (pixel & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
    }
}

bool AlphaImage::BlendOnto(DIB& dib) const
{
    // The pixel loop steps three bytes at a time and uses this image's size for both pictures, so
    // depth and size must match before any row is touched.
    if (dib.GetBitsPerPixel() != 24 || dib.GetWidth() != static_cast<std::int32_t>(m_width) ||
        dib.GetHeight() != static_cast<std::int32_t>(m_height) || IsEmpty())
        return false;
    for (std::uint32_t y = 0; y < m_height; ++y) {
        std::uint8_t* row = dib.GetRow(static_cast<std::int32_t>(y));
        for (std::uint32_t x = 0; x < m_width; ++x)
            AlphaImageBlendStraight(row + 3 * x, GetPixel(x, y));
    }
    return true;
}

bool AlphaImage::BlendPremultipliedOnto(DIB& dib) const
{
    if (dib.GetBitsPerPixel() != 24 || dib.GetWidth() != static_cast<std::int32_t>(m_width) ||
        dib.GetHeight() != static_cast<std::int32_t>(m_height) || IsEmpty())
        return false;
    for (std::uint32_t y = 0; y < m_height; ++y) {
        std::uint8_t* row = dib.GetRow(static_cast<std::int32_t>(y));
        for (std::uint32_t x = 0; x < m_width; ++x)
            AlphaImageBlendPremultipliedBgr(row + 3 * x, GetPixel(x, y));
    }
    return true;
}

bool AlphaImage::BlendPremultiplied(const AlphaImage& source)
{
    if (source.m_width != m_width || source.m_height != m_height || IsEmpty())
        return false;
    for (std::size_t i = 0; i < m_pixels.size(); ++i) {
        const std::uint32_t s = source.m_pixels[i];
        const std::uint32_t d = m_pixels[i];
        const std::uint32_t c = 255 - (s >> 24);
        // Coverage combines as the inverse of both transparencies: two alphas of 128 give 255 -
        // (127 x 127 + 128) / 255 = 192. An opaque destination stays at 255, and a source alpha of
        // 0 keeps the destination's alpha.
        const std::uint32_t alpha = 255 - (c * (255 - (d >> 24)) + 128) / 255;
        std::uint32_t out = (alpha & 0xFFu) << 24;
        for (int shift = 0; shift <= 16; shift += 8) {
            const std::uint32_t channel =
                (AlphaImageChannel(d, shift) * c + AlphaImageChannel(s, shift) * 255) / 255;
            // The mask keeps a sum above 255 from spilling into the neighbouring channel.
            out |= (channel & 0xFFu) << shift;
        }
        m_pixels[i] = out;
    }
    return true;
}

bool AlphaImage::Resample(std::uint32_t newWidth, std::uint32_t newHeight)
{
    // Collects the result separately, since source pixels are read until the end; a refused size
    // therefore leaves this image unchanged.
    AlphaImage result;
    if (IsEmpty() || !result.Create(newWidth, newHeight))
        return false;
    const std::int64_t w = m_width;
    const std::int64_t h = m_height;
    for (std::uint32_t y = 0; y < newHeight; ++y) {
        // Edges are measured in 1/256 of a source pixel. Going from 3 columns to 2, the first
        // target column spans 0 to 384: all of source column 0 (256) and half of column 1 (128), a
        // mix of 2 to 1.
        const std::int64_t top = std::int64_t{y} * h * 256 / newHeight;
        const std::int64_t bottom = (std::int64_t{y} + 1) * h * 256 / newHeight;
        for (std::uint32_t x = 0; x < newWidth; ++x) {
            const std::int64_t left = std::int64_t{x} * w * 256 / newWidth;
            const std::int64_t right = (std::int64_t{x} + 1) * w * 256 / newWidth;
            std::uint64_t sums[4] = {0, 0, 0, 0};
            std::uint64_t weights = 0;
            for (std::int64_t sy = top / 256; sy < (bottom + 255) / 256 && sy < h; ++sy) {
                const std::int64_t overlapY = std::min(bottom, (sy + 1) * 256) - std::max(top, sy * 256);
                if (overlapY <= 0)
                    continue;
                for (std::int64_t sx = left / 256; sx < (right + 255) / 256 && sx < w; ++sx) {
                    const std::int64_t overlapX = std::min(right, (sx + 1) * 256) - std::max(left, sx * 256);
                    if (overlapX <= 0)
                        continue;
                    const auto weight = static_cast<std::uint64_t>(overlapX * overlapY);
                    const std::uint32_t pixel = m_pixels[static_cast<std::size_t>(sy * w + sx)];
                    // Alpha is averaged like the colours and does not weight them.
                    for (int c = 0; c < 4; ++c)
                        sums[c] += weight * AlphaImageChannel(pixel, 8 * c);
                    weights += weight;
                }
            }
            std::uint32_t out = 0;
            // Prevents a division by zero when a span rounds to no width; the pixel then stays
            // transparent black.
            if (weights > 0) {
                for (int c = 0; c < 4; ++c)
                    out |= static_cast<std::uint32_t>(sums[c] / weights) << (8 * c);
            }
            result.SetPixel(x, y, out);
        }
    }
    *this = std::move(result);
    return true;
}

void AlphaImage::Rotate(float radians)
{
    if (IsEmpty())
        return;
    // Cosine and sine become integers in units of 1/256, cut toward zero.
    const auto c = static_cast<std::int64_t>(std::cos(radians) * 256.0f);
    const auto s = static_cast<std::int64_t>(std::sin(radians) * 256.0f);
    const std::int64_t cx = m_width / 2;
    const std::int64_t cy = m_height / 2;
    std::vector<std::uint32_t> rotated(m_pixels.size(), 0u);
    // Walks the target pixels and looks up where each came from, so the turned picture has no
    // holes. With c = 0 and s = 256, the pixel right of the centre reads the one below it, a
    // quarter turn anticlockwise. The size stays the same, so corners turned past the edge are
    // lost.
    for (std::int64_t y = 0; y < m_height; ++y) {
        for (std::int64_t x = 0; x < m_width; ++x) {
            // Arithmetic shifts of possibly negative products: floor division by 256.
            const std::int64_t sx = ((c * (x - cx) - s * (y - cy)) >> 8) + cx;
            const std::int64_t sy = ((c * (y - cy) + s * (x - cx)) >> 8) + cy;
            if (sx < 0 || sy < 0 || sx >= m_width || sy >= m_height)
                continue;
            rotated[static_cast<std::size_t>(y * m_width + x)] = m_pixels[static_cast<std::size_t>(sy * m_width + sx)];
        }
    }
    m_pixels = std::move(rotated);
}
