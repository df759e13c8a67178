#pragma once

#include "events/ScenUnitBoundEvent.h"
#include "foundation/FPDateTime.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

// The periodic full replan of a side's top headquarters. The side posts one
// for its top unit when that unit stands idle though strong, and the unit
// keeps it among its queued events so the side does not post a second.
// What the headquarters does when it runs comes with the planner's revision
// of its whole plan; until then it runs without effect.
class ScenReplanAllEvent final : public ScenUnitBoundEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReplanAllEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenReplanAllEvent"; }
    static constexpr std::int32_t kEventType = 41;

    // Made through the class descriptor, added to the force's database, bound
    // to the force, set to the time and posted on the current scenario's
    // event list. Null without a force or a database.
    static ScenReplanAllEvent* Post(ScenRealForce* force, FPDateTime time);

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Nothing yet.
    void Execute() override {}
};
