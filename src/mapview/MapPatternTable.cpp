/*
 * Turns byte terrain codes into pixels by looking each one up in small square patterns cut from a
 * sheet image. A load only checks and keeps the sheet; the 16-bit patterns of a zoom level are
 * built when first asked for, and shaded 32-bit copies of them when a conversion first needs them.
 * The conversions pick the pattern pixel by map position, so neighbouring rectangles continue the
 * same texture, then shade it for the light variant with a two-phase dither. Loading again clears
 * all of these tables, so pointers into them last only until then.
 */
#include "mapview/MapPatternTable.h"

#include "mapview/AlphaImage.h"

#include <QRect>

#include <algorithm>
#include <cstring>

namespace {

// Below this value a code combines one of 16 base rows with a group of overlays; from it on, each
// code has a sheet row of its own and no overlay.
constexpr int kPatternFirstSpecialCode = 240;

// Zoom levels count from 1 and the tables from 0; a zoom outside the range takes the nearest
// level, so zoom 0 reads level 0.
int PatternLevelIndex(int zoom)
{
    return std::clamp(zoom, 1, MapPatternTable::kZoomLevels) - 1;
}

// Scales 0..255 to 0..31, rounding to nearest through the added 128: 4 gives 0, 5 gives 1 and 255
// gives 31.
std::uint16_t PatternToRgb555(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    const auto five = [](std::uint32_t eight) { return (eight * 31 + 128) / 255; };
    return static_cast<std::uint16_t>((five(red) << 10) | (five(green) << 5) | five(blue));
}

// The mean of four RGB555 colours, channel by channel, without a carry
// from one channel into the next.
std::uint16_t PatternAverage4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // The upper three bits of each channel are summed apart from the lower two, which leaves gaps
    // for the sums to grow into.
    const std::uint32_t high = (a & 0x739Cu) + (b & 0x739Cu) + (c & 0x739Cu) + (d & 0x739Cu);
    // The mask drops the fraction bits of each channel's low sum, which the shift would otherwise
    // push into the channel below. Blues 1, 2, 3 and 3 sum to 9, are masked to 8 and give 2, so
    // the mean rounds down.
    const std::uint32_t low = ((a & 0x0C63u) + (b & 0x0C63u) + (c & 0x0C63u) + (d & 0x0C63u)) & 0xF39Cu;
    return static_cast<std::uint16_t>((high + low) >> 2);
}

} // namespace

MapPatternTable::MapPatternTable() = default;
MapPatternTable::~MapPatternTable() = default;

// The sheet has one column of cells per zoom level, with a one-pixel line before, between and
// after them, so the width alone tells the cell size. 0 means that no known size fits.
int MapPatternTable::CellSizeForSheetWidth(int width)
{
    for (int cell : {32, 64, 128, 256}) {
        if (width == kZoomLevels * (cell + 1) + 1)
            return cell;
    }
    return 0;
}

// The sheet row that gives the opaque ground of a code, or -1 past the last code. Code 35 has
// remainder 3 and so takes row 27; code 241 takes the second special row, 32.
int MapPatternTable::GetBaseRow(int code)
{
    if (code < kPatternFirstSpecialCode)
        return 30 - code % 16;
    static constexpr int kSpecialRows[] = {9, 32, 1, 33, 10, 34, 35, 36, 37, 38, 39, 31, 11};
    return code < kCodeCount ? kSpecialRows[code - kPatternFirstSpecialCode] : -1;
}

// The rows laid over the base row, in drawing order: for codes 80 to 95 row 13 goes on first and
// row 8 covers it. Codes 0 to 15 and the special codes have none.
std::vector<int> MapPatternTable::GetOverlayRows(int code)
{
    if (code < 0 || code >= kPatternFirstSpecialCode)
        return {};
    switch (code - code % 16) {
    case 16: return {14};
    case 32: return {12};
    case 48: return {13};
    case 64: return {8};
    case 80: return {13, 8};
    case 96: return {7};
    case 112: return {13, 7};
    case 128: return {6};
    case 144: return {13, 6};
    case 160: return {5};
    case 176: return {4};
    case 192: return {3};
    case 208: return {2};
    case 224: return {0};
    default: return {};
    }
}

bool MapPatternTable::Load(const std::string& colourFile, const std::string& alphaFile)
{
    AlphaImage sheet;
    if (!sheet.LoadFromFiles(colourFile, alphaFile)) {
        // Loading an empty sheet drops the patterns of the previous one, so a failed load does not
        // leave old ground in use.
        LoadSheet(AlphaImage());
        return false;
    }
    return LoadSheet(sheet);
}

// Everything is cleared before the new sheet is checked, so a refused sheet leaves the table
// unloaded.
bool MapPatternTable::LoadSheet(const AlphaImage& sheet)
{
    m_sheet.reset();
    m_cell = 0;
    m_cellShift = 0;
    for (auto& level : m_levels)
        level.clear();
    for (auto& level : m_shaded) {
        for (auto& variant : level)
            variant.clear();
    }
    const int cell = CellSizeForSheetWidth(static_cast<int>(sheet.GetWidth()));
    // Every row the codes name is read: a sheet too low for them is refused
    // rather than read past its end.
    if (cell == 0 || sheet.GetHeight() < static_cast<std::uint32_t>((cell + 1) * kSheetRows + 1))
        return false;
    // A copy is kept because the levels are cut from it later, when the caller's sheet may be
    // gone.
    m_sheet = std::make_unique<AlphaImage>(sheet);
    m_cell = cell;
    // The shift is the base-2 logarithm of the cell size, 6 for cells of 64, so a code can be
    // scaled by shifting.
    while ((1 << m_cellShift) < cell)
        ++m_cellShift;
    return true;
}

// Composes the patterns of one level at 8 bits per channel and reduces them to RGB555 only at the
// end, so that stacked overlays do not add up rounding losses. Needs a loaded sheet.
void MapPatternTable::BuildLevel(int level)
{
    const int cell = m_cell;
    const std::size_t cellPixels = static_cast<std::size_t>(cell) * cell;
    std::vector<std::uint16_t>& out = m_levels[static_cast<std::size_t>(level)];
    out.assign(cellPixels * kCodeCount, 0);
    std::vector<std::uint8_t> bgr(cellPixels * 3);
    // The extra 1 steps over the separating line: with cells of 64, level 2 starts at pixel 131.
    const int x0 = (cell + 1) * level + 1;
    for (int code = 0; code < kCodeCount; ++code) {
        const int baseY = (cell + 1) * GetBaseRow(code) + 1;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const std::uint32_t pixel =
                    m_sheet->GetPixel(static_cast<std::uint32_t>(x0 + x), static_cast<std::uint32_t>(baseY + y));
                std::uint8_t* to = &bgr[(static_cast<std::size_t>(y) * cell + x) * 3];
                to[0] = static_cast<std::uint8_t>(pixel);
                to[1] = static_cast<std::uint8_t>(pixel >> 8);
                to[2] = static_cast<std::uint8_t>(pixel >> 16);
            }
        }
        for (int row : GetOverlayRows(code)) {
            const int overlayY = (cell + 1) * row + 1;
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    const std::uint32_t pixel = m_sheet->GetPixel(static_cast<std::uint32_t>(x0 + x),
                                                                  static_cast<std::uint32_t>(overlayY + y));
                    // Only the colour beneath is scaled by the overlay's transparency; the
                    // overlay's own is added at full weight, as for colours already multiplied by
                    // their alpha. With 200 beneath, alpha 128 and overlay channel 60, the result
                    // is (200 * 127 + 60 * 255) / 255 = 159.
                    const std::uint32_t c = 255 - (pixel >> 24);
                    std::uint8_t* to = &bgr[(static_cast<std::size_t>(y) * cell + x) * 3];
                    for (int i = 0; i < 3; ++i)
                        to[i] = static_cast<std::uint8_t>((to[i] * c + ((pixel >> (8 * i)) & 0xFFu) * 255) / 255);
                }
            }
        }
        std::uint16_t* pattern = &out[static_cast<std::size_t>(code) * cellPixels];
        for (std::size_t i = 0; i < cellPixels; ++i)
            pattern[i] = PatternToRgb555(bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i]);
    }
}

// Builds the level on first use, so the call can allocate. Patterns of one level lie one after
// another by code, which lets the conversions ask for code 0 and index the others from there.
const std::uint16_t* MapPatternTable::GetPattern(int zoom, int code)
{
    if (!IsLoaded() || code < 0 || code >= kCodeCount)
        return nullptr;
    const int level = PatternLevelIndex(zoom);
    if (m_levels[static_cast<std::size_t>(level)].empty())
        BuildLevel(level);
    return &m_levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(code) * m_cell * m_cell];
}

// Counts the 16-bit patterns of one level, built or not, without the shaded copies; 0 while no
// sheet is loaded.
std::size_t MapPatternTable::GetBytesPerLevel() const
{
    return static_cast<std::size_t>(m_cell) * m_cell * kCodeCount * sizeof(std::uint16_t);
}

// What is held now: the built 16-bit levels plus their shaded 32-bit copies.
std::size_t MapPatternTable::GetBuiltBytes() const
{
    std::size_t bytes = 0;
    for (const auto& level : m_levels)
        bytes += level.size() * sizeof(std::uint16_t);
    for (const auto& level : m_shaded) {
        for (const auto& variant : level)
            bytes += variant.size() * sizeof(std::uint32_t);
    }
    return bytes;
}

int MapPatternTable::GetBuiltLevelCount() const
{
    return static_cast<int>(std::count_if(m_levels.begin(), m_levels.end(), [](const auto& l) { return !l.empty(); }));
}

// Shades all three channels at once in the packed value; the masks remove bits shifted in from a
// neighbouring channel. Parity picks one of two slightly different results, which alternate over
// the pixels as a dither.
std::uint16_t MapPatternTable::Shade(std::uint16_t colour, std::int32_t variant, int parity)
{
    const std::uint32_t v = colour;
    switch (variant) {
    case 1:
        // Every channel loses a quarter, then red regains an eighth, or a sixteenth at parity 1,
        // which warms the picture. A full 31 becomes 24 in green and blue, and 27 or 25 in red.
        return static_cast<std::uint16_t>(v - ((v >> 2) & 0x1CE7u) + ((v >> (3 + parity)) & 0x7C00u));
    case 2:
        // Both night forms come to about five eighths but truncate differently: 31 becomes 15 + 3
        // = 18 here and 31 - 7 - 3 = 21 below.
        if (parity == 1)
            return static_cast<std::uint16_t>(((v >> 1) & 0x3DEFu) + ((v >> 3) & 0x0C63u));
        return static_cast<std::uint16_t>(v - ((v >> 2) & 0x1CE7u) - ((v >> 3) & 0x0C63u));
    default:
        return colour;
    }
}

// Repeats the top bits of a channel in its low bits, so 31 becomes 255 rather than 248; the alpha
// is opaque.
std::uint32_t MapPatternTable::ToRgb32(std::uint16_t colour)
{
    const auto eight = [](std::uint32_t five) { return (five << 3) | (five >> 2); };
    return 0xFF000000u | (eight((colour >> 10) & 31u) << 16) | (eight((colour >> 5) & 31u) << 8) |
           eight(colour & 31u);
}

// The codes are packed without row padding, while output rows are padded to an even number of
// pixels. The buffers must hold the rectangle in those layouts.
void MapPatternTable::ConvertCodes(int zoom, const QRect& rect, const std::uint8_t* codes, std::uint16_t* pixels,
                                   std::int32_t variant)
{
    if (!IsLoaded() || rect.isEmpty())
        return;
    const int width = rect.width();
    // A width of 5 gives a stride of 6, which keeps rows of 16-bit pixels on 4-byte boundaries;
    // the spare pixel is set to 0 below.
    const int stride = width + (width & 1);
    const int mask = m_cell - 1;
    const std::size_t cellPixels = static_cast<std::size_t>(m_cell) * m_cell;
    const std::uint16_t* level = GetPattern(zoom, 0);
    for (int r = 0; r < rect.height(); ++r) {
        const std::uint8_t* codeRow = codes + static_cast<std::size_t>(r) * width;
        std::uint16_t* out = pixels + static_cast<std::size_t>(r) * stride;
        // The cell size is a power of two, so the mask wraps a map coordinate into the cell,
        // negative ones included: -1 becomes the last row.
        const std::uint16_t* patternRow = level + static_cast<std::size_t>((rect.top() + r) & mask) * m_cell;
        // Flipped before use, so the first pixel of an even row has parity 1. The dither follows
        // the rectangle's corner, not the map.
        int parity = r & 1;
        for (int i = 0; i < width; ++i) {
            parity ^= 1;
            const int code = std::min<int>(codeRow[i], kCodeCount - 1);
            const std::uint16_t colour =
                patternRow[code * cellPixels + static_cast<std::size_t>((rect.left() + i) & mask)];
            out[i] = Shade(colour, variant, parity);
        }
        if (width & 1)
            out[width] = 0;
    }
}

// Takes codes at twice the width and height of the rectangle and makes one pixel from each 2 x 2
// block. Colours are averaged, not codes, since a mean of codes would name unrelated ground.
void MapPatternTable::ConvertCodesHalf(int zoom, const QRect& rect, const std::uint8_t* codes, std::uint16_t* pixels,
                                       std::int32_t variant)
{
    if (!IsLoaded() || rect.isEmpty())
        return;
    const int width = rect.width();
    const int stride = width + (width & 1);
    const std::size_t codeWidth = static_cast<std::size_t>(width) * 2;
    const int mask = m_cell - 1;
    const std::size_t cellPixels = static_cast<std::size_t>(m_cell) * m_cell;
    const std::uint16_t* level = GetPattern(zoom, 0);
    for (int r = 0; r < rect.height(); ++r) {
        const std::uint8_t* top = codes + static_cast<std::size_t>(2 * r) * codeWidth;
        const std::uint8_t* bottom = top + codeWidth;
        std::uint16_t* out = pixels + static_cast<std::size_t>(r) * stride;
        const std::uint16_t* patternRow = level + static_cast<std::size_t>((rect.top() + r) & mask) * m_cell;
        int parity = r & 1;
        for (int i = 0; i < width; ++i) {
            parity ^= 1;
            // All four codes are read at the same pattern position, that of the output pixel, so
            // the texture keeps its scale.
            const std::size_t at = static_cast<std::size_t>((rect.left() + i) & mask);
            const auto colourOf = [&](std::uint8_t code) {
                return patternRow[std::min<int>(code, kCodeCount - 1) * cellPixels + at];
            };
            const std::uint16_t mean = PatternAverage4(colourOf(top[2 * i]), colourOf(top[2 * i + 1]),
                                                       colourOf(bottom[2 * i]), colourOf(bottom[2 * i + 1]));
            out[i] = Shade(mean, variant, parity);
        }
        if (width & 1)
            out[width] = 0;
    }
}

// Shades a whole level once per variant, so that later conversions only copy. The variant is used
// as an index and must already be in range.
const std::uint32_t* MapPatternTable::GetShadedLevel(int level, std::int32_t variant)
{
    std::vector<std::uint32_t>& shaded = m_shaded[static_cast<std::size_t>(level)][static_cast<std::size_t>(variant)];
    if (shaded.empty()) {
        // GetPattern takes a zoom, which is one more than the level index.
        const std::uint16_t* patterns = GetPattern(level + 1, 0);
        const std::size_t cellPixels = static_cast<std::size_t>(m_cell) * m_cell;
        shaded.resize(cellPixels * kShadedCodes);
        for (std::size_t code = 0; code < kShadedCodes; ++code) {
            // Bytes above the last code read as the last code, so a pixel
            // needs no test.
            const std::size_t source = std::min<std::size_t>(code, kCodeCount - 1);
            for (int y = 0; y < m_cell; ++y) {
                for (int x = 0; x < m_cell; ++x) {
                    // The dither of a rectangle whose corner lies on an even
                    // sum of coordinates: the cell size is even, so the
                    // parity follows the position inside the cell.
                    const std::size_t from = source * cellPixels + static_cast<std::size_t>(y) * m_cell + x;
                    const std::size_t to = (static_cast<std::size_t>(y) * kShadedCodes + code) * m_cell + x;
                    shaded[to] = ToRgb32(Shade(patterns[from], variant, (x + y + 1) & 1));
                }
            }
        }
    }
    return shaded.data();
}

// Strides are counted in elements, codes for the input and 32-bit pixels for the output, and
// nothing is written past the rectangle's width. Both paths below give the same colours and
// dither.
void MapPatternTable::ConvertCodesToRgb32(int zoom, const QRect& rect, const std::uint8_t* codes, int codesStride,
                                          std::uint32_t* pixels, int pixelStride, std::int32_t variant)
{
    if (!IsLoaded() || rect.isEmpty())
        return;
    const int width = rect.width();
    const int mask = m_cell - 1;
    const std::size_t cellPixels = static_cast<std::size_t>(m_cell) * m_cell;
    // Shade passes unknown variants through unchanged, but here the variant also indexes the
    // shaded tables, so it is brought to daylight first.
    if (variant < 0 || variant > 2)
        variant = 0;
    if (((rect.left() + rect.top()) & 1) != 0) {
        // An odd corner dithers the other way round: colour pixel by pixel.
        const std::uint16_t* level = GetPattern(zoom, 0);
        for (int r = 0; r < rect.height(); ++r) {
            const std::uint8_t* codeRow = codes + static_cast<std::size_t>(r) * codesStride;
            std::uint32_t* out = pixels + static_cast<std::size_t>(r) * pixelStride;
            const std::uint16_t* patternRow = level + static_cast<std::size_t>((rect.top() + r) & mask) * m_cell;
            for (int i = 0; i < width; ++i) {
                const int code = std::min<int>(codeRow[i], kCodeCount - 1);
                const std::size_t at = code * cellPixels + static_cast<std::size_t>((rect.left() + i) & mask);
                out[i] = ToRgb32(Shade(patternRow[at], variant, (r + i + 1) & 1));
            }
        }
        return;
    }
    // Laid out row by row of the cell, then code: one output row reads one
    // block of 253 pattern rows.
    const std::uint32_t* level = GetShadedLevel(PatternLevelIndex(zoom), variant);
    const int shift = m_cellShift;
    constexpr int kRun = 8;
    for (int r = 0; r < rect.height(); ++r) {
        const std::uint8_t* codeRow = codes + static_cast<std::size_t>(r) * codesStride;
        std::uint32_t* out = pixels + static_cast<std::size_t>(r) * pixelStride;
        const std::uint32_t* patternRow =
            level + static_cast<std::size_t>((rect.top() + r) & mask) * kShadedCodes * static_cast<std::size_t>(m_cell);
        const auto one = [&](int i) {
            out[i] = patternRow[(static_cast<std::size_t>(codeRow[i]) << shift) +
                                static_cast<std::size_t>((rect.left() + i) & mask)];
        };
        // Runs start on a multiple of 8 because the cell size is one too: eight pixels from there
        // stay inside one pattern row and need no wrapping. With a left edge of 13, pixels 13 to
        // 15 are done singly and the runs start at 16.
        int i = 0;
        // Up to the first multiple of 8 of the map, pixel by pixel.
        for (; i < width && ((rect.left() + i) & (kRun - 1)) != 0; ++i)
            one(i);
        // Ground comes in patches: eight pixels of one code are eight
        // neighbouring colours of one pattern row (cells are at least 32 wide).
        for (; i + kRun <= width; i += kRun) {
            std::uint64_t eight;
            std::memcpy(&eight, codeRow + i, sizeof(eight));
            const std::uint32_t* at = patternRow + static_cast<std::size_t>((rect.left() + i) & mask);
            // Multiplying the lowest byte by this constant repeats it in all eight bytes, so
            // equality means that the eight codes are the same.
            if (eight == (eight & 0xFFu) * 0x0101010101010101ull) {
                std::memcpy(out + i, at + ((eight & 0xFFu) << shift), kRun * sizeof(std::uint32_t));
            } else {
                // Byte k of the loaded value is the code of pixel k, which relies on little-endian
                // byte order.
                for (int k = 0; k < kRun; ++k)
                    out[i + k] = at[(static_cast<std::size_t>((eight >> (8 * k)) & 0xFFu) << shift) + k];
            }
        }
        // Fewer than eight pixels remain, and a full run would write past the rectangle.
        for (; i < width; ++i)
            one(i);
    }
}
