#pragma once

#include "events/ScenSideEvent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

// A close-air-support sortie reaching its side: when it runs, the side decides
// whether the weather lets it through and queues it for a strike.
class ScenCASArrivalEvent final : public ScenSideEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCASArrivalEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenCASArrivalEvent"; }
    static constexpr std::int32_t kEventType = 4;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Hands the sortie to its side; nothing without one.
    void Execute() override;
};
