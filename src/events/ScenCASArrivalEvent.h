#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenSide;

// A close-air-support sortie reaching its side: when it runs, the side decides
// whether the weather lets it through and queues it for a strike.
class ScenCASArrivalEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCASArrivalEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenCASArrivalEvent"; }
    static constexpr std::int32_t kEventType = 4;

    // The event's part, then the side reference.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Hands the sortie to its side; nothing without one.
    void Execute() override;

    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);

private:
    CPodIDPtr<ScenSide> m_side;
};
