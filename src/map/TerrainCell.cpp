/*
 * Packs and unpacks the layers, crossing and height of a terrain cell. Layer codes go through a
 * mask table built at compile time, while crossing codes are compared with a number held in four
 * bits of word0. SetLayer and SetHeight each touch only their own bits, so they can be called in
 * either order. The area, vegetation and line codes come from asking HasLayer for each code of a
 * priority list.
 */
#include "map/TerrainCell.h"

#include <array>
#include <span>

namespace
{
constexpr std::uint32_t kLayerBits = 0x00FFFFFFu;
constexpr std::uint32_t kCrossingBits = 0x0F000000u;
constexpr int kCrossingShift = 24;
constexpr std::uint32_t kHighHeightBits = 0x70000000u;
constexpr int kHighHeightShift = 28;
constexpr std::uint32_t kLowHeightBits = 0xFF000000u;
constexpr int kLowHeightShift = 24;

constexpr std::uint32_t Bit(int bit)
{
    return std::uint32_t{1} << bit;
}

// Both ends are included: Bits(6, 9) is 0x3C0.
constexpr std::uint32_t Bits(int first, int last)
{
    std::uint32_t mask = 0;
    for (int bit = first; bit <= last; ++bit)
        mask |= Bit(bit);
    return mask;
}

// The index is the layer code, 0 to 60. Entries not assigned stay 0, which is how a code without a
// layer bit is recognised; the crossing codes 46 to 50 and 53 are among them.
constexpr std::array<std::uint32_t, 61> MakeMasks()
{
    std::array<std::uint32_t, 61> masks{};
    masks[2] = Bits(0, 4); // Ground
    masks[3] = Bit(0);
    masks[4] = Bit(1);
    masks[5] = Bit(2);
    masks[6] = Bit(3);
    masks[7] = Bit(4);
    masks[8] = masks[9] = masks[10] = Bit(5);
    masks[11] = Bits(6, 9); // Vegetation
    masks[12] = Bit(6);
    masks[13] = Bit(7);
    masks[14] = Bit(8);
    masks[15] = Bit(9);
    masks[16] = Bits(10, 14); // Urban
    masks[17] = Bit(10);
    masks[18] = Bit(11);
    masks[19] = Bit(12);
    masks[20] = Bit(13);
    masks[21] = Bit(14);
    masks[22] = masks[23] = Bit(15);
    masks[41] = Bits(16, 19); // Roads
    masks[42] = Bit(16);
    masks[43] = Bit(17);
    masks[44] = Bit(18);
    masks[45] = Bit(19);
    masks[51] = masks[52] = Bit(20);
    masks[54] = Bits(21, 22); // Rivers
    masks[55] = Bit(21);
    masks[56] = Bit(22);
    masks[59] = masks[60] = Bit(23);
    return masks;
}

constexpr std::array<std::uint32_t, 61> kMasks = MakeMasks();

// The first code held wins, so order decides. Where codes share a bit only one is listed: a cell
// set with 8 or 9 reports 10.
constexpr std::array<std::int32_t, 16> kAreaPriority{10, 9, 55, 56, 20, 17, 18, 21, 19, 60, 23, 5, 3, 4, 7, 6};
constexpr std::array<std::int32_t, 4> kVegetationPriority{13, 15, 12, 14};
// Roads come before crossings, so a cell with road 42 and bridge 46 reports 42.
constexpr std::array<std::int32_t, 11> kLinePriority{42, 43, 44, 45, 46, 47, 48, 49, 50, 53, 52};

// Code 1 has an empty mask and is no crossing, so it cannot be confused with a code that a cell
// holds.
constexpr std::int32_t kNoLayerCode = 1;

std::int32_t FirstHeld(const TerrainCell& cell, std::span<const std::int32_t> codes)
{
    for (std::int32_t code : codes)
        if (cell.HasLayer(code))
            return code;
    return kNoLayerCode;
}
} // namespace

std::uint32_t TerrainCell::GetLayerMask(std::int32_t code)
{
    if (code < 0 || code >= static_cast<std::int32_t>(kMasks.size()))
        return 0;
    return kMasks[static_cast<std::size_t>(code)];
}

std::int32_t TerrainCell::GetCrossingNumberOfCode(std::int32_t code)
{
    switch (code) {
    case 50: return 1; // Crossing Point
    case 46: return 2; // Hvy Bridge
    case 47: return 3; // Med Bridge
    case 48: return 4; // Lt Bridge
    case 49: return 5; // Ferry
    case 53: return 6; // Rail Bridge
    default: return kNoCrossing;
    }
}

std::int32_t TerrainCell::GetCoverageLevel(std::int32_t percent)
{
    // The limits lie halfway between 0, 33, 67 and 100, rounded down: 16 gives level 0, 17 and 50
    // give 1, 51 and 83 give 2, and 84 gives 3.
    if (percent <= 16)
        return 0;
    if (percent <= 50)
        return 1;
    if (percent <= 83)
        return 2;
    return 3;
}

bool TerrainCell::HasLayer(std::int32_t code) const
{
    const std::int32_t crossing = GetCrossingNumberOfCode(code);
    // Decided here because a crossing code has no mask and would fail the test below.
    if (crossing != kNoCrossing)
        return GetCrossingNumber() == crossing;
    const std::uint32_t mask = GetLayerMask(code);
    // Both words count, since level 2 sets a bit in word1 only.
    return ((word0 | word1) & mask) != 0;
}

std::int32_t TerrainCell::GetCoverage(std::int32_t code) const
{
    static constexpr std::array<std::int32_t, 4> kPercentOfLevel{0, 33, 67, 100};
    const std::uint32_t mask = GetLayerMask(code);
    // For a group code the bits of all its layers are merged: one layer at 33 and another at 67
    // read as 100.
    const int level = ((word0 & mask) != 0 ? 1 : 0) + ((word1 & mask) != 0 ? 2 : 0);
    return kPercentOfLevel[static_cast<std::size_t>(level)];
}

void TerrainCell::SetLayer(std::int32_t code, std::int32_t percent)
{
    const std::int32_t crossing = GetCrossingNumberOfCode(code);
    if (crossing != kNoCrossing) {
        // The old number is cleared first, since ORing 1 with 2 would yield 3, a different
        // crossing.
        if (percent != 0)
            word0 = (word0 & ~kCrossingBits) | (static_cast<std::uint32_t>(crossing) << kCrossingShift);
        return;
    }
    const std::uint32_t mask = GetLayerMask(code) & kLayerBits;
    const std::int32_t level = GetCoverageLevel(percent < 0 ? 0 : (percent > 100 ? 100 : percent));
    // Level 1 sets the bit in word0, level 2 in word1 and level 3 in both; level 0 leaves the cell
    // as it was.
    if ((level & 1) != 0)
        word0 |= mask;
    if ((level & 2) != 0)
        word1 |= mask;
}

std::int32_t TerrainCell::GetHeight() const
{
    const std::uint32_t high = (word0 & kHighHeightBits) >> kHighHeightShift;
    const std::uint32_t low = (word1 & kLowHeightBits) >> kLowHeightShift;
    return static_cast<std::int32_t>((high << 8) | low);
}

void TerrainCell::SetHeight(std::int32_t height)
{
    // The clamp also protects the layout: 2048 >> 8 is 8, which would spill into bit 31.
    const std::uint32_t value = static_cast<std::uint32_t>(height < 0 ? 0 : (height > kMaxHeight ? kMaxHeight : height));
    // A height of 1500 is split into 5 here and 220 in word1, as 5 x 256 + 220 = 1500.
    word0 = (word0 & ~kHighHeightBits) | ((value >> 8) << kHighHeightShift);
    word1 = (word1 & ~kLowHeightBits) | ((value & 0xFFu) << kLowHeightShift);
}

std::int32_t TerrainCell::GetAreaCode() const
{
    return FirstHeld(*this, kAreaPriority);
}

std::int32_t TerrainCell::GetVegetationCode() const
{
    return FirstHeld(*this, kVegetationPriority);
}

std::int32_t TerrainCell::GetLineCode() const
{
    return FirstHeld(*this, kLinePriority);
}
