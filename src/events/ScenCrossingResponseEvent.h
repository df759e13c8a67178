#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"

#include <cstdint>

class ScenCrossingPoint;

// An event that answers a change of class at a crossing a minute after it
// happened: it names the crossing and the class the crossing had before.
class ScenCrossingResponseEvent : public ScenEvent
{
public:
    ~ScenCrossingResponseEvent() override;

    // The event part, the crossing, then (in newer files) the class.
    void Serialize(CPodArchive& archive) override;

    ScenCrossingPoint* GetCrossingPoint() const;
    void SetCrossingPoint(ScenCrossingPoint* crossing);
    // The class the crossing had before the change.
    std::int32_t GetPreviousClass() const noexcept { return m_previousClass; }
    void SetPreviousClass(std::int32_t crossingClass);

private:
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
    std::int32_t m_previousClass = 0;
};
