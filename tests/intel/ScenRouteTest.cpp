/*
 * Stores route records into an in-memory archive, loads them into a second record and compares the
 * two, so saving and loading are tested as a pair. The archive's version number selects the stored
 * layout, which lets the tests write records as older versions did and check what the load fills
 * in for values those layouts lack. Two tests go to the edges: a route index past the last point
 * fails the load, while progress indices without a route are accepted.
 */
#include "scenario/ScenVersions.h"
#include "intel/ScenRoute.h"
#include "map/MapTestSupport.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// A route of five points with code points at 1 and 3, the force at point 4.
void FillRoute(ScenRoute& record)
{
    FPRouteOutput& route = record.GetRoute();
    route.GetPoints().assign({Point(0, 0), Point(100, 0), Point(200, 0), Point(300, 0), Point(400, 0)});
    // Added out of order on purpose, so the sort below has to bring them to 1, 3.
    route.AddCodePoint(3);
    route.AddCodePoint(1);
    route.SortCodePoints();
    record.SetProgressIndex(4);
    record.SetReachedIndex(4);
    record.SetHoldIndex(2);
    record.SetStep(Point(400, 0), CPodFloat(1.5), CPodFloat(12));
}

// The reading archive must be given this same version, or the bytes would be read by another
// layout.
std::vector<std::uint8_t> Store(ScenRoute& record, std::int32_t version)
{
    MapTestArchive out(version);
    record.Serialize(out);
    return out.Bytes();
}

TEST(ScenRouteTest, ARouteRecordRoundTripsAtTheCurrentVersion)
{
    ScenRoute record(nullptr);
    FillRoute(record);
    record.SetMark(3, 1);
    const FPDateTime weighed = FPDateTime::FromMinutes(21413000);
    record.SetEvaluationTime(weighed);
    // The repeated 1 shows that the list comes back with its duplicates and in its order.
    for (std::int32_t lead : {0, 1, 1, 2, 3})
        record.AppendLeadIndex(lead);
    MapTestArchive in(ScenVersions::kScenVersionCurrent, Store(record, ScenVersions::kScenVersionCurrent));
    ScenRoute loaded(nullptr);
    loaded.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetRoute().GetPointCount(), 5);
    EXPECT_EQ(loaded.GetLeadIndices(), record.GetLeadIndices());
    EXPECT_EQ(loaded.GetHoldIndex(), 2);
    EXPECT_EQ(loaded.GetProgressIndex(), 4);
    EXPECT_EQ(loaded.GetReachedIndex(), 4);
    EXPECT_EQ(loaded.GetStepPosition(), Point(400, 0));
    EXPECT_EQ(loaded.GetStepFacing(), CPodFloat(1.5));
    EXPECT_EQ(loaded.GetStepSpeed(), CPodFloat(12));
    EXPECT_EQ(loaded.GetMarkedIndex(), 3);
    EXPECT_EQ(loaded.GetStepsSinceMark(), 1);
    // A continued game weighs the route's threats again when the
    // uninterrupted game would, not at its first look.
    EXPECT_EQ(loaded.GetEvaluationTime(), weighed);
}

TEST(ScenRouteTest, AnOlderFilesRouteCountsAsNeverWeighed)
{
    // The last version before the evaluation time was stored.
    const std::int32_t version = ScenVersions::kScenVersionRouteEvaluationTime - 1;
    ScenRoute record(nullptr);
    FillRoute(record);
    record.SetEvaluationTime(FPDateTime::FromMinutes(21413000));
    MapTestArchive in(version, Store(record, version));
    ScenRoute loaded(nullptr);
    // Set beforehand, so that finding it unset afterwards proves the load cleared it, not that it
    // was never set.
    loaded.SetEvaluationTime(FPDateTime::FromMinutes(5));
    loaded.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetRoute().GetPointCount(), 5);
    EXPECT_FALSE(loaded.GetEvaluationTime().IsSet());
}

TEST(ScenRouteTest, OlderRecordsFindTheirMarkAndFormationStart)
{
    // The first three values go into the stored record; the last two are what the loaded one must
    // show.
    struct Case
    {
        std::int32_t version;
        std::int32_t progress;
        std::int32_t formationStart;
        std::int32_t markedIndex;
        std::int32_t loadedFormationStart;
    };
    const std::int32_t noIndex = FPRouteOutput::kNoIndex;
    const Case cases[] = {
        // Before the mark was stored: the last code point at or before the progress index.
        {ScenVersions::kRouteVersionMarkedIndex - 1, 4, noIndex, 3, noIndex},
        {ScenVersions::kRouteVersionMarkedIndex - 1, 2, noIndex, 1, noIndex},
        {ScenVersions::kRouteVersionMarkedIndex - 1, 0, noIndex, noIndex, noIndex},
        // The record kept the formation start until the route output took it.
        {ScenVersions::kRouteVersionRecordFormationStart, 4, 2, noIndex, 2},
        {ScenVersions::kRouteVersionStageIndices - 1, 4, 3, noIndex, 3},
        {ScenVersions::kRouteVersionStageIndices, 4, 3, noIndex, 3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.version) + " progress " + std::to_string(row.progress));
        ScenRoute record(nullptr);
        FillRoute(record);
        // Replaces the progress of 4 from FillRoute. With code points 1 and 3, a progress of 2
        // must give mark 1, and 0 lies before both and gives none.
        record.SetProgressIndex(row.progress);
        record.SetReachedIndex(row.progress);
        record.GetRoute().SetFormationStartIndex(row.formationStart);
        MapTestArchive in(row.version, Store(record, row.version));
        ScenRoute loaded(nullptr);
        loaded.Serialize(in);
        ASSERT_FALSE(in.HasFailed());
        // No row sets a mark. The last three rows expect none although progress 4 has passed code
        // point 3: from those versions on the mark is read, not worked out.
        EXPECT_EQ(loaded.GetMarkedIndex(), row.markedIndex);
        EXPECT_EQ(loaded.GetRoute().GetFormationStartIndex(), row.loadedFormationStart);
    }
}

TEST(ScenRouteTest, AFormationStartOutsideTheOlderRouteFailsTheLoad)
{
    const std::int32_t version = ScenVersions::kRouteVersionRecordFormationStart;
    ScenRoute record(nullptr);
    FillRoute(record);
    // Five points allow indices 0 to 4, so 7 names no point.
    record.GetRoute().SetFormationStartIndex(7);
    MapTestArchive in(version, Store(record, version));
    ScenRoute loaded(nullptr);
    loaded.Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    // A failed load must not leave a partly read route behind.
    EXPECT_FALSE(loaded.HasRoute());
}

TEST(ScenRouteTest, AnEmptiedRouteMayKeepItsProgress)
{
    // No points are added, so index 12 has nothing to point at, yet the load must keep it and not
    // reject it as out of range.
    ScenRoute record(nullptr);
    record.SetProgressIndex(12);
    record.SetReachedIndex(12);
    MapTestArchive in(ScenVersions::kScenVersionCurrent, Store(record, ScenVersions::kScenVersionCurrent));
    ScenRoute loaded(nullptr);
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetProgressIndex(), 12);
}
} // namespace
