/*
 * Keeps the machines of a game within a window of minutes and finds where their states part.
 * MayStep opens minutes, AddReport compares each user's counts for a minute and confirms it once
 * everyone has reported, and confirming moves m_syncTime on, which lets MayStep open more.
 * AddChecksums follows the same user's report and compares the minute tick by tick. The per-user
 * books in m_users enforce the order of both.
 */
#include "net/GNMinuteSync.h"

#include "net/GNStartingNextMinuteMessage.h"

#include <algorithm>

namespace
{
std::string GNMinuteText(std::uint32_t minutes)
{
    return "minute " + std::to_string(minutes);
}
} // namespace

void GNMinuteSync::Init(const std::vector<std::int32_t>& userIds, FPDateTime startTime)
{
    m_stepTime = startTime;
    // m_stepTime is the last minute allowed and m_syncTime the oldest not yet confirmed, so they
    // start one apart.
    m_syncTime = FPDateTime::FromMinutes(startTime.GetMinutes() + 1);
    m_pending.clear();
    m_users.clear();
    m_checksums.clear();
    m_confirmed = 0;
    // With both fields at the start minute, say 100, the first report must be for 101, and
    // checksums sent before it are refused.
    for (const std::int32_t id : userIds)
        m_users[id] = UserBook{startTime.GetMinutes(), startTime.GetMinutes()};
}

bool GNMinuteSync::MayStep()
{
    // Unsigned minute counts: the window is measured from the oldest minute
    // not yet confirmed.
    if (m_syncTime.GetMinutes() + (kWindowMinutes - 1) <= m_stepTime.GetMinutes())
        return false;
    // With a window of 3 and a start at 100, minutes 101 to 103 open; 104 must wait until 101 is
    // confirmed and m_syncTime becomes 102.
    m_stepTime = FPDateTime::FromMinutes(m_stepTime.GetMinutes() + 1);
    return true;
}

GNMinuteSync::Outcome GNMinuteSync::AddReport(std::int32_t userId, const GNStartingNextMinuteMessage& report,
                                              std::string& reason)
{
    const auto user = m_users.find(userId);
    if (user == m_users.end()) {
        reason = "a minute report from a user who does not play";
        return Outcome::Refused;
    }
    const std::uint32_t time = report.GetTime().GetMinutes();
    const std::uint32_t expected = user->second.lastReported + 1;
    if (time != expected) {
        reason = time <= user->second.lastReported
                     ? "a second report for " + GNMinuteText(time)
                     : "a report for " + GNMinuteText(time) + " where " + GNMinuteText(expected) + " was expected";
        return Outcome::Refused;
    }
    if (time > m_stepTime.GetMinutes()) {
        reason = "a report for " + GNMinuteText(time) + ", which it was not allowed to play";
        return Outcome::Refused;
    }
    // Each user reports in order and only minutes after the last confirmed
    // one, so the minute is pending or the next one to open.
    const std::size_t index = time - m_syncTime.GetMinutes();
    const Report counts{report.GetRandomState(), report.GetObjectCount(), report.GetEventCount()};
    user->second.lastReported = time;
    // The first reporter opens the minute, and its counts become the ones the others are compared
    // with.
    if (index == m_pending.size()) {
        m_pending.push_back(PendingMinute{{userId}, counts});
    } else {
        PendingMinute& minute = m_pending[index];
        if (minute.first.randomState != counts.randomState || minute.first.objectCount != counts.objectCount ||
            minute.first.eventCount != counts.eventCount) {
            reason = "the reports of " + GNMinuteText(time) + " differ";
            return Outcome::Desync;
        }
        minute.reporters.push_back(userId);
    }
    // Only the front minute can be confirmed, which keeps m_pending[0] at m_syncTime, as the index
    // above requires. With two users, the second matching report removes it.
    while (!m_pending.empty() && m_pending.front().reporters.size() >= m_users.size()) {
        m_pending.pop_front();
        m_syncTime = FPDateTime::FromMinutes(m_syncTime.GetMinutes() + 1);
        ++m_confirmed;
    }
    return Outcome::Accepted;
}

GNMinuteSync::Outcome GNMinuteSync::AddChecksums(std::int32_t userId, FPDateTime time,
                                                 const std::vector<std::int32_t>& checksums,
                                                 std::int32_t& differingTick, std::string& reason)
{
    differingTick = 0;
    const auto user = m_users.find(userId);
    if (user == m_users.end()) {
        reason = "tick checksums from a user who does not play";
        return Outcome::Refused;
    }
    const std::uint32_t minute = time.GetMinutes();
    // Checksums must be for the minute the user reported last, and are taken once. After a report
    // for 101, a set for 101 passes; a second one, or one for 102, does not.
    if (minute != user->second.lastReported || minute == user->second.lastChecksums) {
        reason = "tick checksums for " + GNMinuteText(minute) + " out of turn";
        return Outcome::Refused;
    }
    user->second.lastChecksums = minute;
    const auto first = m_checksums.find(minute);
    if (first == m_checksums.end()) {
        // A lone user's set would never meet another, so it is not kept.
        if (m_users.size() > 1)
            m_checksums[minute] = MinuteChecksums{userId, checksums};
        return Outcome::Accepted;
    }
    const std::vector<std::int32_t>& other = first->second.checksums;
    const std::size_t common = std::min(other.size(), checksums.size());
    for (std::size_t tick = 0; tick < common; ++tick) {
        if (other[tick] != checksums[tick]) {
            // Ticks count from 1, leaving 0 to mean no difference.
            differingTick = static_cast<std::int32_t>(tick + 1);
            break;
        }
    }
    // If the shared ticks agree but the lengths differ, the first tick that one side lacks is
    // named: 58 sums against 60 give tick 59.
    if (differingTick == 0 && other.size() != checksums.size())
        differingTick = static_cast<std::int32_t>(common + 1);
    // With two users the second set settles the minute.
    m_checksums.erase(first);
    if (differingTick != 0) {
        // The game log's words: where the machines parted, in game time.
        reason = "first difference at " + FPDateTime::FromMinutes(minute).GetDateTimeText() + ", tick " +
                 std::to_string(differingTick);
        return Outcome::Desync;
    }
    return Outcome::Accepted;
}

// A user whose latest set is for a later minute also counts, and with no users the answer is true.
bool GNMinuteSync::HasEveryonesChecksums(FPDateTime time) const
{
    return std::all_of(m_users.begin(), m_users.end(),
                       [minute = time.GetMinutes()](const auto& user) { return user.second.lastChecksums >= minute; });
}
