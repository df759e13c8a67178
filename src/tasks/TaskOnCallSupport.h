#pragma once

#include "pod/CPodFloat.h"
#include "tasks/TaskDoctrine.h"

#include <cstdint>

// Artillery standing by to fire when another unit calls for support.
class TaskOnCallSupport final : public TaskDoctrine
{
public:
    TaskOnCallSupport() = default;

    bool IsAchieved(const ScenTask& task) const override;
    bool IsManoeuvreTask() const override;
    // Uncalled, it stands. Called, it fires a mission of the support period
    // (shortened when its shells run low) at the target, aimed where a
    // moving target will be, and stands again once the mission is shot.
    void ScheduleNextEvent(ScenTask& task) override;

    // The share of the support period a mission lasts with the unit's
    // second stock at the ratio of its establishment's: all of it from half
    // on, 0.2 to 0.8 below, 0.2 with none.
    static CPodFloat GetMissionFactor(CPodFloat stockRatio);
    // Metres a target moving at the speed (km/h) goes while the mission's
    // shells are on their way: speed x 0.5 x 1000 x 2 / 60, truncated.
    static std::int32_t GetAimLead(CPodFloat speed);
};
