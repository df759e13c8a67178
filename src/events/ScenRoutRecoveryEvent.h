#pragma once

#include "events/ScenUnitBoundEvent.h"

#include <cstdint>

// Ends a unit's retreat or rout when its time comes and gets it going again
// under its task: the route is looked at afresh and the unit's task is
// reassessed at once or after its usual interval. Posted when a unit is put
// into a rout state, at the end of the rout's expected length.
class ScenRoutRecoveryEvent final : public ScenUnitBoundEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenRoutRecoveryEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenRoutRecoveryEvent"; }
    static constexpr std::int32_t kEventType = 34;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // A Normal or Halted unit is left alone.
    void Execute() override;
};
