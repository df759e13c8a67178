#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"

class ScenMissionPlan;
class ScenRealForce;

// What the events that end a headquarters' mission share: the unit they are
// queued with, a second unit they name, each joining that unit's queued
// events, and the mission plan. Each event decides where in its stored form
// the three go (SerializeUnitsAndPlan).
class ScenMissionEvent : public ScenEvent
{
public:
    // Leaves both units' queued events, then the list and the database.
    void Cancel() override;

    // Each unit setter leaves the old unit's queued events and joins the new one's.
    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);
    ScenRealForce* GetOtherForce() const;
    void SetOtherForce(ScenRealForce* force);
    ScenMissionPlan* GetMissionPlan() const;
    void SetMissionPlan(ScenMissionPlan* plan);

protected:
    ScenMissionEvent() = default;

    // The unit, the second unit and the plan as three references. A loaded
    // reference that names an object of another class is damaged data: it
    // reads as null and fails the archive.
    void SerializeUnitsAndPlan(CPodArchive& archive);

private:
    void Rebind(CPodIDPtr<ScenRealForce>& member, ScenRealForce* force);

    CPodIDPtr<ScenRealForce> m_force;
    CPodIDPtr<ScenRealForce> m_otherForce;
    CPodIDPtr<ScenMissionPlan> m_missionPlan;
};
