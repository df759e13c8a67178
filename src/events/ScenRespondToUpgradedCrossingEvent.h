#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenCrossingPoint;

// A minute after a bridge was completed at a crossing: the crossing takes
// its next class, its bridging tasks end and every side replans.
class ScenRespondToUpgradedCrossingEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenRespondToUpgradedCrossingEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenRespondToUpgradedCrossingEvent"; }
    static constexpr std::int32_t kEventType = 39;

    ScenRespondToUpgradedCrossingEvent();

    // The event part, the crossing, then (in newer files) the class.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;

    ScenCrossingPoint* GetCrossingPoint() const;
    void SetCrossingPoint(ScenCrossingPoint* crossing);
    // The class the crossing had when it was upgraded.
    std::int32_t GetPreviousClass() const noexcept { return m_previousClass; }
    void SetPreviousClass(std::int32_t crossingClass);

private:
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
    std::int32_t m_previousClass = 0;
};
