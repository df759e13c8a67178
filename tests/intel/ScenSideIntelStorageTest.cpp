// A side's influence maps stored with a saved game and read back: every
// layer as it was, whichever form it was written in, put in place only for
// the grid they were stored for, and a damaged map refused.

#include "intel/ScenSideIntel.h"

#include "pod/CPodByteArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr std::int32_t kStorageVersion = 1;

std::vector<std::uint8_t> ScenSideIntelStorageWrite(ScenSideIntel& intel)
{
    CPodByteArchive out(kStorageVersion, nullptr);
    intel.Serialize(out);
    return out.GetBytes();
}

void ScenSideIntelStorageExpectSame(const ScenSideIntel& read, const ScenSideIntel& written)
{
    ASSERT_EQ(read.GetWidth(), written.GetWidth());
    ASSERT_EQ(read.GetHeight(), written.GetHeight());
    for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer)
        for (std::int32_t index = 0; index < written.GetCellCount(); ++index) {
            const GridLoc cell = written.GetCellOfIndex(index);
            ASSERT_EQ(read.GetLayerValue(layer, cell), written.GetLayerValue(layer, cell))
                << "layer " << layer << " cell " << index;
        }
}

// Layers left empty, a few scattered cells (stored by index, one of them at
// the largest value and one in the last cell) and a layer with every cell
// filled (stored whole) all come back as they were.
TEST(ScenSideIntelStorageTest, EveryLayerComesBackAsItWasWhateverFormItWasStoredIn)
{
    ScenSideIntel written(7, 5);
    written.SetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(0, 0), 1);
    written.SetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(3, 2), ScenSideIntel::kLargestValue);
    written.SetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(6, 4), 17);
    for (std::int32_t index = 0; index < written.GetCellCount(); ++index)
        written.SetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, written.GetCellOfIndex(index),
                              static_cast<std::uint16_t>(100 + index));
    const std::vector<std::uint8_t> bytes = ScenSideIntelStorageWrite(written);

    // Read into a map of another size with values of its own: all replaced.
    ScenSideIntel read(2, 2);
    read.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(1, 1), 9);
    CPodByteArchive in(bytes.data(), bytes.size(), kStorageVersion, nullptr);
    read.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(in.GetRemainingBytes(), 0);
    ASSERT_TRUE(read.ApplyStored(7, 5));
    ScenSideIntelStorageExpectSame(read, written);
    // What was read is put in place once.
    EXPECT_FALSE(read.ApplyStored(7, 5));
    EXPECT_EQ(read.GetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(6, 4)), 17);
}

// Read for another grid than the one the side is bound to (the map file
// changed, or the file names a grid of its own), the stored layers are
// dropped and the map stays as it was; a stored size is never allocated on
// the file's word.
TEST(ScenSideIntelStorageTest, LayersStoredForAnotherGridAreDroppedAndTheMapKept)
{
    ScenSideIntel written(3, 2);
    written.SetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(2, 1), 5);
    std::vector<std::uint8_t> bytes = ScenSideIntelStorageWrite(written);
    CPodByteArchive size(kStorageVersion, nullptr);
    std::int32_t side = 40000;
    size.SerializeInt32(side);
    size.SerializeInt32(side);
    std::copy(size.GetBytes().begin(), size.GetBytes().end(), bytes.begin());
    for (const std::vector<std::uint8_t>& stored : {ScenSideIntelStorageWrite(written), bytes}) {
        ScenSideIntel read(3, 2);
        read.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(0, 0), 9);
        CPodByteArchive in(stored.data(), stored.size(), kStorageVersion, nullptr);
        read.Serialize(in);
        ASSERT_FALSE(in.HasFailed());
        EXPECT_FALSE(read.ApplyStored(stored == bytes ? 3 : 4, 2));
        EXPECT_EQ(read.GetCellCount(), 6);
        EXPECT_EQ(read.GetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(0, 0)), 9);
        EXPECT_EQ(read.GetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(2, 1)), 0);
    }
}

// A grid of no cells stores its size alone and reads back empty.
TEST(ScenSideIntelStorageTest, AnEmptyGridReadsBackEmpty)
{
    ScenSideIntel written;
    const std::vector<std::uint8_t> bytes = ScenSideIntelStorageWrite(written);
    ScenSideIntel read(3, 3);
    CPodByteArchive in(bytes.data(), bytes.size(), kStorageVersion, nullptr);
    read.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_TRUE(read.ApplyStored(0, 0));
    EXPECT_EQ(read.GetCellCount(), 0);
}

// A stored size or cell the grid cannot hold, a form no writer uses, and
// bytes cut short all fail the archive; nothing read is put in place.
TEST(ScenSideIntelStorageTest, ADamagedMapFailsTheArchiveAndNothingOfItIsPutInPlace)
{
    ScenSideIntel written(4, 3);
    written.SetLayerValue(ScenSideIntel::kOwnPersonnelLayer, GridLoc(1, 1), 40);
    const std::vector<std::uint8_t> good = ScenSideIntelStorageWrite(written);
    // The stored form: width, height, then per layer its form byte; layer 5
    // is the first with a cell, stored as a count and (index, value) pairs.
    constexpr std::size_t kFirstForm = 8;
    constexpr std::size_t kSparseLayer = kFirstForm + ScenSideIntel::kOwnPersonnelLayer;
    constexpr std::size_t kSparseIndex = kSparseLayer + 1 + 4;
    const auto putInt = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
        CPodByteArchive word(kStorageVersion, nullptr);
        word.SerializeInt32(value);
        std::copy(word.GetBytes().begin(), word.GetBytes().end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"negative width", good});
    putInt(cases.back().bytes, 0, -4);
    cases.push_back({"more cells than an index holds", good});
    putInt(cases.back().bytes, 0, 65536);
    putInt(cases.back().bytes, 4, 65536);
    cases.push_back({"cell past the grid", good});
    putInt(cases.back().bytes, kSparseIndex, 12);
    cases.push_back({"more cells than the grid", good});
    putInt(cases.back().bytes, kSparseLayer + 1, 13);
    cases.push_back({"unknown form", good});
    cases.back().bytes[kFirstForm] = 7;
    cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 3)});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ScenSideIntel read(4, 3);
        read.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(0, 0), 9);
        CPodByteArchive in(test.bytes.data(), test.bytes.size(), kStorageVersion, nullptr);
        read.Serialize(in);
        EXPECT_TRUE(in.HasFailed());
        EXPECT_FALSE(read.ApplyStored(4, 3));
        EXPECT_EQ(read.GetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(0, 0)), 9);
        EXPECT_EQ(read.GetLayerValue(ScenSideIntel::kOwnPersonnelLayer, GridLoc(1, 1)), 0);
    }
}
} // namespace

namespace
{
// Layers put in place from a saved game are emptied by the next minute's
// clearing as the side's own writes are, wherever on a large map they lie:
// a resumed game must start its next minute from empty maps, as the
// uninterrupted game does.
TEST(ScenSideIntelStorageTest, LayersPutInPlaceFromAFileAreEmptiedByTheNextClearing)
{
    ScenSideIntel written(300, 3);
    const std::int32_t indices[] = {0, 200, 450, 899};
    for (const std::int32_t index : indices)
        written.SetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, written.GetCellOfIndex(index), 40);
    written.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, written.GetCellOfIndex(777), 3);
    const std::vector<std::uint8_t> bytes = ScenSideIntelStorageWrite(written);

    ScenSideIntel read(300, 3);
    CPodByteArchive in(bytes.data(), bytes.size(), kStorageVersion, nullptr);
    read.Serialize(in);
    ASSERT_TRUE(read.ApplyStored(300, 3));
    ASSERT_EQ(read.GetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, read.GetCellOfIndex(899)), 40);
    read.Clear();
    for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer)
        for (std::int32_t index = 0; index < read.GetCellCount(); ++index)
            ASSERT_EQ(read.GetLayerValue(layer, read.GetCellOfIndex(index)), 0)
                << "layer " << layer << " cell " << index;
}
} // namespace
