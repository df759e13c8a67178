/*
 * Holds the figures of one way to attack, so that several can be filled in and compared. The
 * setters store what they are given and nothing more: changing a leg's threat or duration leaves
 * the totals, the score and the verdict as they were, so whoever changes one must bring the others
 * up to date. The ready time is the exception, worked out from the start time and three durations
 * whenever it is asked for. Reset prepares an option for reuse.
 */
#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <vector>

// Enough for naming the list's element type; the copy operations and the destructor are defined in
// the .cpp, where the full class is included.
class ScenTask;

// One candidate approach of an assault: the forming-up point with the
// approach leg that leads to it and the assault leg from it to the
// objective, their times, a score and a verdict. A plain value: it owns its
// routes and its task list, so a copy is independent of its source.
class AttackOption
{
public:
    using TaskList = std::vector<CPtr<ScenTask>>;
    // The route type an option is searched with until it is told another.
    static constexpr std::int32_t kAvoidanceRoute = 2;

    AttackOption();
    AttackOption(const AttackOption& other);
    AttackOption& operator=(const AttackOption& other);
    ~AttackOption();

    // Every member back to its initial value.
    void Reset();

    std::int32_t GetIndex() const noexcept { return m_index; }
    void SetIndex(std::int32_t index) noexcept { m_index = index; }
    std::int32_t GetTotalThreat() const noexcept { return m_totalThreat; }
    // Not summed from the approach, forming-up and assault threats; the caller supplies the total.
    void SetTotalThreat(std::int32_t threat) noexcept { m_totalThreat = threat; }
    FPDuration GetTotalDuration() const noexcept { return m_totalDuration; }
    void SetTotalDuration(FPDuration duration) noexcept { m_totalDuration = duration; }
    bool IsRejected() const noexcept { return m_rejected; }
    // Leaves the reject reason alone, so clearing the flag does not clear the reason; Reset clears
    // both.
    void SetRejected(bool rejected) noexcept { m_rejected = rejected; }
    std::int32_t GetRejectReason() const noexcept { return m_rejectReason; }
    void SetRejectReason(std::int32_t reason) noexcept { m_rejectReason = reason; }
    FPDuration GetTimeShortfall() const noexcept { return m_timeShortfall; }
    void SetTimeShortfall(FPDuration shortfall) noexcept { m_timeShortfall = shortfall; }
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }
    // Writable access, so a route can be filled in place instead of being copied in through
    // SetRoute.
    FPRouteOutput& GetRoute() noexcept { return m_route; }
    void SetRoute(const FPRouteOutput& route) { m_route = route; }
    std::int32_t GetRouteType() const noexcept { return m_routeType; }
    void SetRouteType(std::int32_t routeType) noexcept { m_routeType = routeType; }
    CPodFloat GetScore() const noexcept { return m_score; }
    void SetScore(CPodFloat score) noexcept { m_score = score; }
    const TaskList& GetTasks() const noexcept { return m_tasks; }
    // Replaces the whole list, where AddTask extends it.
    void SetTasks(const TaskList& tasks);
    void ClearTasks();
    // Appends without looking for the task in the list, so one added twice is counted twice.
    void AddTask(ScenTask* task);
    std::int32_t GetTaskCount() const noexcept { return static_cast<std::int32_t>(m_tasks.size()); }
    FPDateTime GetStartTime() const noexcept { return m_startTime; }
    // GetReadyTime builds on this value, so it has to be set before the ready time means anything.
    void SetStartTime(FPDateTime time) noexcept { m_startTime = time; }
    const FPRouteOutput& GetAssaultRoute() const noexcept { return m_assaultRoute; }
    FPRouteOutput& GetAssaultRoute() noexcept { return m_assaultRoute; }
    void SetAssaultRoute(const FPRouteOutput& route) { m_assaultRoute = route; }
    std::int32_t GetAssaultThreat() const noexcept { return m_assaultThreat; }
    void SetAssaultThreat(std::int32_t threat) noexcept { m_assaultThreat = threat; }
    FPDuration GetAssaultDuration() const noexcept { return m_assaultDuration; }
    void SetAssaultDuration(FPDuration duration) noexcept { m_assaultDuration = duration; }
    FPDateTime GetAssaultTime() const noexcept { return m_assaultTime; }
    void SetAssaultTime(FPDateTime time) noexcept { m_assaultTime = time; }
    const FPPoint<std::int32_t>& GetFormingUpPoint() const noexcept { return m_formingUpPoint; }
    void SetFormingUpPoint(const FPPoint<std::int32_t>& point) noexcept { m_formingUpPoint = point; }
    std::int32_t GetFormingUpThreat() const noexcept { return m_formingUpThreat; }
    void SetFormingUpThreat(std::int32_t threat) noexcept { m_formingUpThreat = threat; }
    FPDuration GetReorgDuration() const noexcept { return m_reorgDuration; }
    void SetReorgDuration(FPDuration duration) noexcept { m_reorgDuration = duration; }
    // A stored time, separate from GetReadyTime, which is computed and does not read it.
    FPDateTime GetFormingUpTime() const noexcept { return m_formingUpTime; }
    void SetFormingUpTime(FPDateTime time) noexcept { m_formingUpTime = time; }
    const FPRouteOutput& GetApproachRoute() const noexcept { return m_approachRoute; }
    FPRouteOutput& GetApproachRoute() noexcept { return m_approachRoute; }
    void SetApproachRoute(const FPRouteOutput& route) { m_approachRoute = route; }
    std::int32_t GetApproachThreat() const noexcept { return m_approachThreat; }
    void SetApproachThreat(std::int32_t threat) noexcept { m_approachThreat = threat; }
    FPDuration GetApproachDuration() const noexcept { return m_approachDuration; }
    void SetApproachDuration(FPDuration duration) noexcept { m_approachDuration = duration; }
    FPDateTime GetApproachTime() const noexcept { return m_approachTime; }
    void SetApproachTime(FPDateTime time) noexcept { m_approachTime = time; }
    FPDuration GetOrdersDuration() const noexcept { return m_ordersDuration; }
    void SetOrdersDuration(FPDuration duration) noexcept { m_ordersDuration = duration; }

    // The earliest time the force is formed up: start + orders + approach +
    // reorganisation.
    FPDateTime GetReadyTime() const;

private:
    std::int32_t m_index = 0;
    std::int32_t m_totalThreat = 0;
    FPDuration m_totalDuration;
    // The one thing CountViableOptions looks at; a new option counts as viable until it is
    // rejected.
    bool m_rejected = false;
    // Kept apart from the flag: a non-zero reason alone does not reject the option.
    std::int32_t m_rejectReason = 0;
    FPDuration m_timeShortfall;
    // Held beside the approach and assault routes; setting one of the three changes neither of the
    // others.
    FPRouteOutput m_route;
    // Reset returns to the avoidance type as well, so a different type must be set again
    // afterwards.
    std::int32_t m_routeType = kAvoidanceRoute;
    CPodFloat m_score;
    TaskList m_tasks;
    // The zero date until the option is timed.
    FPDateTime m_startTime = FPZeroDateTime;
    FPRouteOutput m_assaultRoute;
    std::int32_t m_assaultThreat = 0;
    FPDuration m_assaultDuration;
    FPDateTime m_assaultTime;
    // Stays FPNullPoint until SetFormingUpPoint is called, so a real position must not be assumed
    // before that.
    FPPoint<std::int32_t> m_formingUpPoint = FPNullPoint;
    std::int32_t m_formingUpThreat = 0;
    // The last of the three durations that GetReadyTime adds to the start time.
    FPDuration m_reorgDuration;
    FPDateTime m_formingUpTime;
    FPRouteOutput m_approachRoute;
    std::int32_t m_approachThreat = 0;
    // Part of the ready time: an approach ten minutes longer makes GetReadyTime ten minutes later.
    FPDuration m_approachDuration;
    FPDateTime m_approachTime;
    // Delays the ready time, but setting it does not change the total duration.
    FPDuration m_ordersDuration;
};

// The number of options that are not rejected.
std::int32_t CountViableOptions(const std::vector<AttackOption>& options);
