/*
 * Pins the exact bytes in which three small establishment values are stored, and what they read
 * back as. Each value goes through an in-memory archive whose bytes are compared or fed to a
 * second archive for loading. The tests also cover new values, numbers too large for their byte,
 * an index past the end and doctrine types a load must refuse. A change to field order or width
 * breaks them, as it would break stored data.
 */
#include "estab/EstabCapability.h"
#include "estab/EstabEquipmentSize.h"
#include "estab/EstabForceIcon.h"

#include "foundation/ValueTestArchive.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT throughout because the ASSERT macros need a function returning void. The loaded copy
// is returned so that the caller can compare it with the original.
template <class T>
T RoundTrip(T value, const std::vector<std::uint8_t>& expectedBytes)
{
    ValueTestArchive out;
    value.Serialize(out);
    EXPECT_EQ(out.Bytes(), expectedBytes);
    ValueTestArchive in(out.Bytes());
    T loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    return loaded;
}

TEST(EstabForceIconTest, NewIconStoresBlackThenItsSymbolValues)
{
    // Four colours take six bytes each, 24 zeros for black; then come four one-byte values and the
    // flag.
    std::vector<std::uint8_t> expected(24, 0);
    expected.insert(expected.end(), {7, 0, 22, 14, 0});
    EXPECT_EQ(RoundTrip(EstabForceIcon(), expected), EstabForceIcon());
}

TEST(EstabForceIconTest, ValuesKeepTheirLowByte)
{
    EstabForceIcon icon({FPColor(0x0000FFu), FPColor(), FPColor(), FPColor(0xFFFFFFu)}, {300, 1, 2, 3}, true);
    ValueTestArchive out;
    icon.Serialize(out);
    ASSERT_EQ(out.Bytes().size(), 29u);
    EXPECT_EQ(out.Bytes()[0], 0xFF);
    // Each colour channel takes two bytes, and 255 is stored as 0xFF in both.
    EXPECT_EQ(out.Bytes()[1], 0xFF);
    ValueTestArchive in(out.Bytes());
    EstabForceIcon loaded;
    loaded.Serialize(in);
    // 300 is 0x12C, of which the byte keeps 0x2C, so 44 is read back.
    EXPECT_EQ(loaded.GetValue(0), 300 & 0xFF);
    EXPECT_EQ(loaded.GetColour(0), FPColor(0x0000FFu));
    EXPECT_EQ(loaded.GetColour(3), FPColor(0xFFFFFFu));
    EXPECT_TRUE(loaded.GetFlag());
    // The values are numbered 0 to 3; an index past them reads 0.
    EXPECT_EQ(loaded.GetValue(4), 0);
}

TEST(EstabForceIconTest, FallbackIcon)
{
    const EstabForceIcon& icon = GetFallbackForceIcon();
    EXPECT_EQ(icon.GetColour(0), FPColor(255 | 255 << 8 | 255 << 16));
    EXPECT_EQ(icon.GetColour(1), FPColor(128u));
    EXPECT_EQ(icon.GetColour(2), FPColor(128u));
    EXPECT_EQ(icon.GetColour(3), FPColor());
    EXPECT_EQ(icon.GetValue(2), 22);
    EXPECT_FALSE(icon.GetFlag());
}

TEST(EstabCapabilityTest, NewCapabilityIsEnabledAndStoresOneZeroZeroThenMinutes)
{
    EXPECT_EQ(RoundTrip(EstabCapability(), {1, 0, 0, 0, 0, 0, 0}), EstabCapability());
    // Two hours and five minutes are 125 minutes, stored in four bytes, low byte first.
    const EstabCapability loaded = RoundTrip(EstabCapability(false, 9, 11, FPDuration(0, 2, 5)),
                                             {0, 9, 11, 125, 0, 0, 0});
    EXPECT_FALSE(loaded.IsEnabled());
    EXPECT_EQ(loaded.GetPlanDoctrineType(), 9);
    EXPECT_EQ(loaded.GetTaskDoctrineType(), 11);
    EXPECT_EQ(loaded.GetDuration().GetMinutes(), 125u);
}

TEST(EstabEquipmentSizeTest, StoresFourValuesOfOne)
{
    // One is stored as 0x1000, or 4096, low byte first.
    const std::vector<std::uint8_t> one = {0, 0x10, 0, 0};
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(RoundTrip(EstabEquipmentSize(), expected), EstabEquipmentSize());
}

} // namespace

// Types up to 26 load. With 27 or 255 in either doctrine byte the archive fails, and both types
// must still read below 27 afterwards.
TEST(EstabCapabilityTest, ADoctrineTypeBeyondTheTaskTypesFailsTheLoadAndNamesNoDoctrine)
{
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"the last task type", {1, 26, 26, 0, 0, 0, 0}, true},
        {"a plan doctrine type past it", {1, 27, 3, 0, 0, 0, 0}, false},
        {"a task doctrine type far past it", {1, 3, 255, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ValueTestArchive in(c.bytes);
        EstabCapability loaded;
        loaded.Serialize(in);
        EXPECT_EQ(in.HasFailed(), !c.loads);
        EXPECT_LT(loaded.GetPlanDoctrineType(), 27);
        EXPECT_LT(loaded.GetTaskDoctrineType(), 27);
    }
}
