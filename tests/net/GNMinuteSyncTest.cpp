/*
 * Exercises the bookkeeping that keeps several machines on the same game minute. MayStep hands out
 * minutes to simulate, each user then reports its state after a minute, and a minute is confirmed
 * once both users have reported it alike, which allows one more step. Checksums for a minute may
 * follow its report and narrow a difference down to a tick. The tests drive one GNMinuteSync
 * object directly, without a network, so the order of calls is exactly the order of arrival.
 */
#include "net/GNMinuteSync.h"
#include "net/GNStartingNextMinuteMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kSyncStart = 600;

// Two reports for one minute differ only in randomState, since the other values are fixed. With
// the default 7 they agree; passing another value makes a desync.
GNStartingNextMinuteMessage SyncReport(std::uint32_t minutes, std::int32_t randomState = 7)
{
    return GNStartingNextMinuteMessage(randomState, 100, 20, FPDateTime::FromMinutes(minutes));
}

// Uses up the allowance as it counts: each successful MayStep moves the step time on by one
// minute. Tests also call it just to permit the minutes they report next.
std::int32_t SyncStepsAllowed(GNMinuteSync& sync)
{
    std::int32_t steps = 0;
    while (sync.MayStep())
        ++steps;
    return steps;
}

// Two users (0 the host's client, 1 the joiner) from minute 600.
class GNMinuteSyncTest : public ::testing::Test
{
protected:
    GNMinuteSyncTest() { sync.Init({0, 1}, FPDateTime::FromMinutes(kSyncStart)); }

    // Takes the minute relative to the start, so Report(0, 1) is user 0's report for minute 601.
    // Clearing the reason first keeps text from an earlier refusal from satisfying a later search.
    GNMinuteSync::Outcome Report(std::int32_t user, std::uint32_t minute, std::int32_t randomState = 7)
    {
        reason.clear();
        return sync.AddReport(user, SyncReport(kSyncStart + minute, randomState), reason);
    }

    GNMinuteSync sync;
    std::string reason;
};

TEST_F(GNMinuteSyncTest, FourMinutesAtTheStartThenOneForEachMinuteBothReportedAlike)
{
    EXPECT_EQ(SyncStepsAllowed(sync), 4);
    EXPECT_EQ(sync.GetStepTime().GetMinutes(), kSyncStart + 4);
    // One user alone confirms nothing, however far it runs.
    for (std::uint32_t minute = 1; minute <= 4; ++minute)
        ASSERT_EQ(Report(0, minute), GNMinuteSync::Outcome::Accepted) << reason;
    EXPECT_EQ(SyncStepsAllowed(sync), 0);
    EXPECT_EQ(sync.GetPendingCount(), 4u);
    // Completes minute 601. With one minute confirmed the limit moves from 604 to 605, which gives
    // the single step expected below.
    ASSERT_EQ(Report(1, 1), GNMinuteSync::Outcome::Accepted) << reason;
    EXPECT_EQ(sync.GetConfirmedMinutes(), 1u);
    EXPECT_EQ(SyncStepsAllowed(sync), 1);
    ASSERT_EQ(Report(1, 2), GNMinuteSync::Outcome::Accepted);
    ASSERT_EQ(Report(1, 3), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(SyncStepsAllowed(sync), 2);
    EXPECT_EQ(sync.GetStepTime().GetMinutes(), kSyncStart + 7);
    // The sync time is the next minute to be confirmed: three are done, so it stands at 604 while
    // stepping has already reached 607.
    EXPECT_EQ(sync.GetSyncTime().GetMinutes(), kSyncStart + 4);
}

TEST_F(GNMinuteSyncTest, AReportForTheNextMinuteOpensItWhileOlderOnesAreStillOpen)
{
    SyncStepsAllowed(sync);
    ASSERT_EQ(Report(0, 1), GNMinuteSync::Outcome::Accepted);
    ASSERT_EQ(Report(0, 2), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(sync.GetPendingCount(), 2u);
    ASSERT_EQ(Report(1, 1), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(sync.GetPendingCount(), 1u);
    EXPECT_EQ(sync.GetSyncTime().GetMinutes(), kSyncStart + 2);
}

TEST_F(GNMinuteSyncTest, ReportsThatDifferForOneMinuteLoseTheSynchronisation)
{
    SyncStepsAllowed(sync);
    ASSERT_EQ(Report(1, 1), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(Report(0, 1, 8), GNMinuteSync::Outcome::Desync);
    EXPECT_NE(reason.find("minute 601"), std::string::npos) << reason;
}

// The report's own book keeping refuses whatever a machine playing by the
// rules cannot send; none of these counts as a user's report.
TEST_F(GNMinuteSyncTest, ReportsOutOfTurnAreRefused)
{
    struct Case
    {
        const char* name;
        std::int32_t user;
        std::uint32_t minute;
        const char* reasonPart;
    };
    // User 0 has reported minute 601 and user 1 nothing. The start minute counts as already
    // reported, hence "second report" for 600. User 1's minute 605 fails the check for the next
    // expected minute, 601, before the allowance matters.
    const Case cases[] = {
        {"the same minute twice", 0, 1, "second report for minute 601"},
        {"a minute skipped", 0, 3, "minute 602 was expected"},
        {"a minute before the game", 1, 0, "second report for minute 600"},
        {"a minute not yet allowed", 1, 5, "minute 601 was expected"},
        {"a user who does not play", 5, 1, "does not play"},
    };
    sync.MayStep();
    ASSERT_EQ(Report(0, 1), GNMinuteSync::Outcome::Accepted);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Report(c.user, c.minute), GNMinuteSync::Outcome::Refused);
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    }
    // Minute 2 was not allowed (one step only): even in turn it is refused.
    EXPECT_EQ(Report(0, 2), GNMinuteSync::Outcome::Refused);
    EXPECT_NE(reason.find("not allowed"), std::string::npos) << reason;
    // The other user's report still completes minute 1, once.
    EXPECT_EQ(Report(1, 1), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(sync.GetConfirmedMinutes(), 1u);
    EXPECT_EQ(sync.GetPendingCount(), 0u);
}

TEST_F(GNMinuteSyncTest, TickChecksumsNameTheFirstTickThatDiffers)
{
    SyncStepsAllowed(sync);
    ASSERT_EQ(Report(0, 1), GNMinuteSync::Outcome::Accepted);
    ASSERT_EQ(Report(1, 1), GNMinuteSync::Outcome::Accepted);
    ASSERT_EQ(Report(0, 2), GNMinuteSync::Outcome::Accepted);
    ASSERT_EQ(Report(1, 2), GNMinuteSync::Outcome::Accepted);
    const FPDateTime first = FPDateTime::FromMinutes(kSyncStart + 1);
    const FPDateTime second = FPDateTime::FromMinutes(kSyncStart + 2);
    std::int32_t tick = -1;
    // Checksums follow their own minute's report, each once.
    EXPECT_EQ(sync.AddChecksums(0, first, {1, 2, 3}, tick, reason), GNMinuteSync::Outcome::Refused);
    EXPECT_EQ(sync.AddChecksums(0, second, {1, 2, 3}, tick, reason), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(sync.AddChecksums(0, second, {1, 2, 3}, tick, reason), GNMinuteSync::Outcome::Refused);
    EXPECT_EQ(sync.AddChecksums(1, second, {1, 2, 3}, tick, reason), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(tick, 0);

    ASSERT_EQ(Report(1, 3), GNMinuteSync::Outcome::Accepted);
    ASSERT_EQ(Report(0, 3), GNMinuteSync::Outcome::Accepted);
    const FPDateTime third = FPDateTime::FromMinutes(kSyncStart + 3);
    ASSERT_EQ(sync.AddChecksums(1, third, {1, 2, 9, 4}, tick, reason), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(sync.AddChecksums(0, third, {1, 2, 3, 4}, tick, reason), GNMinuteSync::Outcome::Desync);
    // Ticks count from 1: the lists {1, 2, 9, 4} and {1, 2, 3, 4} first differ in their third
    // entry. A tick of 0, as above, means that no difference was found.
    EXPECT_EQ(tick, 3);
    EXPECT_NE(reason.find("tick 3"), std::string::npos) << reason;
}

TEST_F(GNMinuteSyncTest, ChecksumsOfUnequalLengthDifferAfterTheShorter)
{
    SyncStepsAllowed(sync);
    ASSERT_EQ(Report(0, 1), GNMinuteSync::Outcome::Accepted);
    ASSERT_EQ(Report(1, 1), GNMinuteSync::Outcome::Accepted);
    const FPDateTime minute = FPDateTime::FromMinutes(kSyncStart + 1);
    std::int32_t tick = 0;
    ASSERT_EQ(sync.AddChecksums(0, minute, {5, 6}, tick, reason), GNMinuteSync::Outcome::Accepted);
    EXPECT_EQ(sync.AddChecksums(1, minute, {5, 6, 7}, tick, reason), GNMinuteSync::Outcome::Desync);
    // The two shared entries agree, so the first tick that only one side has, the third, is named
    // as the difference.
    EXPECT_EQ(tick, 3);
}
} // namespace
