// The blocks a side's map keeps its layers in: zeroed when made, each cell
// its own, copied whole, and a large block (laid out on pages of its own)
// kept exactly as a small one.

#include "intel/ScenSideIntel.h"
#include "intel/ScenSideIntelCells.h"

#include "pod/CPodByteArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
using CellsOf16 = ScenSideIntelCells<std::uint16_t>;

constexpr std::size_t kCellsFirstOnOwnPages = CellsOf16::kOwnPagesBytes / sizeof(std::uint16_t);

// Every cell of the block holds the value its index gives.
std::uint16_t ScenSideIntelCellsPattern(std::size_t index)
{
    return static_cast<std::uint16_t>(index * 40503u + 7u);
}

TEST(ScenSideIntelCellsTest, EveryCellStartsAtZeroAndKeepsWhatIsWrittenWhateverTheBlocksSize)
{
    // Small blocks, the largest still small, the first on pages of its own,
    // and one of several huge pages ending inside its last.
    const std::size_t sizes[] = {1, 1000, kCellsFirstOnOwnPages - 1, kCellsFirstOnOwnPages,
                                 3 * kCellsFirstOnOwnPages + 17};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        CellsOf16 cells;
        cells.Assign(size);
        ASSERT_EQ(cells.Size(), size);
        EXPECT_EQ(cells.OnOwnPages(), size >= kCellsFirstOnOwnPages);
        std::uint16_t* data = cells.Data();
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(data[i], 0) << i;
        for (std::size_t i = 0; i < size; ++i)
            data[i] = ScenSideIntelCellsPattern(i);
        const CellsOf16 copy(cells);
        // Made zero again when assigned anew, the copy untouched.
        cells.Assign(size);
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_EQ(cells.Data()[i], 0) << i;
            ASSERT_EQ(copy.Data()[i], ScenSideIntelCellsPattern(i)) << i;
        }
    }
}

TEST(ScenSideIntelCellsTest, ACopyAndAMoveHoldTheSameCellsAndShareNone)
{
    CellsOf16 original;
    original.Assign(kCellsFirstOnOwnPages);
    original.Data()[0] = 1;
    original.Data()[kCellsFirstOnOwnPages - 1] = 0xFFFFu;
    CellsOf16 copy;
    copy.Assign(3);
    copy = original;
    ASSERT_EQ(copy.Size(), original.Size());
    EXPECT_NE(copy.Data(), original.Data());
    copy.Data()[0] = 2;
    EXPECT_EQ(original.Data()[0], 1);
    EXPECT_EQ(copy.Data()[kCellsFirstOnOwnPages - 1], 0xFFFFu);

    const std::uint16_t* cells = original.Data();
    CellsOf16 moved(std::move(original));
    EXPECT_EQ(moved.Data(), cells);
    EXPECT_EQ(original.Size(), 0u);
    EXPECT_EQ(original.Data(), nullptr);
    original = std::move(moved);
    EXPECT_EQ(original.Data(), cells);
    EXPECT_EQ(original.Data()[kCellsFirstOnOwnPages - 1], 0xFFFFu);

    original.Assign(0);
    EXPECT_EQ(original.Size(), 0u);
    EXPECT_FALSE(original.OnOwnPages());
}

// A map of a large battlefield's size, whose layers lie on pages of their
// own: the first and the last cell of each layer belong to that layer alone,
// its copy holds the same, and it is stored as a small map's would be.
TEST(ScenSideIntelCellsTest, TheLayersOfALargeMapAreEachTheirOwnAndStoredCellByCell)
{
    constexpr std::int32_t kWidth = 700;
    constexpr std::int32_t kHeight = 620;
    ScenSideIntel intel(kWidth, kHeight);
    const GridLoc first(0, 0);
    const GridLoc last(kWidth - 1, kHeight - 1);
    for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer) {
        intel.SetLayerValue(layer, first, static_cast<std::uint16_t>(100 + layer));
        intel.SetLayerValue(layer, last, static_cast<std::uint16_t>(200 + layer));
    }
    const ScenSideIntel copy(intel);
    for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer) {
        SCOPED_TRACE(layer);
        for (const ScenSideIntel* map : {static_cast<const ScenSideIntel*>(&intel), &copy}) {
            EXPECT_EQ(map->GetLayerValue(layer, first), 100 + layer);
            EXPECT_EQ(map->GetLayerValue(layer, last), 200 + layer);
            EXPECT_EQ(map->GetLayerValue(layer, GridLoc(1, 0)), 0);
            EXPECT_EQ(map->GetLayerValue(layer, GridLoc(kWidth - 2, kHeight - 1)), 0);
            const std::uint16_t* cells = map->GetLayer(layer);
            ASSERT_NE(cells, nullptr);
            EXPECT_EQ(cells[0], 100 + layer);
            EXPECT_EQ(cells[kWidth * kHeight - 1], 200 + layer);
        }
    }

    // Read back into a map of the same grid, it is stored again byte for byte.
    CPodByteArchive out(1, nullptr);
    intel.Serialize(out);
    const std::vector<std::uint8_t> bytes = out.GetBytes();
    CPodByteArchive in(bytes.data(), bytes.size(), 1, nullptr);
    ScenSideIntel read;
    read.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(read.ApplyStored(kWidth, kHeight));
    CPodByteArchive again(1, nullptr);
    read.Serialize(again);
    EXPECT_EQ(again.GetBytes(), bytes);

    // Emptied, every layer reads zero where it held its values.
    intel.Clear();
    for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer) {
        EXPECT_EQ(intel.GetLayerValue(layer, first), 0) << layer;
        EXPECT_EQ(intel.GetLayerValue(layer, last), 0) << layer;
    }
}
} // namespace
