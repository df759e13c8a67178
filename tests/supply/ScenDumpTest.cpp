// A holding of supply: its arithmetic never goes negative or wraps, shares
// round down while a fuel reserve stays whole, and the stored form at each
// data version.

#include "pod/CPodByteArchive.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenDump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Checks the arithmetic and the stored form of a holding of ammunition, basics and fuel at a
// location. MakeDump builds both the inputs and the expected results, which are mostly compared as
// whole dumps. Write and Read pass a dump through a byte archive at a chosen data version, while
// two tests lay out the stored integers by hand to fix their order.
ScenDump MakeDump(std::int32_t ammo, std::int32_t basics, std::int32_t fuel,
                  FPPoint<std::int32_t> location = FPPoint<std::int32_t>(0, 0))
{
    ScenDump dump;
    dump.SetAmmo(ammo);
    dump.SetBasics(basics);
    dump.SetFuel(fuel);
    dump.SetLocation(location);
    return dump;
}

TEST(ScenDumpTest, NoQuantityGoesBelowZero)
{
    ScenDump dump = MakeDump(10, 20, 30);
    // The setter itself holds at zero, so the ammunition is already 0 when 4 more is subtracted
    // below. Basics would reach 20 - 25 = -5 and must stop at 0, while fuel lands on 0 exactly.
    dump.SetAmmo(-5);
    EXPECT_EQ(dump.GetAmmo(), 0);
    dump.Subtract(MakeDump(4, 25, 30));
    EXPECT_EQ(dump.GetBasics(), 0);
    EXPECT_EQ(dump.GetFuel(), 0);
    EXPECT_EQ(dump.GetAmmo(), 0);
    EXPECT_TRUE(dump.IsEmpty());
}

TEST(ScenDumpTest, AddingAndSubtractingLeaveTheLocationAlone)
{
    const FPPoint<std::int32_t> here(500, 700);
    ScenDump dump = MakeDump(1, 2, 3, here);
    dump.Add(MakeDump(10, 20, 30, FPPoint<std::int32_t>(9, 9)));
    // Each expected dump carries the first location, not that of the dump added or subtracted.
    EXPECT_EQ(dump, MakeDump(11, 22, 33, here));
    dump.Subtract(MakeDump(1, 2, 3, FPPoint<std::int32_t>(8, 8)));
    EXPECT_EQ(dump, MakeDump(10, 20, 30, here));
    // An empty dump changes nothing.
    dump.Add(ScenDump());
    dump.Subtract(ScenDump());
    EXPECT_EQ(dump, MakeDump(10, 20, 30, here));
}

TEST(ScenDumpTest, SumsHoldAtTheLargestQuantityInsteadOfWrapping)
{
    // Five below the limit, so adding 100 would pass it by 95. The totals are checked too, because
    // they add up quantities that already stand at the limit.
    constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max() - 5;
    ScenDump dump = MakeDump(big, big, big);
    dump.Add(MakeDump(100, 100, 100));
    EXPECT_EQ(dump.GetAmmo(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(dump.GetFuel(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(dump.GetTotalStock(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(dump.GetRawPayload(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(dump.GetEffectivePayload(0), std::numeric_limits<std::int32_t>::max());
}

TEST(ScenDumpTest, PayloadsCountFuelOnlyAboveTheAllowance)
{
    const ScenDump dump = MakeDump(40, 60, 25);
    EXPECT_EQ(dump.GetTotalStock(), 125);
    EXPECT_EQ(dump.GetRawPayload(), 100);
    EXPECT_EQ(dump.GetEffectivePayload(0), dump.GetTotalStock());
    // Fuel counts for 25 - 10 = 15 on top of the 100 of ammunition and basics. With an allowance
    // of 30 it counts for 0, not -5.
    EXPECT_EQ(dump.GetEffectivePayload(10), 115);
    EXPECT_EQ(dump.GetEffectivePayload(30), 100);
}

TEST(ScenDumpTest, EmptyIgnoresTheLocationAndClearingKeepsIt)
{
    const FPPoint<std::int32_t> here(3, 4);
    ScenDump dump = MakeDump(0, 0, 0, here);
    EXPECT_TRUE(dump.IsEmpty());
    dump = MakeDump(1, 0, 0, here);
    EXPECT_FALSE(dump.IsEmpty());
    dump.Clear();
    EXPECT_TRUE(dump.IsEmpty());
    EXPECT_EQ(dump.GetLocation(), here);
}

TEST(ScenDumpTest, CopyingTakesTheLocationOnlyWhenAsked)
{
    const ScenDump source = MakeDump(1, 2, 3, FPPoint<std::int32_t>(10, 20));
    ScenDump without = MakeDump(9, 9, 9, FPPoint<std::int32_t>(5, 5));
    source.CopyTo(without, false);
    // The quantities replace the 9s and are not added to them; the target's own location stays.
    EXPECT_EQ(without, MakeDump(1, 2, 3, FPPoint<std::int32_t>(5, 5)));
    ScenDump with;
    source.CopyTo(with, true);
    EXPECT_EQ(with, source);
}

TEST(ScenDumpTest, ScalingRoundsDownAndKeepsTheFuelReserveWhole)
{
    struct Case
    {
        double fraction;
        std::int32_t kept;
        ScenDump before;
        ScenDump after;
    };
    // Each quantity is rounded down by itself: half of 7, 9 and 11 gives 3, 4 and 5. A reserve
    // larger than the fuel held keeps the 11 there is and does not raise it to 40. The last row
    // takes a quarter of the largest integer, where an intermediate product must not wrap.
    const Case cases[] = {
        {0.5, 0, MakeDump(7, 9, 11), MakeDump(3, 4, 5)},
        {0.0, 4, MakeDump(7, 9, 11), MakeDump(0, 0, 4)},
        {0.0, 40, MakeDump(7, 9, 11), MakeDump(0, 0, 11)},
        {1.0, 4, MakeDump(7, 9, 11), MakeDump(7, 9, 11)},
        // Only the fuel above the reserve is shared: 4 + floor(7 x 0.5).
        {0.5, 4, MakeDump(8, 8, 11), MakeDump(4, 4, 7)},
        {0.25, 0, MakeDump(std::numeric_limits<std::int32_t>::max(), 0, 0), MakeDump(536870911, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        ScenDump dump = c.before;
        dump.Scale(CPodFloat(c.fraction), c.kept);
        EXPECT_EQ(dump, c.after);
    }
}

// The dump is taken by value because one call both writes and reads, so it needs an object it may
// change; the caller's can stay const.
std::vector<std::uint8_t> Write(ScenDump dump, std::int32_t version)
{
    CPodByteArchive archive(version, nullptr);
    archive.SerializeStorable(dump);
    return archive.GetBytes();
}

// The version must be the one the bytes were written at, since it decides the layout. The failure
// flag is asked for after the dump has been read.
ScenDump Read(const std::vector<std::uint8_t>& bytes, std::int32_t version, bool* failed = nullptr)
{
    CPodByteArchive archive(bytes.data(), bytes.size(), version, nullptr);
    ScenDump dump;
    archive.SerializeStorable(dump);
    if (failed != nullptr)
        *failed = archive.HasFailed();
    return dump;
}

TEST(ScenDumpTest, RoundTripsAtEachDataVersion)
{
    const ScenDump dump = MakeDump(12, 34, 56, FPPoint<std::int32_t>(-70, 80));
    struct Case
    {
        std::int32_t version;
        std::int32_t ammo;
    };
    // Before 84 the ammunition was a list that no longer means anything.
    for (const Case c : {Case{83, 0}, Case{84, 12}, Case{ScenVersions::kScenVersionCurrent, 12}}) {
        SCOPED_TRACE(c.version);
        // Starts as true, so the check below passes only if Read has set it to false.
        bool failed = true;
        const ScenDump read = Read(Write(dump, c.version), c.version, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(read, MakeDump(c.ammo, 34, 56, FPPoint<std::int32_t>(-70, 80)));
    }
}

TEST(ScenDumpTest, AnOldAmmunitionListIsReadAndDiscarded)
{
    // Count 1: one (class ID, object ID) reference with no object, quantity 99.
    CPodByteArchive archive(83, nullptr);
    std::int32_t count = 1;
    std::int32_t classID = -1;
    std::int32_t objectID = -1;
    std::int32_t quantity = 99;
    std::int32_t basics = 5;
    std::int32_t fuel = 6;
    std::int32_t x = 7;
    std::int32_t y = 8;
    // The order is the old layout: the count, three integers for its one entry, then basics, fuel
    // and the location. If the entry were not skipped whole, basics would take one of its values
    // instead of 5.
    for (std::int32_t* value : {&count, &classID, &objectID, &quantity, &basics, &fuel, &x, &y})
        archive.SerializeInt32(*value);
    bool failed = true;
    const ScenDump read = Read(archive.GetBytes(), 83, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(read, MakeDump(0, 5, 6, FPPoint<std::int32_t>(7, 8)));
}

TEST(ScenDumpTest, NegativeStoredQuantitiesReadAsZero)
{
    CPodByteArchive archive(ScenVersions::kScenVersionCurrent, nullptr);
    // In stored order: ammunition, basics, fuel, x, y. The two negative quantities are raised to 0
    // on reading.
    std::int32_t values[] = {-3, 4, -9, 1, 2};
    for (std::int32_t& value : values)
        archive.SerializeInt32(value);
    const ScenDump read = Read(archive.GetBytes(), ScenVersions::kScenVersionCurrent);
    EXPECT_EQ(read, MakeDump(0, 4, 0, FPPoint<std::int32_t>(1, 2)));
}
} // namespace
