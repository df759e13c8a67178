#pragma once

#include "events/ScenEvent.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"

#include <cstdint>

class ScenRealForce;
class ScenTask;

// One step of a unit's task: moving, defending, bombarding, firing. The task
// doctrine creates it, binds it to the task (SetTask), sets the kind's own
// members and the unit ahead, and posts it; the event never reposts itself.
// Execute does the bookkeeping every step shares and calls the kind's Perform.
//
// Its unit is the head of its task's force group; the unit ahead is the unit
// it followed in a column or formation when it was made, so that within a
// minute it steps behind that unit.
class ScenTaskEvent : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenTaskEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenTaskEvent"; }

    // The event types of the kinds whose step clock Execute treats apart.
    static constexpr std::int32_t kDefendEventType = 5;
    static constexpr std::int32_t kMoveEventType = 9;

    // The ordering value until SetTask gives one.
    static constexpr CPodFloat kUnboundOrderingValue = CPodFloat(-1.0);

    ScenTaskEvent() = default;
    ~ScenTaskEvent() override;

    // The event part, the task, the ordering value and, from the version that
    // added it, the unit ahead. Older files take the unit ahead from the
    // task's force at load.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override = 0;
    // The common step: speed to 0, the step clock by the kind, the animation,
    // the strength report, Perform, then frontage and depth and the staff
    // planner's processing of an on-map unit. An event whose task or unit no
    // longer resolves does nothing.
    void Execute() override;
    CPodFloat GetOrderingValue() const override { return m_orderingValue; }
    TaskLinks GetTaskLinks() const override;

    // How strenuous this kind of step is; read after the step for fatigue.
    virtual CPodFloat GetExertionFactor() const = 0;

    // Makes this the task's current event (and the unit's, when the task is
    // the unit's current task), times it for the next minute and gives it its
    // place inside the minute.
    void SetTask(ScenTask* task);
    ScenTask* GetTask() const;
    void SetUnitAhead(ScenRealForce* unit);
    ScenRealForce* GetUnitAhead() const;

    // The ordering value of the unit at the index of a formation's list of
    // count units; a unit missing from the list (-1) runs first in the
    // minute, and so does every unit of an empty list.
    static CPodFloat GetFormationOrderingValue(std::int32_t index, std::int32_t count);

protected:
    // The kind's own work.
    virtual void Perform() = 0;

private:
    CPodIDPtr<ScenTask> m_task;
    CPodFloat m_orderingValue = kUnboundOrderingValue;
    CPodIDPtr<ScenRealForce> m_unitAhead;
};
