/*
 * Implements the parts of an option that are more than plain access: the reset, the changes to the
 * task list, the ready time and the count of usable options. Scores and verdicts are only stored,
 * not worked out here.
 */
#include "plandoctrine/AttackOption.h"

#include "tasks/ScenTask.h"

#include <algorithm>

AttackOption::AttackOption()
{
    Reset();
}

AttackOption::AttackOption(const AttackOption& other) = default;
AttackOption& AttackOption::operator=(const AttackOption& other) = default;
AttackOption::~AttackOption() = default;

// Repeats the member initialisers of the class, so a new field needs its value here too, or a
// reused option keeps the old one.
void AttackOption::Reset()
{
    m_index = 0;
    m_totalThreat = 0;
    m_totalDuration = FPDuration();
    m_rejected = false;
    m_rejectReason = 0;
    m_timeShortfall = FPDuration();
    m_route.Reset();
    m_routeType = kAvoidanceRoute;
    m_score = CPodFloat();
    m_tasks.clear();
    m_startTime = FPZeroDateTime;
    m_assaultRoute.Reset();
    m_assaultThreat = 0;
    m_assaultDuration = FPDuration();
    m_assaultTime = FPDateTime();
    m_formingUpPoint = FPNullPoint;
    m_formingUpThreat = 0;
    m_reorgDuration = FPDuration();
    m_formingUpTime = FPDateTime();
    m_approachRoute.Reset();
    m_approachThreat = 0;
    m_approachDuration = FPDuration();
    m_approachTime = FPDateTime();
    m_ordersDuration = FPDuration();
}

void AttackOption::SetTasks(const TaskList& tasks)
{
    m_tasks = tasks;
}

void AttackOption::ClearTasks()
{
    m_tasks.clear();
}

void AttackOption::AddTask(ScenTask* task)
{
    m_tasks.emplace_back(task);
}

FPDateTime AttackOption::GetReadyTime() const
{
    // Starting at 06:00 with 30 minutes of orders, 60 of approach and 15 of reorganisation gives
    // 07:45.
    return m_startTime + m_ordersDuration + m_approachDuration + m_reorgDuration;
}

std::int32_t CountViableOptions(const std::vector<AttackOption>& options)
{
    // Three options with one rejected give 2; an empty list gives 0.
    return static_cast<std::int32_t>(
        std::count_if(options.begin(), options.end(), [](const AttackOption& option) { return !option.IsRejected(); }));
}
