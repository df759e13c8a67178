#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

// Hands a finished task back to the headquarters that assigned it. So far
// the record the units' queries read: the unit it is for (its force), the
// headquarters that reports, the mission plan and the task. Its stored
// members and what it does when it runs come with the planner's mission
// completion.
class ScenCompleteMissionEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCompleteMissionEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenCompleteMissionEvent"; }
    static constexpr std::int32_t kEventType = 42;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Nothing yet.
    void Execute() override {}
    // Leaves both units' queued events, then the list and the database.
    void Cancel() override;

    // Each unit setter leaves the old unit's queued events and joins the new one's.
    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);
    ScenRealForce* GetOtherForce() const;
    void SetOtherForce(ScenRealForce* force);
    ScenMissionPlan* GetMissionPlan() const;
    void SetMissionPlan(ScenMissionPlan* plan);
    ScenTask* GetTask() const;
    void SetTask(ScenTask* task);

private:
    void Rebind(CPodIDPtr<ScenRealForce>& member, ScenRealForce* force);

    CPodIDPtr<ScenRealForce> m_force;
    CPodIDPtr<ScenRealForce> m_otherForce;
    CPodIDPtr<ScenMissionPlan> m_missionPlan;
    CPodIDPtr<ScenTask> m_task;
};
