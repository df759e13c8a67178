#pragma once

#include "events/ScenUnitBoundEvent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenRealForce;

// A base unit's review of its depot stock outside the side's supply runs,
// due at its time; it sits in the unit's queued events. Stored as the event
// part, then the unit. Nothing in play posts one: it comes from a scenario or
// saved game that holds it.
class ScenResupplyReassessmentEvent final : public ScenUnitBoundEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenResupplyReassessmentEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenResupplyReassessmentEvent"; }
    static constexpr std::int32_t kEventType = 18;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // The unit's task, when it has one, reviews the base's stock (a deployed
    // base at its task's place serves its waiting requests at once).
    void Execute() override;

    ScenRealForce* GetUnit() const { return GetForce(); }
    // The previous unit drops the event from its queued events, the new one takes it.
    void SetUnit(ScenRealForce* unit) { SetForce(unit); }
};
