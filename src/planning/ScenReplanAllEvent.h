#pragma once

#include "events/ScenUnitBoundEvent.h"
#include "foundation/FPDateTime.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

// The periodic full replan of a side's top headquarters. The side posts one
// for its top unit when that unit stands idle though strong, and the unit
// keeps it among its queued events so the side does not post a second.
// It posts no successor: the side's routines post the next one.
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
    // When the force is on the map, still its side's top headquarters and
    // has a task, the battle has not reached its last minute, and its
    // full-replan procedure is due: the headquarters revises its whole plan,
    // stamps the procedure and passes orders down with the orders delay.
    void Execute() override;
};
