#pragma once

#include <cstdint>

// One cell of the terrain grid in two 32-bit words: which terrain types cover
// the cell and how much (a two-bit coverage level per layer bit, low bit in
// word 0 and high bit in word 1), the crossing in it and its ground height.
//
//   word 0  bits 0-23  low bit of each layer bit's coverage level
//           bits 24-27 crossing number (0 none, 1 to 6)
//           bits 28-30 height bits 8-10
//           bit 31     not used; a height change leaves it alone
//   word 1  bits 0-23  high bit of each layer bit's coverage level
//           bits 24-31 height bits 0-7
//
// Several layer codes share one bit ("Water", "Lake" and "Major River";
// "Fortifications" and "Fort"; both "Rail" codes; "Dikes" and "Dike"), so a
// cell cannot tell them apart. Group codes stand for all of their bits.
class TerrainCell
{
public:
    static constexpr std::int32_t kMaxHeight = 2047;
    static constexpr std::int32_t kNoCrossing = 0;

    std::uint32_t word0 = 0;
    std::uint32_t word1 = 0;

    constexpr TerrainCell() = default;
    constexpr TerrainCell(std::uint32_t first, std::uint32_t second) : word0(first), word1(second) {}

    // For a crossing code, whether the cell holds that crossing; for any
    // other code, whether any of its bits has a coverage above 0.
    bool HasLayer(std::int32_t code) const;
    // 0, 33, 67 or 100 percent. Crossing codes and codes without a bit give 0.
    std::int32_t GetCoverage(std::int32_t code) const;
    // A crossing code replaces the crossing number unless percent is 0 (a
    // crossing is never removed this way). Any other code ORs the level
    // nearest to percent into its bits: levels only grow, 33 and 67 make 100.
    // A percentage outside 0..100 is taken as the nearer end.
    void SetLayer(std::int32_t code, std::int32_t percent);

    // The ground height in metres, 0 to 2047.
    std::int32_t GetHeight() const;
    // Heights outside 0..2047 are stored as the nearer end of that range.
    void SetHeight(std::int32_t height);

    std::int32_t GetCrossingNumber() const { return static_cast<std::int32_t>((word0 >> 24) & 0xFu); }

    // The first code of each priority list that the cell holds; 1 when none.
    std::int32_t GetAreaCode() const;
    std::int32_t GetVegetationCode() const;
    std::int32_t GetLineCode() const;

    // The bits a layer code selects (0 for codes without any).
    static std::uint32_t GetLayerMask(std::int32_t code);
    // 1 to 6 for the crossing codes, 0 for every other code.
    static std::int32_t GetCrossingNumberOfCode(std::int32_t code);
    // The coverage level (0 to 3) nearest to a percentage, ties to the lower.
    static std::int32_t GetCoverageLevel(std::int32_t percent);

    friend constexpr bool operator==(const TerrainCell& a, const TerrainCell& b)
    {
        return a.word0 == b.word0 && a.word1 == b.word1;
    }
};
