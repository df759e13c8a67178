#pragma once

#include "events/ScenCrossingResponseEvent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

// A minute after a bridge was completed at a crossing: the crossing takes
// its next class, its bridging tasks end and every side replans.
class ScenRespondToUpgradedCrossingEvent final : public ScenCrossingResponseEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenRespondToUpgradedCrossingEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenRespondToUpgradedCrossingEvent"; }
    static constexpr std::int32_t kEventType = 39;

    ScenRespondToUpgradedCrossingEvent();

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;
};
