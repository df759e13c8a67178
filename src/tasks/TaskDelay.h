#pragma once

#include "foundation/FPPoint.h"
#include "tasks/TaskDoctrine.h"

#include <cstdint>

class FPRouteOutput;

// A force delaying the enemy from one blocking position to the next.
class TaskDelay final : public TaskDoctrine
{
public:
    TaskDelay() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;

    // Whether the force holding the task's position at the point must give
    // ground: never at the objective itself; not while the side knows no
    // enemy within 2000 m of the point; at once when it knows enemies there
    // and none of its own; and when enemies stand on the point's own cell.
    // The route and the next task are what the strength weighing reads; the
    // contact point is left for it to set.
    //
    // The least form until the delay's planners land: the weighing of the
    // strengths either side, the route ahead and the commander's nerve come
    // with them, and until then a force with friends about holds.
    bool ShouldGiveGround(const FPPoint<std::int32_t>& point, ScenTask& task, const FPRouteOutput* route,
                          FPPoint<std::int32_t>& contact, const ScenTask* nextTask) const;
};
