#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"

class ScenRealForce;

// An event that acts on one unit and is not a step of its task (a change of
// facing or formation, the end of a rout): it also sits in the unit's list of
// queued events, so that it leaves with them when the unit's plans change.
// The unit is its first member.
class ScenUnitBoundEvent : public ScenEvent
{
public:
    ~ScenUnitBoundEvent() override;

    // The event part, then the unit.
    void Serialize(CPodArchive& archive) override;
    // Leaves the unit's queued events, then the list and the database.
    void Cancel() override;

    // Leaves the previous unit's queued events and joins the new unit's.
    void SetForce(ScenRealForce* force);
    ScenRealForce* GetForce() const;

private:
    CPodIDPtr<ScenRealForce> m_force;
};
