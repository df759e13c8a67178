#pragma once

#include "foundation/FPDateTime.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class GNStartingNextMinuteMessage;

// The host's book of the minute lockstep. It lets every machine run at most
// four minutes past the last minute all users have reported alike, and
// compares the reports (and the tick checksums) of each minute.
//
// Each user reports its minutes in order, once each: a report for any other
// minute than the user's next, or for one it was not allowed to run, is a
// protocol error and is refused, as is a second set of tick checksums.
class GNMinuteSync
{
public:
    enum class Outcome
    {
        Accepted,
        // The machines differ: the game cannot go on.
        Desync,
        // The report cannot come from a machine that plays by the rules.
        Refused,
    };

    // How many minutes beyond the last confirmed one a machine may run.
    static constexpr std::uint32_t kWindowMinutes = 4;

    // The users that must report each minute, by ID; the time the game starts at.
    void Init(const std::vector<std::int32_t>& userIds, FPDateTime startTime);

    // Allows one more minute when the window has room: true then.
    bool MayStep();

    // A user's report of a minute. reason says why it was refused or what differs.
    Outcome AddReport(std::int32_t userId, const GNStartingNextMinuteMessage& report, std::string& reason);
    // A user's tick checksums of the minute it reported last. On Desync,
    // differingTick is the first tick (from 1) whose sums differ.
    Outcome AddChecksums(std::int32_t userId, FPDateTime time, const std::vector<std::int32_t>& checksums,
                         std::int32_t& differingTick, std::string& reason);

    // Whether every user has sent its tick checksums of the minute that ended at the time.
    bool HasEveryonesChecksums(FPDateTime time) const;

    // The end of the last minute allowed.
    FPDateTime GetStepTime() const noexcept { return m_stepTime; }
    // The time the reports of the oldest unconfirmed minute carry.
    FPDateTime GetSyncTime() const noexcept { return m_syncTime; }
    std::size_t GetPendingCount() const noexcept { return m_pending.size(); }
    // Minutes every user has reported alike.
    std::uint32_t GetConfirmedMinutes() const noexcept { return m_confirmed; }

private:
    struct Report
    {
        std::int32_t randomState = 0;
        std::int32_t objectCount = 0;
        std::int32_t eventCount = 0;
    };
    struct PendingMinute
    {
        std::vector<std::int32_t> reporters;
        Report first;
    };
    struct UserBook
    {
        // The time of the user's last report, and of its last checksums.
        std::uint32_t lastReported = 0;
        std::uint32_t lastChecksums = 0;
    };
    struct MinuteChecksums
    {
        std::int32_t userId = -1;
        std::vector<std::int32_t> checksums;
    };

    FPDateTime m_stepTime;
    FPDateTime m_syncTime;
    std::deque<PendingMinute> m_pending;
    std::map<std::int32_t, UserBook> m_users;
    // The first user's checksums of each minute until another user's arrive.
    std::map<std::uint32_t, MinuteChecksums> m_checksums;
    std::uint32_t m_confirmed = 0;
};
