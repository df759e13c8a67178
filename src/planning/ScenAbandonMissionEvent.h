#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenMissionPlan;
class ScenRealForce;

// Gives up a headquarters' mission at its time. So far the record the units'
// queries and cancels read: the unit it is queued with, the second unit it
// names and the mission plan. Its stored members and what it does when it
// runs come with the planner's mission abandonment.
class ScenAbandonMissionEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenAbandonMissionEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenAbandonMissionEvent"; }
    static constexpr std::int32_t kEventType = 23;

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

private:
    void Rebind(CPodIDPtr<ScenRealForce>& member, ScenRealForce* force);

    CPodIDPtr<ScenRealForce> m_force;
    CPodIDPtr<ScenRealForce> m_otherForce;
    CPodIDPtr<ScenMissionPlan> m_missionPlan;
};
