/*
 * Pins the stored byte layout of two side-bound events and reads each record back into a fresh
 * event. Each test serialises into an output archive at the current version, compares the bytes,
 * then feeds those same bytes to an input archive, where no failure and no leftover bytes show
 * that reading and writing agree.
 */
#include "events/ScenCASArrivalEvent.h"
#include "events/ScenDailyAirEvent.h"
#include "map/MapTestSupport.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The time, then the side (a null reference is its class ID 0 alone); a
// sortie's arrival stores nothing more.
TEST(ScenSideEventTest, ASortiesArrivalStoresItsSideAfterTheTime)
{
    ScenCASArrivalEvent event;
    EXPECT_EQ(event.GetEventType(), 4);
    event.SetTime(FPDateTime(0x01020304));
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    event.Serialize(out);
    EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{4, 3, 2, 1, 0, 0, 0, 0}));

    ScenCASArrivalEvent copy;
    MapTestArchive in(ScenVersions::kScenVersionCurrent, out.Bytes());
    copy.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(copy.GetTime(), FPDateTime(0x01020304));
    EXPECT_EQ(copy.GetSide(), nullptr);
    EXPECT_EQ(in.GetRemainingBytes(), 0);
}

TEST(ScenSideEventTest, TheDailyAirEventsDayFollowsItsSide)
{
    ScenDailyAirEvent event;
    EXPECT_EQ(event.GetEventType(), 29);
    event.SetTime(FPDateTime(0x01020304));
    event.SetDay(0x0A0B0C0D);
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    event.Serialize(out);
    // Integers go low byte first, so 0x0A0B0C0D ends the record as 0D 0C 0B 0A; the four zeros
    // before it are the null side's class ID.
    EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{4, 3, 2, 1, 0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}));

    ScenDailyAirEvent copy;
    MapTestArchive in(ScenVersions::kScenVersionCurrent, out.Bytes());
    copy.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(copy.GetDay(), 0x0A0B0C0D);
    EXPECT_EQ(copy.GetSide(), nullptr);
    EXPECT_EQ(in.GetRemainingBytes(), 0);
}
