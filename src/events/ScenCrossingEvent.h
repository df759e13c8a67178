#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenCrossingPoint;

// The minute of engineering work at a crossing: while any mission works on
// the crossing, this event blows it once its charges are ready and a denying
// mission has a unit to fire them, completes its next class once the bridging
// work is done, and posts its successor a minute later. One such event is
// pending per crossing at most.
class ScenCrossingEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCrossingEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenCrossingEvent"; }
    static constexpr std::int32_t kEventType = 16;

    ScenCrossingEvent();

    // The event part, then the crossing.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // The crossing lets go of this event first.
    void Cancel() override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;

    ScenCrossingPoint* GetCrossingPoint() const;
    void SetCrossingPoint(ScenCrossingPoint* crossing);

private:
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
};
