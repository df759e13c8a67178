/*
 * Rates a terrain cell by the layers and crossing it holds. The yes-or-no questions test a whole
 * code list at once through HeldCodes, while the weights come from tables searched in order by
 * FirstHeld, where the first code held decides. Both ways treat crossing codes separately from
 * layer bits, so they agree with TerrainCell::HasLayer. Nothing is summed: a cell with several
 * listed layers gets the value of one entry.
 */
#include "map/TerrainCellScores.h"

#include "map/TerrainCell.h"

#include <array>
#include <span>

namespace
{
struct WeightedCode
{
    std::int32_t code;
    CPodFloat weight;
};

// The built-up codes followed by three of the four vegetation codes; 14 is not among them.
constexpr std::array<std::int32_t, 9> kCoveringCodes{17, 18, 19, 20, 21, 23, 12, 13, 15};
constexpr std::array<std::int32_t, 6> kBuiltUpCodes{17, 18, 19, 20, 21, 23};
// Code 10 shares its bit with 8 and 9, so a cell set with either of those counts as well.
constexpr std::array<std::int32_t, 3> kWaterCourseCodes{10, 55, 56};
// Crossing code 50 is left out, so a cell with only that crossing does not qualify.
constexpr std::array<std::int32_t, 5> kBridgeOrFerryCodes{53, 46, 47, 48, 49};

// Sorted by falling weight, so the first match is also the highest weight the cell can get. Keep
// that order when adding entries.
constexpr std::array<WeightedCode, 12> kBuiltUpWeights{{
    {17, CPodFloat(5.0)},
    {20, CPodFloat(5.0)},
    {5, CPodFloat(5.0)},
    {21, CPodFloat(4.5)},
    {18, CPodFloat(4.5)},
    {19, CPodFloat(4.0)},
    {13, CPodFloat(4.0)},
    {4, CPodFloat(4.0)},
    {3, CPodFloat(3.5)},
    {23, CPodFloat(3.5)},
    {15, CPodFloat(2.5)},
    {12, CPodFloat(2.0)},
}};

// Also sorted by falling weight, but ranked differently: code 17 leads the table above and comes
// eighth here.
constexpr std::array<WeightedCode, 12> kObstacleWeights{{
    {5, CPodFloat(5.0)},
    {4, CPodFloat(4.5)},
    {13, CPodFloat(4.5)},
    {15, CPodFloat(4.25)},
    {3, CPodFloat(4.0)},
    {12, CPodFloat(3.5)},
    {23, CPodFloat(3.0)},
    {17, CPodFloat(3.0)},
    {18, CPodFloat(2.75)},
    {19, CPodFloat(2.5)},
    {20, CPodFloat(2.25)},
    {21, CPodFloat(2.0)},
}};

constexpr std::array<WeightedCode, 4> kRoadValues{{
    {42, CPodFloat(0.5)},
    {43, CPodFloat(0.35)},
    {44, CPodFloat(0.25)},
    {45, CPodFloat(0.15)},
}};

// Each arrival table in the order its codes are tested. "Lake" (9) shares
// its bit with "Major River" (10), so it never decides on its own.
constexpr std::array<WeightedCode, 13> kArrivalA{{
    {10, CPodFloat(0.1)}, {9, CPodFloat(0.1)}, {17, CPodFloat(0.1)}, {13, CPodFloat(0.1)},
    {18, CPodFloat(0.05)}, {15, CPodFloat(0.03)}, {5, CPodFloat(0.02)}, {21, CPodFloat(0.02)},
    {20, CPodFloat(0.02)}, {19, CPodFloat(0.02)}, {12, CPodFloat(0.01)}, {3, CPodFloat(0.01)},
    {7, CPodFloat(0.01)},
}};

constexpr std::array<WeightedCode, 13> kArrivalB{{
    {17, CPodFloat(0.6)}, {13, CPodFloat(0.6)}, {10, CPodFloat(0.2)}, {9, CPodFloat(0.2)},
    {3, CPodFloat(0.2)}, {7, CPodFloat(0.2)}, {5, CPodFloat(0.2)}, {18, CPodFloat(0.1)},
    {15, CPodFloat(0.1)}, {21, CPodFloat(0.1)}, {20, CPodFloat(0.1)}, {19, CPodFloat(0.05)},
    {12, CPodFloat(0.05)},
}};

// The same codes in the same order as kArrivalA, each with twice the value.
constexpr std::array<WeightedCode, 13> kArrivalC{{
    {10, CPodFloat(0.2)}, {9, CPodFloat(0.2)}, {17, CPodFloat(0.2)}, {13, CPodFloat(0.2)},
    {18, CPodFloat(0.1)}, {15, CPodFloat(0.06)}, {5, CPodFloat(0.04)}, {21, CPodFloat(0.04)},
    {20, CPodFloat(0.04)}, {19, CPodFloat(0.04)}, {12, CPodFloat(0.02)}, {3, CPodFloat(0.02)},
    {7, CPodFloat(0.02)},
}};

// Half of the smallest entry in kArrivalA, and not zero: a cell without a listed code still gets a
// small value.
constexpr CPodFloat kNoDisruption = CPodFloat(0.005);

// Not sorted by value, so position decides: a cell holding both 17 and 23 gets 0.33, not 0.15.
constexpr std::array<WeightedCode, 6> kDeploymentTimeFactors{{
    {17, CPodFloat(0.33)},
    {18, CPodFloat(0.5)},
    {19, CPodFloat(0.75)},
    {20, CPodFloat(0.4)},
    {21, CPodFloat(0.5)},
    {23, CPodFloat(0.15)},
}};

// What a list of codes asks of a cell, gathered once: the layer bits of its
// plain codes and the crossing numbers of its crossing codes (bit n for
// number n). A cell holds one of the codes when it has one of those bits
// or one of those crossings, as asking each code in turn would tell.
class HeldCodes
{
public:
    explicit HeldCodes(std::span<const std::int32_t> codes)
    {
        for (std::int32_t code : codes) {
            // The two kinds must be kept apart, because GetLayerMask returns 0 for a crossing code
            // and the code would be lost. For the bridge and ferry list, numbers 2 to 6 set
            // m_crossings to 0x7C.
            const std::int32_t crossing = TerrainCell::GetCrossingNumberOfCode(code);
            if (crossing != TerrainCell::kNoCrossing)
                m_crossings |= std::uint32_t{1} << crossing;
            else
                m_layers |= TerrainCell::GetLayerMask(code);
        }
    }

    bool HeldBy(const TerrainCell& cell) const
    {
        // A cell without a crossing has number 0, and bit 0 is never set because the constructor
        // records only numbers 1 to 6. The number has four bits, so the shift stays below 32.
        return ((cell.word0 | cell.word1) & m_layers) != 0 || ((m_crossings >> cell.GetCrossingNumber()) & 1u) != 0;
    }

private:
    std::uint32_t m_layers = 0;
    std::uint32_t m_crossings = 0;
};

// The first entry whose code the cell holds; null when none.
const WeightedCode* FirstHeld(const TerrainCell& cell, std::span<const WeightedCode> list)
{
    // The result points into the list passed in, so it is valid only as long as that table; the
    // tables used here are constants that last for the whole program.
    for (const WeightedCode& entry : list)
        if (cell.HasLayer(entry.code))
            return &entry;
    return nullptr;
}

bool IsTownOrFactoryCode(std::int32_t code)
{
    // Narrower than kBuiltUpCodes, which also holds 23.
    return code >= 17 && code <= 21;
}
} // namespace

bool TerrainCellScores::IsCovering(const TerrainCell& cell)
{
    // Built from the list on the first call and reused afterwards, so later calls cost only the
    // bit tests.
    static const HeldCodes held(kCoveringCodes);
    return held.HeldBy(cell);
}

bool TerrainCellScores::IsBuiltUp(const TerrainCell& cell)
{
    static const HeldCodes held(kBuiltUpCodes);
    return held.HeldBy(cell);
}

bool TerrainCellScores::IsWaterCourse(const TerrainCell& cell)
{
    static const HeldCodes held(kWaterCourseCodes);
    return held.HeldBy(cell);
}

bool TerrainCellScores::HasBridgeOrFerry(const TerrainCell& cell)
{
    static const HeldCodes held(kBridgeOrFerryCodes);
    return held.HeldBy(cell);
}

CPodFloat TerrainCellScores::GetBuiltUpWeight(const TerrainCell& cell)
{
    const WeightedCode* entry = FirstHeld(cell, kBuiltUpWeights);
    return entry != nullptr ? entry->weight : CPodFloat();
}

CPodFloat TerrainCellScores::GetObstacleWeight(const TerrainCell& cell, bool& builtUp)
{
    const WeightedCode* entry = FirstHeld(cell, kObstacleWeights);
    // Describes the deciding entry, not the whole cell: with codes 5 and 17 both held, 5 is found
    // first, so the weight is 5.0 and builtUp is false.
    builtUp = entry != nullptr && IsTownOrFactoryCode(entry->code);
    return entry != nullptr ? entry->weight : CPodFloat();
}

bool TerrainCellScores::GetRoadValue(const TerrainCell& cell, CPodFloat& value)
{
    const WeightedCode* entry = FirstHeld(cell, kRoadValues);
    // Written in either case, so the caller never keeps an old value; the return value tells
    // whether a road was found.
    value = entry != nullptr ? entry->weight : CPodFloat();
    return entry != nullptr;
}

CPodFloat TerrainCellScores::GetArrivalDisruption(Arrival arrival, const TerrainCell& cell)
{
    // Table A also serves any arrival value other than B and C.
    std::span<const WeightedCode> table = kArrivalA;
    if (arrival == Arrival::B)
        table = kArrivalB;
    else if (arrival == Arrival::C)
        table = kArrivalC;
    const WeightedCode* entry = FirstHeld(cell, table);
    return entry != nullptr ? entry->weight : kNoDisruption;
}

CPodFloat TerrainCellScores::GetDeploymentTimeFactor(const TerrainCell& cell)
{
    const WeightedCode* entry = FirstHeld(cell, kDeploymentTimeFactors);
    // A cell without a listed code gets 1, which is above every factor in the table.
    return entry != nullptr ? entry->weight : CPodFloat(1);
}
