#pragma once

#include "events/ScenUnitBoundEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

// The event that has a unit look again at its task. It is bound to its unit
// and waits among the unit's queued events; what it does when it runs comes
// with the task reassessment.
class ScenReassessTaskEvent final : public ScenUnitBoundEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReassessTaskEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenReassessTaskEvent"; }
    static constexpr std::int32_t kEventType = 26;

    // A new event made through the class descriptor, in no database yet.
    static void Create(CPtr<ScenReassessTaskEvent>& event);

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Nothing yet.
    void Execute() override {}
};
