#pragma once

#include "events/ScenUnitBoundEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenRealForce;

// The event that has a unit look again at its task. It is bound to its unit
// and waits among the unit's queued events. Each unit keeps one queued; when
// it runs it waits a minute while the unit has no task, posts the last one a
// minute after the end of the battle, waits a short interval (at least a
// minute, never past the end) while the task has not started, and otherwise
// has the task's doctrine reassess it, which posts the successor. Each run
// leaves exactly one successor.
class ScenReassessTaskEvent final : public ScenUnitBoundEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReassessTaskEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenReassessTaskEvent"; }
    static constexpr std::int32_t kEventType = 26;

    // A new event made through the class descriptor, in no database yet.
    static void Create(CPtr<ScenReassessTaskEvent>& event);
    // A new event for the force, stored in the force's database and posted
    // on the current scenario's list at the time; null without either.
    static ScenReassessTaskEvent* Post(ScenRealForce& force, FPDateTime time);
    // The force's queued reassessment that falls due first (the earlier
    // object ID on a tie); null when none.
    static ScenReassessTaskEvent* FindFor(const ScenRealForce& force);

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;

    // The same force's next reassessment, due at the time.
    void PostSuccessor(FPDateTime time);
};
