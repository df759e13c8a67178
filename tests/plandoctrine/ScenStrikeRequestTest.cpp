// The record of a strike request: what a new one asks for and how it is
// stored, damage in a stored one, and the time it is given when submitted.

#include "scenario/ScenSideTestWorld.h"

#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using ScenStrikeRequestTest = ScenSideTestWorld;

// Strike requests are written to bytes and read back at the current scenario version, and
// submitted to see which time they end up with. The same Serialize() works both ways: an archive
// made without bytes collects them, and one made over existing bytes feeds them to the request.
// The load test uses this to store bad values and see what a second request makes of them.
std::vector<std::uint8_t> Write(ScenStrikeRequest& request)
{
    CPodByteArchive archive(ScenVersions::kScenVersionCurrent, nullptr);
    request.Serialize(archive);
    return archive.GetBytes();
}

TEST_F(ScenStrikeRequestTest, ANewRequestAsksForOneComputerSortieAtNoSetTime)
{
    ScenStrikeRequest request;
    EXPECT_EQ(request.GetAircraftType(), 0);
    EXPECT_EQ(request.GetKind(), ScenStrikeRequest::kKindSorties);
    EXPECT_EQ(request.GetAircraftCount(), 1);
    EXPECT_FALSE(request.GetTime().IsSet());
    EXPECT_TRUE(request.GetPoolFlag());
    // Its stored form ends: type and kind as bytes, the count, the time in
    // minutes (unset: all bits) and the pool flag as a byte.
    const std::vector<std::uint8_t> bytes = Write(request);
    // Eleven bytes: type 0, kind 2, the count 1 in four bytes with the lowest first, four bytes of
    // 0xff for the unset time, and the flag 1.
    const std::vector<std::uint8_t> tail = {0, 2, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1};
    // Stepping back eleven places from the end needs at least that many bytes.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
}

TEST_F(ScenStrikeRequestTest, AStoredAircraftTypeOrCountOutOfRangeFailsTheLoad)
{
    const struct
    {
        const char* name;
        std::int32_t type;
        std::int32_t count;
        bool fails;
        // A value out of range is read as 0 while the other field keeps what was stored: type 3
        // with count 1 gives type 0 and count 1, so reading goes on past the bad type.
        std::int32_t readType;
        std::int32_t readCount;
    } cases[] = {
        {"the last aircraft type, many aircraft", 2, ScenStrikeRequest::kMaxAircraftCount, false, 2,
         ScenStrikeRequest::kMaxAircraftCount},
        {"no aircraft", 0, 0, false, 0, 0},
        {"a type past the side's table", 3, 1, true, 0, 1},
        {"a type as the largest byte", 255, 1, true, 0, 1},
        {"fewer than no aircraft", 0, -1, true, 0, 0},
        {"an absurd count", 1, ScenStrikeRequest::kMaxAircraftCount + 1, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenStrikeRequest written;
        // The setters are given the bad values directly, so the damage is already in the bytes
        // when they are read.
        written.SetAircraftType(c.type);
        written.SetAircraftCount(c.count);
        written.SetTarget(Point(900, 400));
        const std::vector<std::uint8_t> bytes = Write(written);
        ScenStrikeRequest read;
        CPodByteArchive archive(bytes.data(), bytes.size(), ScenVersions::kScenVersionCurrent, nullptr);
        read.Serialize(archive);
        EXPECT_EQ(archive.HasFailed(), c.fails);
        EXPECT_EQ(read.GetAircraftType(), c.readType);
        EXPECT_EQ(read.GetAircraftCount(), c.readCount);
        // The target survives even a failed load; it is stored ahead of the type and count.
        EXPECT_EQ(read.GetTarget(), Point(900, 400));
    }
}

TEST_F(ScenStrikeRequestTest, SubmittingMovesOnlyAnEarlierTimeToNowPlusTheStrikeDelay)
{
    SetMinute(100);
    const FPDateTime earliest = Now(100) + own->GetStrikeDelay();
    // With no delay the earliest time would equal the current one, and the "now" case would show
    // no move. The case at minute 200 also needs a delay of no more than 100 minutes.
    ASSERT_GT(own->GetStrikeDelay(), FPDuration());
    const struct
    {
        const char* name;
        FPDateTime given;
        FPDateTime expected;
    } cases[] = {
        {"now", Now(100), earliest},
        {"long past", Now(0), earliest},
        {"later than the delay", Now(200), Now(200)},
        {"exactly the earliest", earliest, earliest},
        {"not set counts as later than any time", FPDateTime(), FPDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* request = new ScenStrikeRequest();
        fixture.database->AddObject(request);
        // The delay is the side's own, so the side is set before submitting.
        request->SetSide(own);
        request->SetTarget(Point(900, 400));
        request->SetTime(c.given);
        request->Submit();
        EXPECT_EQ(request->GetTime(), c.expected);
    }
}
} // namespace
