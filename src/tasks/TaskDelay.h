#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "tasks/TaskDoctrine.h"

#include <cstdint>

class FPRouteOutput;

// A force delaying the enemy from one blocking position to the next: each
// step it stands and defends; when to give ground is asked of it by the
// delay mission's check.
class TaskDelay final : public TaskDoctrine
{
public:
    TaskDelay() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;

    // Whether the force holding the task's position at the point must give
    // ground: never at the objective itself; at once when the way back is
    // threatened; not while the side knows no enemy within 2000 m of the
    // point; at once when it knows enemies there and none of its own; else
    // by the odds either side, the trouble the force is in, how long it has
    // stood idle, its ground and its commander's nerve. Draws twice (the
    // commander's sign, then the decision) when it comes to weighing.
    // contact is set when the way back is blocked.
    bool ShouldGiveGround(const FPPoint<std::int32_t>& point, ScenTask& task, const FPRouteOutput* route,
                          FPPoint<std::int32_t>& contact, const ScenTask* nextTask) const;
    // Whether the route back, beyond what the force covers itself, runs into
    // more enemy than the side's own forces along it can hold off; contact
    // becomes the centre of the last enemy cell left unmatched.
    bool IsRouteAheadThreatened(ScenTask& task, const FPRouteOutput& route, FPPoint<std::int32_t>& contact) const;

    // The odds a delaying force weighs: the strength ratio less the trouble
    // it is in, raised the longer it has stood idle (1.25 after 5 minutes,
    // 1.5 after 10, double after 15).
    static CPodFloat WeighOdds(CPodFloat ratio, CPodFloat trouble, std::int32_t idleMinutes);
};
