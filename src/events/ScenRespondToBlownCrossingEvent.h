#pragma once

#include "events/ScenCrossingResponseEvent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

// A minute after a crossing was blown: the crossing brings the terrain, the
// tasks, routes and units up to date, strikes the units round it with the
// blast of the class it had, and every side replans.
class ScenRespondToBlownCrossingEvent final : public ScenCrossingResponseEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenRespondToBlownCrossingEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenRespondToBlownCrossingEvent"; }
    static constexpr std::int32_t kEventType = 38;

    ScenRespondToBlownCrossingEvent();

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;
};
