/*
 * Fixes the stored bytes of the crossing event and its two responses at given file versions. A
 * shared template writes a response with a null crossing, compares the bytes, reads them back into
 * a fresh object and checks that nothing is left over, first for versions with the class byte and
 * then for the version just before it. The plain crossing event is written but not read back.
 */
#include "events/ScenCrossingEvent.h"
#include "events/ScenRespondToBlownCrossingEvent.h"
#include "events/ScenRespondToUpgradedCrossingEvent.h"
#include "map/MapTestSupport.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Time, null crossing, then the class from the version that stores it.
template <class Event>
void ScenCrossingEventCheckResponseForm(std::int32_t eventType)
{
    Event event;
    EXPECT_EQ(event.GetEventType(), eventType);
    EXPECT_EQ(event.GetPreviousClass(), 0);
    event.SetTime(FPDateTime(0x01020304));
    event.SetPreviousClass(3);

    // From the version that added the class on, the class follows the crossing.
    for (const std::int32_t version :
         {ScenVersions::kScenVersionCrossingResponseClass, ScenVersions::kScenVersionCurrent}) {
        SCOPED_TRACE(version);
        MapTestArchive out(version);
        event.Serialize(out);
        // Nine bytes: the time 0x01020304 with its low byte first, four zero bytes for the null
        // crossing, then the class 3 in a single byte.
        EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{4, 3, 2, 1, 0, 0, 0, 0, 3}));
        Event copy;
        MapTestArchive in(version, out.Bytes());
        copy.Serialize(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(copy.GetTime(), FPDateTime(0x01020304));
        EXPECT_EQ(copy.GetPreviousClass(), 3);
        EXPECT_EQ(copy.GetCrossingPoint(), nullptr);
        EXPECT_EQ(in.GetRemainingBytes(), 0);
    }

    // Before the class was stored the event ends with its crossing.
    const std::int32_t older = ScenVersions::kScenVersionCrossingResponseClass - 1;
    MapTestArchive oldOut(older);
    event.Serialize(oldOut);
    EXPECT_EQ(oldOut.Bytes(), (std::vector<std::uint8_t>{4, 3, 2, 1, 0, 0, 0, 0}));
    Event oldCopy;
    MapTestArchive oldIn(older, oldOut.Bytes());
    oldCopy.Serialize(oldIn);
    EXPECT_FALSE(oldIn.HasFailed());
    // The sample was set to 3, so 0 here is the new event's own value: the older form carries no
    // class and leaves the field alone.
    EXPECT_EQ(oldCopy.GetPreviousClass(), 0);
    EXPECT_EQ(oldIn.GetRemainingBytes(), 0);
}
} // namespace

TEST(ScenCrossingEventTest, TheResponsesStoreTheirCrossingAndFromTheirVersionTheClass)
{
    {
        SCOPED_TRACE("blown");
        ScenCrossingEventCheckResponseForm<ScenRespondToBlownCrossingEvent>(38);
    }
    {
        SCOPED_TRACE("upgraded");
        ScenCrossingEventCheckResponseForm<ScenRespondToUpgradedCrossingEvent>(39);
    }
}

TEST(ScenCrossingEventTest, TheCrossingEventStoresItsCrossingAfterTheTime)
{
    ScenCrossingEvent event;
    EXPECT_EQ(event.GetEventType(), 16);
    event.SetTime(FPDateTime(0x01020304));
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    event.Serialize(out);
    // Eight bytes even at the current version, since this event has no class to add.
    EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{4, 3, 2, 1, 0, 0, 0, 0}));
}
