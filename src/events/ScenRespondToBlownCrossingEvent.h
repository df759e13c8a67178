#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenCrossingPoint;

// A minute after a crossing was blown: the crossing brings the terrain, the
// tasks, routes and units up to date, strikes the units round it with the
// blast of the class it had, and every side replans.
class ScenRespondToBlownCrossingEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenRespondToBlownCrossingEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenRespondToBlownCrossingEvent"; }
    static constexpr std::int32_t kEventType = 38;

    ScenRespondToBlownCrossingEvent();

    // The event part, the crossing, then (in newer files) the class.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;

    ScenCrossingPoint* GetCrossingPoint() const;
    void SetCrossingPoint(ScenCrossingPoint* crossing);
    // The class the crossing had when it was blown.
    std::int32_t GetPreviousClass() const noexcept { return m_previousClass; }
    void SetPreviousClass(std::int32_t crossingClass);

private:
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
    std::int32_t m_previousClass = 0;
};
